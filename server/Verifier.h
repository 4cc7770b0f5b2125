#pragma once
// Rides a submitted race replay again with the game's own binary
// (--verify-race) in a child process: an empty temporary folder, no
// inherited descriptors, a bare environment, and limits on CPU time,
// memory, file size, open files and wall time. What it rode is what gets
// posted.
#include <cstdint>
#include <string>

namespace server {

struct VerifyLimits {
  int cpuSeconds = 40;
  int wallSeconds = 50;     // below the lease, so a slow ride is not taken twice
  int64_t memoryMb = 1024;  // address space; 0 leaves it alone (a sanitised game reserves terabytes)
  int64_t fileMb = 4;
};

struct VerifyResult {
  bool ridden = false;  // the game rode it and reported
  bool matches = false;
  int64_t distance = 0, score = 0;
  std::string reason;  // why not posted
};

VerifyResult verifyReplay(const std::string& gameBinary, const std::string& replayText, const VerifyLimits& limits);

}  // namespace server
