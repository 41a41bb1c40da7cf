/*
 * Routes a decoder's rows either straight into the bitmap at one eighth scale or through a JPEG
 * encoder whose image DrawJpeg then scales. Begin picks the route, Row forwards each row, and
 * Finish completes it.
 */
#include "decode/picture_draw.h"

#include "decode/picture_error.h"
#include "platform/stage_clock.h"

namespace tessimar {

PictureDraw::PictureDraw(MinimumSize minimum, WorkingBitmap& bitmap) : minimum_(minimum), bitmap_(bitmap) {}

void PictureDraw::Begin(std::int32_t width, std::int32_t height) {
  size_ = {height, width};
  if (ChooseScaleDenominator(size_, minimum_) == 8) {
    target_ = &eighth_.emplace(bitmap_);
  } else {
    target_ = &encoder_.emplace();
  }
  target_->Begin(width, height);
}

void PictureDraw::Row(std::int32_t y, const std::uint8_t* rgb) {
  const StageTimer timer(Stage::Drawing);
  target_->Row(y, rgb);
}

PictureSize PictureDraw::Finish() {
  const StageTimer timer(Stage::Drawing);
  // target_ is still null when the decoder never called Begin.
  if (target_ == nullptr) throw PictureError("the decoder gave no picture");
  if (eighth_) {
    eighth_->Finish();
    return size_;
  }
  return DrawJpeg(encoder_->Finish(), minimum_, bitmap_);
}

}  // namespace tessimar
