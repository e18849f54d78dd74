/*
 * Finds assignments to calendarComponentStates in script text and turns the object literals on
 * their right-hand side into one flat list of EmbeddedEvent records. read_assignments searches for
 * the name, assigned_object checks that an object is assigned, and read_state drives a
 * LiteralReader from the opening brace down to read_event. The reader's position is the shared
 * state: a callback given to members or elements must consume exactly one value, so that the next
 * peek meets a comma or closing bracket. Grammar errors travel as Broken to read_assignments,
 * whose false result makes both entry points return an empty list.
 */
#include "embedded_events.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "ascii.hpp"

namespace kelo::detail {
namespace {

using fxcore::ascii::is_alpha;
using fxcore::ascii::is_digit;

// Thrown inside the reader when the text breaks the grammar; caught where reading starts.
struct Broken {};

bool is_word_char(char c) noexcept {
  return is_alpha(c) || is_digit(c) || c == '_' || c == '$';
}

// Gives 0 to 15 for a hexadecimal digit in either case, else -1, which hex_digits treats as broken
// text: 'E' is lowered, and 'e' - 'a' + 10 is 14.
int hex_value(char c) noexcept {
  if (is_digit(c))
    return c - '0';
  const char lower = fxcore::ascii::to_lower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Appends `code` as one to four UTF-8 bytes, the top bits in the first byte and six more in each
// later one. 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. The callers pass at most
// 0x10FFFF, the highest value a surrogate pair can make, so four bytes are enough.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code >= 0xD800 && code <= 0xDFFF)
    code = 0xFFFD;  // a surrogate left alone
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A reader of JavaScript object literals made of objects, arrays, strings, numbers and bare
// words. Every character is looked at once; nesting is bounded.
class LiteralReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  LiteralReader(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

  [[nodiscard]] std::size_t position() const noexcept { return pos_; }

  // Comments count as blanks. A line comment may run to the end of the text, and its newline is
  // left for the next turn of the loop; a block comment that never closes is broken.
  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        const std::size_t end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        const std::size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos)
          throw Broken{};
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  // Gives the next character that matters without consuming it. Since the end of the text throws,
  // callers can compare the result, and string() can read its opening quote, without a bounds
  // check.
  [[nodiscard]] char peek() {
    skip_space();
    if (pos_ >= text_.size())
      throw Broken{};
    return text_[pos_];
  }

  void expect(char c) {
    if (peek() != c)
      throw Broken{};
    ++pos_;
  }

  // A value as text: a string decoded, a number or word as written; null and undefined empty.
  // Objects and arrays are skipped and give the empty text.
  std::string scalar(std::size_t depth) {
    const char c = peek();
    if (c == '"' || c == '\'')
      return string();
    // skip() handles brackets itself and comes back here only for other values, so the two cannot
    // call each other endlessly.
    if (c == '{' || c == '[') {
      skip(depth);
      return {};
    }
    // Only bare words are compared below: a quoted "null" has already returned as a string and
    // stays text.
    std::string word = bare_word();
    if (word == "null" || word == "undefined")
      word.clear();
    return word;
  }

  // A value nobody wants is still parsed in full, so broken grammar inside it throws as well.
  void skip(std::size_t depth) {
    const char c = peek();
    if (c == '{') {
      members(depth, [this](const std::string&, std::size_t inner) { skip(inner); });
    } else if (c == '[') {
      elements(depth, [this](std::size_t inner) { skip(inner); });
    } else {
      (void)scalar(depth);
    }
  }

  // Calls on_member(key, depth + 1) for each member of the object at the reading position;
  // on_member reads the member's value.
  template <typename OnMember>
  void members(std::size_t depth, OnMember on_member) {
    // The outermost object has depth 0 and each level inside adds one, so depths 0 to 31 are read
    // and a 33rd level throws. This also bounds the recursion and the stack it takes.
    if (depth >= kMaxEmbeddedNesting)
      throw Broken{};
    expect('{');
    while (true) {
      const char c = peek();
      if (c == '}') {
        ++pos_;
        return;
      }
      const std::string key = c == '"' || c == '\'' ? string() : bare_word();
      expect(':');
      on_member(key, depth + 1);
      // After a comma the loop tests for '}' again, which is how the trailing comma of {a: 1,} is
      // accepted. Two members with no comma between them are broken.
      if (peek() == ',') {
        ++pos_;
      } else if (peek() != '}') {
        throw Broken{};
      }
    }
  }

  // Calls on_element(depth + 1) for each element of the array at the reading position.
  template <typename OnElement>
  void elements(std::size_t depth, OnElement on_element) {
    if (depth >= kMaxEmbeddedNesting)
      throw Broken{};
    expect('[');
    while (true) {
      const char c = peek();
      if (c == ']') {
        ++pos_;
        return;
      }
      // [1,,2] calls on_element twice: the first comma is taken after the 1, the second here.
      if (c == ',') {  // a hole
        ++pos_;
        continue;
      }
      on_element(depth + 1);
      if (peek() == ',') {
        ++pos_;
      } else if (peek() != ']') {
        throw Broken{};
      }
    }
  }

 private:
  // Takes the longest run of word characters, dots and signs, enough for a key, true or -1.5e+3,
  // without checking that it forms a valid number. An empty run throws, so a stray character
  // cannot stall the loops above.
  std::string bare_word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (is_word_char(text_[pos_]) || text_[pos_] == '.' ||
                                   text_[pos_] == '-' || text_[pos_] == '+'))
      ++pos_;
    if (pos_ == start)
      throw Broken{};
    return std::string(text_.substr(start, pos_ - start));
  }

  // Reads exactly `count` digits, most significant first: "00e9" gives 14 * 16 + 9 = 233. The
  // callers ask for two or four, so `code` cannot overflow.
  std::uint32_t hex_digits(std::size_t count) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (pos_ >= text_.size() || hex_value(text_[pos_]) < 0)
        throw Broken{};
      code = code * 16 + static_cast<std::uint32_t>(hex_value(text_[pos_++]));
    }
    return code;
  }

  // Expects the position on the opening quote and leaves it just past the matching one; the other
  // kind of quote is plain text inside. An unescaped line break, or the end of the text before the
  // closing quote, is broken.
  std::string string() {
    const char quote = text_[pos_++];
    std::string out;
    while (true) {
      if (pos_ >= text_.size())
        throw Broken{};
      const char c = text_[pos_++];
      if (c == quote)
        return out;
      if (c == '\n' || c == '\r')
        throw Broken{};
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size())
        throw Broken{};
      const char escaped = text_[pos_++];
      switch (escaped) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'v':
          out.push_back('\v');
          break;
        case '\n':  // a line continued
          break;
        case 'x':
          append_utf8(out, hex_digits(2));
          break;
        case 'u': {
          std::uint32_t code = hex_digits(4);
          // A high surrogate joins the escape right after it if that one is a low surrogate: D83D
          // and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Otherwise the high one is
          // passed on alone and append_utf8 writes U+FFFD for it.
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t after_high = pos_;
            pos_ += 2;
            const std::uint32_t low = hex_digits(4);
            if (low >= 0xDC00 && low <= 0xDFFF)
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            else
              pos_ = after_high;  // read again as a code of its own
          }
          append_utf8(out, code);
          break;
        }
        default:  // \/ \" \' \\ and any other character stand for themselves
          out.push_back(escaped);
      }
    }
  }

  std::string_view text_;
  std::size_t pos_;
};

// The event is appended only once its closing brace has been read, so a Broken thrown midway adds
// nothing for it.
void read_event(LiteralReader& reader, std::size_t depth, const std::string& day_text,
                std::vector<EmbeddedEvent>& events) {
  EmbeddedEvent event;
  event.day_text = day_text;
  struct Field {
    std::string_view key;
    std::string EmbeddedEvent::*member;
  };
  static constexpr std::array<Field, 14> fields = {
      Field{"id", &EmbeddedEvent::id},
      Field{"name", &EmbeddedEvent::name},
      Field{"currency", &EmbeddedEvent::currency},
      Field{"impactClass", &EmbeddedEvent::impact_class},
      Field{"impactName", &EmbeddedEvent::impact_name},
      Field{"impactTitle", &EmbeddedEvent::impact_title},
      Field{"timeLabel", &EmbeddedEvent::time_label},
      Field{"actual", &EmbeddedEvent::actual},
      Field{"forecast", &EmbeddedEvent::forecast},
      Field{"previous", &EmbeddedEvent::previous},
      Field{"revision", &EmbeddedEvent::revision},
      Field{"actualBetterWorse", &EmbeddedEvent::actual_better_worse},
      Field{"revisionBetterWorse", &EmbeddedEvent::revision_better_worse},
      Field{"url", &EmbeddedEvent::url},
  };
  // Keys must match in exact case, and a key given twice keeps its last value. A wanted key that
  // holds an object or array leaves its member empty.
  reader.members(depth, [&](const std::string& key, std::size_t inner) {
    for (const Field& field : fields) {
      if (key == field.key) {
        event.*field.member = reader.scalar(inner);
        return;
      }
    }
    reader.skip(inner);
  });
  events.push_back(std::move(event));
}

void read_state(LiteralReader& reader, std::vector<EmbeddedEvent>& events) {
  reader.members(0, [&](const std::string& key, std::size_t depth) {
    if (key != "days") {
      reader.skip(depth);
      return;
    }
    reader.elements(depth, [&](std::size_t day_depth) {
      // An element of days that is not an object is passed over, not treated as broken.
      if (reader.peek() != '{') {
        reader.skip(day_depth);
        return;
      }
      // Each event copies day_text at the moment it is read, so the date reaches the events that
      // follow it in the day's object.
      std::string day_text;
      reader.members(day_depth, [&](const std::string& day_key, std::size_t inner) {
        if (day_key == "date") {
          day_text = reader.scalar(inner);
        } else if (day_key == "events") {
          reader.elements(inner, [&](std::size_t event_depth) {
            if (reader.peek() == '{')
              read_event(reader, event_depth, day_text, events);
            else
              reader.skip(event_depth);
          });
        } else {
          reader.skip(inner);
        }
      });
    });
  });
}

// Where the object of an assignment `calendarComponentStates[N] = {` starts, for the name found
// at `at`; npos when the text there is no such assignment.
std::size_t assigned_object(std::string_view script, std::size_t at) {
  static constexpr std::string_view name = "calendarComponentStates";
  std::size_t pos = at + name.size();
  auto skip_blanks = [&] {
    while (pos < script.size() && (script[pos] == ' ' || script[pos] == '\t' ||
                                   script[pos] == '\n' || script[pos] == '\r'))
      ++pos;
  };
  skip_blanks();
  if (pos >= script.size() || script[pos] != '[')
    return std::string_view::npos;
  ++pos;
  skip_blanks();
  const std::size_t digits = pos;
  // The index may be a number, a quoted key or a bare name; it is passed over and not kept.
  while (pos < script.size() && (is_digit(script[pos]) || script[pos] == '"' ||
                                 script[pos] == '\'' || is_word_char(script[pos])))
    ++pos;
  if (pos == digits)
    return std::string_view::npos;
  skip_blanks();
  if (pos >= script.size() || script[pos] != ']')
    return std::string_view::npos;
  ++pos;
  skip_blanks();
  // A second '=' makes this a comparison, not an assignment.
  if (pos >= script.size() || script[pos] != '=' ||
      (pos + 1 < script.size() && script[pos + 1] == '='))
    return std::string_view::npos;
  ++pos;
  skip_blanks();
  // The result points at the brace itself, because members() expects to read it.
  return pos < script.size() && script[pos] == '{' ? pos : std::string_view::npos;
}

// Reads every assignment in `script` into `events`; false when one is broken.
bool read_assignments(std::string_view script, std::vector<EmbeddedEvent>& events) {
  static constexpr std::string_view name = "calendarComponentStates";
  for (std::size_t at = script.find(name); at != std::string_view::npos;
       at = script.find(name, at + name.size())) {
    const std::size_t object = assigned_object(script, at);
    if (object == std::string_view::npos)
      continue;
    LiteralReader reader(script, object);
    try {
      read_state(reader, events);
    } catch (const Broken&) {
      // Events read before the break are still in the vector, so callers must drop them on false.
      return false;
    }
    // The loop step adds name.size() back, so the search resumes right after the object and the
    // name inside one of its strings is not taken for another assignment. The subtraction cannot
    // wrap, as the object starts after the name.
    at = reader.position() - name.size();
  }
  return true;
}

}  // namespace

std::vector<EmbeddedEvent> read_embedded_events(std::string_view script) {
  std::vector<EmbeddedEvent> events;
  if (!read_assignments(script, events))
    events.clear();
  return events;
}

std::vector<EmbeddedEvent> read_embedded_events(const fxcore::html::Document& soup) {
  std::vector<EmbeddedEvent> events;
  for (const fxcore::html::Element& script : soup.find_all("script")) {
    const std::string text = script.raw_text();
    if (text.find("calendarComponentStates") == std::string::npos)
      continue;
    // One broken script drops the events of the whole page, those of earlier scripts included.
    if (!read_assignments(text, events))
      return {};
  }
  return events;
}

}  // namespace kelo::detail
