// The CSV form of a RecordTable.

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "atomic_file.hpp"
#include "kelo/record_table.hpp"

namespace kelo {
namespace {

// How the numbers of one column are written.
enum class NumberForm {
  integers,  // only integers: plain decimal integers
  floating,  // numbers with a floating or absent value among them: every number as floating
  own,       // the column also holds text: each value in its own form
};

void append_field(std::string& out, std::string_view text) {
  // Only a comma, a quote or a line break forces quoting; other text, the empty one included, is
  // written bare.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"')
      out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// `form` matters for integers only. An absent value writes nothing, leaving an empty field between
// its commas.
void append_value(std::string& out, const Value& value, NumberForm form) {
  switch (value.kind()) {
    case Value::Kind::absent:
      return;
    case Value::Kind::text:
      append_field(out, value.text());
      return;
    case Value::Kind::integer:
      if (form == NumberForm::floating) {
        out.append(fxcore::shortest_decimal(static_cast<double>(value.integer())));
      } else {
        out.append(std::to_string(value.integer()));
      }
      return;
    case Value::Kind::floating:
      out.append(fxcore::shortest_decimal(value.floating()));
      return;
    // The list is first written through its stream operator, then treated as one text field, so
    // commas in it cause quoting rather than extra columns.
    case Value::Kind::text_list: {
      std::ostringstream list;
      list << value;
      append_field(out, list.str());
      return;
    }
  }
}

}  // namespace

// Two passes: the first settles each column's number form, since one value can change how the
// integers above it are written; the second writes the header and the rows.
std::string RecordTable::to_csv() const {
  const std::size_t width = columns_.size();
  std::vector<NumberForm> forms(width, NumberForm::integers);
  for (std::size_t column = 0; column < width; ++column) {
    bool other = false;
    bool floating = false;
    // Stops at the first text or list. `floating` may then be incomplete, which does no harm
    // because `other` is tested first below.
    for (std::size_t row = 0; row < rows_ && !other; ++row) {
      // Cells lie row after row: with 7 columns, row 2, column 3 is cell 2 * 7 + 3 = 17.
      const Value& value = cells_[row * width + column];
      other = value.is_text() || value.is_text_list();
      floating = floating || value.is_floating() || value.is_absent();
    }
    forms[column] = other      ? NumberForm::own
                    : floating ? NumberForm::floating
                               : NumberForm::integers;
  }

  std::string out;
  // A rough size of 12 characters per field, header row included; longer output just makes the
  // string grow.
  out.reserve((rows_ + 1) * width * 12);
  for (std::size_t column = 0; column < width; ++column) {
    if (column > 0)
      out.push_back(',');
    append_field(out, columns_[column]);
  }
  out.push_back('\n');
  for (std::size_t row = 0; row < rows_; ++row) {
    for (std::size_t column = 0; column < width; ++column) {
      if (column > 0)
        out.push_back(',');
      append_value(out, cells_[row * width + column], forms[column]);
    }
    out.push_back('\n');
  }
  return out;
}

void RecordTable::write_csv(std::ostream& out) const {
  const std::string text = to_csv();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The whole text is built before `replace_file` is called, so an exception while building it
// leaves the file at `path` untouched.
void RecordTable::write_csv_file(const std::filesystem::path& path) const {
  detail::replace_file(path, to_csv());
}

}  // namespace kelo
