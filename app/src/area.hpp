#pragma once

/// @file
/// @brief `Area`: one tab of the main window, and what every area shares.
///
/// A new area is one class and one registration: derive from `Area`, give the constructor the
/// signature `(AreaContext, QWidget* parent)`, implement `load()`, and add
/// `add_area<YourArea>()` to `MainWindow`'s constructor. Its queries go through a `QueryRunner`
/// from `add_runner()`; a table of rows is shown by `run_into()`. The window then gives it a
/// tab, the theme, "Reload all", its saved settings and a screenshot.

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "query_job.hpp"
#include "query_runner.hpp"

class QHBoxLayout;
class QSettings;

namespace fxdesk {

class DataSource;
class DisplayZones;
class TablePanel;
struct Theme;

/// @brief What the window lends every area; all of it outlives the areas.
struct AreaContext {
  DataSource& source;   ///< Where the queries get their pages from, and with which key.
  DisplayZones& zones;  ///< The time zones the calendars are read in and shown in.
};

/// @brief One tab of the main window.
class Area : public QWidget {
  Q_OBJECT

 public:
  /// @brief An area titled `title` (the tab's text, and the source named in messages).
  Area(QString title, AreaContext context, QWidget* parent = nullptr);
  ~Area() override;

  /// @brief The tab's text, also naming the area in messages: "Forex Factory calendar".
  [[nodiscard]] const QString& title() const noexcept { return title_; }
  /// @brief A stable lower-case name for files and settings: "forex-factory-calendar".
  [[nodiscard]] QString slug() const;

  /// @brief Runs the area's usual query (at start and on "Reload all").
  virtual void load() = 0;
  /// @brief Adopts the colours of `theme` where the palette does not reach; by default, in the
  /// table named by `set_table_panel`.
  virtual void set_theme(const Theme& theme);
  /// @brief Writes what the area keeps between runs (filters, choices) into `settings`, which
  /// is already inside the area's own group; by default, the filters of the table named by
  /// `set_table_panel`.
  virtual void save_state(QSettings& settings) const;
  /// @brief Reads what `save_state` wrote; missing keys keep the defaults.
  virtual void restore_state(QSettings& settings);
  /// @brief Brings the area into the state its picture shows, once its queries have ended (the
  /// news opens a story); its queries may start again meanwhile.
  virtual void prepare_screenshot();

  /// @brief Shows the period `step` periods before (negative) or after the one shown, of the
  /// same length; false where the area has no periods or none is shown yet.
  virtual bool go_period(int step);
  /// @brief Shows today; false where the area has no days.
  virtual bool go_today();
  /// @brief The area's main table, or null.
  [[nodiscard]] TablePanel* table_panel() const noexcept { return table_panel_; }

  /// @brief Stops waiting for the area's running queries ("Cancel"): their results are dropped,
  /// the table keeps what it showed, and new queries can start at once. False when none runs.
  virtual bool cancel();

  /// @brief Whether any query of the area runs.
  [[nodiscard]] bool busy() const;

 signals:
  /// @brief A query of the area has ended and its result is shown.
  void query_finished();

 protected:
  /// @brief A runner owned by the area; one per client object the area queries with.
  QueryRunner& add_runner();
  /// @brief Adds a button reading `text` (object name `name`) to `row` that runs `on_click`;
  /// it is disabled while `runner` is busy.
  void add_query_button(QHBoxLayout& row, QueryRunner& runner, const QString& text,
                        const char* name, std::function<void()> on_click);
  [[nodiscard]] DataSource& source() const noexcept { return context_.source; }
  [[nodiscard]] DisplayZones& zones() const noexcept { return context_.zones; }
  /// @brief Names the area's main table, whose theme and filters the defaults above look after.
  void set_table_panel(TablePanel& panel);
  /// @brief Called after `cancel` stopped a query: an area gives its runners fresh client
  /// objects here, as the abandoned query may still be using the old ones.
  virtual void after_cancel() {}

  /// @brief Runs `query` with `runner` and shows its outcome on `panel` (anything with
  /// `set_busy(QString)` and `show_outcome(QueryOutcome<Rows>)`), then `after` and
  /// `query_finished`. False, doing nothing, while `runner` is busy.
  template <class Rows, class Panel>
  bool run_into(QueryRunner& runner, Panel& panel, const QString& what, std::function<Rows()> query,
                std::function<void()> after = {}) {
    std::function<QueryOutcome<Rows>()> job = [area = title_, what, query = std::move(query)] {
      return run_query<Rows>(area, what, query);
    };
    const bool started = runner.start<QueryOutcome<Rows>>(
        what, std::move(job), [this, &panel, after = std::move(after)](QueryOutcome<Rows> outcome) {
          panel.show_outcome(std::move(outcome));
          if (after)
            after();
          emit query_finished();
        });
    if (started)
      panel.set_busy(what);
    return started;
  }

 private:
  QString title_;
  AreaContext context_;
  std::vector<QueryRunner*> runners_;
  TablePanel* table_panel_ = nullptr;
};

}  // namespace fxdesk
