/*
 * Plays a recorded run as a dialog: a loop adds up frame time, picks the picture due, widens its
 * pixels to 32 bits and loads them into one image that stays on the panel. The functions after
 * open find the showing view by its dialog kind; with none up they do nothing or answer false, -1
 * or null. The caller's listener hears only of the opening and the final closing.
 */
#include "ui/ReplayView.h"

#include "core/Registries.h"
#include "core/SystemUtility.h"
#include "engine/render/PixelImage.h"
#include "ui/DrawUtility.h"

namespace ReplayView {
namespace {

// Integer scaling keeps the ends exact: a red of 31 gives 255, and 16 gives 16 * 255 / 31 = 131.
uint32_t argbFrom565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xff000000u | ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

class View : public DialogBase {
 public:
  View(engine::Group& parent, std::shared_ptr<const ReplayFrames> frames, long long score, DialogListener l)
      : frames_(std::move(frames)),
        picture_(std::max(frames_->w, 1), std::max(frames_->h, 1)),
        argb_(static_cast<size_t>(picture_.width()) * static_cast<size_t>(picture_.height())) {
    begin(parent, std::move(l), 0.8f);
    auto rim = engine::newRoundedRect(panel(), 0, -20, PICTURE_W + 16, PICTURE_H + 16, 12);
    rim->setFillColor(1, 1, 1);
    rim->setStroke({0, 0, 0, 1}, 5);
    engine::newPixelImage(panel(), picture_, 0, -20, PICTURE_W, PICTURE_H);
    progress_ = engine::newRect(panel(), -PICTURE_W / 2, -20 + PICTURE_H / 2 + 24, 1, 10);
    // Held by its left end, so show() widens the bar to the right only.
    progress_->setAnchor(0, 0.5f);
    progress_->setFillColor(1, 0.85f, 0.1f);
    auto scoreText = DrawUtility::newTextWithShadow(panel(), SystemUtility::separeteNumberWithComma(score), 0,
                                                    -20 - PICTURE_H / 2 - 40, 50);
    scoreText->setFillColor(1, 1, 1);
    close_ = DrawUtility::newCircleButton(panel(), "close", PICTURE_W / 2 - 10, -20 - PICTURE_H / 2 + 10, 0.5f, 0.5f,
                                          [this](DrawUtility::Button&) { DialogBase::close(); });
    addButton(close_);
    setBackButton(close_);
    show(0);
    loops_.add([this] { step(); });
    startOpening();
  }
  // The loop captures this, so it must not outlive the view.
  ~View() override { loops_.clearAll(); }

  int shown() const { return shown_; }
  DrawUtility::Button* closeButton() const { return close_.get(); }

 private:
  void step() {
    const int n = static_cast<int>(frames_->frames.size());
    if (n == 0) return;
    elapsed_ += engine::frameMs();
    // With 30 pictures at 100 ms a round lasts 4000 ms; at 3500 the index 35 is held to 29, the
    // last picture.
    const double total = n * frames_->frameMs + HOLD_MS;
    if (elapsed_ >= total) elapsed_ = 0;
    const int i = std::min(n - 1, static_cast<int>(elapsed_ / frames_->frameMs));
    if (i != shown_) show(i);
  }
  void show(int i) {
    const int n = static_cast<int>(frames_->frames.size());
    if (i < 0 || i >= n) return;
    const auto& f = frames_->frames[static_cast<size_t>(i)];
    // A picture of the wrong size is skipped before its pixels are read, and the one shown stays.
    if (f.size() != argb_.size()) return;
    for (size_t k = 0; k < f.size(); ++k) argb_[k] = argbFrom565(f[k]);
    picture_.setPixels(argb_.data());
    shown_ = i;
    progress_->setSize(std::max(1.0f, PICTURE_W * static_cast<float>(i + 1) / static_cast<float>(n)), 10);
  }

  // The order of these three matters: picture_ is sized from frames_, and argb_ from picture_.
  std::shared_ptr<const ReplayFrames> frames_;
  engine::PixelImage picture_;
  std::vector<uint32_t> argb_;
  std::shared_ptr<engine::RectObject> progress_;
  std::shared_ptr<DrawUtility::Button> close_;
  LoopManager loops_;
  double elapsed_ = 0;
  int shown_ = -1;
};

}  // namespace

void open(engine::Group& parent, std::shared_ptr<const ReplayFrames> frames, long long score, DialogListener listener) {
  // The view reads its frames without a null check; an empty set gives a 1 x 1 image and a loop
  // that does nothing.
  if (!frames) frames = std::make_shared<ReplayFrames>();
  auto l = std::make_shared<DialogListener>(std::move(listener));
  // Other dialog events stop here, so "opened" is reported once, below.
  DialogBase::open<View>(parent, std::move(frames), score, [l](const DialogEvent& e) {
    if (e.name == "closed" && *l) (*l)(e);
  });
  if (*l) (*l)(DialogEvent{"opened"});
}

void close() {
  if (View* v = DialogBase::showing<View>()) v->close();
}

void dismiss() {
  if (View* v = DialogBase::showing<View>()) v->dismissNow();
}

bool isOpen() {
  return DialogBase::showing<View>() != nullptr;
}

int shownFrame() {
  const View* v = DialogBase::showing<View>();
  return v ? v->shown() : -1;
}

DrawUtility::Button* closeButton() {
  const View* v = DialogBase::showing<View>();
  return v ? v->closeButton() : nullptr;
}

}  // namespace ReplayView
