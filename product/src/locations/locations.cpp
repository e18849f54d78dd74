/*
 * Decides where the program's local files live, without creating anything. The data folder comes
 * from the environment, and the default store paths are built on it. A store address naming an
 * SQLite file keeps its own path, while another kind gets a name in the data folder derived from a
 * hash of its address.
 */
#include "fxproduct/locations.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fxstore/store_address.hpp"

namespace fxproduct {

namespace fs = std::filesystem;

fs::path data_folder() {
  // A relative or empty value is passed over as if unset, so the folder never depends on the
  // working directory.
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && fs::path(data_home).is_absolute())
    return fs::path(data_home) / "fxdesk";
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
    return fs::path(home) / ".local" / "share" / "fxdesk";
  throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME is set");
}

fs::path default_store_path(StoreKind kind) {
  return data_folder() / (kind == StoreKind::demo ? "demo-events.sqlite" : "events.sqlite");
}

fs::path local_store_path(std::string_view store_address) {
  const fxstore::StoreAddress address = fxstore::parse_store_address(store_address);
  if (address.kind == fxstore::StoreKind::sqlite_file)
    return address.file;
  // FNV-1a of the address as shown (no password, no parameters): the same name in every build.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : fxstore::shown_address(store_address)) {
    // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and the
    // name would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  char name[32];
  std::snprintf(name, sizeof name, "postgresql-%016llx", static_cast<unsigned long long>(hash));
  return data_folder() / name;
}

}  // namespace fxproduct
