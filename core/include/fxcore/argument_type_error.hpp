#pragma once

/// @file
/// @brief The error raised when an argument of the wrong kind reaches the client libraries.

#include <stdexcept>
#include <string>
#include <string_view>

namespace fxcore {

/// @brief An argument was of a kind the parameter does not accept.
///
/// Raised before any work is done, so the object it was passed to is unchanged.
/// The message names the parameter, the expected kind and the received kind, e.g.
/// "shift: expected integer, received text".
class [[gnu::visibility("default")]] ArgumentTypeError : public std::invalid_argument {
 public:
  /// @brief Builds the error for `parameter`, which expected `expected` and got `received`.
  ArgumentTypeError(std::string_view parameter, std::string_view expected,
                    std::string_view received)
      : std::invalid_argument(compose(parameter, expected, received)),
        parameter_(parameter),
        expected_(expected),
        received_(received) {}

  /// @brief The name of the rejected parameter.
  const std::string& parameter() const noexcept {
    return parameter_;
  }
  /// @brief The kind the parameter accepts ("text", "integer", ...).
  const std::string& expected() const noexcept {
    return expected_;
  }
  /// @brief The kind that was passed ("absent", "floating", ...).
  const std::string& received() const noexcept {
    return received_;
  }

 private:
  static std::string compose(std::string_view parameter, std::string_view expected,
                             std::string_view received) {
    std::string message;
    message.append(parameter).append(": expected ").append(expected);
    message.append(", received ").append(received);
    return message;
  }

  std::string parameter_;
  std::string expected_;
  std::string received_;
};

}  // namespace fxcore
