#pragma once

/// @file
/// @brief The entry the launcher calls in the window module `app`.
///
/// The window is a loadable module (`app.so`) rather than a program: the launcher loads it,
/// collects what the load wrote to a missing diagnostic stream, and then hands that text to
/// the module's entry. C++ allows only one `main` per program, so the window's `main` is the
/// C-linkage function `app_main`, looked up by name once the module is loaded.

/// @brief Marks a declaration as visible outside the module despite hidden default visibility.
#define FXDESK_APP_ENTRY_EXPORT __attribute__((visibility("default")))

extern "C" {

/// @brief The window's `main`: runs the window until it closes.
/// @param startup_warnings What the module wrote to the diagnostic stream while it loaded in a
///        process that had none, without the widget toolkit's font-fallback block; the empty
///        text (never null) when nothing was captured. A NUL-terminated UTF-8 text that lives
///        for the whole call.
/// @return A status the launcher ignores.
FXDESK_APP_ENTRY_EXPORT int app_main(const char* startup_warnings);
}

namespace fxdesk {

/// @brief The type of `app_main`.
using AppEntry = int (*)(const char* startup_warnings);

/// @brief The name under which the launcher looks up the entry in the loaded module.
inline constexpr const char* app_entry_name = "app_main";

/// @brief The file name of the window module, next to the launcher or in the install's
/// library folder.
inline constexpr const char* app_module_file_name = "app.so";

}  // namespace fxdesk
