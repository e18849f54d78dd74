// save_and_return: both output modes, the filling of empty dates and times, the CSV file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "kelo/kelo.hpp"
#include "temporary_directory.hpp"

namespace {

using fxcore::Record;
using fxcore::Records;
using fxcore::Value;
using kelo::ForexFactory;
using kelo::RecordTable;
using testing::ElementsAre;
using testing::IsEmpty;

// Builds a full calendar record in which the test picks only what it varies. The defaults for
// Forecast and Previous are integer zeros, not 0.0, which matters to the CSV test because integers
// and floating values are written differently.
Record event(Value date, Value time, std::string name = "E", Value forecast = 0) {
  return Record{{"Date", date},  {"Time", time},         {"Currency", "USD"}, {"Name", name},
                {"Actual", 0.3}, {"Forecast", forecast}, {"Previous", 0}};
}

// The last constructor argument chooses the result type: with true, save_and_return yields the
// Records alternative of its variant, with false the RecordTable one. std::get throws if a test
// asks for the wrong one.
ForexFactory records_client() {
  return ForexFactory("key", 0, true);
}
ForexFactory table_client() {
  return ForexFactory("key", 0, false);
}

// Collects one key's values in record order, so that a filled column can be compared with a plain
// list.
std::vector<Value> column(const Records& records, std::string_view key) {
  std::vector<Value> values;
  for (const Record& record : records)
    values.push_back(record.at(key));
  return values;
}

using SaveAndReturn = kelotest::InTemporaryDirectory;

TEST_F(SaveAndReturn, RecordsModeReturnsTheListAndWritesNothing) {
  const Records input = {event("", ""), event("Mon", "1:00am")};
  // The last argument asks for the file and the one before it for filling. Records mode ignores
  // the request for a file, and without filling the empty date and time come back unchanged.
  const auto result = records_client().save_and_return(input, "Weekly", false, true);
  EXPECT_EQ(std::get<Records>(result), input);
  EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(SaveAndReturn, FillsEmptyDatesAndTimesFromTheRecordAbove) {
  const Records input = {event("", ""),      event("A", "1:00am"), event("", ""),
                         event("", Value()), event("B", "  "),     event("", "")};
  // Filling runs downwards and builds on values already filled: the fourth record takes "A" from
  // the third, which itself got it from the second. In the Time column the last record takes the
  // two spaces above it, since they count as a value.
  const Records filled = std::get<Records>(records_client().save_and_return(input, "Daily", true));
  // The first record has nothing above it; absent and blank values are not empty.
  EXPECT_THAT(column(filled, "Date"), ElementsAre("", "A", "A", "A", "B", "B"));
  EXPECT_THAT(column(filled, "Time"), ElementsAre("", "1:00am", "1:00am", Value(), "  ", "  "));
}

TEST_F(SaveAndReturn, FillingStopsAtARecordWithoutTheKey) {
  Record no_time = event("", "");
  no_time = Record{{"Date", ""}, {"Name", "x"}};
  // An absent key is not treated like an empty value. The second record has a Date but no Time, so
  // filling raises an error rather than carrying "t" past it.
  EXPECT_THROW(
      records_client().save_and_return({event("A", "t"), no_time, event("", "")}, "Daily", true),
      kelo::MissingKeyError);
}

TEST_F(SaveAndReturn, TableModeIgnoresFillingAndWritesOnlyWhenAsked) {
  const Records input = {event("Mon Jan 6", "8:30am"), event("", "")};
  const auto result = table_client().save_and_return(input, "Weekly", true, false);
  // Filling was asked for, yet the table equals one built straight from the input, and the second
  // record's Date stays empty.
  EXPECT_EQ(std::get<RecordTable>(result), RecordTable(input));
  EXPECT_EQ(std::get<RecordTable>(result).cell(1, 0), Value(""));
  EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(SaveAndReturn, WritesTheCalendarFile) {
  // The two records mix forecasts 0 and 1.5, so the whole column is written as floating and 0
  // becomes 0.0. Previous holds integers alone and stays 0. The comma in the first name forces
  // quotes.
  const Records input = {event("Mon Jan 6", "8:30am", "CPI, core"), event("", "", "PMI", 1.5)};
  table_client().save_and_return(input, "Weekly", false, true);
  EXPECT_THAT(entries(), ElementsAre("Mon Jan 6 - Weekly KELO Data.csv"));
  EXPECT_EQ(read_file("Mon Jan 6 - Weekly KELO Data.csv"),
            "Date,Time,Currency,Name,Actual,Forecast,Previous\n"
            "Mon Jan 6,8:30am,USD,\"CPI, core\",0.3,0.0,0\n"
            ",,USD,PMI,0.3,1.5,0\n");
}

TEST_F(SaveAndReturn, NamesTheFileFromTheFirstDateKeptInThisFolder) {
  struct Case {
    Value date;
    std::string file;
  };
  // Slashes, backslashes and the NUL character each become a dash, while dots stay, so "../up"
  // turns into "..-up" and cannot leave the folder. The NUL case passes its length of 5 because a
  // plain literal would end at the NUL.
  const std::vector<Case> cases = {{"", " - Monthly KELO Data.csv"},
                                   {"../up", "..-up - Monthly KELO Data.csv"},
                                   {"/etc/x\\y", "-etc-x-y - Monthly KELO Data.csv"},
                                   {std::string("nul\0l", 5), "nul-l - Monthly KELO Data.csv"}};
  // Each file is removed after its check, so the final look at the folder finds only files written
  // under an unexpected name.
  for (const Case& c : cases) {
    table_client().save_and_return({event(c.date, "")}, "Monthly", false, true);
    EXPECT_TRUE(std::filesystem::is_regular_file(c.file)) << c.file;
    std::filesystem::remove(c.file);
  }
  EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(SaveAndReturn, RaisesWhenTheFileCannotBeNamedOrWritten) {
  const ForexFactory client = table_client();
  // The file name needs the first record's Date, so an empty list, a record without that key and a
  // Date that is not text each raise a different error.
  EXPECT_THROW(client.save_and_return({}, "Weekly", false, true), kelo::EmptyExportError);
  EXPECT_THROW(client.save_and_return({Record{{"Name", "x"}}}, "Weekly", false, true),
               kelo::MissingKeyError);
  try {
    client.save_and_return({event(Value(5), "")}, "Weekly", false, true);
    FAIL() << "no error";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "Date");
  }
  // The label comes from the caller and is used as given.
  EXPECT_THROW(client.save_and_return({event("d", "")}, "no/such/folder", false, true),
               kelo::FileWriteError);
  // None of the failed exports may leave a file behind, not even a partial one.
  EXPECT_THAT(entries(), IsEmpty());
  // Without the export an empty list is simply an empty table.
  EXPECT_EQ(std::get<RecordTable>(client.save_and_return({}, "Weekly")), RecordTable());
}

TEST_F(SaveAndReturn, RejectsALabelThatIsNotText) {
  try {
    // The label is checked even in records mode with an empty list, where no file name would be
    // built from it.
    records_client().save_and_return({}, nullptr);
    FAIL() << "no error";
  } catch (const kelo::ArgumentTypeError& error) {
    EXPECT_EQ(error.parameter(), "data_type");
  }
}

}  // namespace
