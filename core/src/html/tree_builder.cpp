// Tokenizer and tree builder in one pass over the repaired input.
//
// The tokenizer follows the HTML standard's states for tags, attributes, comments, raw text
// (script, style; where it ends: raw_text.hpp) and escapable raw text (title, textarea). The tree
// builder does not: it keeps elements as they stand (see document.hpp): it closes void elements,
// "/>" tags, the elements that the standard's implied end tags close (OpenElements), elements named
// by an end tag in scope, and whatever is still open at the end, and it never adds or moves an
// element.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "ascii.hpp"
#include "html/byte_scan.hpp"
#include "html/character_references.hpp"
#include "html/name_cache.hpp"
#include "html/open_elements.hpp"
#include "html/pending_text.hpp"
#include "html/raw_text.hpp"
#include "html/storage.hpp"

namespace fxcore::html {

namespace {

// What a byte means inside a tag, as bits, so that names are read with one lookup per byte.
enum TagByte : std::uint8_t {
  kTagSpace = 1,     // white space between a tag's name and attributes
  kEndsName = 2,     // white space, "/" or ">"
  kEqualsSign = 4,   // "=", which also ends an attribute name
  kUpperLetter = 8,  // an ASCII upper-case letter
};

constexpr std::array<std::uint8_t, 256> kTagBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  for (std::size_t c = 0; c < bytes.size(); ++c) {
    const char ch = static_cast<char>(static_cast<unsigned char>(c));
    if (is_tag_space(ch))
      bytes[c] |= kTagSpace | kEndsName;
    if (ch == '/' || ch == '>')
      bytes[c] |= kEndsName;
    if (ch == '=')
      bytes[c] |= kEqualsSign;
    if (ascii::is_upper(ch))
      bytes[c] |= kUpperLetter;
  }
  return bytes;
}();

constexpr std::uint8_t tag_byte(char c) noexcept {
  return kTagBytes[static_cast<unsigned char>(c)];
}

class TreeBuilder {
 public:
  explicit TreeBuilder(Tree& tree) : tree_(tree), in_(tree.source), text_(in_) {
    open_.reset(tree_.names.size());
  }

  void run() {
    while (pos_ < in_.size()) {
      // The text up to the next "<", with its references decoded if it holds an "&".
      bool has_reference = false;
      std::size_t lt = find_either(in_, '<', '&', pos_, in_.size());
      while (lt < in_.size() && in_[lt] == '&') {
        has_reference = true;
        lt = find_either(in_, '<', '&', lt + 1, in_.size());
      }
      if (has_reference)
        add_text(pos_, lt, ReferenceContext::text);
      else
        add_source_text(pos_, lt);
      if (lt == in_.size()) {
        pos_ = lt;
        break;
      }
      pos_ = lt;
      if (!read_markup()) {
        add_source_text(lt, lt + 1);  // a "<" that starts no tag is text
        pos_ = lt + 1;
      }
    }
    flush_text(kTextNode);
    while (!open_.empty())
      close_innermost();
  }

 private:
  std::size_t find_char(char c, std::size_t from, std::size_t limit) const noexcept {
    return html::find_char(in_, c, from, limit);
  }
  std::size_t find_char(char c, std::size_t from) const noexcept {
    return html::find_char(in_, c, from, in_.size());
  }

  // ---- pending character data ----------------------------------------------------------

  // Source text [begin, end), with its character references decoded.
  void add_text(std::size_t begin, std::size_t end, ReferenceContext context) {
    std::size_t plain = begin;
    for (std::size_t amp = find_char('&', begin, end); amp < end;
         amp = find_char('&', amp + 1, end)) {
      decoded_.clear();
      const std::size_t length = decode_reference(in_.substr(0, end), amp, context, decoded_);
      if (length == 0)
        continue;
      add_source_text(plain, amp);
      text_.add_decoded(decoded_);
      plain = amp + length;
      amp = plain - 1;
    }
    add_source_text(plain, end);
  }

  void add_source_text(std::size_t begin, std::size_t end) { text_.add_source(begin, end); }

  void flush_text(NodeKind kind) {
    if (text_.pending())
      add_leaf(kind, text_.take(tree_.arena));
  }

  // ---- nodes ----------------------------------------------------------------------------

  std::uint32_t next_index() const {
    // Element handles hold 32-bit indices.
    if (tree_.nodes.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
      throw std::bad_alloc();
    return static_cast<std::uint32_t>(tree_.nodes.size());
  }

  void add_leaf(NodeKind kind, std::string_view chars) {
    const std::uint32_t index = next_index();
    Node& node = tree_.nodes.emplace_back();
    node.end = index + 1;
    node.name = kind;
    node.leaf.data = chars.data();
    node.leaf.size = static_cast<std::uint32_t>(chars.size());
  }

  void close_innermost() {
    tree_.nodes[open_.pop()].end = static_cast<std::uint32_t>(tree_.nodes.size());
  }

  // Closes the open elements past the outermost `kept`.
  void close_down_to(std::size_t kept) {
    while (open_.size() > kept)
      close_innermost();
  }

  // ---- markup after "<" ------------------------------------------------------------------

  // Reads the tag, comment or declaration at pos_ ("<"); false when "<" starts none of them.
  bool read_markup() {
    const std::size_t lt = pos_;
    if (lt + 1 >= in_.size())
      return false;
    const char next = in_[lt + 1];
    if (ascii::is_alpha(next)) {
      read_tag(lt + 1, true);
      return true;
    }
    if (next == '/') {
      if (lt + 2 >= in_.size())
        return false;  // "</" at the end is text
      const char after = in_[lt + 2];
      if (ascii::is_alpha(after)) {
        read_tag(lt + 2, false);
      } else if (after == '>') {
        pos_ = lt + 3;  // "</>" is dropped
      } else {
        read_bogus_comment(lt + 2);
      }
      return true;
    }
    if (next == '!') {
      read_declaration(lt + 2);
      return true;
    }
    if (next == '?') {
      read_bogus_comment(lt + 1);
      return true;
    }
    return false;
  }

  void read_declaration(std::size_t from) {
    const std::string_view rest = in_.substr(from);
    if (rest.starts_with("--")) {
      read_comment(from + 2);
    } else if (rest.size() >= 7 && ascii::equals_lower(rest.substr(0, 7), "doctype")) {
      const std::size_t gt = find_char('>', from);
      flush_text(kTextNode);
      add_leaf(kDoctypeNode, in_.substr(from, gt - from));
      pos_ = gt < in_.size() ? gt + 1 : gt;
    } else {
      // "[CDATA[" outside foreign content is a bogus comment too.
      read_bogus_comment(from);
    }
  }

  void read_bogus_comment(std::size_t from) {
    const std::size_t gt = find_char('>', from);
    add_comment(in_.substr(from, gt - from));
    pos_ = gt < in_.size() ? gt + 1 : gt;
  }

  // A comment whose data starts at `from` (after "<!--").
  void read_comment(std::size_t from) {
    const std::string_view rest = in_.substr(from);
    if (rest.starts_with(">") || rest.starts_with("->")) {  // "<!-->" and "<!--->"
      add_comment({});
      pos_ = from + (rest[0] == '>' ? 1 : 2);
      return;
    }
    // The first "-->" or "--!>" ends the comment.
    for (std::size_t dashes = rest.find("--"); dashes != std::string_view::npos;
         dashes = rest.find("--", dashes + 1)) {
      const std::string_view tail = rest.substr(dashes + 2);
      if (tail.starts_with(">") || tail.starts_with("!>")) {
        add_comment(rest.substr(0, dashes));
        pos_ = from + dashes + 2 + (tail[0] == '>' ? 1 : 2);
        return;
      }
    }
    // Unclosed at the end of input: the closing dashes begun there are not data.
    std::string_view data = rest;
    for (const std::string_view ending : {"--!", "--", "-"}) {
      if (data.ends_with(ending)) {
        data.remove_suffix(ending.size());
        break;
      }
    }
    add_comment(data);
    pos_ = in_.size();
  }

  void add_comment(std::string_view data) {
    flush_text(kTextNode);
    add_leaf(kCommentNode, data);
  }

  // ---- tags --------------------------------------------------------------------------------

  // source[begin, end) in lower case (copied only when `has_upper`); valid until the next call.
  std::string_view lower_case(std::size_t begin, std::size_t end, bool has_upper) {
    const std::string_view name = in_.substr(begin, end - begin);
    if (!has_upper)
      return name;
    lowered_.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
      lowered_[i] = ascii::to_lower(name[i]);
    return lowered_;
  }

  // Where the memory that `name` (from `lower_case`) lies in ends.
  const char* readable_end_of(std::string_view name) const noexcept {
    return name.data() == lowered_.data() ? lowered_.data() + lowered_.size()
                                          : in_.data() + in_.size();
  }

  // The end of the name starting at `p`, which ends at white space, "/", ">" or (for attribute
  // names) "="; `has_upper` tells whether it holds an upper-case letter. One pass: the name is
  // lower-cased only when it needs to be.
  std::size_t name_end(std::size_t p, bool stop_at_equals, bool& has_upper) const noexcept {
    const std::size_t n = in_.size();
    const unsigned stop = stop_at_equals ? kEndsName | kEqualsSign : kEndsName;
    unsigned seen = 0;
    for (; p < n; ++p) {
      const unsigned byte = tag_byte(in_[p]);
      if ((byte & stop) != 0)
        break;
      seen |= byte;
    }
    has_upper = (seen & kUpperLetter) != 0;
    return p;
  }

  std::size_t skip_tag_space(std::size_t p) const noexcept {
    while (p < in_.size() && (tag_byte(in_[p]) & kTagSpace) != 0)
      ++p;
    return p;
  }

  // Reads a start or end tag whose name starts at `name_start`. A tag cut off by the end of
  // input is dropped, as the standard's tokenizer drops it.
  void read_tag(std::size_t name_start, bool is_start) {
    // Text before an end tag stays pending: an end tag that closes nothing does not split it.
    if (is_start)
      flush_text(kTextNode);
    const std::size_t n = in_.size();
    bool has_upper = false;
    std::size_t p = name_end(name_start, false, has_upper);
    if (p >= n) {
      pos_ = n;
      return;
    }
    const std::string_view name = lower_case(name_start, p, has_upper);
    const char* const readable_end = readable_end_of(name);
    std::uint32_t name_id = element_names_.find(name, readable_end);
    if (name_id != NameCache::kMiss) {
      // a name met before in this document
    } else if (is_start) {
      name_id = tree_.names.intern(name, tree_.arena);
      element_names_.remember(name, readable_end, name_id);
      open_.grow_names(tree_.names.size());
    } else if (!open_.empty() && tree_.names.name(tree_.nodes[open_.innermost()].name) == name) {
      name_id = tree_.nodes[open_.innermost()].name;  // the usual case: the innermost element
    } else {
      name_id = tree_.names.find(name).value_or(0);
    }

    current_first_attribute_ = tree_.attributes.size();
    ++tag_serial_;
    bool self_closing = false;
    bool closed = false;
    while (!closed) {
      p = skip_tag_space(p);
      if (p >= n)
        break;
      if (in_[p] == '>') {
        closed = true;
        ++p;
      } else if (in_[p] == '/') {
        ++p;
        if (p < n && in_[p] == '>') {
          self_closing = closed = true;
          ++p;
        }
      } else {
        p = read_attribute(p, is_start);
      }
    }
    if (!closed) {
      tree_.attributes.shrink_to(current_first_attribute_);
      pos_ = n;
      return;
    }
    pos_ = p;
    if (is_start) {
      close_down_to(open_.kept_before_start_tag(name_id));
      open_element(name_id, current_first_attribute_, self_closing);
    } else if (const std::size_t kept = open_.kept_before_end_tag(name_id); kept < open_.size()) {
      flush_text(kTextNode);
      close_down_to(kept);
    }
  }

  // Reads one attribute starting at `p`; returns the position after it (n at end of input).
  std::size_t read_attribute(std::size_t p, bool keep) {
    const std::size_t n = in_.size();
    const std::size_t name_start = p;
    if (in_[p] == '=')
      ++p;  // a leading "=" belongs to the name
    bool has_upper = false;
    p = name_end(p, true, has_upper);
    const std::size_t attribute_name_end = p;
    p = skip_tag_space(p);
    std::size_t value_begin = p;
    std::size_t value_end = p;
    bool has_value = false;
    bool has_reference = true;  // unless the value is known to hold no "&"
    if (p < n && in_[p] == '=') {
      p = skip_tag_space(p + 1);
      if (p >= n)
        return n;
      const char quote = in_[p];
      if (quote == '"' || quote == '\'') {
        has_reference = false;
        std::size_t close = find_either(in_, quote, '&', p + 1, n);
        while (close < n && in_[close] == '&') {
          has_reference = true;
          close = find_either(in_, quote, '&', close + 1, n);
        }
        if (close >= n)
          return n;
        value_begin = p + 1;
        value_end = close;
        p = close + 1;
        has_value = true;
      } else if (quote != '>') {
        value_begin = p;
        while (p < n && (tag_byte(in_[p]) & kTagSpace) == 0 && in_[p] != '>')
          ++p;
        if (p >= n)
          return n;
        value_end = p;
        has_value = true;
      }
    }
    if (keep) {
      add_attribute(name_start, attribute_name_end, has_upper, has_value && has_reference,
                    value_begin, value_end);
    }
    return p;
  }

  // The value [value_begin, value_end) is decoded when `decode`, else taken as it stands.
  void add_attribute(std::size_t name_begin, std::size_t name_end, bool has_upper, bool decode,
                     std::size_t value_begin, std::size_t value_end) {
    const std::string_view text = lower_case(name_begin, name_end, has_upper);
    const char* const readable_end = readable_end_of(text);
    std::uint32_t name = attribute_names_.find(text, readable_end);
    if (name == NameCache::kMiss) {
      name = tree_.attribute_names.intern(text, tree_.arena);
      attribute_names_.remember(text, readable_end, name);
    }
    if (is_duplicate(name))
      return;
    std::string_view value = in_.substr(value_begin, value_end - value_begin);
    if (decode) {
      add_text(value_begin, value_end, ReferenceContext::attribute);
      value = text_.take(tree_.arena);
    }
    tree_.attributes.push_back(
        Attribute{value.data(), name, static_cast<std::uint32_t>(value.size())});
  }

  // Whether the tag being read already has attribute `name`: each name id remembers the last tag
  // that had it, so a tag with many attributes costs no more per attribute than one with few.
  bool is_duplicate(std::uint32_t name) {
    if (name >= tag_of_attribute_.size())
      tag_of_attribute_.resize(std::max<std::size_t>(tree_.attribute_names.size(), 64) * 2, 0);
    if (tag_of_attribute_[name] == tag_serial_)
      return true;
    tag_of_attribute_[name] = tag_serial_;
    return false;
  }

  void open_element(std::uint32_t name_id, std::size_t first_attribute, bool self_closing) {
    flush_text(kTextNode);
    const std::uint32_t index = next_index();
    const auto attribute_count =
        static_cast<std::uint32_t>(tree_.attributes.size() - first_attribute);
    Node& node = tree_.nodes.emplace_back();
    node.end = index + 1;
    node.name = name_id;
    node.element.parent = open_.empty() ? kNoParent : open_.innermost();
    node.element.first_attribute = static_cast<std::uint32_t>(first_attribute);
    node.element.attribute_count = attribute_count;
    if (self_closing || is_void(name_id))
      return;
    open_.push(index, name_id);
    if (name_id == kScript || name_id == kStyle || name_id == kTitle || name_id == kTextarea) {
      read_text_content(name_id);
    }
  }

  // ---- raw text and escapable raw text ---------------------------------------------------------

  void read_text_content(std::uint32_t name_id) {
    const std::size_t begin = pos_;
    const std::string_view name = tree_.names.name(name_id);
    if (name_id == kScript || name_id == kStyle) {
      const std::size_t end =
          name_id == kScript ? find_script_end(in_, begin) : find_end_tag(in_, begin, name);
      if (end > begin)
        add_leaf(kRawTextNode, in_.substr(begin, end - begin));
      pos_ = end;
    } else {
      const std::size_t end = find_end_tag(in_, begin, name);
      add_text(begin, end, ReferenceContext::text);
      flush_text(kTextNode);
      pos_ = end;
    }
  }

  Tree& tree_;
  std::string_view in_;
  std::size_t pos_ = 0;

  OpenElements open_;

  PendingText text_;
  std::string decoded_;
  std::string lowered_;

  NameCache element_names_;
  NameCache attribute_names_;

  std::size_t current_first_attribute_ = 0;
  std::uint32_t tag_serial_ = 0;                 // counts the tags read
  std::vector<std::uint32_t> tag_of_attribute_;  // by attribute name id: the last tag with it
};

}  // namespace

void build_tree(Tree& tree) {
  TreeBuilder(tree).run();
}

}  // namespace fxcore::html
