#pragma once

/// @file
/// @brief Where the scraping-service API key comes from: the environment or a private file,
/// never the command line.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace fxcli {

/// @brief The environment variable that may hold the API key.
inline constexpr const char* api_key_variable = "FXDESK_API_KEY";

/// @brief A key file, or a key, that cannot be used. The message names the file (or the
/// variable) and the reason, never anything the key or the file holds.
class KeyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The key held in `path`: its first line without white space around it.
///
/// Refuses (with `KeyFileError`) a file that is not a regular file, that group or others may
/// read, that holds no key or a key with a control character, or that is larger than a key file
/// could be. The permissions are
/// checked on the file as opened, so the file cannot be swapped between check and read.
[[nodiscard]] std::string read_key_file(const std::filesystem::path& path);

/// @brief The key to use: from `key_file` when one is given, else from `FXDESK_API_KEY` when it
/// is set and not blank; nothing when neither gives one. Throws `KeyFileError` for a key with a
/// control character.
[[nodiscard]] std::optional<std::string> find_api_key(
    const std::optional<std::filesystem::path>& key_file);

}  // namespace fxcli
