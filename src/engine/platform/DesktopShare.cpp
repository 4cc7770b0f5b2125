/*
 * Copies text to the clipboard, finds or makes a videos folder, and runs a second copy of the
 * program to draw a replay into a video. start forks that child with its stderr on a pipe; poll
 * then reads progress from the pipe and collects the exit status. A positive pid_ means a child
 * not yet collected, and both poll and the destructor depend on it. In the browser build start
 * fails and poll does nothing.
 */
#include "engine/platform/DesktopShare.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace engine {

bool copyToClipboard(const std::string& text) {
  // SDL's clipboard belongs to its video subsystem, so a run without video gets false here.
  if (isBrowser() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

namespace {
// "$HOME/Videos" in user-dirs.dirs: the quotes off and $HOME put in.
std::string expandHome(std::string v, const std::string& home) {
  // Quotes must go first, or $HOME would not be at the start. With home "/h", "$HOME/Videos" in
  // quotes becomes /h/Videos.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
  return v;
}
}  // namespace

// The environment wins over user-dirs.dirs, and the Videos folder under home is the last resort.
std::string videosFolder() {
  const char* homeEnv = std::getenv("HOME");
  const std::string home = homeEnv ? homeEnv : "";
  std::string dir;
  if (const char* v = std::getenv("XDG_VIDEOS_DIR"); v && *v) dir = expandHome(v, home);
  if (dir.empty() && !home.empty()) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    // There is no break, so the last matching line wins. A missing file simply yields no lines.
    while (std::getline(in, line))
      if (line.rfind("XDG_VIDEOS_DIR=", 0) == 0) dir = expandHome(line.substr(15), home);
  }
  // The user-dirs convention: a folder set to the home folder itself means "none".
  if ((dir.empty() || dir == home || dir == home + "/") && !home.empty()) dir = home + "/Videos";
  if (dir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that could not be made, or a plain file in its place, gives an empty string.
  return std::filesystem::is_directory(dir, ec) ? dir : std::string();
}

#ifndef __EMSCRIPTEN__

BackgroundVideo::~BackgroundVideo() {
  // Waits for the child to end before removing the output, so it can't still be writing it and
  // leaves no zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    std::error_code ec;
    std::filesystem::remove(out_, ec);
  }
  if (pipe_ >= 0) ::close(pipe_);
}

bool BackgroundVideo::start(const std::string& replayPath, const std::string& outPath, int64_t fromFrame,
                            const std::string& workDir, std::string* error, const std::string& program) {
  // One video at a time; this refusal leaves *error unset.
  if (pid_ > 0) return false;
  std::error_code ec;
  const std::string self = program.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec).string() : program;
  if (ec || self.empty()) {
    if (error) *error = "cannot find the game's own program";
    return false;
  }
  std::filesystem::create_directories(workDir + "/data", ec);
  std::filesystem::create_directories(workDir + "/temp", ec);
  int fds[2];
  if (::pipe(fds) != 0) {
    if (error) *error = "no pipe";
    return false;
  }
  const std::vector<std::string> args = {self,
                                         "--headless",
                                         "--replay",
                                         replayPath,
                                         "--export-video",
                                         outPath,
                                         "--export-from",
                                         std::to_string(fromFrame),
                                         "--data-dir",
                                         workDir + "/data",
                                         "--temp-dir",
                                         workDir + "/temp"};
  // Built before the fork, because a child forked from a process with threads should not allocate
  // before exec. The pointers lead into args, which must stay unchanged until then.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    if (error) *error = "cannot start the video maker";
    return false;
  }
  // If execv fails, _exit(127) ends the child without running the game's exit handlers, and poll
  // reports a failure.
  if (pid == 0) {
    // The child: below the game in priority, its progress line to us.
    ::setpriority(PRIO_PROCESS, 0, 10);
    ::dup2(fds[1], 2);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
    }
    ::close(fds[0]);
    ::execv(self.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  pipe_ = fds[0];
  out_ = outPath;
  progress_ = 0;
  done_ = ok_ = false;
  longestMs_ = 0;
  // Both start together, so the first gap poll measures runs from here.
  started_ = lastPoll_ = std::chrono::steady_clock::now();
  return true;
}

void BackgroundVideo::poll() {
  if (pid_ <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  longestMs_ = std::max(longestMs_, std::chrono::duration<double, std::milli>(now - lastPoll_).count());
  lastPoll_ = now;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_, buf, sizeof buf)) > 0) pending_.append(buf, static_cast<size_t>(n));
  // The exporter's line: "\rpedalrush: video N/M frames (P%)".
  const auto at = pending_.rfind("video ");
  // The last match is the newest progress: "video 30/120" gives 0.25. Trimming from that match
  // keeps the buffer bounded without losing a line still arriving.
  if (at != std::string::npos) {
    long long done = 0, total = 0;
    if (std::sscanf(pending_.c_str() + at, "video %lld/%lld", &done, &total) == 2 && total > 0)
      progress_ = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    if (pending_.size() > 8192) pending_.erase(0, at);
  }
  int status = 0;
  // WNOHANG returns 0 while the child runs, so the frame doesn't wait.
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
  // Clearing pid_ keeps the destructor from signalling a reused process number and from deleting
  // the finished video.
  pid_ = -1;
  ::close(pipe_);
  pipe_ = -1;
  done_ = true;
  // A child killed by a signal has not exited normally, so it counts as failed.
  ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // The final progress line may not have been read, so success sets the full value itself.
  if (ok_) progress_ = 1;
  seconds_ = std::chrono::duration<double>(now - started_).count();
}

#else

BackgroundVideo::~BackgroundVideo() = default;
// pid_ and done_ keep their initial values, so failed() stays false here; only the return value
// tells the caller.
bool BackgroundVideo::start(const std::string&, const std::string&, int64_t, const std::string&, std::string* error,
                            const std::string&) {
  if (error) *error = "no video in the browser";
  return false;
}
void BackgroundVideo::poll() {}

#endif

}  // namespace engine
