#include "app_loader.hpp"

#include <dlfcn.h>

#include <system_error>

#include "diagnostic_capture.hpp"
#include "warning_filter.hpp"

#ifndef FXDESK_MODULE_DIR_FROM_BINDIR
#error "FXDESK_MODULE_DIR_FROM_BINDIR must name the window module folder relative to the programs"
#endif

namespace launcher {
namespace {

struct OpenedModule {
  void* handle = nullptr;
  fxdesk::AppEntry entry = nullptr;
  std::string error;  // empty on success
};

// Touches nothing but the dynamic loader, so that it can run while the capture is installed.
OpenedModule open_module(const std::filesystem::path& module_path) {
  OpenedModule opened;
  // RTLD_NOW: a missing symbol fails here, not later inside the window.
  opened.handle = ::dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (opened.handle == nullptr) {
    const char* reason = ::dlerror();
    opened.error = "cannot load the window module: ";
    opened.error += reason != nullptr ? reason : module_path.native();
    return opened;
  }
  ::dlerror();
  void* symbol = ::dlsym(opened.handle, fxdesk::app_entry_name);
  if (symbol == nullptr) {
    const char* reason = ::dlerror();
    opened.error =
        "the window module " + module_path.native() + " has no entry " + fxdesk::app_entry_name;
    if (reason != nullptr)
      opened.error.append(": ").append(reason);
    // The module stays loaded: unloading would run its clean-up code while the process ends.
    return opened;
  }
  opened.entry = reinterpret_cast<fxdesk::AppEntry>(symbol);
  return opened;
}

}  // namespace

std::vector<std::filesystem::path> app_module_candidates(
    const std::filesystem::path& launcher_directory) {
  return {
      launcher_directory / fxdesk::app_module_file_name,
      (launcher_directory / FXDESK_MODULE_DIR_FROM_BINDIR / fxdesk::app_module_file_name)
          .lexically_normal(),
  };
}

std::filesystem::path locate_app_module() {
  const std::filesystem::path launcher_path = std::filesystem::read_symlink("/proc/self/exe");
  const auto candidates = app_module_candidates(launcher_path.parent_path());
  std::string tried;
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::exists(candidate, error))
      return candidate;
    tried += tried.empty() ? "" : ", ";
    tried += candidate.native();
  }
  throw AppLoadError("cannot find the window module; looked for " + tried);
}

LoadedApp load_app_from(const std::filesystem::path& module_path) {
  DiagnosticStreamCapture capture;
  OpenedModule opened;
  try {
    opened = open_module(module_path);
  } catch (...) {
    // Handled here so that the stream is restored before the error ends the process.
    capture.restore();
    throw;
  }
  capture.restore();
  if (!opened.error.empty())
    throw AppLoadError(opened.error);

  std::string startup_warnings;
  if (capture.capturing()) {
    startup_warnings = _without_font_fallback_warning(capture.captured_text());
  }
  return {AppModule(opened.handle, opened.entry), std::move(startup_warnings)};
}

LoadedApp _load_app() {
  return load_app_from(locate_app_module());
}

}  // namespace launcher
