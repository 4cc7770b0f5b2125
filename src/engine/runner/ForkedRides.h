#pragma once
// --verify-jobs: the game loaded once, a ride forked per job. Starting the
// game's hundred-odd shared libraries costs more than a tenth of a short
// ride, so a verifier keeps one of these and hands it rides through a pipe.
//
// Each job is one line on stdin, "ride CPU WALL MEMORY_MB FILE_MB DIR": a
// folder DIR that holds the ride's files and the limits its child keeps
// (CPU seconds, wall seconds, address space and file size in MB, 0 for no
// address-space limit). Each child runs in DIR/docs with stdin on
// /dev/null, stdout and stderr in DIR/out.log, no other descriptor, HOME at
// DIR and TMPDIR at DIR/tmp, those limits, no core file, and dies with its
// parent. The answer is one line on stdout: "exit N", "signal N",
// "timeout" (killed at its wall time) or "refused WHY". The server ends at
// the end of its stdin.
#include <functional>
#include <string>

namespace engine::runner {

// Serves jobs until stdin ends; `ride` runs in each child with the job's
// folder and returns the child's exit code. Returns the process's own code.
int serveForkedRides(const std::function<int(const std::string& dir)>& ride);

}  // namespace engine::runner
