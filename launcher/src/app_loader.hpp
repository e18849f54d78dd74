#pragma once

/// @file
/// @brief Finding and loading the window module `app`, with its start-up warnings.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxdesk/app_entry.hpp"

namespace launcher {

/// @brief The window module could not be found or loaded. The message says why.
class AppLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The loaded window module. It stays loaded until the process ends.
class AppModule {
 public:
  /// @brief Wraps a module opened by the dynamic loader and its entry.
  AppModule(void* handle, fxdesk::AppEntry entry) noexcept : handle_(handle), entry_(entry) {}

  /// @brief Calls the window's `main` with `startup_warnings` and returns what it returns.
  int main(const std::string& startup_warnings) const { return entry_(startup_warnings.c_str()); }

  /// @brief The dynamic loader's handle of the module.
  void* handle() const noexcept { return handle_; }

 private:
  void* handle_;
  fxdesk::AppEntry entry_;
};

/// @brief The result of `_load_app`: the module and the warnings its `main` is to receive.
struct LoadedApp {
  AppModule app;                 ///< the loaded window module
  std::string startup_warnings;  ///< filtered capture, or empty when nothing was captured
};

/// @brief Where the window module may be, in the order they are tried: next to the launcher,
/// then in the window-module folder of the install the launcher belongs to. All absolute when
/// `launcher_directory` is.
std::vector<std::filesystem::path> app_module_candidates(
    const std::filesystem::path& launcher_directory);

/// @brief The first candidate for the running launcher (found through /proc/self/exe) that
/// exists. No search path is consulted.
/// @throws AppLoadError naming the places tried when there is none.
std::filesystem::path locate_app_module();

/// @brief Loads the module at the absolute `module_path` and looks up its entry. When the
/// process has no diagnostic stream, what the load writes to it is captured in memory, the
/// stream is closed again afterwards (also when the load fails), and the captured text without
/// its font-fallback block becomes the start-up warnings.
/// @throws AppLoadError with the loader's message when the module cannot be loaded or has no
///         `app_main`; the captured text is then dropped.
LoadedApp load_app_from(const std::filesystem::path& module_path);

/// @brief Finds and loads the window module: `load_app_from(locate_app_module())`.
LoadedApp _load_app();

}  // namespace launcher
