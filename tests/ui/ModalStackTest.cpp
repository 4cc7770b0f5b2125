#include <gtest/gtest.h>

#include <string>

#include "core/SystemUtility.h"
#include "engine/Display.h"
#include "support/UiFixture.h"
#include "ui/ModalStack.h"

namespace {

class ModalStackTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SystemUtility::backKeyListener = [this] { trace += 's'; };
    low = engine::newGroup(&engine::stage());
    high = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    ModalStack::clear();
    SystemUtility::backKeyListener = nullptr;
    UiFixture::TearDown();
  }
  std::function<void()> say(char c) {
    return [this, c] { trace += c; };
  }
  std::string trace;
  engine::GroupPtr low, high;  // high is drawn above low
};

TEST_F(ModalStackTest, TheSceneHandlerHearsTheKeyOnlyWithNoEntry) {
  ModalStack::back();
  const auto a = ModalStack::push(say('a'), engine::newRect(low.get(), 0, 0, 1, 1));
  ModalStack::back();
  ModalStack::remove(a);
  ModalStack::back();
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
  ModalStack::back();
  ModalStack::remove(t);
  EXPECT_TRUE(ModalStack::isTop(u));
  ModalStack::back();
  EXPECT_EQ(trace, "tu");
}

TEST_F(ModalStackTest, InOneGroupTheLaterChildAndTheLaterPushWin) {
  auto first = engine::newRect(low.get(), 0, 0, 1, 1);
  auto second = engine::newRect(low.get(), 0, 0, 1, 1);
  ModalStack::push(say('2'), second);
  ModalStack::push(say('1'), first);
  ModalStack::back();
  ModalStack::push(say('3'), second);  // same anchor: the later push
  ModalStack::back();
  EXPECT_EQ(trace, "23");
}

TEST_F(ModalStackTest, AnEntryOffTheScreenHearsNothingAndUnanchoredOnesSitOnTop) {
  auto gone = engine::newRect(high.get(), 0, 0, 1, 1);
  ModalStack::push(say('g'), gone);
  ModalStack::push(say('l'), engine::newRect(low.get(), 0, 0, 1, 1));
  gone->removeSelf();
  ModalStack::back();
  const auto loose = ModalStack::push(say('x'));
  ModalStack::push(say('h'), engine::newRect(high.get(), 0, 0, 1, 1));
  ModalStack::back();
  ModalStack::remove(loose);
  ModalStack::back();
  EXPECT_EQ(trace, "lxh");
}

TEST_F(ModalStackTest, AHandlerMayRemoveItselfAndPushAnother) {
  ModalStack::Id self = 0;
  self = ModalStack::push(
      [&] {
        trace += 'a';
        ModalStack::remove(self);
        ModalStack::push(say('b'), engine::newRect(low.get(), 0, 0, 1, 1));
      },
      engine::newRect(low.get(), 0, 0, 1, 1));
  ModalStack::back();
  ModalStack::back();
  EXPECT_EQ(trace, "ab");
}

}  // namespace
