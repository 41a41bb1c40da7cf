#include "analysis/analyse_picture.h"

#include <exception>
#include <optional>

#include "analysis/file_probe.h"
#include "analysis/picture_signature.h"
#include "decode/file_reading.h"
#include "decode/picture_loader.h"
#include "platform/stage_clock.h"

namespace tessimar {
namespace {

// Loads and analyses the file opened under path.
PictureAnalysis Decode(const OpenedFile& file, const std::string& path, const TSettings& settings,
                       AnalysisWorkspace& workspace) {
  PictureAnalysis analysis;
  try {
    const PictureSize size = LoadPicture(file, path, workspace.Bitmap, settings);
    if (!AnalysisKey::Of(settings).LargeEnough(size.Height, size.Width)) return analysis;
    analysis.Height = size.Height;
    analysis.Width = size.Width;
    analysis.PreBuffer = ReadPreBuffer(file);
  } catch (const std::exception&) {
    return PictureAnalysis{};  // a picture that cannot be loaded is passed over without a word
  }
  analysis.Analysed = true;
  if (!settings.SearchOnlyIdentical)
    PictureSignature(workspace.Bitmap, workspace.Coefficients, analysis.WaveletCoefsPos, analysis.WaveletCoefsNeg);
  return analysis;
}

}  // namespace

// The file is opened once: its stamp, its decoding and its probe all come from that descriptor,
// so what the cache keeps is what was read.
PictureAnalysis AnalysePicture(const std::string& path, const TSettings& settings, PictureCache* cache,
                               AnalysisWorkspace& workspace) {
  const StageTimer timer(Stage::Analysis);
  std::optional<OpenedFile> file;
  try {
    const StageTimer opening(Stage::Open);
    file.emplace(path);
  } catch (const PictureError&) {
    return {};
  }
  const AnalysisKey key = AnalysisKey::Of(settings);
  if (cache != nullptr) {
    if (auto cached = cache->Find(path, file->Stamp(), key)) return *cached;
  }
  const PictureAnalysis fresh = Decode(*file, path, settings, workspace);
  if (cache != nullptr) cache->Store(path, file->Stamp(), key, fresh);
  return fresh;
}

}  // namespace tessimar
