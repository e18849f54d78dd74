#pragma once

/// @file
/// @brief `Value`: one cell of a record (absent, text, integer, floating or a list of texts).

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace fxcore {

/// @brief A list of texts, as held by a `Value` (e.g. the links of a news item).
using TextList = std::vector<std::string>;

/// @brief Writes a floating value as the shortest decimal text that reads back to the same value.
///
/// A whole value keeps ".0" ("0.0", "12.0"); values below 1e-4 or from 1e16 on take exponent form
/// with a signed exponent of at least two digits ("1e-05", "1e+16"); otherwise the plain form is
/// used ("123456789012345.0"). Infinities and not-a-number give "inf", "-inf" and "nan".
inline std::string shortest_decimal(double value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";

  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::scientific);
  (void)error;  // 64 characters always suffice for a double
  std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));

  std::string result;
  if (scientific.front() == '-') {
    result.push_back('-');
    scientific.remove_prefix(1);
  }
  const std::size_t e_pos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e_pos)) {
    if (c != '.')
      digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exponent_text = scientific.substr(e_pos + 1);
  if (exponent_text.front() == '+')
    exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  const int point = exponent + 1;  // digits d1 d2 ... stand for 0.d1d2... x 10^point
  const int count = static_cast<int>(digits.size());
  if (point > 16 || point < -3) {
    result.push_back(digits.front());
    if (count > 1)
      result.append(".").append(digits, 1);
    result.push_back('e');
    result.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10)
      result.push_back('0');
    result.append(std::to_string(magnitude));
  } else if (point <= 0) {
    result.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
  } else if (point >= count) {
    result.append(digits).append(static_cast<std::size_t>(point - count), '0').append(".0");
  } else {
    result.append(digits, 0, static_cast<std::size_t>(point))
        .append(".")
        .append(digits, static_cast<std::size_t>(point));
  }
  return result;
}

/// @brief One value of a record: absent, text, integer, floating or a list of texts.
///
/// The kinds are kept apart: an absent value is not the empty text, and the integer 0 is not the
/// floating 0.0 (they compare unequal and are written differently).
class Value {
 public:
  /// @brief The kind of value held.
  enum class Kind { absent, text, integer, floating, text_list };

  /// @brief An absent value.
  Value() noexcept = default;
  /// @brief An absent value.
  Value(std::nullopt_t) noexcept {}
  /// @brief A text value.
  Value(std::string text) : data_(std::move(text)) {}
  /// @brief A text value.
  Value(std::string_view text) : data_(std::string(text)) {}
  /// @brief A text value; a null pointer gives an absent value.
  Value(const char* text) {
    if (text != nullptr)
      data_ = std::string(text);
  }
  /// @brief An integer value.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T integer)
  noexcept : data_(static_cast<std::int64_t>(integer)) {}
  /// @brief A floating value.
  template <std::floating_point T>
  Value(T floating) noexcept : data_(static_cast<double>(floating)) {}
  /// @brief A list of texts.
  Value(TextList texts) : data_(std::move(texts)) {}
  /// @brief Optional text: absent when empty-handed.
  Value(std::optional<std::string> text) {
    if (text)
      data_ = std::move(*text);
  }
  Value(bool) = delete;  // no record holds a flag; refuse accidental conversions

  /// @brief Which kind of value is held.
  Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
  bool is_absent() const noexcept { return kind() == Kind::absent; }
  bool is_text() const noexcept { return kind() == Kind::text; }
  bool is_integer() const noexcept { return kind() == Kind::integer; }
  bool is_floating() const noexcept { return kind() == Kind::floating; }
  bool is_text_list() const noexcept { return kind() == Kind::text_list; }
  /// @brief True for integer and floating values.
  bool is_number() const noexcept { return is_integer() || is_floating(); }

  /// @brief The text held; throws `std::bad_variant_access` for another kind.
  const std::string& text() const { return std::get<std::string>(data_); }
  std::string& text() { return std::get<std::string>(data_); }
  /// @brief The integer held; throws `std::bad_variant_access` for another kind.
  std::int64_t integer() const { return std::get<std::int64_t>(data_); }
  /// @brief The floating value held; throws `std::bad_variant_access` for another kind.
  double floating() const { return std::get<double>(data_); }
  /// @brief The list held; throws `std::bad_variant_access` for another kind.
  const TextList& text_list() const { return std::get<TextList>(data_); }

  /// @brief Pointer to the text held, or null for another kind.
  const std::string* if_text() const noexcept { return std::get_if<std::string>(&data_); }

  /// @brief The name of a kind, as used in argument-type errors ("text", "integer", ...).
  static std::string_view kind_name(Kind kind) noexcept {
    switch (kind) {
      case Kind::absent:
        return "absent";
      case Kind::text:
        return "text";
      case Kind::integer:
        return "integer";
      case Kind::floating:
        return "floating";
      case Kind::text_list:
        return "text list";
    }
    return "unknown";
  }
  /// @brief The name of this value's kind.
  std::string_view kind_name() const noexcept { return kind_name(kind()); }

  /// @brief Same kind and same content.
  friend bool operator==(const Value&, const Value&) = default;

  /// @brief Readable form for tests and logs: absent, "text", 0, 0.0, ["a", "b"].
  friend std::ostream& operator<<(std::ostream& out, const Value& value) {
    switch (value.kind()) {
      case Kind::absent:
        return out << "absent";
      case Kind::text:
        return out << '"' << value.text() << '"';
      case Kind::integer:
        return out << value.integer();
      case Kind::floating:
        return out << shortest_decimal(value.floating());
      case Kind::text_list: {
        out << '[';
        const char* separator = "";
        for (const auto& text : value.text_list()) {
          out << separator << '"' << text << '"';
          separator = ", ";
        }
        return out << ']';
      }
    }
    return out;
  }

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, TextList> data_;
};

}  // namespace fxcore
