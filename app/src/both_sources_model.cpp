/*
 * Turns a SourceComparison into table rows and answers the view's questions about them. A new
 * comparison and a change of display zone both go through rebuild, which works out the converted
 * times, the difference texts and the filter text once per release; names and figures are read
 * from the comparison when a cell asks for them. Row n of rows_ belongs to release n of the match,
 * and a release refers to its events by index, so comparison and rows have to change together
 * inside one model reset.
 */
#include "both_sources_model.hpp"

#include <QStringList>

#include <cstdlib>
#include <limits>
#include <utility>

#include "display_zones.hpp"
#include "event_look.hpp"
#include "table_roles.hpp"
#include "theme.hpp"

namespace fxdesk {
namespace {

QString text_of(const std::string& text) {
  return QString::fromStdString(text).trimmed();
}

// The event's start in `display`, when it has a date and a clock time.
std::optional<QDateTime> start_of(const fxcore::CalendarEvent& event, const QTimeZone& written_in,
                                  const QTimeZone& display) {
  // An event without a valid day or a clock time has no start; its row then falls back to the
  // listed day and to the page's own time text.
  const QDate day = listed_day(event);
  if (!day.isValid() || !event.time_of_day)
    return std::nullopt;
  // The time of day counts minutes from midnight: 14:30 is 870, which makes 52200 seconds.
  const QTime clock = QTime(0, 0).addSecs(static_cast<int>(event.time_of_day->count() * 60));
  const QDateTime start(day, clock, written_in);
  if (!start.isValid())
    return std::nullopt;
  // The conversion keeps the instant but can change the date, which is why row_of takes a row's
  // date from the converted start.
  return start.toTimeZone(display);
}

// The time cell: the clock time in the display zone, else what the page writes ("All Day").
QString time_text(const fxcore::CalendarEvent& event, const std::optional<QDateTime>& start) {
  return start ? start->toString(QStringLiteral("HH:mm")) : text_of(event.time_text);
}

QString minutes_text(std::int64_t seconds) {
  // The sign is dropped, as the reason text gives both times anyway, and odd seconds are cut off:
  // -3900 seconds gives 65 minutes and reads "1 h 05 min".
  const std::int64_t minutes = std::llabs(seconds) / 60;
  if (minutes < 60)
    return QStringLiteral("%1 min").arg(minutes);
  return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
}

// Used in the reasons only, where a blank would leave a gap in the sentence; the table's cells
// stay empty instead.
QString figure_or_none(const fxcore::Figure& figure) {
  const QString text = text_of(figure.text);
  return text.isEmpty() ? QStringLiteral("none") : text;
}

// Blends each channel linearly from surface (strength 0) to colour (strength 1). Red 204 over a
// white 255 at 0.35 gives 255 - 51 * 0.35, about 237. The result is opaque.
QColor tint(const QColor& colour, const QColor& surface, double strength) {
  return QColor::fromRgbF(
      static_cast<float>(surface.redF() + (colour.redF() - surface.redF()) * strength),
      static_cast<float>(surface.greenF() + (colour.greenF() - surface.greenF()) * strength),
      static_cast<float>(surface.blueF() + (colour.blueF() - surface.blueF()) * strength));
}

bool is_forex_factory_column(int column) {
  switch (column) {
    case BothSourcesModel::forex_factory_event:
    case BothSourcesModel::forex_factory_time:
    case BothSourcesModel::forex_factory_actual:
    case BothSourcesModel::forex_factory_forecast:
    case BothSourcesModel::forex_factory_previous:
      return true;
    default:
      return false;
  }
}

bool is_fx_street_column(int column) {
  switch (column) {
    case BothSourcesModel::fx_street_event:
    case BothSourcesModel::fx_street_time:
    case BothSourcesModel::fx_street_actual:
    case BothSourcesModel::fx_street_consensus:
    case BothSourcesModel::fx_street_previous:
      return true;
    default:
      return false;
  }
}

}  // namespace

BothSourcesModel::BothSourcesModel(const DisplayZones& zones, QObject* parent)
    : QAbstractTableModel(parent), zones_(zones) {
  // The icons are indexed by the numeric value of the impact, so the values must stay below the
  // size of markers_. The unknown impact gets no marker here, and its cells show an empty icon.
  for (const auto level : {fxcore::Impact::non_economic, fxcore::Impact::low,
                           fxcore::Impact::medium, fxcore::Impact::high})
    markers_[static_cast<std::size_t>(level)] = impact_marker(level);
  // Gives both highlight colours a value before the first set_theme from outside; with no rows
  // yet, no signal is emitted.
  set_theme(Theme::light());
  // The rows hold times, dates and reasons already converted to the old zone, so they are all
  // built again. The header signal is for the tooltips of the two time columns, which name the
  // zone.
  connect(&zones_, &DisplayZones::changed, this, [this] {
    beginResetModel();
    rebuild();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, forex_factory_time, fx_street_time);
  });
}

void BothSourcesModel::set_comparison(SourceComparison comparison) {
  beginResetModel();
  comparison_ = std::move(comparison);
  // Set for a comparison without releases too, so that summary_text can tell an empty result from
  // no result yet.
  shown_ = true;
  // Must follow the assignment above, since the rows are built from comparison_.
  rebuild();
  endResetModel();
}

QString BothSourcesModel::summary_text() const {
  return shown_ ? QString::fromStdString(comparison_.match.summary.text()) : QString();
}

const matcher::Release& BothSourcesModel::release(int row) const {
  // Rows and releases share one order, so the row is the index; at() throws std::out_of_range for
  // a row outside the table.
  return comparison_.match.releases.at(static_cast<std::size_t>(row));
}

void BothSourcesModel::set_theme(const Theme& theme) {
  const bool dark = theme.mode == ThemeMode::dark;
  // A theme that names no surface colour is blended over white. The dark mode takes a larger share
  // of the highlight colour.
  const QColor surface = theme.surface.isValid() ? theme.surface : QColor(Qt::white);
  // Reddish purple and sky blue: told apart with every kind of colour blindness.
  disagree_ = tint(QColor(0xcc, 0x79, 0xa7), surface, dark ? 0.45 : 0.35);
  one_source_ = tint(QColor(0x56, 0xb4, 0xe9), surface, dark ? 0.40 : 0.30);
  // An empty table has no last row: the index would be built from row -1 and be invalid.
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Changes the number of rows without telling the view, so the caller must hold a model reset open
// around it.
void BothSourcesModel::rebuild() {
  rows_.clear();
  rows_.reserve(comparison_.match.releases.size());
  for (const auto& release : comparison_.match.releases)
    rows_.push_back(row_of(release));
}

// Builds all that a row caches. It reads comparison_ and the display zone, so a change of either
// makes the result stale. At least one site must list the release: the date falls back to the FX
// Street event when there is no Forex Factory one.
BothSourcesModel::Row BothSourcesModel::row_of(const matcher::Release& release) const {
  Row row;
  const QTimeZone& display = zones_.display_zone();
  const fxcore::CalendarEvent* ff =
      release.forex_factory ? &comparison_.forex_factory.at(*release.forex_factory) : nullptr;
  const fxcore::CalendarEvent* fxs =
      release.fx_street ? &comparison_.fx_street.at(*release.fx_street) : nullptr;
  if (ff) {
    // Each site's times are read in the zone its own page was written in; only after conversion to
    // the one display zone can the two columns be compared by eye.
    row.forex_factory_start = start_of(*ff, comparison_.forex_factory_zone, display);
    row.forex_factory_time = time_text(*ff, row.forex_factory_start);
  }
  if (fxs) {
    row.fx_street_start = start_of(*fxs, comparison_.fx_street_zone, display);
    row.fx_street_time = time_text(*fxs, row.fx_street_start);
  }
  // The Forex Factory start wins when both exist. Taking the date after conversion matters near
  // midnight: 23:30 UTC on 4 March is 00:30 on 5 March in a zone one hour ahead. Without any
  // start, the day is the one listed, unconverted.
  const auto& start = row.forex_factory_start ? row.forex_factory_start : row.fx_street_start;
  if (start)
    row.date = start->date();
  else
    row.date = listed_day(ff ? *ff : *fxs);

  // The words feed the "Differs" cell and the reasons the tooltips. Both are filled in the same
  // order, so a release differing in time and forecast reads "Time, Forecast" and has two tooltip
  // lines.
  QStringList words;
  QStringList reasons;
  if (!release.paired()) {
    words << (ff ? QStringLiteral("Only Forex Factory") : QStringLiteral("Only FX Street"));
    reasons << (ff ? QStringLiteral("Listed on Forex Factory only")
                   : QStringLiteral("Listed on FX Street only"));
  }
  if (release.has(matcher::Difference::time)) {
    const std::int64_t seconds = release.time_difference.value_or(0);
    words << QStringLiteral("Time");
    reasons << QStringLiteral("Times differ by %1: Forex Factory %2, FX Street %3")
                   .arg(minutes_text(seconds), row.forex_factory_time, row.fx_street_time);
  }
  // This branch and the next read both events without a null check, so they rely on the matcher
  // setting these differences on paired releases only.
  if (release.has(matcher::Difference::forecast)) {
    words << QStringLiteral("Forecast");
    reasons << QStringLiteral("Forecast %1 on Forex Factory, consensus %2 on FX Street")
                   .arg(figure_or_none(ff->forecast), figure_or_none(fxs->forecast));
  }
  if (release.has(matcher::Difference::actual)) {
    words << QStringLiteral("Actual");
    reasons << QStringLiteral("Actual %1 on Forex Factory, %2 on FX Street")
                   .arg(figure_or_none(ff->actual), figure_or_none(fxs->actual));
  }
  row.differs = words.join(QStringLiteral(", "));
  row.reasons = reasons.join(QChar('\n'));

  // The filter text joins both sites' names, currencies and figures, so a search finds a release
  // by either site's wording. The difference words are in it too: "only fx street" finds those
  // rows. It is lower case, so the text searched for has to be lower case as well.
  QStringList texts;
  for (const auto* event : {ff, fxs})
    if (event)
      texts << text_of(event->name) << text_of(event->currency) << text_of(event->actual.text)
            << text_of(event->forecast.text) << text_of(event->previous.text);
  texts << row.differs;
  row.filter_text = texts.join(QChar(' ')).toLower();
  return row;
}

// Null when the site does not list the release. The pointer leads into comparison_ and is good
// only until the next set_comparison.
const fxcore::CalendarEvent* BothSourcesModel::forex_factory_event_of(int row) const {
  const auto& index = release(row).forex_factory;
  return index ? &comparison_.forex_factory.at(*index) : nullptr;
}

const fxcore::CalendarEvent* BothSourcesModel::fx_street_event_of(int row) const {
  const auto& index = release(row).fx_street;
  return index ? &comparison_.fx_street.at(*index) : nullptr;
}

// Forex Factory's rating wins unless it is unknown; then FX Street's counts, which may be unknown
// too. The cell, its marker, the sort key and the impact role all ask here, so they agree.
fxcore::Impact BothSourcesModel::impact_of(int row) const {
  const auto* ff = forex_factory_event_of(row);
  if (ff && ff->impact != fxcore::Impact::unknown)
    return ff->impact;
  const auto* fxs = fx_street_event_of(row);
  return fxs ? fxs->impact : fxcore::Impact::unknown;
}

int BothSourcesModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent has none; columnCount follows the same rule.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BothSourcesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count;
}

QVariant BothSourcesModel::display(int row, int column) const {
  const Row& shown = rows_[static_cast<std::size_t>(row)];
  const auto* ff = forex_factory_event_of(row);
  const auto* fxs = fx_street_event_of(row);
  // Reads a field only when the site lists the release; otherwise the cell gets an empty QVariant
  // rather than a text.
  auto of = [](const fxcore::CalendarEvent* event, auto field) -> QVariant {
    return event ? QVariant(field(*event)) : QVariant();
  };
  switch (column) {
    case date:
      return shown.date.isValid() ? QVariant(shown.date.toString(QStringLiteral("ddd d MMM")))
                                  : QVariant();
    case currency:
      // Forex Factory's currency is shown whenever that site lists the release, even if its text
      // is empty.
      return text_of(ff ? ff->currency : fxs ? fxs->currency : std::string());
    case impact:
      return impact_word(impact_of(row));
    case forex_factory_event:
      return of(ff, [](const auto& event) { return text_of(event.name); });
    case fx_street_event:
      return of(fxs, [](const auto& event) { return text_of(event.name); });
    case forex_factory_time:
      return shown.forex_factory_time;
    case fx_street_time:
      return shown.fx_street_time;
    case forex_factory_actual:
      return of(ff, [](const auto& event) { return text_of(event.actual.text); });
    case fx_street_actual:
      return of(fxs, [](const auto& event) { return text_of(event.actual.text); });
    case forex_factory_forecast:
      return of(ff, [](const auto& event) { return text_of(event.forecast.text); });
    case fx_street_consensus:
      return of(fxs, [](const auto& event) { return text_of(event.forecast.text); });
    case forex_factory_previous:
      return of(ff, [](const auto& event) { return text_of(event.previous.text); });
    case fx_street_previous:
      return of(fxs, [](const auto& event) { return text_of(event.previous.text); });
    case differs:
      return shown.differs;
    default:
      return {};
  }
}

// Gives keys that order by meaning where the shown text would not: "Fri 1 Mar" would sort before
// "Mon 26 Feb". Columns without a key of their own, the figures among them, sort by their text.
QVariant BothSourcesModel::sort_key(int row, int column) const {
  const Row& shown = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case date: {
      // Releases of one day sort by their start. One without a clock time counts as midnight UTC
      // of its day, and one without any date gets the largest number, which puts it last in
      // ascending order.
      const auto& start =
          shown.forex_factory_start ? shown.forex_factory_start : shown.fx_street_start;
      if (start)
        return start->toSecsSinceEpoch();
      return shown.date.isValid() ? QVariant(shown.date.startOfDay(Qt::UTC).toSecsSinceEpoch())
                                  : QVariant(std::numeric_limits<qint64>::max());
    }
    case forex_factory_time:
      return shown.forex_factory_start ? QVariant(shown.forex_factory_start->toSecsSinceEpoch())
                                       : QVariant(std::numeric_limits<qint64>::max());
    case fx_street_time:
      return shown.fx_street_start ? QVariant(shown.fx_street_start->toSecsSinceEpoch())
                                   : QVariant(std::numeric_limits<qint64>::max());
    case impact:
      // Sorts by the level's number; the words would come in alphabetical order.
      return static_cast<int>(impact_of(row));
    case differs:
      // The first click on the header (ascending) puts the disagreements on top.
      return (marked(row, column) ? QStringLiteral("0 ") : QStringLiteral("1 ")) + shown.differs;
    default:
      return display(row, column);
  }
}

// Decides which cells get a background and the reasons as tooltip. A release on one site only is
// marked in every column; a paired one in both sites' cells of the differing value and in
// "Differs". The previous figures of a pair are not compared, so they stay unmarked.
bool BothSourcesModel::marked(int row, int column) const {
  const auto& shown = release(row);
  if (!shown.paired())
    return true;
  switch (column) {
    case forex_factory_time:
    case fx_street_time:
      return shown.has(matcher::Difference::time);
    case forex_factory_forecast:
    case fx_street_consensus:
      return shown.has(matcher::Difference::forecast);
    case forex_factory_actual:
    case fx_street_actual:
      return shown.has(matcher::Difference::actual);
    case differs:
      return shown.disagrees();
    default:
      return false;
  }
}

QVariant BothSourcesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= count)
    return {};
  const int row = index.row();
  const int column = index.column();
  const Row& shown = rows_[static_cast<std::size_t>(row)];
  switch (role) {
    case Qt::DisplayRole:
      return display(row, column);
    case table_role::sort:
      return sort_key(row, column);
    case table_role::row_text:
      return shown.filter_text;
    // The filter roles give the same answer in every column, so a filter may ask any cell of the
    // row.
    case table_role::currency:
      return display(row, currency);
    case table_role::impact:
      return static_cast<int>(impact_of(row));
    case Qt::DecorationRole:
      if (column == impact)
        return markers_[static_cast<std::size_t>(impact_of(row))];
      return {};
    case Qt::BackgroundRole:
      if (!marked(row, column))
        return {};
      // Only marked cells get here, so a paired release means the sites disagree on this value,
      // and an unpaired one colours its whole row.
      return release(row).paired() ? disagree_ : one_source_;
    case Qt::ToolTipRole:
      // The tooltip holds all the reasons of the row, not just the one for the cell pointed at.
      if (marked(row, column) && !shown.reasons.isEmpty())
        return shown.reasons;
      if ((is_forex_factory_column(column) && !release(row).forex_factory) ||
          (is_fx_street_column(column) && !release(row).fx_street))
        return release(row).forex_factory ? QStringLiteral("Listed on Forex Factory only")
                                          : QStringLiteral("Listed on FX Street only");
      return {};
    default:
      return {};
  }
}

QVariant BothSourcesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The zone's name is read at each request, so it is current once the header has been told to
  // refresh.
  if (role == Qt::ToolTipRole && (section == forex_factory_time || section == fx_street_time))
    return QStringLiteral("Both sites' times in the display zone, %1")
        .arg(QString::fromUtf8(zones_.display_zone().id()));
  if (role != Qt::DisplayRole)
    return {};
  // The titles stand in the order of Column and are looked up by its values, so a new column needs
  // its title at the same place. A title left out would still compile: the later ones would move
  // up and the last header would be empty.
  static const std::array<QString, count> titles = {
      QStringLiteral("Date"),          QStringLiteral("Currency"),
      QStringLiteral("Impact"),        QStringLiteral("Differs"),
      QStringLiteral("Forex Factory"), QStringLiteral("FX Street"),
      QStringLiteral("Time FF"),       QStringLiteral("Time FXS"),
      QStringLiteral("Actual FF"),     QStringLiteral("Actual FXS"),
      QStringLiteral("Forecast FF"),   QStringLiteral("Consensus FXS"),
      QStringLiteral("Previous FF"),   QStringLiteral("Previous FXS"),
  };
  return section >= 0 && section < count ? QVariant(titles[static_cast<std::size_t>(section)])
                                         : QVariant();
}

}  // namespace fxdesk
