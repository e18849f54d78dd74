/*
 * Keeps a text record of which months of which source have been fetched, so that a later run can
 * skip them. The constructor replays the file into a map of marks, and begin and finish each
 * append a line before they update that map. A caller calls begin before it saves a month and
 * finish after, both with the save's stamp. If a run ends between the two, the event store is
 * asked whether the save went through.
 */
#include "backfill_journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fxproduct::detail {
namespace {

using namespace std::chrono;

// Numbers months without gaps, so they can serve as map keys: 2024-03 gives 2024 * 12 + 3 - 1 =
// 24290.
int month_index(year_month month) {
  return static_cast<int>(month.year()) * 12 +
         static_cast<int>(static_cast<unsigned>(month.month())) - 1;
}

// The inverse of to_string for the sources the journal knows; a new source has to be added here,
// or its lines are skipped on reading.
std::optional<fxcore::EventSource> source_named(std::string_view word) {
  if (word == fxcore::to_string(fxcore::EventSource::forex_factory))
    return fxcore::EventSource::forex_factory;
  if (word == fxcore::to_string(fxcore::EventSource::fx_street))
    return fxcore::EventSource::fx_street;
  return std::nullopt;
}

// The descriptor closed on every way out.
struct Descriptor {
  explicit Descriptor(int opened) : fd(opened) {}
  int fd = -1;
  // A copy would close the same descriptor twice, and the second close could hit a file opened
  // since.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0)
      ::close(fd);
  }
};

void write_all(int fd, std::string_view bytes) {
  // write may take only part of the bytes or be interrupted by a signal, so it is repeated with
  // the rest until nothing is left.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      throw std::system_error(errno, std::generic_category());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Whether the file's last byte ends a line (true for an empty file).
bool ends_a_line(int fd) {
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0)
    return true;
  char last = '\n';
  return ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

}  // namespace

// A month counts as settled from two days after its end, in UTC: for 2024-03 the stamp must be at
// or after 2024-04-03 00:00. Fetched earlier, its events may still change. December rolls over
// into January of the next year.
bool settled(year_month month, sys_seconds stamp) {
  const sys_days next_month{(month + months(1)) / 1};
  return stamp >= next_month + days(2);
}

// Runs from the first to the last day of the month, leap years included: 2024-02 ends on the 29th.
fxstore::Period month_period(const BackfillPage& page) {
  return {page.source, page.month / 1, year_month_day{page.month / last}};
}

BackfillJournal::BackfillJournal(std::filesystem::path path) : path_(std::move(path)) {
  // A missing file just yields no lines, so the first run starts with an empty record.
  std::ifstream file(path_);
  std::string line;
  while (std::getline(file, line)) {
    // "done forex_factory 2024-03 1766000000"
    char word[16] = {};
    char source[16] = {};
    int year = 0;
    unsigned month = 0;
    long long stamp = 0;
    int used = 0;
    // %15s leaves room for the null in the 16-byte buffers, so words and source names must not
    // exceed 15 characters. %n is not counted in the five results; comparing it with the line's
    // length rejects lines with anything after the stamp.
    if (std::sscanf(line.c_str(), "%15s %15s %d-%u %lld%n", word, source, &year, &month, &stamp,
                    &used) != 5 ||
        static_cast<std::size_t>(used) != line.size())
      continue;
    const auto site = source_named(source);
    const year_month when{std::chrono::year(year), std::chrono::month(month)};
    if (!site || !when.ok())
      continue;
    // Lines are read in the order written, so a later mark replaces an earlier one for the same
    // month.
    Marks& marks = marks_[{*site, month_index(when)}];
    const sys_seconds at{seconds(stamp)};
    if (std::strcmp(word, "pending") == 0)
      marks.pending = at;
    else if (std::strcmp(word, "done") == 0)
      marks.done = at;
  }
}

bool BackfillJournal::stored_completely(const BackfillPage& page,
                                        const std::filesystem::path& store) const {
  const auto found = marks_.find({page.source, month_index(page.month)});
  if (found == marks_.end())
    return false;
  const Marks& marks = found->second;
  // A month saved while still running does not count: done on 2024-03-20 is not settled, so
  // 2024-03 is fetched again.
  if (marks.done && settled(page.month, *marks.done))
    return true;
  // Only a settled pending mark with no done mark at or after it is worth asking the store about.
  if (!marks.pending || (marks.done && *marks.done >= *marks.pending) ||
      !settled(page.month, *marks.pending))
    return false;
  // A save begun and never recorded as done: committed if its events carry its stamp.
  try {
    // Asking must not create a store that is not there yet.
    const fxstore::EventStore opened(store, {.create_folder = false});
    for (const auto& stored : opened.events(month_period(page)))
      if (stored.last_seen == *marks.pending || stored.first_seen == *marks.pending)
        return true;
  } catch (const std::exception&) {
    // No store to ask: the month is fetched again.
  }
  return false;
}

void BackfillJournal::begin(const BackfillPage& page, sys_seconds stamp) {
  // The line is written first: if that throws, the map is unchanged and the caller learns of it
  // before saving.
  append("pending", page, stamp);
  marks_[{page.source, month_index(page.month)}].pending = stamp;
}

void BackfillJournal::finish(const BackfillPage& page, sys_seconds stamp) {
  // Must follow the save's commit, as a settled done mark is believed without asking the store.
  append("done", page, stamp);
  marks_[{page.source, month_index(page.month)}].done = stamp;
}

void BackfillJournal::append(std::string_view word, const BackfillPage& page, sys_seconds stamp) {
  char line[96];
  // The precision arguments are needed because a string_view need not end in a null. The format
  // must stay in step with the constructor's sscanf.
  std::snprintf(line, sizeof line, "%.*s %.*s %04d-%02u %lld\n", static_cast<int>(word.size()),
                word.data(), static_cast<int>(fxcore::to_string(page.source).size()),
                fxcore::to_string(page.source).data(), static_cast<int>(page.month.year()),
                static_cast<unsigned>(page.month.month()),
                static_cast<long long>(stamp.time_since_epoch().count()));
  try {
    // O_APPEND puts every write at the file's end, so earlier marks are not overwritten; a new
    // file is readable by its owner alone.
    const Descriptor file{::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600)};
    if (file.fd < 0)
      throw std::system_error(errno, std::generic_category());
    // A line cut short by a killed run is closed first, so that this one reads whole.
    write_all(file.fd, ends_a_line(file.fd) ? std::string(line) : "\n" + std::string(line));
    // Waits until the line is on disk, so a pending mark survives a crash during the save that
    // follows it.
    if (::fdatasync(file.fd) != 0)
      throw std::system_error(errno, std::generic_category());
  } catch (const std::system_error& error) {
    throw std::runtime_error("the backfill record " + path_.string() +
                             " cannot be written: " + error.code().message());
  }
}

}  // namespace fxproduct::detail
