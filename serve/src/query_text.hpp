#pragma once

/// @file
/// @brief Reading a request's target: its path, its query parameters and the values they hold.

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fxserve {

/// @brief A request the service cannot answer as asked; becomes a JSON error with `status`.
class RequestError : public std::runtime_error {
 public:
  RequestError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  [[nodiscard]] int status() const noexcept { return status_; }

 private:
  int status_;
};

/// @brief A request target split into its decoded path and parameters.
struct Target {
  std::string path;
  /// @brief Each parameter's last value, percent- and plus-decoded.
  std::map<std::string, std::string, std::less<>> parameters;

  /// @brief The value of `name`; nothing when absent or empty.
  [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
};

/// @brief "/v1/next?impact=high&currency=USD%2CEUR" as a `Target`. Throws `RequestError` (400)
/// for a malformed percent escape or a decoded text that is not UTF-8 or holds control
/// characters.
[[nodiscard]] Target parse_target(std::string_view target);

/// @brief "USD,EUR" as {"USD", "EUR"}: upper case, blanks around items dropped, empty items
/// skipped.
[[nodiscard]] std::vector<std::string> split_list(std::string_view text);

/// @brief "15m", "90s", "1h" or a plain number of minutes ("15"). Throws std::invalid_argument
/// for another text, a negative one or more than a day.
[[nodiscard]] std::chrono::seconds parse_duration(std::string_view text);

}  // namespace fxserve
