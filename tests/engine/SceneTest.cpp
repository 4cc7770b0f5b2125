/*
 * Takes SceneManager from one scene to the next, a logic frame at a time, and checks which scene
 * is current and in what order the scene callbacks ran. A call to gotoScene only leaves a request;
 * the switch is looked for after runLogicFrame, so the tests make the two calls as a pair. The
 * registered factories build scenes that write to one shared log, and a test clears it once its
 * starting scene is in, to compare just the lines of the change it is about. The last test holds a
 * request back until the late assets are reported in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/LateAssets.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using namespace engine;

namespace {

// Kept outside the scenes because the ".deleted" line is written by a destructor, when the scene
// can no longer hold it.
std::vector<std::string> gLog;

class LoggingScene : public Scene {
 public:
  explicit LoggingScene(std::string n) : n_(std::move(n)) {}
  // Logged apart from destroy(), so a test can tell the teardown call from the freeing of the
  // object.
  ~LoggingScene() override { gLog.push_back(n_ + ".deleted"); }
  void create() override {
    gLog.push_back(n_ + ".create");
    // One child, so that the later numChildren() == 0 shows the teardown emptied the view.
    newRect(&view(), 0, 0, 10, 10);
  }
  void willShow() override { gLog.push_back(n_ + ".willShow"); }
  void didShow() override { gLog.push_back(n_ + ".didShow"); }
  void willHide() override { gLog.push_back(n_ + ".willHide"); }
  void didHide() override { gLog.push_back(n_ + ".didHide"); }
  // If the view were already removed here, the line would read "A.destroy(view gone)" and the
  // exact log comparison would fail: destroy() must still find its view in place.
  void destroy() override { gLog.push_back(n_ + ".destroy" + (viewPtr()->isRemoved() ? "(view gone)" : "")); }

 private:
  std::string n_;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initForTests(60);
    gLog.clear();
    // The factory captures n by value: it runs long after the loop variable is gone.
    for (std::string n : {"A", "B"}) SceneManager::registerScene(n, [n] { return std::make_unique<LoggingScene>(n); });
  }
  void TearDown() override { resetForTests(); }
};

TEST_F(SceneTest, ChangeHappensAtTheEndOfTheFrameAndTearsTheOldSceneDown) {
  SceneManager::gotoScene("A");
  EXPECT_EQ(SceneManager::current(), nullptr);
  runLogicFrame();
  EXPECT_EQ(SceneManager::currentName(), "A");
  // Holding the pointer keeps the view readable after its scene has been deleted.
  GroupPtr viewA = SceneManager::current()->viewPtr();
  EXPECT_EQ(viewA->parent(), &SceneManager::sceneLayer());
  gLog.clear();

  // Requested from a frame listener: A stays current for the rest of the frame.
  bool sawA = false;
  addFrameListener([&] {
    if (SceneManager::currentName() != "A") return;
    SceneManager::gotoScene("B");
    // Read after the request, inside the same frame: a switch made within gotoScene would show B
    // here.
    sawA = SceneManager::currentName() == "A";
  });
  runLogicFrame();
  EXPECT_TRUE(sawA);
  EXPECT_EQ(SceneManager::currentName(), "B");
  // A is torn down and freed before B is created, so the two scenes never overlap.
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.willHide", "A.didHide", "A.destroy", "A.deleted", "B.create",
                                            "B.willShow", "B.didShow"}));
  EXPECT_TRUE(viewA->isRemoved());
  EXPECT_EQ(viewA->numChildren(), 0);
}

TEST_F(SceneTest, SameSceneOrUnknownNameChangesNothing) {
  SceneManager::gotoScene("A");
  runLogicFrame();
  Scene* a = SceneManager::current();
  gLog.clear();
  SceneManager::gotoScene("A");
  runLogicFrame();
  SceneManager::gotoScene("Nowhere");
  runLogicFrame();
  EXPECT_EQ(SceneManager::current(), a);
  // The pointer alone could match a new scene at a reused address; the empty log rules out a
  // rebuild.
  EXPECT_TRUE(gLog.empty());
}

TEST_F(SceneTest, SceneLayerLiesBelowLaterStageLayers) {
  // Added before the first scene is entered, and still it must end up above the scene layer.
  auto toast = newGroup(&stage());
  SceneManager::gotoScene("A");
  runLogicFrame();
  EXPECT_LT(stage().indexOf(&SceneManager::sceneLayer()), stage().indexOf(toast.get()));
}

TEST_F(SceneTest, ResetTearsDownTheCurrentScene) {
  SceneManager::gotoScene("B");
  runLogicFrame();
  gLog.clear();
  // No frame is run after this: reset() tears the scene down during the call.
  SceneManager::reset();
  EXPECT_EQ(SceneManager::current(), nullptr);
  EXPECT_EQ(gLog.back(), "B.deleted");
}

}  // namespace

// In the browser the race's pictures come after the first frame: a scene
// that needs them is entered once they are in, the one on show plays on.
TEST_F(SceneTest, ASceneNeedingEveryFileWaitsForTheLateOnes) {
  SceneManager::registerScene("Race", [] { return std::make_unique<LoggingScene>("Race"); });
  SceneManager::needsAllAssets("Race");
  SceneManager::gotoScene("A");
  runLogicFrame();
  expectLateAssets();
  SceneManager::gotoScene("B");  // needs nothing late
  runLogicFrame();
  EXPECT_EQ(SceneManager::currentName(), "B");
  SceneManager::gotoScene("Race");
  // Several frames, to show that the request is neither carried out early nor dropped while it
  // waits.
  for (int i = 0; i < 3; ++i) runLogicFrame();
  EXPECT_EQ(SceneManager::currentName(), "B");
  EXPECT_TRUE(SceneManager::hasPending());
  lateAssetsArrived();
  runLogicFrame();
  EXPECT_EQ(SceneManager::currentName(), "Race");
  // Natively everything is here from the start: no wait.
  SceneManager::gotoScene("A");
  runLogicFrame();
  SceneManager::gotoScene("Race");
  runLogicFrame();
  EXPECT_EQ(SceneManager::currentName(), "Race");
}
