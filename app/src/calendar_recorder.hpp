#pragma once

/// @file
/// @brief `CalendarRecorder`: every calendar result the window shows is saved in the event store
/// on its query's thread, and what changed reaches the window's change log.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxdesk {

class ChangeLog;
class WindowStore;

/// @brief One calendar query's save: made on the UI thread when the query starts, filled on the
/// query's thread, read on the UI thread once the query has ended.
class QueryRecording {
 public:
  QueryRecording(std::shared_ptr<WindowStore> store, fxcore::EventSource source);

  /// @brief Saves `events` for the days they span, on the calling (query) thread. An empty
  /// result (a failed fetch) saves nothing. Never throws: a store failure is kept in `error`.
  void save(const fxcore::CalendarEvents& events) noexcept;

  [[nodiscard]] fxcore::EventSource source() const noexcept { return source_; }
  /// @brief What the save found; nothing when nothing was saved.
  [[nodiscard]] const std::optional<fxstore::SaveResult>& result() const noexcept {
    return result_;
  }
  /// @brief Why the save failed; empty when it did not.
  [[nodiscard]] const std::string& error() const noexcept { return error_; }

 private:
  std::shared_ptr<WindowStore> store_;
  fxcore::EventSource source_;
  std::optional<fxstore::SaveResult> result_;
  std::string error_;
};

/// @brief Hands out a `QueryRecording` per calendar query and, when the query has ended, adds
/// its changes to the change log and tells the window what was shown.
///
/// A calendar area uses it in two places:
/// @code
///   auto recording = recorder->begin(fxcore::EventSource::forex_factory);
///   // on the query's thread, once the events are read:
///   recording->save(events);
///   // back on the UI thread, with the events shown:
///   recorder->finish(*recording, shown_events);
/// @endcode
class CalendarRecorder : public QObject {
  Q_OBJECT

 public:
  /// @brief Told on the UI thread of every calendar result shown (empty after a failure).
  using ShownListener =
      std::function<void(fxcore::EventSource source, const fxcore::CalendarEvents& shown)>;

  /// @brief A recorder saving into `store` (none: results are only passed on) and adding the
  /// changes to `log`, which outlives it.
  CalendarRecorder(std::shared_ptr<WindowStore> store, ChangeLog& log, QObject* parent = nullptr);

  /// @brief The store, or null when none could be opened.
  [[nodiscard]] const std::shared_ptr<WindowStore>& store() const noexcept { return store_; }
  /// @brief Saves the results of queries that start from now on into `store` (none: not saved).
  void set_store(std::shared_ptr<WindowStore> store) noexcept { store_ = std::move(store); }
  /// @brief A recording for a query of `source` about to start.
  [[nodiscard]] std::shared_ptr<QueryRecording> begin(fxcore::EventSource source) const;
  /// @brief Takes in an ended query: its changes go to the log, a store failure to
  /// `store_failed`, and `shown` to the listener.
  void finish(const QueryRecording& recording, const fxcore::CalendarEvents& shown);
  /// @brief Replaces the listener of shown results.
  void set_shown_listener(ShownListener listener) { shown_listener_ = std::move(listener); }

 signals:
  /// @brief A result could not be saved: one line for the messages panel.
  void store_failed(const QString& line);

 private:
  std::shared_ptr<WindowStore> store_;
  ChangeLog& log_;
  ShownListener shown_listener_;
};

}  // namespace fxdesk
