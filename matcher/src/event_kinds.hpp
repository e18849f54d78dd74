#pragma once

// What kind of release a name is, where the kind has its own rule for telling two releases
// apart: a speech by its speaker, an auction by its tenor, a rate decision by its bank and
// rate, a holiday by its currency and day.

#include <string>
#include <string_view>

#include "event_names.hpp"
#include "matcher/indicator_catalogue.hpp"

namespace matcher::detail {

/// The kind-specific facts of one name.
struct KindFacts {
  IndicatorKind kind = IndicatorKind::other;
  /// The bank a speech or rate decision names ("fed", "ecb"); empty when it names none.
  std::string bank;
  /// A speech: the speaker's words ("de guindos"), empty when the name gives no speaker.
  /// An auction: its tenor ("10y", "52w"), empty when none. A rate decision: which of the
  /// bank's rates ("main", "deposit", "lending", "prime 1y").
  std::string detail;
  /// An auction of inflation-linked securities.
  bool linked = false;
};

/// The kind a name's words show (speech, auction, rate decision, holiday or other).
/// `without_figures_or_time` says the event has neither figures nor a time, as a holiday has.
KindFacts kind_facts(const EventName& name, std::string_view currency,
                     bool without_figures_or_time);

/// What a kind's rule says of two events of the same currency.
enum class KindRule { undecided, same, different };

/// The rule of the kind both events share (holidays: the caller checks the day).
KindRule apply_kind_rule(const KindFacts& left, const KindFacts& right) noexcept;

/// Whether a kind has a rule of its own.
[[nodiscard]] constexpr bool has_own_rule(IndicatorKind kind) noexcept {
  return kind == IndicatorKind::speech || kind == IndicatorKind::auction ||
         kind == IndicatorKind::rate_decision || kind == IndicatorKind::holiday;
}

}  // namespace matcher::detail
