/*
 * Formats the time split --profile prints: a heading, one aligned line for each stage that took
 * any time, in stage order, then the wall time.
 */
#include "stage_report.h"

#include <cstdio>

namespace tessimar {
namespace {

// The name is padded to 42 columns; the share is of wall time, so 0.5 s of 2 s gives 25.0 %, can
// pass 100 % when summed over threads, and is 0 when the wall time is zero.
std::string Line(std::string_view name, double seconds, double wallSeconds) {
  char line[128];
  std::snprintf(line, sizeof line, "  %-42.*s %9.3f s %6.1f %%\n", static_cast<int>(name.size()), name.data(), seconds,
                wallSeconds > 0 ? 100 * seconds / wallSeconds : 0.0);
  return line;
}

}  // namespace

std::string StageReport(const StageTimes& times, std::chrono::nanoseconds wall) {
  const double wallSeconds = std::chrono::duration<double>(wall).count();
  std::string report = "tessimar-scan: where the time went, summed over the threads:\n";
  for (std::size_t i = 0; i < StageCount; ++i) {
    if (times[i].count() == 0) continue;
    report += Line(StageName(static_cast<Stage>(i)), std::chrono::duration<double>(times[i]).count(), wallSeconds);
  }
  // The closing line shows 100 % whenever the wall time is above zero.
  return report + Line("wall time", wallSeconds, wallSeconds);
}

}  // namespace tessimar
