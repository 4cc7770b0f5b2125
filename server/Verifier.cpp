/*
 * Checks a replay by having a long-lived game process ride it again. verify() puts the replay in a
 * fresh folder, ride() sends the game one line naming that folder and waits for one line back, and
 * verify() then turns the answer and the files left there into a VerifyResult. The game is started
 * by the first ride and kept for later ones; when a write fails or no answer comes in time, stop()
 * ends it and the next ride starts another. The pipes and pending_ belong to one exchange at a
 * time.
 */
#include "Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace server {
namespace {

namespace fs = std::filesystem;

// How long past a ride's own wall time the game may take to answer before
// it is taken for stuck and started again.
constexpr int kAnswerGraceSeconds = 10;

// Soft and hard limit are set alike, so an unprivileged process cannot raise it again.
void limit(int what, rlim_t v) {
  const rlimit r{v, v};
  setrlimit(what, &r);
}

// Removes the ride's folder on every return path of verify(). The error_code form is used so that
// a failed removal does not throw from the destructor.
struct Folder {
  std::string path;
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

RideServer::RideServer(std::string gameBinary, VerifyLimits limits) : game_(std::move(gameBinary)), limits_(limits) {}

RideServer::~RideServer() {
  stop();
}

bool RideServer::start() {
  int in[2], out[2];
  // Close-on-exec keeps the pipes out of other programs the server may start. The copies dup2
  // makes at 0 and 1 lack the flag and so outlive the execve.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  std::vector<std::string> args = {game_, "--verify-jobs"};
  std::error_code ec;
  const std::string tmp = fs::temp_directory_path(ec).string();
  // Each ride gets its own HOME and TMPDIR from the game. Every symbol is
  // bound once here, not again in each ride.
  std::vector<std::string> env = {"HOME=" + tmp, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin",
                                  "LD_BIND_NOW=1"};
  // A sanitised test build takes its options along.
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PEDALRUSH_ASSET_ROOT"})
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  // These hold pointers into args and env, which must not change from here on. They are built
  // before the fork because allocating memory is not async-signal-safe in the child.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    // Between fork and exec: only async-signal-safe calls. The game dies
    // with the thread that started it, and its rides die with the game.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull < 0 || dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(devnull, 2) < 0) _exit(126);
    // Nothing of the server's (its sockets, its database) goes through.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
      // Where the kernel lacks close_range, the descriptors are closed one by one.
      const long maxFd = sysconf(_SC_OPEN_MAX);
      for (long fd = 3; fd < (maxFd > 0 ? maxFd : 1024); ++fd) close(static_cast<int>(fd));
    }
    limit(RLIMIT_CORE, 0);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve failed. _exit skips the exit handlers and buffered output copied
    // from the server.
    _exit(127);
  }
  // The parent must drop the child's ends: with out[1] still open here, a dead game would never
  // show as end of file on fromGame_.
  close(in[0]);
  close(out[1]);
  pid_ = pid;
  toGame_ = in[1];
  fromGame_ = out[0];
  // Bytes left from an earlier game would otherwise be read as the answer to the first ride.
  pending_.clear();
  // True means that the fork worked, not that the game runs; a failed execve shows in ride() as a
  // failed write or end of file.
  return true;
}

void RideServer::stop() {
  if (pid_ < 0) return;
  // The end of its jobs ends the game; one that does not answer is killed.
  close(toGame_);
  close(fromGame_);
  toGame_ = fromGame_ = -1;
  int status = 0;
  // Waits up to 200 times 10 ms, about 2 seconds. If the loop reaps the game, the next waitpid
  // returns -1, not 0, and the kill is skipped.
  for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // Makes a second stop() do nothing and lets the next ride() start a new game.
  pid_ = -1;
}

// Returns the game's answer line without its newline, or an empty string on failure. Every failure
// after the start also stops the game, so that a late answer cannot be taken for the next ride's.
std::string RideServer::ride(const std::string& dir) {
  if (pid_ < 0 && !start()) return {};
  const std::string job = "ride " + std::to_string(limits_.cpuSeconds) + " " + std::to_string(limits_.wallSeconds) +
                          " " + std::to_string(limits_.memoryMb) + " " + std::to_string(limits_.fileMb) + " " + dir +
                          "\n";
  // The server ignores SIGPIPE: a game that died shows as a failed write.
  for (size_t done = 0; done < job.size();) {
    const ssize_t n = write(toGame_, job.data() + done, job.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      stop();
      return {};
    }
    done += static_cast<size_t>(n);
  }
  // A wall limit of 60 s gives the game 70 s to answer. The steady clock keeps changes of the
  // system time out of it.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(limits_.wallSeconds + kAnswerGraceSeconds);
  for (;;) {
    if (const size_t nl = pending_.find('\n'); nl != std::string::npos) {
      std::string answer = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return answer;
    }
    // Worked out anew each round, so interrupted calls and partial answers do not extend the
    // deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{fromGame_, POLLIN, 0};
    const int r = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
    if (r < 0 && errno == EINTR) continue;
    char chunk[256];
    const ssize_t n = r > 0 ? read(fromGame_, chunk, sizeof chunk) : 0;
    if (n < 0 && errno == EINTR) continue;
    // n is 0 both when time has run out and when the game closed its end. The size is tested
    // before appending, so pending_ holds at most 4096 + 256 bytes.
    if (n <= 0 || pending_.size() > 4096) {
      stop();
      return {};
    }
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

// Reasons that begin with "server: " tell of trouble on this side or with the game process; the
// others speak of the ride or the replay.
VerifyResult RideServer::verify(const std::string& replayText) {
  VerifyResult res;
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "pedalrush-ride-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so pattern is the folder's path
  // afterwards.
  if (ec || !mkdtemp(pattern.data())) {
    res.reason = "server: no temporary folder";
    return res;
  }
  const Folder folder{pattern};
  const std::string& dir = folder.path;
  { std::ofstream(dir + "/race.json", std::ios::binary) << replayText; }
  fs::create_directory(dir + "/docs", ec);
  fs::create_directory(dir + "/tmp", ec);

  // race.json was closed, and so flushed, at the end of its own block, before the game hears of
  // the folder.
  const std::string answer = ride(dir);
  if (answer.empty()) {
    res.reason = "server: the game did not answer";
    return res;
  }
  if (answer == "timeout") {
    res.reason = "the ride took longer than " + std::to_string(limits_.wallSeconds) + " s";
    return res;
  }
  if (answer.rfind("signal ", 0) == 0) {
    res.reason = "the ride was stopped (" + answer + ")";
    return res;
  }
  if (answer.rfind("exit ", 0) != 0) {
    res.reason = "server: the game refused the ride (" + answer.substr(0, 80) + ")";
    return res;
  }
  // Skips the five characters of "exit ", so "exit 2" gives 2.
  const int code = std::atoi(answer.c_str() + 5);
  if (code == 2) {
    // The game's own message about the file, first line, capped.
    std::ifstream in(dir + "/out.log");
    std::string line;
    std::getline(in, line);
    // The prefix is 11 characters long: "pedalrush: bad header" becomes "bad header".
    if (line.rfind("pedalrush: ", 0) == 0) line = line.substr(11);
    res.reason = line.substr(0, 200);
    if (res.reason.empty()) res.reason = "not a race replay";
    return res;
  }
  std::ifstream in(dir + "/report.json");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON gives a discarded value that is not an object. A missing
  // report reads as empty text and ends in the same branch.
  const nlohmann::json rep = nlohmann::json::parse(text.str(), nullptr, false);
  if (!rep.is_object() || !rep.contains("verify") || !rep["verify"].is_object()) {
    res.reason = "the ride ended without a report (exit " + std::to_string(code) + ")";
    return res;
  }
  const nlohmann::json& v = rep["verify"];
  res.ridden = v.value("ended", false);
  // Both must agree: a report that claims a match counts only with exit code 0.
  res.matches = v.value("matches", false) && code == 0;
  res.distance = v.value("distance", int64_t{0});
  res.score = v.value("score", int64_t{0});
  res.reason = v.value("reason", std::string());
  // A mismatch thus always carries a reason, even when the report gave none.
  if (!res.matches && res.reason.empty()) res.reason = "the ride differs from the claim";
  return res;
}

}  // namespace server
