// The share sheet: absent on desktop, a platform sheet when installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Share.h"

using namespace engine;

namespace {
// Answers during show() itself, so the tests can compare results as soon as the call returns.
struct RecordingSheet : share::Sheet {
  std::vector<std::string> calls;
  // Accepts one service and refuses the rest, which lets one sheet exercise both outcomes.
  bool canPost(const std::string& service) override { return service == "twitter"; }
  void show(const std::string& service, const std::string& message, const std::string& image, const std::string& url,
            share::Done done) override {
    calls.push_back(service + "|" + message + "|" + image + "|" + url);
    done("sent");
  }
};
}  // namespace

TEST(Share, TheDesktopHasNoSheetAndReportsCancelled) {
  // The sheet is global to the program, so the test clears it rather than rely on what ran before.
  share::setSheet(nullptr);
  EXPECT_FALSE(share::canPost("twitter"));
  EXPECT_FALSE(share::canPost("facebook"));
  std::vector<std::string> actions;
  share::show("twitter", "hello", "capture.png", "", [&](const std::string& a) { actions.push_back(a); });
  EXPECT_EQ(actions, std::vector<std::string>{"cancelled"});
  share::show("twitter", "hello", "", "", nullptr);  // no listener: harmless
}

TEST(Share, AnInstalledSheetPostsWhereItCan) {
  auto sheet = std::make_shared<RecordingSheet>();
  share::setSheet(sheet);
  EXPECT_TRUE(share::canPost("twitter"));
  EXPECT_FALSE(share::canPost("facebook"));
  std::vector<std::string> actions;
  share::show("twitter", "my score", "/tmp/capture.png", "", [&](const std::string& a) { actions.push_back(a); });
  share::show("facebook", "my score", "/tmp/capture.png", "", [&](const std::string& a) { actions.push_back(a); });
  // The refused service still gets its answer, "cancelled", so a caller waiting for the callback
  // isn't left hanging. The check below shows that the sheet itself was not asked to show it.
  EXPECT_EQ(actions, (std::vector<std::string>{"sent", "cancelled"}));
  EXPECT_EQ(sheet->calls, std::vector<std::string>{"twitter|my score|/tmp/capture.png|"});
  // Taken out again so that later tests don't inherit it.
  share::setSheet(nullptr);
}
