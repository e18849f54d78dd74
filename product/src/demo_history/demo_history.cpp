/*
 * Fills an event store with two years of demo releases from two sources. Both public functions
 * first take an exclusive lock on a file beside the store, then run the same routine, which looks
 * at a source's first days to decide whether it still needs filling. A process that waited for the
 * lock finds the work done and adds nothing.
 */
#include "fxproduct/demo_history.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fxdemo/history.hpp"
#include "fxproduct/period.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// An exclusive lock on a file, held for the object's life.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file)
      : descriptor_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (descriptor_ < 0)
      throw std::system_error(errno, std::generic_category(),
                              "cannot open the lock file " + file.string());
    while (::flock(descriptor_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        // Kept first, because closing the descriptor may overwrite errno.
        const int error = errno;
        ::close(descriptor_);
        throw std::system_error(error, std::generic_category(), "cannot lock " + file.string());
      }
    }
  }
  // Closing releases the lock; the file itself stays for the next holder.
  ~FileLock() { ::close(descriptor_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int descriptor_;
};

// The fill itself, under the lock beside the store.
std::size_t fill_locked(fxstore::EventStore& store, year_month_day today, sys_seconds now) {
  const year_month_day end = demo_history_end(today);
  const year_month_day first{sys_days{end} - days{730}};
  std::size_t added = 0;
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street}) {
    const fxstore::Period first_month{source, first, year_month_day{sys_days{first} + days{30}}};
    // One event in the first 30 days marks the source as filled, so each source is judged by
    // itself.
    if (!store.events(first_month).empty())
      continue;  // filled before
    added += store.import_releases(fxdemo::two_years_of_releases(source, end), now);
  }
  return added;
}

std::filesystem::path lock_file_of(const std::filesystem::path& store_file) {
  // Appends to the whole name: "a.db" gives "a.db.fill-lock".
  return std::filesystem::path(store_file) += ".fill-lock";
}

}  // namespace

year_month_day demo_history_end(year_month_day today) {
  // Counted from the month's first day, so every day of a month gives the same end.
  return week_start(today.year() / today.month() / 1);
}

std::size_t fill_demo_history(const std::filesystem::path& store_file, year_month_day today,
                              sys_seconds now) {
  // Declared before the store, so the lock is taken before opening it and released after closing
  // it.
  const FileLock lock(lock_file_of(store_file));
  fxstore::EventStore store(store_file);
  return fill_locked(store, today, now);
}

std::size_t fill_demo_history(fxstore::EventStore& store, const std::filesystem::path& store_file,
                              year_month_day today, sys_seconds now) {
  const FileLock lock(lock_file_of(store_file));
  return fill_locked(store, today, now);
}

}  // namespace fxproduct
