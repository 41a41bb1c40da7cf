// The time split that tessimar-scan --profile prints.
#pragma once

#include <chrono>
#include <string>

#include "platform/stage_clock.h"

namespace tessimar {

// One line per stage that took any time, in seconds summed over the threads and in per cent
// of the wall time, then the wall time.
std::string StageReport(const StageTimes& times, std::chrono::nanoseconds wall);

}  // namespace tessimar
