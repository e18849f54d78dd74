#pragma once

/// @file
/// @brief How impact levels and better/worse marks look in the calendars: words and colours that
/// stay apart for colour-blind readers (blue and vermillion, never red against green).

#include <QColor>
#include <QIcon>
#include <QString>

#include "fxcore/calendar_event.hpp"
#include "theme.hpp"

namespace fxdesk {

/// @brief The colours of the calendar tables in one theme.
struct EventLook {
  QColor better;      ///< An actual the site marks better than expected.
  QColor worse;       ///< An actual the site marks worse than expected.
  QColor today;       ///< Background of today's rows.
  QColor next;        ///< Background of the next event to be released.
  QColor muted_text;  ///< A date repeated from the row above.

  /// @brief The look in `theme`.
  static EventLook of(const Theme& theme);
};

/// @brief "High", "Medium", "Low", "Holiday" (non-economic), or "" when unknown.
[[nodiscard]] QString impact_word(fxcore::Impact impact);
/// @brief The marker colour of `impact`; invalid when unknown.
[[nodiscard]] QColor impact_colour(fxcore::Impact impact);
/// @brief A round marker in the colour of `impact`; null when unknown. Needs the application
/// object; callers keep the markers they draw often.
[[nodiscard]] QIcon impact_marker(fxcore::Impact impact);
/// @brief "Better than expected" or "Worse than expected"; "" without a mark.
[[nodiscard]] QString outcome_words(fxcore::Outcome outcome);

}  // namespace fxdesk
