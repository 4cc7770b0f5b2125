#include "Verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

namespace server {
namespace {

void limit(int what, rlim_t v) {
  const rlimit r{v, v};
  setrlimit(what, &r);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void runChild(const char* dir, const char* logPath, char* const argv[], char* const envp[],
                           const VerifyLimits& l) {
  if (chdir(dir) != 0) _exit(126);
  const int devnull = open("/dev/null", O_RDWR);
  const int log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (devnull < 0 || log < 0) _exit(126);
  dup2(devnull, 0);
  dup2(log, 1);
  dup2(log, 2);
  // Nothing of the server's (its sockets, its database) goes through.
  const long maxFd = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (maxFd > 0 ? maxFd : 1024); ++fd) close(static_cast<int>(fd));
  limit(RLIMIT_CPU, static_cast<rlim_t>(l.cpuSeconds));
  if (l.memoryMb > 0) limit(RLIMIT_AS, static_cast<rlim_t>(l.memoryMb) << 20);
  limit(RLIMIT_FSIZE, static_cast<rlim_t>(l.fileMb) << 20);
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_NOFILE, 64);
  setpgid(0, 0);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

VerifyResult verifyReplay(const std::string& gameBinary, const std::string& replayText, const VerifyLimits& limits) {
  VerifyResult res;
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "pedalrush-ride-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    res.reason = "server: no temporary folder";
    return res;
  }
  const std::string dir = pattern;
  struct Cleanup {
    std::string d;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(d, ec);
    }
  } cleanup{dir};
  { std::ofstream(dir + "/race.json", std::ios::binary) << replayText; }
  fs::create_directory(dir + "/docs");
  fs::create_directory(dir + "/tmp");

  std::vector<std::string> args = {gameBinary,   "--verify-race", dir + "/race.json", "--report",  dir + "/report.json",
                                   "--data-dir", dir + "/docs",   "--temp-dir",       dir + "/tmp"};
  std::vector<std::string> env = {"HOME=" + dir, "TMPDIR=" + dir + "/tmp", "SDL_VIDEODRIVER=dummy",
                                  "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
  // A sanitised test build takes its options along.
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PEDALRUSH_ASSET_ROOT"})
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string logPath = dir + "/out.log";
  const std::string docs = dir + "/docs";
  const pid_t pid = fork();
  if (pid < 0) {
    res.reason = "server: cannot start the game";
    return res;
  }
  if (pid == 0) runChild(docs.c_str(), logPath.c_str(), argv.data(), envp.data(), limits);

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  bool timedOut = false;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (timedOut) {
    res.reason = "the ride took longer than " + std::to_string(limits.wallSeconds) + " s";
    return res;
  }
  if (WIFSIGNALED(status)) {
    res.reason = "the ride was stopped (signal " + std::to_string(WTERMSIG(status)) + ")";
    return res;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 2) {
    // The game's own message about the file, first line, capped.
    std::ifstream in(dir + "/out.log");
    std::string line;
    std::getline(in, line);
    if (line.rfind("pedalrush: ", 0) == 0) line = line.substr(11);
    res.reason = line.substr(0, 200);
    if (res.reason.empty()) res.reason = "not a race replay";
    return res;
  }
  std::ifstream in(dir + "/report.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json rep = nlohmann::json::parse(text.str(), nullptr, false);
  if (!rep.is_object() || !rep.contains("verify") || !rep["verify"].is_object()) {
    res.reason = "the ride ended without a report (exit " + std::to_string(code) + ")";
    return res;
  }
  const nlohmann::json& v = rep["verify"];
  res.ridden = v.value("ended", false);
  res.matches = v.value("matches", false) && code == 0;
  res.distance = v.value("distance", int64_t{0});
  res.score = v.value("score", int64_t{0});
  res.reason = v.value("reason", std::string());
  if (!res.matches && res.reason.empty()) res.reason = "the ride differs from the claim";
  return res;
}

}  // namespace server
