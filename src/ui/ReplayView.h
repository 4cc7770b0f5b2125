#pragma once
// The replay view: a run played back in the game's own renderer over the
// frozen race, from the pictures the desktop recorder kept of it, with a
// close button. It follows the dialog protocol (blocker, back key, opening
// and closing animations) and reports {name "opened"} as it opens and
// {name "closed"} once it has gone. Opened by Everyplay::showView, never by
// the game directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "ui/Dialog.h"

// Pictures of one run, RGB565, w x h each, one every frameMs of game time.
struct ReplayFrames {
  int w = 0, h = 0;
  double frameMs = 100;
  std::vector<std::vector<uint16_t>> frames;
};

namespace ReplayView {

inline constexpr float PICTURE_W = 480, PICTURE_H = 720;
// After the last picture the view holds it this long, then plays again.
inline constexpr double HOLD_MS = 1000;

void open(engine::Group& parent, std::shared_ptr<const ReplayFrames> frames, long long score, DialogListener listener);
// The close button's action (and the back key's).
void close();
// Removes the view at once without any event.
void dismiss();
bool isOpen();
// The picture shown now (index into the frames), and the close button.
int shownFrame();
DrawUtility::Button* closeButton();

}  // namespace ReplayView
