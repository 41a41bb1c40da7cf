/*
 * Turns the loaded bitmap into the picture's signature: a gray copy, its coefficients computed
 * with BitmapMean of that copy, then the positive and negative sets selected from them.
 */
#include "analysis/picture_signature.h"

#include "analysis/signature/bitmap_mean.h"
#include "analysis/signature/coefficients.h"
#include "analysis/signature/gray.h"
#include "analysis/signature/select_signature.h"
#include "platform/stage_clock.h"

namespace tessimar {

void PictureSignature(WorkingBitmap& bitmap, CoefficientArray& coefficients, TWaveletCoefs& positive,
                      TWaveletCoefs& negative) {
  const StageTimer timer(Stage::Signature);
  const GrayPixels gray = MakeGrayBitmap(bitmap.Pixels, 1);
  // The coefficient array belongs to the worker's workspace and is reused from picture to picture,
  // so it is overwritten here each time.
  ComputeCoefficients(gray, coefficients, BitmapMean(gray));
  SelectSignature(coefficients, positive, negative);
}

}  // namespace tessimar
