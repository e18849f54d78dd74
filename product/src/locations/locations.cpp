#include "fxproduct/locations.hpp"

#include <cstdlib>
#include <stdexcept>

namespace fxproduct {

namespace fs = std::filesystem;

fs::path data_folder() {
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

}  // namespace fxproduct
