#pragma once

// Reports the minor page faults a benchmark loop takes, per iteration, beside its time. On these
// machines a fresh 4 KB page costs 10-25 µs, so a figure above a few per iteration says that the
// code under test asks for fresh memory on every run instead of reusing what it had.
//
//   void BM_Something(benchmark::State& state) {
//     fxbench::PageFaultCounter faults(state);
//     for (auto _ : state) { ... }
//   }   // the counter "page_faults" is set when `faults` goes out of scope

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace fxbench {

/// @brief Minor page faults of this process so far.
inline long minor_page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

/// @brief Sets the counter "page_faults" (per iteration) of `state` when it leaves scope.
class PageFaultCounter {
 public:
  explicit PageFaultCounter(benchmark::State& state) : state_(state), start_(minor_page_faults()) {}
  PageFaultCounter(const PageFaultCounter&) = delete;
  PageFaultCounter& operator=(const PageFaultCounter&) = delete;
  ~PageFaultCounter() {
    state_.counters["page_faults"] = benchmark::Counter(
        static_cast<double>(minor_page_faults() - start_), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  long start_;
};

}  // namespace fxbench
