#pragma once

/// @file
/// @brief Reading a file that holds secrets (the API key, the service's token, the alert
/// channels' tokens and addresses): only when no one but its owner may read or change it.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fxproduct {

/// @brief A secrets file was refused. The message is the reason alone ("not a regular file");
/// the caller names the file. It never quotes what the file holds.
class PrivateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The whole text of `path`, refused with `PrivateFileError` when the file cannot be
/// read, is not a regular file (a fifo or a device is never waited on), is open to group or
/// others in any way ("open to group or others; it holds secrets, allow only its owner (chmod
/// 600)"), or is larger than `largest` bytes ("too large").
[[nodiscard]] std::string read_private_file(const std::filesystem::path& path, std::size_t largest);

/// @brief Creates `path` readable and writable by its owner only, holding `text`, flushed to
/// disk. Refused with `PrivateFileError` when something is there already (a link included: it is
/// never followed) or the file cannot be written.
void create_private_file(const std::filesystem::path& path, std::string_view text);

}  // namespace fxproduct
