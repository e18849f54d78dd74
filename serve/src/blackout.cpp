/*
 * Turns known releases into a restricted-or-free answer for each symbol. `blackout_at` sorts the
 * releases once, and `symbol_blackout` relies on that order: it keeps those that concern one
 * symbol, joins their windows into runs and reports the run holding now or, failing that, the next
 * one. The overall answer is folded from the symbols' answers.
 */
#include "blackout.hpp"

#include <algorithm>

namespace fxserve {
namespace {

SymbolBlackout symbol_blackout(std::string symbol, std::vector<std::string> currencies,
                               const std::vector<Release>& by_time, const BlackoutRule& rule,
                               std::chrono::sys_seconds now) {
  // Both arguments are moved from here, so the filter below has to read `answer.currencies`.
  SymbolBlackout answer{std::move(symbol), std::move(currencies), false, {}, {}, {}};
  std::vector<const Release*> relevant;
  for (const Release& release : by_time)
    if (release.impact >= rule.lowest_impact &&
        std::find(answer.currencies.begin(), answer.currencies.end(), release.currency) !=
            answer.currencies.end())
      relevant.push_back(&release);

  // The releases are by time, so the windows' starts are too: walk them once, joining windows
  // that overlap or touch into runs, and stop at the first run that ends at or after now.
  std::size_t run_start = 0;
  std::optional<std::chrono::sys_seconds> run_end;
  for (std::size_t i = 0; i < relevant.size(); ++i) {
    const auto from = relevant[i]->at - rule.before;
    const auto to = relevant[i]->at + rule.after;
    // With 15 minutes on both sides, releases at 13:30, 13:50 and 15:00 give the runs 13:15 to
    // 14:05 and 14:45 to 15:15. At 13:40 trading is restricted until 14:05; at 14:20 it is free
    // and `next_from` is 14:45.
    if (!run_end || from > *run_end) {
      if (run_end && *run_end >= now)
        break;
      run_start = i;
      run_end = to;
    } else {
      run_end = std::max(*run_end, to);
    }
  }
  // Either nothing was relevant or even the last run is over: no restriction now and none known
  // ahead.
  if (!run_end || *run_end < now)
    return answer;
  const auto run_from = relevant[run_start]->at - rule.before;
  for (std::size_t i = run_start; i < relevant.size() && relevant[i]->at - rule.before <= *run_end;
       ++i)
    answer.releases.push_back(*relevant[i]);
  if (run_from <= now) {
    answer.restricted = true;
    answer.until = run_end;
  } else {
    answer.next_from = run_from;
  }
  return answer;
}

}  // namespace

Blackout blackout_at(const std::vector<std::pair<std::string, std::vector<std::string>>>& symbols,
                     const std::vector<Release>& releases, const BlackoutRule& rule,
                     std::chrono::sys_seconds now) {
  std::vector<Release> by_time = releases;
  std::stable_sort(by_time.begin(), by_time.end(),
                   [](const Release& a, const Release& b) { return a.at < b.at; });
  Blackout answer;
  answer.now = now;
  for (const auto& [symbol, currencies] : symbols) {
    SymbolBlackout one = symbol_blackout(symbol, currencies, by_time, rule, now);
    if (one.restricted) {
      answer.restricted = true;
      if (!answer.until || *one.until > *answer.until)
        answer.until = one.until;
    }
    answer.symbols.push_back(std::move(one));
  }
  return answer;
}

}  // namespace fxserve
