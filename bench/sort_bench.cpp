// Times the sort of the pair list by each column each way, from the order a scan leaves and
// from a shuffled order, and prints how many times the similarity sort each path sort costs.
// Times are the best of several runs, in processor time of this process; the growth of the
// peak resident memory over the sorts is what they hold besides the pair list.
// Usage: sort_bench [PAIRS]   (100,000 pairs by default)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "large_catalogue.h"
#include "review/sort_procedures.h"

namespace {

using namespace tessimar;

constexpr int Runs = 5;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double BestSortMs(Catalogue& catalogue, const std::vector<TPicturePair>& input, int column, bool reverse) {
  double best = 1e300;
  for (int run = 0; run < Runs; ++run) {
    catalogue.PicturePairs = input;
    const double start = ProcessSeconds();
    SortPairsByColumn(catalogue, column, reverse, [] {});
    best = std::min(best, (ProcessSeconds() - start) * 1000);
  }
  return best;
}

void TimeColumns(Catalogue& catalogue, const std::vector<TPicturePair>& input, const char* order) {
  for (const bool reverse : {false, true}) {
    const double similarity = BestSortMs(catalogue, input, 2, reverse);
    const double first = BestSortMs(catalogue, input, 0, reverse);
    const double second = BestSortMs(catalogue, input, 1, reverse);
    std::printf("%-8s %-10s  similarity %8.1f ms  first path %8.1f ms (%5.1f x)  second path %8.1f ms (%5.1f x)\n",
                order, reverse ? "descending" : "ascending", similarity, first, first / similarity, second,
                second / similarity);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t pairs = argc > 1 ? std::atoi(argv[1]) : 100'000;
  Catalogue catalogue;
  tessimar::testing::FillLikeAScan(catalogue, pairs, 1);
  std::printf("%d pairs of %d pictures, best of %d runs\n", catalogue.PairCount(), catalogue.LastPicIndex + 1, Runs);
  const std::vector<TPicturePair> scanned = catalogue.PicturePairs;
  std::vector<TPicturePair> shuffled = scanned;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(1));
  catalogue.PicturePairs = scanned;
  const long beforeKb = PeakResidentKb();
  TimeColumns(catalogue, scanned, "scanned");
  TimeColumns(catalogue, shuffled, "shuffled");
  std::printf("peak resident grew by %ld KiB over the sorts (from %ld KiB)\n", PeakResidentKb() - beforeKb, beforeKb);
  return 0;
}
