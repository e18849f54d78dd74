/*
 * Turns news records into sheets that share one pair of columns. A story gives one row, while an
 * item gives one row per link with its title repeated. A key the record lacks is read as an absent
 * value.
 */
#include "news_sheet.hpp"

#include <utility>

namespace fxcli {
namespace {

using fxcore::Value;

Sheet title_and_link_sheet() {
  Sheet sheet;
  sheet.fields = {"title", "link"};
  sheet.table = {{"title", "Title", ""}, {"link", "Link", ""}};
  return sheet;
}

const Value& value_of(const fxcore::Record& record, std::string_view key) {
  // Static, so that the returned reference stays valid after the call.
  static const Value absent;
  const Value* value = record.find(key);
  return value != nullptr ? *value : absent;
}

}  // namespace

Sheet news_sheet(const fxcore::Records& stories) {
  Sheet sheet = title_and_link_sheet();
  for (const auto& story : stories)
    sheet.rows.push_back({{"title", value_of(story, "Title")}, {"link", value_of(story, "Link")}});
  return sheet;
}

Sheet news_item_sheet(const fxcore::Record& details) {
  Sheet sheet = title_and_link_sheet();
  const Value& title = value_of(details, "Title");
  const Value& links = value_of(details, "Link");
  // Covers a missing "Link" too: the sheet then has its columns but no rows.
  if (!links.is_text_list())
    return sheet;
  for (const auto& link : links.text_list())
    sheet.rows.push_back({{"title", title}, {"link", Value(link)}});
  return sheet;
}

}  // namespace fxcli
