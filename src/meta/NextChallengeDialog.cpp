/*
 * Builds the whole dialog in its constructor, from the challenge data of the beaten and the next
 * rival. begin() comes before the parts are added and startOpening() after the last. The one
 * button only closes, so what follows is up to the listener.
 */
#include "meta/NextChallengeDialog.h"

#include "core/ChallengeList.h"
#include "core/MultiLanguage.h"

NextChallengeDialog::NextChallengeDialog(engine::Group& parent, int beatenNo, int nextNo, DialogListener listener)
    : beatenNo_(beatenNo), nextNo_(nextNo) {
  const ChallengeList::Challenge& beaten = ChallengeList::getData(beatenNo);
  const ChallengeList::Challenge& next = ChallengeList::getData(nextNo);
  begin(parent, std::move(listener));
  frame_ = addFrame(1.0f, 1.1f);
  // Everything stays inside the frame's stitched line, the first title
  // and the button clear of it.
  title_ = addTitle(MultiLanguage::get("label_win"), -352, 40);
  addTitle(beaten.name + "!!!", -298, 60)->setFillColor(0.85f, 0.1f, 0.1f);

  // The winner's picture: the beaten rival, tilted, in the frame of laurels.
  auto winner = engine::newGroup(panel());
  // The group puts the picture's layers around one centre at -112. They are added from back to
  // front, so the rival lies over winner_2 and under winner_3 and winner_1; only the rival is
  // rotated, and the frame stays upright.
  winner->setY(-112);
  engine::newImage(winner.get(), DrawUtility::imageFile("winner_2.png"), 0, 0);
  engine::newImage(winner.get(), DrawUtility::imageFile(beaten.image), 0, 0)->setRotation(-14);
  engine::newImage(winner.get(), DrawUtility::imageFile("winner_3.png"), 0, 0);
  engine::newImage(winner.get(), DrawUtility::imageFile("winner_1.png"), 0, 0);

  addTitle(MultiLanguage::get("label_next_challenge"), 88, 36);
  engine::newImage(panel(), DrawUtility::imageFile(next.image), 0, 176)->setScale(0.6f);
  addTitle(next.name, 262, 34);
  button_ = addActionButton(MultiLanguage::get("button_challenge"), 0, 330, [this](DrawUtility::Button&) { close(); });
  // The back key shares the button, so both ways out do the same.
  setBackButton(button_);
  startOpening();
}

NextChallengeDialog& NextChallengeDialog::open(engine::Group& parent, int beatenNo, int nextNo,
                                               DialogListener listener) {
  return DialogBase::open<NextChallengeDialog>(parent, beatenNo, nextNo, std::move(listener));
}
