/*
 * Keeps a SQLite table of which alert goes to which channel and what became of it. record adds a
 * pending row, due reads the rows whose time has come, and retry_at or settle then changes a row
 * by its number; forget_settled deletes old finished rows. The alert travels as JSON text, written
 * by alert_json and read back by alert_of, so the two must agree on their keys. SQL errors found
 * while preparing or stepping a Statement come out as JournalError.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "fxproduct/alert_delivery.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// The UNIQUE pair is what lets record ignore an alert that a channel already has. Instants are
// Unix seconds, and settled stays NULL while a row is pending. The index has the columns that due
// and next_try filter on. IF NOT EXISTS leaves an existing table as it is, so a column added here
// does not reach a journal that is already on disk.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS deliveries (
  row INTEGER PRIMARY KEY,
  channel TEXT NOT NULL,
  alert_id TEXT NOT NULL,
  alert TEXT NOT NULL,
  state TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_try INTEGER NOT NULL,
  recorded INTEGER NOT NULL,
  settled INTEGER,
  last_error TEXT,
  UNIQUE (channel, alert_id));
CREATE INDEX IF NOT EXISTS deliveries_due ON deliveries (channel, state, next_try);
)sql";

// A prepared statement, finalised on every way out.
class Statement {
 public:
  // A throwing constructor never runs the destructor, but nothing leaks: sqlite3_prepare_v2 leaves
  // the statement null when it fails.
  Statement(sqlite3* db, const char* sql, const std::string& file) : file_(file) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      throw JournalError("alert journal " + file_ + ": " + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. record binds temporaries such
    // as alert.id(), which are gone before step runs.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, std::int64_t number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  // True while there is a row; throws on an error.
  bool step() {
    // An INSERT, UPDATE or DELETE has no rows to give, so a single step carries it out and returns
    // false. A lock that outlasts the busy timeout ends in the throw below.
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
      return true;
    if (result == SQLITE_DONE)
      return false;
    throw JournalError("alert journal " + file_ + ": " +
                       sqlite3_errmsg(sqlite3_db_handle(statement_)));
  }
  [[nodiscard]] std::int64_t number(int column) const {
    return sqlite3_column_int64(statement_, column);
  }
  [[nodiscard]] std::string text(int column) const {
    // SQL NULL comes as a null pointer and turns into an empty string, which next_try relies on.
    // The byte count is asked for after the text, so it is the length of the UTF-8 form.
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes == nullptr
               ? std::string{}
               : std::string(reinterpret_cast<const char*>(bytes),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
  std::string file_;
};

nlohmann::json figure_json(const fxcore::Figure& figure) {
  nlohmann::json json{
      {"text", figure.text}, {"unit", figure.unit}, {"mark", fxcore::to_string(figure.mark)}};
  // Without a number the key is left out altogether, and figure_of reads its absence as no value.
  if (figure.value)
    json["value"] = *figure.value;
  return json;
}

fxcore::Figure figure_of(const nlohmann::json& json) {
  fxcore::Figure figure;
  figure.text = json.value("text", "");
  figure.unit = json.value("unit", "");
  if (const auto value = json.find("value"); value != json.end() && value->is_number())
    figure.value = value->get<double>();
  const std::string mark = json.value("mark", "none");
  // Any mark other than "better" or "worse" reads as none, including one missing from the stored
  // text.
  figure.mark = mark == "better"  ? fxcore::Outcome::better
                : mark == "worse" ? fxcore::Outcome::worse
                                  : fxcore::Outcome::none;
  return figure;
}

// A field added here has to be read in alert_of too, or it is lost once the alert has been through
// the journal. Instants are stored as Unix seconds.
std::string alert_json(const Alert& alert) {
  const fxcore::CalendarEvent& event = alert.event;
  const nlohmann::json json{
      {"kind", to_string(alert.kind)},
      {"event_key", alert.event_key},
      {"title", alert.title},
      {"text", alert.text},
      {"release", alert.release.time_since_epoch().count()},
      {"expires", alert.expires.time_since_epoch().count()},
      {"change", alert.change},
      {"source", fxcore::to_string(event.source)},
      {"id", event.id},
      {"time_text", event.time_text},
      {"currency", event.currency},
      {"country_code", event.country_code},
      {"name", event.name},
      {"impact", fxcore::to_string(event.impact)},
      {"actual", figure_json(event.actual)},
      {"forecast", figure_json(event.forecast)},
      {"previous", figure_json(event.previous)},
      {"previous_revised_from", event.previous_revised_from},
      {"detail_url", event.detail_url},
  };
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Alert alert_of(const std::string& text) {
  // With exceptions turned off, broken text parses to a discarded value, which is not an object,
  // so the caller gets a default Alert instead of a parse error.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  Alert alert;
  if (!json.is_object())
    return alert;
  alert.kind = alert_kind_from_string(json.value("kind", "")).value_or(AlertKind::upcoming);
  alert.event_key = json.value("event_key", "");
  alert.title = json.value("title", "");
  alert.text = json.value("text", "");
  // A missing release or expires reads as 0, the start of 1970, and missing texts read as empty.
  alert.release = sys_seconds{seconds{json.value("release", std::int64_t{0})}};
  alert.expires = sys_seconds{seconds{json.value("expires", std::int64_t{0})}};
  alert.change = json.value("change", "");
  fxcore::CalendarEvent& event = alert.event;
  event.source = json.value("source", "") == "fx_street" ? fxcore::EventSource::fx_street
                                                         : fxcore::EventSource::forex_factory;
  event.id = json.value("id", "");
  event.time_text = json.value("time_text", "");
  event.currency = json.value("currency", "");
  event.country_code = json.value("country_code", "");
  event.name = json.value("name", "");
  event.impact = fxcore::impact_from_string(json.value("impact", ""));
  // Pairs each key with the address of the figure it fills, so one loop serves all three. A key
  // that is absent or not an object leaves its figure empty-handed, as the Alert was built.
  for (const auto& [name, figure] :
       {std::pair{"actual", &event.actual}, std::pair{"forecast", &event.forecast},
        std::pair{"previous", &event.previous}})
    if (const auto found = json.find(name); found != json.end() && found->is_object())
      *figure = figure_of(*found);
  event.previous_revised_from = json.value("previous_revised_from", "");
  event.detail_url = json.value("detail_url", "");
  return alert;
}

std::int64_t seconds_of(sys_seconds instant) {
  return instant.time_since_epoch().count();
}

// Creates the file for its owner only, so the journal never starts readable by others.
void create_private_file(const std::filesystem::path& file) {
  // O_CREAT without O_TRUNC or O_EXCL leaves an existing journal's content alone. The mode counts
  // only when the file is created here; an existing file keeps the mode it has.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0)
    throw JournalError("alert journal " + file.string() + ": " + std::strerror(errno));
  ::close(fd);
}

}  // namespace

// These words are stored in the state column, the queries spell out 'pending', and state()
// compares against them. Changing one would leave rows already on disk with a state that no longer
// matches.
std::string_view to_string(DeliveryState state) noexcept {
  switch (state) {
    case DeliveryState::delivered:
      return "delivered";
    case DeliveryState::dropped:
      return "dropped";
    case DeliveryState::failed:
      return "failed";
    case DeliveryState::pending:
      break;
  }
  return "pending";
}

AlertJournal::AlertJournal(const std::filesystem::path& file) : file_(file.string()) {
  if (file.has_parent_path())
    std::filesystem::create_directories(file.parent_path());
  // This has to come before the open. The flags below lack SQLITE_OPEN_CREATE, so SQLite will not
  // make the file itself, with whatever mode it would choose.
  create_private_file(file);
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. The close is needed
    // here because the destructor does not run when a constructor throws; sqlite3_close accepts
    // null.
    const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw JournalError("alert journal " + file_ + ": " + why);
  }
  // Waits up to five seconds for a lock held by another connection before a statement fails as
  // busy.
  sqlite3_busy_timeout(db_, 5'000);
  char* error = nullptr;
  // Every mark is on disk before the next send: a kill loses no record.
  const std::string setup =
      std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + schema;
  if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error != nullptr ? error : "cannot be set up";
    sqlite3_free(error);
    sqlite3_close(db_);
    throw JournalError("alert journal " + file_ + ": " + why);
  }
}

AlertJournal::~AlertJournal() {
  sqlite3_close(db_);
}

// Returns true only when the pair of channel and alert id is new. A repeat is ignored by the
// UNIQUE rule and changes no row, whatever state the first one has reached. ?4 fills both next_try
// and recorded, so a new row is due at once.
bool AlertJournal::record(std::string_view channel, const Alert& alert, sys_seconds now) {
  Statement insert(db_,
                   "INSERT OR IGNORE INTO deliveries (channel, alert_id, alert, state, next_try, "
                   "recorded) VALUES (?1, ?2, ?3, 'pending', ?4, ?4)",
                   file_);
  insert.bind(1, channel).bind(2, alert.id()).bind(3, alert_json(alert)).bind(4, seconds_of(now));
  insert.step();
  return sqlite3_changes(db_) > 0;
}

// Gives the longest-due rows first, equal times by row number. It only reads: a row stays pending
// and comes back on the next call until retry_at or settle has changed it.
std::vector<JournalEntry> AlertJournal::due(std::string_view channel, sys_seconds now,
                                            std::size_t limit) const {
  Statement select(db_,
                   "SELECT row, alert, attempts FROM deliveries WHERE channel = ?1 AND state = "
                   "'pending' AND next_try <= ?2 ORDER BY next_try, row LIMIT ?3",
                   file_);
  select.bind(1, channel).bind(2, seconds_of(now)).bind(3, static_cast<std::int64_t>(limit));
  std::vector<JournalEntry> entries;
  while (select.step())
    entries.push_back({select.number(0), std::string(channel), alert_of(select.text(1)),
                       static_cast<int>(select.number(2))});
  return entries;
}

std::optional<sys_seconds> AlertJournal::next_try(std::string_view channel) const {
  Statement select(
      db_, "SELECT MIN(next_try) FROM deliveries WHERE channel = ?1 AND state = 'pending'", file_);
  select.bind(1, channel);
  // MIN over no rows still yields one row, holding NULL. Its text is empty, which tells "nothing
  // pending" apart from a real time; number(0) alone would read as 0, in 1970.
  if (!select.step() || select.text(0).empty())
    return std::nullopt;
  return sys_seconds{seconds{select.number(0)}};
}

// The row stays pending and only its next_try moves. A delay without a send passes attempted as
// false and leaves the count alone: from 2 attempts, true gives 3 and false keeps 2.
void AlertJournal::retry_at(std::int64_t row, sys_seconds at, bool attempted,
                            std::string_view error) {
  Statement update(db_,
                   "UPDATE deliveries SET next_try = ?2, attempts = attempts + ?3, last_error = "
                   "CASE WHEN ?4 = '' THEN last_error ELSE ?4 END WHERE row = ?1",
                   file_);
  update.bind(1, row)
      .bind(2, seconds_of(at))
      .bind(3, std::int64_t{attempted ? 1 : 0})
      .bind(4, error);
  update.step();
}

void AlertJournal::settle(std::int64_t row, DeliveryState state, sys_seconds now,
                          std::string_view reason) {
  Statement update(db_,
                   "UPDATE deliveries SET state = ?2, settled = ?3, attempts = attempts + ?4, "
                   "last_error = CASE WHEN ?5 = '' THEN last_error ELSE ?5 END WHERE row = ?1",
                   file_);
  // Delivered and failed each end with a send, so they add one attempt. A dropped alert adds none.
  const bool attempted = state == DeliveryState::delivered || state == DeliveryState::failed;
  update.bind(1, row)
      .bind(2, to_string(state))
      .bind(3, seconds_of(now))
      .bind(4, std::int64_t{attempted ? 1 : 0})
      .bind(5, reason);
  update.step();
}

std::optional<DeliveryState> AlertJournal::state(std::string_view channel,
                                                 std::string_view alert_id) const {
  Statement select(db_, "SELECT state FROM deliveries WHERE channel = ?1 AND alert_id = ?2", file_);
  select.bind(1, channel).bind(2, alert_id);
  // No row means this channel was never given the alert, or its row has since been deleted by
  // forget_settled. A state word that matches none of the four also gives nullopt.
  if (!select.step())
    return std::nullopt;
  const std::string text = select.text(0);
  for (const DeliveryState state : {DeliveryState::pending, DeliveryState::delivered,
                                    DeliveryState::dropped, DeliveryState::failed})
    if (to_string(state) == text)
      return state;
  return std::nullopt;
}

std::size_t AlertJournal::count(std::string_view channel, DeliveryState state) const {
  Statement select(db_, "SELECT COUNT(*) FROM deliveries WHERE channel = ?1 AND state = ?2", file_);
  select.bind(1, channel).bind(2, to_string(state));
  return select.step() ? static_cast<std::size_t>(select.number(0)) : 0;
}

// Pending rows stay whatever their age. Once a row is gone, record takes the same alert for the
// same channel as new, so the cut must lie further back than an alert can be raised again.
void AlertJournal::forget_settled(sys_seconds before) {
  Statement remove(db_, "DELETE FROM deliveries WHERE state <> 'pending' AND settled < ?1", file_);
  remove.bind(1, seconds_of(before));
  remove.step();
}

}  // namespace fxproduct
