// The runner: options, engine start-up, the application, the frame loop,
// then the report and screenshot on the way out.
#include <cstdio>
#include <string>

#include "app/AppMain.h"
#include "core/SystemUtility.h"
#include "course/CoursePreview.h"
#include "engine/Runtime.h"
#include "engine/Time.h"

int main(int argc, char** argv) {
  std::string error;
  auto opt = engine::parseOptions(argc, argv, &error);
  if (!opt) {
    std::fprintf(stderr, "pedalrush: %s\n", error.c_str());
    return 2;
  }
  if (!opt->coursePreview.empty()) return CoursePreview::run(*opt);
  if (!engine::init(*opt)) {
    engine::shutdown();
    return 1;
  }
  SystemUtility::initFrameRate(engine::fps());
  AppMain::install();
  // A mistyped scene must not quietly become the title.
  if (const std::string bad = AppMain::sceneError(opt->scene); !bad.empty()) {
    std::fprintf(stderr, "pedalrush: %s\n", bad.c_str());
    engine::shutdown();
    return 2;
  }
  const int code = engine::run();
  AppMain::shutdown();
  engine::shutdown();
  return code;
}
