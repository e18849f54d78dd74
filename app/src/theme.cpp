/*
 * Builds the window's look from one `Theme` value and puts it on the application. A variant's
 * colours travel two ways, into a `QPalette` and into the text made by `style_sheet`, so a new
 * colour may have to be entered in both. `load_bundled_font` yields the family name that
 * `apply_theme` takes, and its empty result selects the application's current font there.
 */
#include "theme.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include <cstdlib>

#include "fxdesk/font_fallback.hpp"

namespace fxdesk {

// Spacing, margin and point size are not set here, so both variants keep the struct's defaults and
// switching the mode changes colours alone.
Theme Theme::light() {
  Theme theme;
  theme.mode = ThemeMode::light;
  theme.window = QColor(0xf4, 0xf5, 0xf7);
  theme.surface = QColor(0xff, 0xff, 0xff);
  theme.alternate = QColor(0xf7, 0xf9, 0xfc);
  theme.text = QColor(0x1d, 0x23, 0x2b);
  theme.muted_text = QColor(0x8a, 0x93, 0x9e);
  theme.accent = QColor(0x1f, 0x6f, 0xd1);
  theme.accent_text = QColor(0xff, 0xff, 0xff);
  theme.border = QColor(0xd6, 0xdb, 0xe1);
  theme.warning = QColor(0xb2, 0x5b, 0x00);
  theme.header = QColor(0xe9, 0xec, 0xf0);
  return theme;
}

Theme Theme::dark() {
  Theme theme;
  theme.mode = ThemeMode::dark;
  theme.window = QColor(0x1b, 0x1f, 0x25);
  theme.surface = QColor(0x23, 0x28, 0x30);
  theme.alternate = QColor(0x28, 0x2e, 0x37);
  theme.text = QColor(0xe3, 0xe7, 0xec);
  theme.muted_text = QColor(0x84, 0x8e, 0x9a);
  theme.accent = QColor(0x3d, 0x8b, 0xf0);
  theme.accent_text = QColor(0xff, 0xff, 0xff);
  theme.border = QColor(0x37, 0x3e, 0x48);
  theme.warning = QColor(0xf0, 0xa4, 0x3a);
  theme.header = QColor(0x2c, 0x32, 0x3b);
  return theme;
}

Theme Theme::of(ThemeMode mode) {
  return mode == ThemeMode::dark ? dark() : light();
}

QString Theme::style_sheet() const {
  // A focused button gives up one pixel of padding for its thicker border, so it keeps its size:
  // vertically 1 + 4 and 2 + 3 both make 5. The `#` selectors match object names, and the `stale`
  // rule needs a property of that name on the table.
  const QString sheet = QStringLiteral(
      "QHeaderView::section { background: %1; color: %2; border: none;"
      "  border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 4px 6px;"
      "  font-weight: 600; }"
      "QTableView { border: 1px solid %3; gridline-color: %3; }"
      "QTabWidget::pane { border: 1px solid %3; top: -1px; }"
      "QTabBar::tab { padding: 6px 14px; border: 1px solid transparent; }"
      "QTabBar::tab:selected { border: 1px solid %3; border-bottom-color: %4; background: %4; }"
      "QToolBar { border: none; spacing: %5px; padding: 2px; }"
      "QLabel#areaStatus { color: %6; }"
      "QLabel#staleMark { color: %7; font-weight: 600; }"
      "QTableView[stale=\"true\"] { color: %6; }"
      "QPushButton { border: 1px solid %3; border-radius: 3px; padding: 4px 10px;"
      "  background: %8; }"
      "QPushButton:hover { border-color: %9; }"
      "QPushButton:pressed { background: %3; }"
      "QPushButton:disabled { color: %6; }"
      "QPushButton:focus, QToolButton:focus { border: 2px solid %9; border-radius: 3px; }"
      "QPushButton:focus { padding: 3px 9px; }"
      "QLabel#warningBanner { color: %7; }"
      "QPlainTextEdit#messagePanel { font-family: monospace; }");
  // Each `arg` call fills the lowest markers still left, so the order of the calls matters: four
  // names take %1 to %4, the number takes %5 (a spacing of 8 gives 4px), and the last four names
  // take %6 to %9.
  return sheet.arg(header.name(), text.name(), border.name(), window.name())
      .arg(spacing / 2)
      .arg(muted_text.name(), warning.name(), surface.name(), accent.name());
}

std::filesystem::path bundled_font_path() {
  // A variable that is set but empty counts as unset; whether the file exists is not checked here.
  if (const char* chosen = std::getenv("FXDESK_FONT_FILE"); chosen != nullptr && *chosen != '\0')
    return chosen;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// `reason` goes in unchanged, so a line break inside it would add a line to the block.
std::string font_fallback_block(const std::filesystem::path& path, std::string_view reason) {
  std::string block;
  block.append(start_markers[0]).append(" the bundled font ").append(path.string());
  block.append(" cannot be loaded: ").append(reason).append("\n");
  block.append("  The window's theme uses the system's default font instead.\n");
  block.append(end_marker).append("\n");
  return block;
}

QString load_bundled_font() {
  const auto path = bundled_font_path();
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path.string()));
  if (id < 0)
    return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.front();
}

void apply_theme(QApplication& application, const Theme& theme, const QString& font_family) {
  // Comes before the palette because changing the style can reset the palette; the application
  // takes ownership of the new style.
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  QPalette palette;
  palette.setColor(QPalette::Window, theme.window);
  palette.setColor(QPalette::WindowText, theme.text);
  palette.setColor(QPalette::Base, theme.surface);
  palette.setColor(QPalette::AlternateBase, theme.alternate);
  palette.setColor(QPalette::Text, theme.text);
  palette.setColor(QPalette::Button, theme.surface);
  palette.setColor(QPalette::ButtonText, theme.text);
  palette.setColor(QPalette::Highlight, theme.accent);
  palette.setColor(QPalette::HighlightedText, theme.accent_text);
  palette.setColor(QPalette::ToolTipBase, theme.surface);
  palette.setColor(QPalette::ToolTipText, theme.text);
  palette.setColor(QPalette::PlaceholderText, theme.muted_text);
  palette.setColor(QPalette::Link, theme.accent);
  palette.setColor(QPalette::Mid, theme.border);
  // `darker(120)` divides the HSV value by 1.2, so the dark variant's 0x48 (72) becomes 60.
  palette.setColor(QPalette::Dark, theme.border.darker(120));
  palette.setColor(QPalette::Light, theme.surface.lighter(110));
  // Must follow the calls above: without a group, `setColor` writes every colour group and would
  // overwrite these muted colours.
  palette.setColor(QPalette::Disabled, QPalette::Text, theme.muted_text);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme.muted_text);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, theme.muted_text);
  application.setPalette(palette);

  QFont font = font_family.isEmpty() ? QApplication::font() : QFont(font_family);
  font.setPointSize(theme.base_point_size);
  application.setFont(font);
  application.setStyleSheet(theme.style_sheet());
}

}  // namespace fxdesk
