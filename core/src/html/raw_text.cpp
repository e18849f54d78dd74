/*
 * Finds where raw text content ends by jumping from one "<" to the next and testing for the wanted
 * end tag there. Script content also needs a small state machine, since comment-like text can hide
 * an end tag. Both searches return the input's size when no end tag is found.
 */
#include "html/raw_text.hpp"

#include "ascii.hpp"

namespace fxcore::html {

bool is_end_tag_at(std::string_view in, std::size_t p, std::string_view name) noexcept {
  const std::size_t after = p + 2 + name.size();
  // This bound comes first because it covers every index after it. A name cut off by the end of
  // input does not match.
  return after < in.size() && in[p] == '<' && in[p + 1] == '/' &&
         ascii::equals_lower(in.substr(p + 2, name.size()), name) &&
         (is_tag_space(in[after]) || in[after] == '/' || in[after] == '>');
}

std::size_t find_end_tag(std::string_view in, std::size_t from, std::string_view name) noexcept {
  for (std::size_t lt = find_char(in, '<', from, in.size()); lt < in.size();
       lt = find_char(in, '<', lt + 1, in.size())) {
    if (is_end_tag_at(in, lt, name))
      return lt;
  }
  return in.size();
}

std::size_t find_script_end(std::string_view in, std::size_t from) noexcept {
  enum class State { data, escaped, double_escaped } state = State::data;
  const std::size_t n = in.size();
  int dashes = 0;
  std::size_t p = from;
  while (p < n) {
    if (state == State::data) {
      p = find_char(in, '<', p, in.size());
      if (p >= n)
        return n;
      if (is_end_tag_at(in, p, "script"))
        return p;
      if (in.substr(p).starts_with("<!--")) {
        state = State::escaped;
        // The opening dashes count towards the closing ones, so "<!-->" returns to plain data at
        // once.
        dashes = 2;
        p += 4;
      } else {
        ++p;
      }
      continue;
    }
    const char c = in[p];
    if (c == '-') {
      ++dashes;
      ++p;
      continue;
    }
    if (c == '>' && dashes >= 2) {
      state = State::data;
    } else if (c == '<') {
      if (state == State::escaped && is_end_tag_at(in, p, "script"))
        return p;
      // Only "</script" leaves the double-escaped state, and only "<script" enters it. In "<!--
      // <script> </script> --> </script>" the first end tag merely steps back to escaped, and the
      // result is 28, the start of the last one.
      const bool closing = state == State::double_escaped;
      std::size_t letters = p + 1 + (closing ? 1 : 0);
      if (closing && (p + 1 >= n || in[p + 1] != '/')) {
        dashes = 0;
        ++p;
        continue;
      }
      const std::size_t word = letters;
      while (letters < n && ascii::is_alpha(in[letters]))
        ++letters;
      if (letters > word && letters < n &&
          (is_tag_space(in[letters]) || in[letters] == '/' || in[letters] == '>') &&
          ascii::equals_lower(in.substr(word, letters - word), "script")) {
        state = closing ? State::escaped : State::double_escaped;
        dashes = 0;
        p = letters + 1;
        continue;
      }
      dashes = 0;
      // Stops on the character after the word, so a dash or "<" there is still examined.
      p = letters > word ? letters : p + 1;
      continue;
    }
    dashes = 0;
    ++p;
  }
  return n;
}

}  // namespace fxcore::html
