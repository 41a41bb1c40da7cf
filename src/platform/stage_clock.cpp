/*
 * Keeps one atomic nanosecond total per stage, shared by all threads, and per thread the current
 * stage and when it began. A StageTimer charges the elapsed time to the enclosing stage when built
 * and to its own stage when destroyed, then restores the enclosing one. Timers must therefore end
 * in reverse order of creation, as scopes do.
 */
#include "platform/stage_clock.h"

#include <atomic>

namespace tessimar {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::string_view, StageCount> StageNames{
    "walk",
    "opens",
    "reads",
    "decoding: JPEG",
    "decoding: PNG",
    "decoding: TIFF",
    "decoding: GIF",
    "decoding: BMP",
    "decoding: HEIF",
    "decoding: WebP",
    "decoding: raw",
    "other types drawn (1/8 arithmetic, JPEG)",
    "signatures",
    "probes",
    "analysis, the rest",
    "byte comparisons",
    "matching",
    "matching thread waiting for workers",
    "workers waiting for the matching thread",
    "CSV",
};

// Each timer reads this once when built, so a timer built before StartStageClock stays inert to
// its end.
std::atomic<bool> Running{false};
std::array<std::atomic<std::int64_t>, StageCount> Totals{};

// The stage this thread is in (-1: none) and since when it counts to it.
struct ThreadStage {
  int Current = -1;
  Clock::time_point Since;
};
thread_local ThreadStage This;

// Counts the time since the last switch to the current stage and starts counting anew.
void CountUntil(Clock::time_point now) {
  if (This.Current >= 0)
    Totals[static_cast<std::size_t>(This.Current)].fetch_add((now - This.Since).count(), std::memory_order_relaxed);
  // Reset even when no stage is current, so the first timer on a thread counts from now.
  This.Since = now;
}

}  // namespace

std::string_view StageName(Stage stage) { return StageNames[static_cast<std::size_t>(stage)]; }

void StartStageClock() { Running = true; }

StageTimes StageTimesSoFar() {
  StageTimes times{};
  for (std::size_t i = 0; i < StageCount; ++i) times[i] = std::chrono::nanoseconds(Totals[i].load());
  return times;
}

StageTimer::StageTimer(Stage stage) : running_(Running.load(std::memory_order_relaxed)) {
  if (!running_) return;
  CountUntil(Clock::now());
  outer_ = This.Current;
  This.Current = static_cast<int>(stage);
}

StageTimer::~StageTimer() {
  if (!running_) return;
  CountUntil(Clock::now());
  This.Current = outer_;
}

}  // namespace tessimar
