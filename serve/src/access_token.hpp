#pragma once

/// @file
/// @brief The service's bearer token: made once from the system's cryptographic random source,
/// kept in a file only its owner may read, and compared in constant time.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fxserve {

/// @brief A token file that cannot be used; the message names the file and the reason, never
/// what the file holds.
class TokenFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The token kept in `path`, made there first (64 hexadecimal digits from `getrandom`,
/// file mode 0600, its folder made 0700) when the file does not exist. Refuses a file that is not
/// a regular file, that group or others may read or write, or that holds fewer than 32
/// characters.
[[nodiscard]] std::string load_or_create_token(const std::filesystem::path& path);

/// @brief Whether the `Authorization` header `header` carries "Bearer <token>", compared in
/// time that does not depend on where the texts differ.
[[nodiscard]] bool bearer_matches(std::string_view header, std::string_view token) noexcept;

/// @brief The calendar feed's key: 32 hexadecimal digits of HMAC-SHA256 keyed with `token`.
/// Calendar applications subscribe by address alone, so the feed takes this key in its address
/// (`?key=`) instead of the token: it opens the feed and nothing else, and it says nothing of the
/// token.
[[nodiscard]] std::string feed_key(std::string_view token);

/// @brief Whether `given` is `key`, compared in time that does not depend on where they differ.
[[nodiscard]] bool key_matches(std::string_view given, std::string_view key) noexcept;

/// @brief Whether `address` ("127.0.0.1", "::1", "localhost") is on the loopback interface.
[[nodiscard]] bool is_loopback_address(std::string_view address);

}  // namespace fxserve
