/*
 * Saves calendar results in the event store and passes on what came of it. begin() makes a
 * recording, save() fills it with a result or an error, and finish() reads it to feed the log, the
 * failure signal and the listener. finish() must therefore wait until save() has returned.
 */
#include "calendar_recorder.hpp"

#include <exception>
#include <utility>

#include "calendar_period.hpp"
#include "change_log.hpp"
#include "window_store.hpp"

namespace fxdesk {

QueryRecording::QueryRecording(std::shared_ptr<WindowStore> store, fxcore::EventSource source)
    : store_(std::move(store)), source_(source) {}

void QueryRecording::save(const fxcore::CalendarEvents& events) noexcept {
  if (!store_)
    return;
  // An exception leaving a noexcept function would end the program, so both handlers turn it into
  // text.
  try {
    // The days the result spans: an event gone from a day that still lists others is seen.
    const auto period = period_spanning(source_, events);
    if (!period)
      return;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    result_ = store_->save(*period, events, now);
  } catch (const std::exception& failure) {
    error_ = failure.what();
  } catch (...) {
    error_ = "an unknown error";
  }
}

CalendarRecorder::CalendarRecorder(std::shared_ptr<WindowStore> store, ChangeLog& log,
                                   QObject* parent)
    : QObject(parent), store_(std::move(store)), log_(log) {}

// The recording holds its own share of the store, so a later set_store() does not affect a query
// already begun.
std::shared_ptr<QueryRecording> CalendarRecorder::begin(fxcore::EventSource source) const {
  return std::make_shared<QueryRecording>(store_, source);
}

void CalendarRecorder::finish(const QueryRecording& recording,
                              const fxcore::CalendarEvents& shown) {
  if (!recording.error().empty())
    emit store_failed(QStringLiteral("The event store could not save the result: %1")
                          .arg(QString::fromStdString(recording.error())));
  // The log is filled before the listener is called, so the listener already finds the new changes
  // there.
  if (recording.result())
    log_.add(recording.result()->changes);
  if (shown_listener_)
    shown_listener_(recording.source(), shown);
}

}  // namespace fxdesk
