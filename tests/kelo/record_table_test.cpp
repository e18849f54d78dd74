// RecordTable: its shapes and its CSV text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kelo/kelo.hpp"
#include "temporary_directory.hpp"

namespace {

using fxcore::Record;
using fxcore::Records;
using fxcore::Value;
using kelo::RecordTable;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(RecordTable, ColumnsFollowFirstOccurrenceAndMissingCellsAreAbsent) {
  // The second record names c before a, but a already has its place from the first record, so the
  // order is a, b, c. The empty third record still counts as a row.
  const RecordTable table(
      Records{Record{{"a", 1}, {"b", "x"}}, Record{{"c", 2.5}, {"a", 3}}, Record{}});
  EXPECT_THAT(table.columns(), ElementsAre("a", "b", "c"));
  ASSERT_EQ(table.row_count(), 3u);
  // A key the record lacks is given back as an absent value, so each row covers all the columns.
  EXPECT_EQ(table.row(1), (Record{{"a", 3}, {"b", Value()}, {"c", 2.5}}));
  EXPECT_EQ(table.cell(2, 0), Value());
  // With three rows and three columns the valid indexes are 0 to 2. Both bounds are checked, the
  // row in this line and the column in the next.
  EXPECT_THROW(table.cell(3, 0), std::out_of_range);
  EXPECT_THROW(table.cell(0, 3), std::out_of_range);
}

TEST(RecordTable, EmptyShapes) {
  EXPECT_TRUE(RecordTable().columns().empty());
  EXPECT_EQ(RecordTable(Records{}), RecordTable());
  // The header line is written even when there are no columns, which leaves a lone line break.
  EXPECT_EQ(RecordTable().to_csv(), "\n");

  // Empty lists give columns without rows. The names survive, so the table is empty but its CSV
  // text still has a header.
  const RecordTable no_rows =
      RecordTable::from_columns({{"Title", std::vector<Value>{}}, {"Link", std::vector<Value>{}}});
  EXPECT_THAT(no_rows.columns(), ElementsAre("Title", "Link"));
  EXPECT_TRUE(no_rows.empty());
  EXPECT_EQ(no_rows.to_csv(), "Title,Link\n");
}

TEST(RecordTable, FromColumnsRepeatsSingleValues) {
  // The list under Link sets the height to three and the single title is repeated to match.
  const RecordTable table = RecordTable::from_columns(
      {{"Title", Value("Headline")}, {"Link", std::vector<Value>{"/a", "/b", "/c"}}});
  EXPECT_EQ(table.to_csv(), "Title,Link\nHeadline,/a\nHeadline,/b\nHeadline,/c\n");
  // With no list to set the height, a single value makes one row.
  EXPECT_EQ(RecordTable::from_columns({{"only", Value(1)}}).row_count(), 1u);
  // A list of one element is not stretched like a single value, so lengths 1 and 2 do not fit
  // together.
  EXPECT_THROW(
      RecordTable::from_columns({{"a", std::vector<Value>{1}}, {"b", std::vector<Value>{1, 2}}}),
      std::invalid_argument);
}

// One table and its exact CSV text. The title becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct CsvCase {
  const char* title;
  Records records;
  std::string csv;
};

class CsvText : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvText, IsWrittenExactly) {
  EXPECT_EQ(RecordTable(GetParam().records).to_csv(), GetParam().csv);
}

// NaN is a number of its own, written as "nan", unlike an absent value, which is written as
// nothing.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Number form is decided per column, not per cell. One floating or absent value turns the integers
// of its column into floating ones, so 7 above an absent cell is written 7.0, while a column that
// also holds text keeps each value's own form. A comma, a double quote, a line feed or a carriage
// return calls for quotes, and inner quotes are doubled; spaces, semicolons and single quotes do
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvText,
    testing::Values(
        CsvCase{"AllIntegers", {{{"n", 0}}, {{"n", -12}}}, "n\n0\n-12\n"},
        CsvCase{"OneFloatingTurnsTheColumn",
                {{{"n", 0}}, {{"n", 1.5}}, {{"n", 12}}},
                "n\n0.0\n1.5\n12.0\n"},
        CsvCase{"AnAbsentValueTurnsTheColumn", {{{"n", 7}}, {{"n", Value()}}}, "n\n7.0\n\n"},
        CsvCase{"AMissingKeyTurnsTheColumn", {{{"n", 7}}, {{"m", 1}}}, "n,m\n7.0,\n,1.0\n"},
        CsvCase{"ShortestRoundTrip",
                {{{"x", 0.1}},
                 {{"x", 1e-05}},
                 {{"x", 1e16}},
                 {{"x", 123456789012345.0}},
                 {{"x", 0.0001}},
                 {{"x", -0.0}},
                 {{"x", 1.0 / 3}},
                 {{"x", nan}},
                 {{"x", -std::numeric_limits<double>::infinity()}}},
                "x\n0.1\n1e-05\n1e+16\n123456789012345.0\n0.0001\n-0.0\n0.3333333333333333\n"
                "nan\n-inf\n"},
        CsvCase{"MixedTextAndNumbersKeepTheirOwnForms",
                {{{"v", "a"}}, {{"v", 3}}, {{"v", 2.0}}, {{"v", Value()}}},
                "v\na\n3\n2.0\n\n"},
        CsvCase{"QuotingOnlyWhenNeeded",
                {{{"t", "plain text"}},
                 {{"t", "a,b"}},
                 {{"t", "say \"hi\""}},
                 {{"t", "line\nbreak"}},
                 {{"t", "cr\r"}},
                 {{"t", " spaced 'single' ;"}},
                 {{"t", ""}},
                 {{"t", "caf\xC3\xA9"}}},
                "t\nplain text\n\"a,b\"\n\"say \"\"hi\"\"\"\n\"line\nbreak\"\n\"cr\r\"\n"
                " spaced 'single' ;\n\ncaf\xC3\xA9\n"},
        CsvCase{"HeaderNamesAreQuotedToo", {{{"a,b", 1}}}, "\"a,b\"\n1\n"},
        CsvCase{"AnAllAbsentColumnIsEmpty", {{{"a", Value()}, {"b", 1}}}, "a,b\n,1\n"},
        CsvCase{"EventRecords",
                {{{"Date", "Mon Jan 6"},
                  {"Time", Value()},
                  {"Currency", "USD"},
                  {"Name", "CPI, core"},
                  {"Actual", 0.3},
                  {"Forecast", 0},
                  {"Previous", 0}},
                 {{"Date", "Mon Jan 6"},
                  {"Time", "8:30am"},
                  {"Currency", "EUR"},
                  {"Name", "PMI"},
                  {"Actual", 0},
                  {"Forecast", 0},
                  {"Previous", 1.5}}},
                "Date,Time,Currency,Name,Actual,Forecast,Previous\n"
                "Mon Jan 6,,USD,\"CPI, core\",0.3,0,0.0\n"
                "Mon Jan 6,8:30am,EUR,PMI,0.0,0,1.5\n"}),
    [](const testing::TestParamInfo<CsvCase>& info) { return info.param.title; });

using RecordTableFile = kelotest::InTemporaryDirectory;

TEST_F(RecordTableFile, ReplacesTheFileWholeWithoutLeftovers) {
  // The old content is longer than the new, so writing over it in place without cutting it off
  // would leave a tail behind.
  write_file("out.csv", "an older and much longer content\n");
  RecordTable(Records{{{"a", 1}}}).write_csv_file("out.csv");
  EXPECT_EQ(read_file("out.csv"), "a\n1\n");
  EXPECT_THAT(entries(), ElementsAre("out.csv"));
  struct stat status {};
  ASSERT_EQ(::stat("out.csv", &status), 0);
  // The owner must still be able to read the file after it has been replaced.
  EXPECT_NE(status.st_mode & S_IRUSR, 0u);
}

TEST_F(RecordTableFile, AFailedWriteLeavesTheOldFileAndThrows) {
  write_file("out.csv", "old\n");
  // The folder loses its write permission, not the file. Creating or renaming an entry then fails,
  // although out.csv itself could still be opened for writing.
  std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // A privileged user can write regardless, so the failure could not be provoked. The skip leaves
  // the test here, and TearDown gives the permission back.
  if (::access(".", W_OK) == 0)
    GTEST_SKIP() << "running with privileges that ignore permissions";
  EXPECT_THROW(RecordTable(Records{{{"a", 1}}}).write_csv_file("out.csv"), kelo::FileWriteError);
  std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(read_file("out.csv"), "old\n");
  EXPECT_THAT(entries(), ElementsAre("out.csv"));
}

TEST_F(RecordTableFile, AWriteCutShortLeavesTheOldFileAndThrows) {
  // A file-size limit makes the write itself fail, whatever the privileges.
  write_file("out.csv", "old\n");
  // Going over the file-size limit raises SIGXFSZ, which by default kills the process. Ignored, it
  // lets the write return an error that can be reported as FileWriteError.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous_limit{};
  ::getrlimit(RLIMIT_FSIZE, &previous_limit);
  rlimit small = previous_limit;
  // Only the soft limit is lowered, so it can be raised again without privileges. The table needs
  // 2 + 100 * 11 = 1102 bytes, far above 16.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  Records records(100, Record{{"a", "0123456789"}});
  // EXPECT_THROW does not leave the test on failure, so the limit and the signal handler are put
  // back in either case. Later tests in this process depend on that.
  EXPECT_THROW(RecordTable(records).write_csv_file("out.csv"), kelo::FileWriteError);
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(read_file("out.csv"), "old\n");
  EXPECT_THAT(entries(), ElementsAre("out.csv"));
}

TEST_F(RecordTableFile, AnyLegalNameCanBeWritten) {
  // 255 bytes is the longest name common Linux file systems accept, so a temporary name made by
  // lengthening the target's name would fail there.
  for (const std::size_t length : {1u, 200u, 238u, 255u}) {
    const std::string name(length, 'n');
    RecordTable(Records{{{"a", 1}}}).write_csv_file(name);
    EXPECT_EQ(read_file(name), "a\n1\n") << length;
    std::filesystem::remove(name);
  }
  EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(RecordTableFile, StaleTemporariesAreCleanedUpButOnesInUseAreNot) {
  // Left behind by a writer killed mid-write.
  write_file(".kelo-0123456789abcdef.tmp", "");
  // Held by a writer still at work.
  write_file(".kelo-fedcba9876543210.tmp", "part");
  // An flock lock belongs to the open file, not to the process. The writer's own attempt to lock
  // this temporary therefore conflicts with it, and one process can play both sides.
  const int held = ::open(".kelo-fedcba9876543210.tmp", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Not of our naming pattern.
  write_file(".kelo-0123.tmp", "");
  // The cleanup pattern is exactly sixteen lowercase hexadecimal digits. The name above is too
  // short and this one has capitals, so both must stay.
  write_file(".kelo-0123456789ABCDEF.tmp", "");

  RecordTable(Records{{{"a", 1}}}).write_csv_file("out.csv");
  ::close(held);
  // Only the unlocked file with a matching name is gone. The locked one must still be held during
  // the write, so its descriptor is closed afterwards.
  EXPECT_THAT(entries(), ElementsAre(".kelo-0123.tmp", ".kelo-0123456789ABCDEF.tmp",
                                     ".kelo-fedcba9876543210.tmp", "out.csv"));
}

TEST_F(RecordTableFile, ADirectoryInTheWayFailsAndStaysAsItWas) {
  // A file cannot be renamed over a directory, so the write fails even though the directory is
  // empty. The temporary must be cleared away as well.
  std::filesystem::create_directory("out.csv");
  EXPECT_THROW(RecordTable(Records{{{"a", 1}}}).write_csv_file("out.csv"), kelo::FileWriteError);
  EXPECT_TRUE(std::filesystem::is_directory("out.csv"));
  EXPECT_THAT(entries(), ElementsAre("out.csv"));
  // Missing parent folders are not created; the write fails instead.
  EXPECT_THROW(RecordTable().write_csv_file("missing/out.csv"), kelo::FileWriteError);
}

}  // namespace
