// Where a scan's time goes: every thread's wall-clock time split into the stage it is in, summed
// over the threads (a thread waiting for a core counts to its stage too). Measured only once
// switched on (tessimar-scan --profile); otherwise a stage costs the test of one flag.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessimar {

enum class Stage : std::uint8_t {
  Walk,
  Open,
  Read,
  DecodeJpeg,
  DecodePng,
  DecodeTiff,
  DecodeGif,
  DecodeBmp,
  DecodeHeif,
  DecodeWebp,
  DecodeRaw,
  Drawing,  // the rows of the other types to the working bitmap: the 1/8 arithmetic, or a JPEG
  Signature,
  Probe,
  Analysis,  // the rest of a picture's analysis
  ByteComparison,
  Matching,
  MatchingWaits,  // the matching thread waiting for the workers
  WorkerWaits,    // a worker waiting for the matching thread
  Csv,
};
inline constexpr std::size_t StageCount = static_cast<std::size_t>(Stage::Csv) + 1;

std::string_view StageName(Stage stage);

using StageTimes = std::array<std::chrono::nanoseconds, StageCount>;

// Switches the clock on for the rest of the process, before the threads it measures start.
void StartStageClock();
// The time spent in each stage so far, by every thread.
StageTimes StageTimesSoFar();

// Counts the time until its end to stage, less that of the stages begun inside it: each moment
// of a thread counts to one stage only.
class StageTimer {
 public:
  explicit StageTimer(Stage stage);
  ~StageTimer();
  StageTimer(const StageTimer&) = delete;
  StageTimer& operator=(const StageTimer&) = delete;

 private:
  bool running_;
  int outer_ = -1;
};

}  // namespace tessimar
