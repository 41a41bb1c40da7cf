/*
 * Checks the per-stage time totals. A StageTimer nested inside another charges its span to the
 * inner stage only, and the same work run on two threads adds both threads' time to the shared
 * totals.
 */
#include "platform/stage_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tessimar {
namespace {

using namespace std::chrono_literals;

std::chrono::nanoseconds Of(const StageTimes& times, Stage stage) { return times[static_cast<std::size_t>(stage)]; }

TEST(StageClockTest, ATimeCountsToTheInnermostStageOnlyAndThreadsAddUp) {
  StartStageClock();
  const StageTimes before = StageTimesSoFar();
  const auto work = [] {
    const StageTimer outer(Stage::Walk);
    std::this_thread::sleep_for(10ms);
    {
      const StageTimer inner(Stage::Csv);
      std::this_thread::sleep_for(300ms);
    }
  };
  std::thread other(work);
  work();
  other.join();
  const StageTimes after = StageTimesSoFar();
  // Each of the two threads sleeps 300 ms under Csv, so the total is at least 600 ms.
  EXPECT_GE(Of(after, Stage::Csv) - Of(before, Stage::Csv), 600ms);
  EXPECT_GE(Of(after, Stage::Walk) - Of(before, Stage::Walk), 20ms);
  // Had the inner stage counted to the outer too, the walk would hold over 600 ms.
  EXPECT_LT(Of(after, Stage::Walk) - Of(before, Stage::Walk), 400ms);
}

}  // namespace
}  // namespace tessimar
