#pragma once
// Rides a submitted race replay again with the game's own binary in a child
// process: an empty temporary folder, no inherited descriptors, a bare
// environment, and limits on CPU time, memory, file size, open files and
// wall time. What it rode is what gets posted.
//
// The game is started once per verifier (--verify-jobs) and forks a child
// per ride, which keeps every one of those limits: starting the game's
// shared libraries for each ride cost more than a tenth of it.
#include <sys/types.h>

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
  std::string reason;  // why not posted; "server: ..." when it could not be ridden at all
};

// One verifier's game, loaded once and handed one ride at a time. Not
// shared between threads.
class RideServer {
 public:
  RideServer(std::string gameBinary, VerifyLimits limits);
  ~RideServer();
  RideServer(const RideServer&) = delete;
  RideServer& operator=(const RideServer&) = delete;

  VerifyResult verify(const std::string& replayText);
  pid_t pid() const { return pid_; }  // the game's, -1 before the first ride

 private:
  bool start();
  void stop();
  // The game's answer to one ride in dir, or empty when it failed (it is
  // then stopped and started again for the next ride).
  std::string ride(const std::string& dir);

  std::string game_;
  VerifyLimits limits_;
  pid_t pid_ = -1;
  int toGame_ = -1, fromGame_ = -1;
  std::string pending_;  // read past the last answer
};

}  // namespace server
