/*
 * Pins down which entry of the modal stack hears the back key. The tests push handlers, mostly
 * anchored to rectangles in two stage groups, press back, and compare the letters the handlers
 * append to a shared trace. Draw order on the stage decides first and push order breaks ties; an
 * entry whose anchor has left the stage is skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SystemUtility.h"
#include "engine/render/Display.h"
#include "support/UiFixture.h"
#include "ui/ModalStack.h"

namespace {

class ModalStackTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    low = engine::newGroup(&engine::stage());
    high = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    // The pushed handlers hold this fixture's pointer or references to test locals, so they are
    // dropped before the next test.
    ModalStack::clear();
    UiFixture::TearDown();
  }
  // A press nobody on the stack takes goes on to the scene: traced as 's'.
  void back() {
    if (!ModalStack::back()) trace += 's';
  }
  std::function<void()> say(char c) {
    return [this, c] { trace += c; };
  }
  std::string trace;
  engine::GroupPtr low, high;  // high is drawn above low
};

TEST_F(ModalStackTest, TheSceneHandlerHearsTheKeyOnlyWithNoEntry) {
  back();
  const auto a = ModalStack::push(say('a'), engine::newRect(low.get(), 0, 0, 1, 1));
  back();
  ModalStack::remove(a);
  back();
  EXPECT_EQ(trace, "sas");
  ModalStack::remove(a);  // twice, and unknown ids: ignored
  ModalStack::remove(0);
  EXPECT_TRUE(ModalStack::empty());
}

TEST_F(ModalStackTest, TheEntryDrawnOnTopHearsItWhateverThePushOrder) {
  auto top = engine::newRect(high.get(), 0, 0, 1, 1);
  auto under = engine::newRect(low.get(), 0, 0, 1, 1);
  const auto t = ModalStack::push(say('t'), top);
  const auto u = ModalStack::push(say('u'), under);  // pushed later, drawn beneath
  EXPECT_TRUE(ModalStack::isTop(t));
  back();
  ModalStack::remove(t);
  EXPECT_TRUE(ModalStack::isTop(u));
  back();
  EXPECT_EQ(trace, "tu");
}

TEST_F(ModalStackTest, InOneGroupTheLaterChildAndTheLaterPushWin) {
  auto first = engine::newRect(low.get(), 0, 0, 1, 1);
  auto second = engine::newRect(low.get(), 0, 0, 1, 1);
  // Pushed first, yet it wins: second is the later child of low.
  ModalStack::push(say('2'), second);
  ModalStack::push(say('1'), first);
  back();
  ModalStack::push(say('3'), second);  // same anchor: the later push
  back();
  EXPECT_EQ(trace, "23");
}

TEST_F(ModalStackTest, AnEntryOffTheScreenHearsNothingAndUnanchoredOnesSitOnTop) {
  auto gone = engine::newRect(high.get(), 0, 0, 1, 1);
  ModalStack::push(say('g'), gone);
  ModalStack::push(say('l'), engine::newRect(low.get(), 0, 0, 1, 1));
  gone->removeSelf();
  back();
  const auto loose = ModalStack::push(say('x'));
  // Pushed last and anchored in the upper group, yet the unanchored x still answers first.
  ModalStack::push(say('h'), engine::newRect(high.get(), 0, 0, 1, 1));
  back();
  ModalStack::remove(loose);
  back();
  EXPECT_EQ(trace, "lxh");
}

TEST_F(ModalStackTest, AHandlerMayRemoveItselfAndPushAnother) {
  // Declared ahead of the push because the handler reads it by reference, after push has returned
  // the id.
  ModalStack::Id self = 0;
  self = ModalStack::push(
      [&] {
        trace += 'a';
        ModalStack::remove(self);
        ModalStack::push(say('b'), engine::newRect(low.get(), 0, 0, 1, 1));
      },
      engine::newRect(low.get(), 0, 0, 1, 1));
  back();
  back();
  EXPECT_EQ(trace, "ab");
}

}  // namespace
