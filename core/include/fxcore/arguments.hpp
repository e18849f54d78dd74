#pragma once

/// @file
/// @brief Parameter types that apply the libraries' argument rules.
///
/// The client operations are called by a desktop window that may hand over loosely typed values.
/// These small types take every kind a parameter accepts, keep what they received, and check it
/// when the operation reads it, naming the parameter in the `ArgumentTypeError` they raise.
/// Kinds that can never be right (a text for an integer, say) do not compile.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "fxcore/argument_type_error.hpp"
#include "fxcore/value.hpp"

namespace fxcore {

/// @brief An integer parameter: takes any number and truncates it toward zero (1.9 -> 1, -1.5 ->
/// -1).
class IntegerArgument {
 public:
  /// @brief From any integer (a `bool` counts as 0 or 1).
  template <std::integral T>
  IntegerArgument(T value) noexcept : received_(static_cast<std::int64_t>(value)) {}
  /// @brief From any floating value; it is truncated when read.
  template <std::floating_point T>
  IntegerArgument(T value) noexcept : received_(static_cast<double>(value)) {}
  /// @brief From a record value; only integer and floating values are accepted when read.
  IntegerArgument(const Value& value) {
    if (value.is_integer()) {
      received_ = value.integer();
    } else if (value.is_floating()) {
      received_ = value.floating();
    } else {
      received_ = value.kind();
    }
  }

  /// @brief The integer, truncated toward zero; throws `ArgumentTypeError` naming `parameter`
  /// for a value that is not a number or is not finite (or lies outside the 64-bit range).
  std::int64_t get(std::string_view parameter) const {
    if (const auto* integer = std::get_if<std::int64_t>(&received_))
      return *integer;
    if (const auto* floating = std::get_if<double>(&received_)) {
      const double truncated = std::trunc(*floating);
      // 2^63 is exactly representable; anything at or past it does not fit.
      if (std::isfinite(truncated) && truncated >= -9223372036854775808.0 &&
          truncated < 9223372036854775808.0) {
        return static_cast<std::int64_t>(truncated);
      }
      throw ArgumentTypeError(parameter, "integer", "floating " + shortest_decimal(*floating));
    }
    throw ArgumentTypeError(parameter, "integer",
                            Value::kind_name(std::get<Value::Kind>(received_)));
  }

 private:
  std::variant<std::int64_t, double, Value::Kind> received_;
};

/// @brief A flag parameter: takes any value by its truth value.
///
/// False are `false`, zero, the empty text, a null C string, an absent value and an empty list;
/// everything else is true. A C string is read as text, never as a pointer, so "" is false.
class FlagArgument {
 public:
  /// @brief From a `bool`.
  FlagArgument(bool value) noexcept : value_(value) {}
  /// @brief From a number: true unless zero.
  template <typename T>
  requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>) FlagArgument(T value)
  noexcept : value_(value != T{0}) {}
  /// @brief From a C string: true unless null or empty.
  FlagArgument(const char* text) noexcept : value_(text != nullptr && *text != '\0') {}
  /// @brief From a text: true unless empty.
  FlagArgument(std::string_view text) noexcept : value_(!text.empty()) {}
  /// @brief From a text: true unless empty.
  FlagArgument(const std::string& text) noexcept : value_(!text.empty()) {}
  /// @brief From a record value, by its truth value.
  FlagArgument(const Value& value) noexcept : value_(truth_of(value)) {}

  /// @brief The truth value.
  bool get() const noexcept { return value_; }

 private:
  static bool truth_of(const Value& value) noexcept {
    switch (value.kind()) {
      case Value::Kind::absent:
        return false;
      case Value::Kind::text:
        return !value.text().empty();
      case Value::Kind::integer:
        return value.integer() != 0;
      case Value::Kind::floating:
        return value.floating() != 0.0;
      case Value::Kind::text_list:
        return !value.text_list().empty();
    }
    return false;
  }

  bool value_;
};

/// @brief A text parameter: takes text only; a null C string or an absent value is rejected.
///
/// Holds a view: use it within the call that received it.
class TextArgument {
 public:
  /// @brief From a text.
  TextArgument(std::string_view text) noexcept : text_(text), received_(Value::Kind::text) {}
  /// @brief From a text.
  TextArgument(const std::string& text) noexcept : text_(text), received_(Value::Kind::text) {}
  /// @brief From a C string; a null pointer is rejected when read.
  TextArgument(const char* text) noexcept
      : text_(text == nullptr ? std::string_view{} : std::string_view(text)),
        received_(text == nullptr ? Value::Kind::absent : Value::Kind::text) {}
  /// @brief From a record value; only a text is accepted when read.
  TextArgument(const Value& value) noexcept
      : text_(value.is_text() ? std::string_view(value.text()) : std::string_view{}),
        received_(value.kind()) {}
  TextArgument(std::nullptr_t) noexcept : received_(Value::Kind::absent) {}

  /// @brief The text; throws `ArgumentTypeError` naming `parameter` when no text was passed.
  std::string_view get(std::string_view parameter) const {
    if (received_ != Value::Kind::text) {
      throw ArgumentTypeError(parameter, "text", Value::kind_name(received_));
    }
    return text_;
  }

 private:
  std::string_view text_;
  Value::Kind received_;
};

}  // namespace fxcore
