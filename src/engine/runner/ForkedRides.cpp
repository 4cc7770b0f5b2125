#include "engine/runner/ForkedRides.h"

#ifdef __EMSCRIPTEN__

namespace engine::runner {
int serveForkedRides(const std::function<int(const std::string&)>&) {
  return 2;
}
}  // namespace engine::runner

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine::runner {
namespace {

struct Job {
  long cpuSeconds = 0, wallSeconds = 0;
  long long memoryMb = 0, fileMb = 0;
  std::string dir;
};

// "ride CPU WALL MEMORY_MB FILE_MB DIR"; the folder is the rest of the line.
bool parseJob(const std::string& line, Job& job) {
  int used = 0;
  if (std::sscanf(line.c_str(), "ride %ld %ld %lld %lld %n", &job.cpuSeconds, &job.wallSeconds, &job.memoryMb,
                  &job.fileMb, &used) != 4 ||
      used <= 0)
    return false;
  job.dir = line.substr(static_cast<size_t>(used));
  return job.cpuSeconds > 0 && job.wallSeconds > 0 && job.memoryMb >= 0 && job.fileMb > 0 && !job.dir.empty() &&
         job.dir[0] == '/' && std::filesystem::is_directory(job.dir + "/docs");
}

bool readLine(std::string& buffer, std::string& line) {
  for (;;) {
    if (const size_t nl = buffer.find('\n'); nl != std::string::npos) {
      line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      return true;
    }
    if (buffer.size() > 8192) return false;  // no job line is that long
    char chunk[1024];
    const ssize_t n = read(0, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

bool answer(const std::string& text) {
  const std::string line = text + "\n";
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(1, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void limit(int what, rlim_t v) {
  const rlimit r{v, v};
  setrlimit(what, &r);
}

// The child: everything a ride started by exec would get, then the ride.
[[noreturn]] void runChild(const Job& job, pid_t parent, const std::function<int(const std::string&)>& ride) {
  // A ride must not outlive the verifier that waits for it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(125);
  setpgid(0, 0);
  const std::string docs = job.dir + "/docs", log = job.dir + "/out.log", tmp = job.dir + "/tmp";
  if (chdir(docs.c_str()) != 0) _exit(126);
  const int devnull = open("/dev/null", O_RDWR);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (devnull < 0 || out < 0 || dup2(devnull, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
  // Nothing of the verifier's goes through: not its job pipe, not a file.
  if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
    const long maxFd = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (maxFd > 0 ? maxFd : 1024); ++fd) close(static_cast<int>(fd));
  }
  setenv("HOME", job.dir.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  limit(RLIMIT_CPU, static_cast<rlim_t>(job.cpuSeconds));
  if (job.memoryMb > 0) limit(RLIMIT_AS, static_cast<rlim_t>(job.memoryMb) << 20);
  limit(RLIMIT_FSIZE, static_cast<rlim_t>(job.fileMb) << 20);
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_NOFILE, 64);
  std::exit(ride(job.dir));
}

std::string describe(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// Waits for the child at most its wall time; kills it past that.
std::string await(pid_t pid, long wallSeconds) {
  int status = 0;
  bool exited = false;
  const long wallMs = wallSeconds * 1000;
  if (const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, static_cast<int>(wallMs));
    while (r < 0 && errno == EINTR);
    exited = r > 0;
    close(pidfd);
  } else {
    // No pidfd (an old kernel): look every few milliseconds.
    for (long waited = 0; waited < wallMs && !exited; waited += 2) {
      exited = waitpid(pid, &status, WNOHANG) == pid;
      if (!exited) usleep(2000);
    }
    if (exited) return describe(status);
  }
  if (!exited) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return exited ? describe(status) : "timeout";
}

}  // namespace

int serveForkedRides(const std::function<int(const std::string&)>& ride) {
  // A fork copies only the calling thread: with another one running, a
  // child could inherit a lock held forever. Nothing has started one yet.
  if (std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}) != 1) {
    std::fprintf(stderr, "pedalrush: --verify-jobs must start before any thread\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const pid_t self = getpid();
  std::string buffer, line;
  while (readLine(buffer, line)) {
    Job job;
    if (!parseJob(line, job)) {
      if (!answer("refused not a job line")) break;
      continue;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      if (!answer("refused cannot fork")) break;
      continue;
    }
    if (pid == 0) runChild(job, self, ride);
    if (!answer(await(pid, job.wallSeconds))) break;
  }
  return 0;
}

}  // namespace engine::runner

#endif
