/*
 * Renders a blackout answer as CSV text and puts a text in place of a file in one step. The two
 * functions are independent: the caller passes the rendered text on. Failures of the system calls
 * travel through `errno` into `fail`, which throws, so the order of calls around `errno` matters.
 */
#include "bridge_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "fxproduct/zones.hpp"
#include "query_text.hpp"

namespace fxserve {
namespace {

// A field as CSV writes it: quoted when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is doubled: `a"b` becomes `"a""b"`.
    if (c == '"')
      quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// Takes the reason from `errno`, which must still hold the failing call's value.
[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

std::string blackout_csv(const Blackout& blackout) {
  std::string csv = "symbol,restricted,until,next_from,releases\n";
  for (const SymbolBlackout& symbol : blackout.symbols) {
    std::string releases;
    for (const Release& release : symbol.releases)
      releases.append(releases.empty() ? "" : ";").append(release.currency + " " + release.name);
    csv.append(csv_field(symbol.symbol))
        .append(symbol.restricted ? ",1," : ",0,")
        .append(symbol.until ? fxproduct::iso_instant(*symbol.until) : "")
        .append(",")
        .append(symbol.next_from ? fxproduct::iso_instant(*symbol.next_from) : "")
        .append(",")
        .append(csv_field(releases))
        .append("\n");
  }
  return csv;
}

void replace_file_atomically(const std::filesystem::path& folder, std::string_view name,
                             std::string_view text) {
  const std::filesystem::path final_path = folder / name;
  // `mkostemp` overwrites the X's in this string with the name it chose, so the later rename and
  // unlink use the real path. Staying in the same folder matters because a rename cannot cross
  // file systems.
  std::string temporary = (folder / ("." + std::string(name) + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    fail("cannot create a file in " + folder.string());
  bool written = true;
  // One `write` may take only part of the text, so each round goes on from `done`.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      written = false;
      break;
    }
    done += static_cast<std::size_t>(count);
  }
  // Readable by the trading platform, which may run as another user of the desk.
  written = written && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // `close` may change `errno`, so the reason of a failed write, chmod or sync is kept first.
  const int saved = errno;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), final_path.c_str()) != 0) {
    // A failed rename left its own reason in `errno`; it is set again after the unlink, which may
    // change it.
    const int reason = written ? errno : saved;
    ::unlink(temporary.c_str());
    errno = reason;
    fail("cannot write " + final_path.string());
  }
}

}  // namespace fxserve
