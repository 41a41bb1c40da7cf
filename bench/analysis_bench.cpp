// Times the analysis of one 12-megapixel picture of each kind (load plus signature), each step
// of the signature of its working bitmap, and the comparisons of one picture against 20,000
// earlier catalogue records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <random>

#include "analysis/picture_signature.h"
#include "analysis/signature/bitmap_mean.h"
#include "analysis/signature/gray.h"
#include "analysis/signature/haar.h"
#include "analysis/signature/median_filter.h"
#include "analysis/signature/select_signature.h"
#include "analysis/signature/truncate.h"
#include "decode/picture_loader.h"
#include "matching/pair_finder.h"
#include "picture_fixtures.h"
#include "temp_folder.h"

namespace tessimar {
namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr int EarlierRecords = 20000;

// A photograph-like scene: smooth gradients with some texture, so the encoders work as usual.
testing::Image Scene() {
  return testing::MakeImage(Width, Height, 3, [](int x, int y) {
    const auto wave = static_cast<std::uint8_t>((x * 7 + y * 3) % 251);
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x * 255 / Width), wave,
                                     static_cast<std::uint8_t>(y * 255 / Height)};
  });
}

// The 12-megapixel files, written once per run. TESSIMAR_BENCH_JPEG names a JPEG to time instead
// of the generated one, so that other decoders can be timed on the very same file.
const std::string& PictureFile(const std::string& kind) {
  static testing::TempFolder folder;
  static std::map<std::string, std::string> files;
  if (auto it = files.find(kind); it != files.end()) return it->second;
  const char* given = std::getenv("TESSIMAR_BENCH_JPEG");
  if (kind == "jpg" && given != nullptr) return files[kind] = given;
  static const testing::Image scene = Scene();
  const std::string bytes = kind == "jpg"   ? testing::JpegBytes(scene, {.Quality = 90})
                            : kind == "png" ? testing::PngBytes(scene)
                                            : testing::TiffBytes(scene);
  return files[kind] = folder.Write("scene." + kind, bytes);
}

void BM_AnalysePicture(benchmark::State& state, const std::string& kind) {
  const std::string& file = PictureFile(kind);
  auto bitmap = std::make_unique<WorkingBitmap>();
  auto coefficients = std::make_unique<CoefficientArray>();
  TWaveletCoefs positive{}, negative{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadPicture(file, *bitmap));
    PictureSignature(*bitmap, *coefficients, positive, negative);
  }
}
BENCHMARK_CAPTURE(BM_AnalysePicture, jpeg_12mp, std::string("jpg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalysePicture, png_12mp, std::string("png"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalysePicture, tiff_12mp, std::string("tif"))->Unit(benchmark::kMillisecond);

// The working bitmap of the 12-megapixel JPEG and its gray and coefficient stages, each step
// of the signature timed on a fresh copy of its input.
struct SignatureSteps {
  WorkingBitmap Bitmap{};
  GrayPixels Gray{};
  CoefficientArray Coefficients{};
  CoefficientArray Decomposed{};
  CoefficientArray Truncated{};

  SignatureSteps() {
    LoadPicture(PictureFile("jpg"), Bitmap);
    RgbPixels gray = Bitmap.Pixels;
    Gray = MakeGrayBitmap(gray, 1);
    const std::int32_t mean = BitmapMean(Gray);
    for (std::size_t p = 0; p < Gray.size(); ++p) Coefficients[p] = static_cast<double>(Gray[p] - mean);
    Decomposed = Coefficients;
    HaarDecompose(Decomposed);
    Truncated = Decomposed;
    TruncateCoefficients(Truncated);
  }
};

enum class SignatureStep { Gray, Median, Haar, Truncate, Select, Whole };

void BM_SignatureStep(benchmark::State& state, SignatureStep step) {
  static const auto steps = std::make_unique<SignatureSteps>();
  auto work = std::make_unique<SignatureSteps>(*steps);
  TWaveletCoefs positive{}, negative{};
  for (auto _ : state) {
    switch (step) {
      case SignatureStep::Gray: work->Bitmap = steps->Bitmap, ConvertToGray(work->Bitmap.Pixels); break;
      case SignatureStep::Median: work->Gray = steps->Gray, MedianFilter(work->Gray); break;
      case SignatureStep::Haar: work->Coefficients = steps->Coefficients, HaarDecompose(work->Coefficients); break;
      case SignatureStep::Truncate: work->Decomposed = steps->Decomposed, TruncateCoefficients(work->Decomposed); break;
      case SignatureStep::Select: SelectSignature(steps->Truncated, positive, negative); break;
      case SignatureStep::Whole:
        work->Bitmap = steps->Bitmap;
        PictureSignature(work->Bitmap, work->Decomposed, positive, negative);
        break;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_SignatureStep, gray, SignatureStep::Gray)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignatureStep, median, SignatureStep::Median)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignatureStep, haar, SignatureStep::Haar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignatureStep, truncate, SignatureStep::Truncate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignatureStep, select, SignatureStep::Select)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignatureStep, whole, SignatureStep::Whole)->Unit(benchmark::kMicrosecond);

// Records that all pass the shape test and differ in probe, so each comparison counts slots.
// Each analysis keeps 250 distinct random positions, as a signature does, each list in row-major
// order as an analysis writes it.
struct SyntheticScan {
  Catalogue Pictures;
  std::vector<PictureAnalysis> Analyses;
};

SyntheticScan SyntheticCatalogue() {
  std::mt19937 random(12345);
  SyntheticScan scan;
  Catalogue& catalogue = scan.Pictures;
  catalogue.Reset();
  catalogue.AllocateCatalogue();
  catalogue.RegisterFolder("/synthetic/");
  scan.Analyses.resize(EarlierRecords + 1);
  for (int i = 0; i <= EarlierRecords; ++i) {
    TPicInfo picture;
    picture.FileName = std::to_string(i) + ".jpg";
    picture.Identity = {1, static_cast<ino_t>(i + 1)};
    catalogue.AppendPicture(picture);
    TPicInfo& stored = catalogue.PicList[static_cast<std::size_t>(i)];
    stored.CCVStage = TCCVStage::Full;
    stored.Width = 4000;
    stored.Height = 3000;
    PictureAnalysis& analysis = scan.Analyses[static_cast<std::size_t>(i)];
    analysis.PreBuffer[0] = static_cast<std::uint8_t>(i);
    analysis.PreBuffer[1] = static_cast<std::uint8_t>(i >> 8);
    std::vector<int> positions(NumberOfPixels * NumberOfPixels - 1);
    std::iota(positions.begin(), positions.end(), 1);
    std::shuffle(positions.begin(), positions.end(), random);
    const auto half = positions.begin() + SignatureSize / 2;
    std::sort(positions.begin(), half);
    std::sort(half, half + SignatureSize / 2);
    for (int slot = 0; slot < SignatureSize / 2; ++slot) {
      const int p = positions[slot], n = positions[SignatureSize / 2 + slot];
      analysis.WaveletCoefsPos[slot] = {p / NumberOfPixels, p % NumberOfPixels};
      analysis.WaveletCoefsNeg[slot] = {n / NumberOfPixels, n % NumberOfPixels};
    }
  }
  catalogue.TrimCatalogue();
  return scan;
}

void BM_CompareWithEarlierRecords(benchmark::State& state) {
  const SyntheticScan scan = SyntheticCatalogue();
  PairFinder finder(scan.Pictures, false, false);
  for (std::int32_t i = 0; i < EarlierRecords; ++i) finder.Add(i, scan.Analyses[static_cast<std::size_t>(i)]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(finder.FindMatch(EarlierRecords, scan.Analyses.back(), [] { return true; }));
  }
  state.counters["comparisons_per_s"] =
      benchmark::Counter(EarlierRecords, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompareWithEarlierRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessimar

BENCHMARK_MAIN();
