#pragma once
// The runner's harness around the frame loop, in one object: the options
// the process was started with, the wall clock it shows the game, the script
// or replay it plays, the screenshots asked for and the report. The frame
// loop (engine/Runtime.cpp) owns the one instance and calls it at fixed
// points of each runner frame.
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/runner/ReplayPlayer.h"
#include "engine/runner/RunClock.h"
#include "engine/runner/RunReport.h"
#include "engine/runner/ScriptPlayer.h"

namespace engine::runner {

struct Runner {
  Options options;
  RunClock clock;
  ScriptPlayer script;
  ReplayPlayer replay;
  RunReport report;
  std::vector<std::string> shotsThisFrame;
  bool finalShotDone = false;  // --screenshot written from the last --frames frame
  bool outputFailed = false;   // a screenshot, replay or report could not be written

  // Takes the screenshots asked for this frame (after it was drawn).
  void takeShots();
  // The end of a run, however it ended: the screenshot, the recording and the
  // report. An output that cannot be written makes a zero exit code 1.
  int finish(int code);
};

// Why an output file (--report, --screenshot, --record, --export-video)
// cannot be written where asked, told before the run starts; empty when it
// may be (a folder still to be made is found out at the end).
std::string outputProblem(const std::string& path);

}  // namespace engine::runner
