#pragma once

/// @file
/// @brief `Api`: the answers of the versioned JSON API (`/v1/...`) and `/metrics`, and the
/// change events of the stream. Used from the server's one thread; fetches a client asks for run
/// on the keeper's thread and answer back through `post`.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "blackout.hpp"
#include "change_feed.hpp"
#include "fxproduct/calendar_view.hpp"
#include "fxstore/event_store.hpp"
#include "keeper.hpp"
#include "metrics.hpp"
#include "query_text.hpp"
#include "serve_options.hpp"

namespace fxserve {

/// @brief An answer: status, body and the headers beyond the usual ones.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

/// @brief `{"error":{"status":404,"message":"..."}}` with that status.
[[nodiscard]] Reply error_reply(int status, std::string_view message);

/// @brief The routes' names, for metrics: "calendar", "events", ..., "other".
[[nodiscard]] std::string route_of(std::string_view path);

/// @brief The API over one store connection.
class Api {
 public:
  using Respond = std::function<void(Reply)>;
  /// @brief Runs a function on the server's thread (for answers of the keeper's fetches).
  using Post = std::function<void(std::function<void()>)>;

  /// @brief Opens its own connection to `options`' store. Throws `fxstore::StoreError`.
  Api(const ServeOptions& options, std::filesystem::path store_file, Keeper& keeper, Post post);

  /// @brief Answers a GET of `target` through `respond` (now, or later for a fetch).
  /// `stream_clients` is for the health answer and the metrics.
  void handle(const Target& target, std::size_t stream_clients, const Metrics& metrics,
              const Respond& respond);

  /// @brief The stream's opening: the change events after `last_event_id` (the `Last-Event-ID`
  /// header or `since`) up to the last `poll_changes`, in the stream's text; empty without one.
  /// The caller polls (and sends what it brings to every stream) first, so that nothing is lost
  /// or sent twice. Throws `RequestError` (400)
  /// for an id that is not a cursor.
  [[nodiscard]] std::string stream_backlog(const std::optional<std::string>& last_event_id);

  /// @brief Reads the changes the store saw since the last look; their stream text (empty when
  /// none). Answers kept for a while are dropped when anything changed. A store that cannot be
  /// read gives no text and is reported by the health answer until a look succeeds again; the
  /// changes are then read from where the last good look stopped, none lost.
  [[nodiscard]] std::string poll_changes();
  /// @brief The keeper saved into the store: answers kept for a while are dropped.
  void forget_answers();

  /// @brief Answers every request waiting for a fetch with 503: the service is stopping.
  void cancel_waiting();

  /// @brief The blackout answer of the bridge files.
  [[nodiscard]] Reply bridge_blackout(std::string& csv);

 private:
  [[nodiscard]] fxproduct::CalendarView calendar_view_of(const Target& target,
                                                         fxcore::EventSource source) const;
  Reply calendar(const Target& target);
  Reply calendar_ics(const Target& target);
  Reply event(std::string_view key);
  Reply next(const Target& target);
  Reply changes(const Target& target);
  Reply blackout(const std::vector<std::string>& symbols, std::chrono::seconds before,
                 std::chrono::seconds after, fxcore::Impact lowest, std::string* csv);
  Reply health(std::size_t stream_clients);
  void compare(const Target& target, const Respond& respond);
  void news_item(const Target& target, const Respond& respond);
  // Answers every request waiting for the fetch `key` with `reply`, and forgets them.
  void answer_waiting(const std::string& key, const Reply& reply);
  std::string change_json(const FeedItem& item) const;
  std::string stream_text(const std::vector<FeedItem>& items) const;
  const std::vector<Release>& near_releases();

  const ServeOptions& options_;
  std::filesystem::path store_file_;
  Keeper& keeper_;
  Post post_;
  fxstore::EventStore store_;
  ChangeFeed feed_;
  std::unordered_map<std::string, std::string> answers_;  // target → body, until a change
  std::optional<std::vector<Release>> near_releases_;
  std::optional<std::chrono::year_month_day> answers_day_;
  std::map<std::string, std::pair<std::chrono::steady_clock::time_point, std::string>> fetched_;
  std::map<std::string, std::vector<Respond>> waiting_;
  // Why the store could not be read at the last look, and since when; empty when it could.
  struct StoreProblem {
    std::string message;
    std::chrono::sys_seconds since;
  };
  std::optional<StoreProblem> store_problem_;
};

}  // namespace fxserve
