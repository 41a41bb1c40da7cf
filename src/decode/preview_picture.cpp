/*
 * Loads a preview as a JPEG image decoded at a scale reduced by the requested height and width,
 * and turns any failure into a PictureError. Also paints a white frame along a picture's edges.
 */
#include "decode/preview_picture.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "decode/file_reading.h"
#include "decode/jpeg_fast_decoder.h"
#include "decode/picture_error.h"
#include "decode/picture_loader.h"

namespace tessimar {
namespace {

constexpr std::int32_t MinimumPen = 2;
constexpr std::int32_t PenDivisor = 20;
constexpr std::uint8_t White = 255;

// For example, height 900 and width 1200 exceed 1000 only in width and give 2, while width 2100
// gives 4.
int PreviewScaleDenominator(std::int32_t height, std::int32_t width) {
  if (height > 1500 || width > 2000) return 4;
  if (height > 1000 || width > 1000) return 2;
  return 1;
}

// The system's reason goes into the message, as the user sees it.
std::vector<std::uint8_t> PreviewJpeg(const std::string& fileName) {
  std::optional<OpenedFile> file;
  try {
    file.emplace(fileName);
  } catch (const CannotOpenFile& error) {
    throw PictureError("Cannot open file \"" + fileName + "\". " + std::strerror(error.Error()));
  }
  return PictureAsJpeg(*file, fileName);
}

void PaintWhite(RgbPicture& picture, std::int32_t y, std::int32_t fromX, std::int32_t toX) {
  std::fill(picture.Row(y) + fromX * 3, picture.Row(y) + toX * 3, White);
}

}  // namespace

RgbPicture LoadPreviewPicture(const std::string& fileName, std::int32_t height, std::int32_t width) {
  try {
    return DecodeJpegFast(PreviewJpeg(fileName), PreviewScaleDenominator(height, width));
  } catch (const PictureError&) {
    throw;
  } catch (const std::exception& error) {
    throw PictureError(error.what());
  }
}

void DrawFrame(RgbPicture& picture) {
  const std::int32_t w = picture.Width, h = picture.Height;
  const std::int32_t pen = std::max(MinimumPen, std::min(w, h) / PenDivisor);
  // The pen splits between the sides with the odd pixel going top and left, so a pen of 5 paints 3
  // there and 2 at bottom and right. The clamp keeps a tiny picture's rows in range.
  const std::int32_t topLeft = std::min({pen - pen / 2, w, h});
  const std::int32_t bottomRight = pen / 2;
  for (std::int32_t y = 0; y < h; ++y) {
    if (y < topLeft || y >= h - bottomRight) {
      PaintWhite(picture, y, 0, w);
    } else {
      PaintWhite(picture, y, 0, topLeft);
      PaintWhite(picture, y, std::max(w - bottomRight, 0), w);
    }
  }
}

}  // namespace tessimar
