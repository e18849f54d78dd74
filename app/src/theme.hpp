#pragma once

/// @file
/// @brief The window's own look: palette, fonts and spacing, in a light and a dark variant,
/// applied over Qt's Fusion style so that every platform shows the same window.

#include <QColor>
#include <QFont>
#include <QString>

#include <filesystem>
#include <string>

class QApplication;

namespace fxdesk {

/// @brief Light or dark.
enum class ThemeMode { light, dark };

/// @brief Colours, fonts and spacing of one variant.
struct Theme {
  ThemeMode mode = ThemeMode::light;
  QColor window;       ///< Background of the window and its panels.
  QColor surface;      ///< Background of tables and input fields.
  QColor alternate;    ///< Every other table row.
  QColor text;         ///< Ordinary text.
  QColor muted_text;   ///< Secondary text: carried-over dates, hints.
  QColor accent;       ///< Selection, focus and the busy bar.
  QColor accent_text;  ///< Text drawn on the accent colour.
  QColor border;       ///< Lines between panels and around fields.
  QColor warning;      ///< Messages of the libraries and start-up warnings.
  QColor header;       ///< Table headers.
  int spacing = 8;     ///< Space between neighbouring controls, in pixels.
  int margin = 10;     ///< Space around a panel's content, in pixels.
  int base_point_size = 10;

  /// @brief The light variant.
  static Theme light();
  /// @brief The dark variant.
  static Theme dark();
  /// @brief The variant for `mode`.
  static Theme of(ThemeMode mode);

  /// @brief The style sheet that adds what the palette cannot say (header weight, paddings).
  QString style_sheet() const;
};

/// @brief Where the bundled font lives: $FXDESK_FONT_FILE when set, else DejaVu Sans from
/// Debian's fonts-dejavu-core.
std::filesystem::path bundled_font_path();

/// @brief The font-fallback block written when the bundled font at `path` cannot be read: a start
/// marker line, the detail lines, and the end marker line, each ending in a line break.
std::string font_fallback_block(const std::filesystem::path& path, std::string_view reason);

/// @brief Registers the bundled font with Qt (after the application object exists); returns its
/// family, or the empty text when it could not be loaded and the system font stays in use.
QString load_bundled_font();

/// @brief Sets the Fusion style, the palette, the font and the style sheet of `theme`.
void apply_theme(QApplication& application, const Theme& theme, const QString& font_family);

}  // namespace fxdesk
