#include "engine/platform/BackgroundWrites.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "engine/platform/Platform.h"

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

bool writeFileInBackground(const std::string& path, std::string content) {
  return writeFileAtomic(path, content);
}
void flushBackgroundWrites() {}
bool backgroundWritePending(const std::string&) {
  return false;
}

#else

namespace {

struct Write {
  std::string path, content;
};

// The worker and its queue. Made on first use and kept for the process;
// its end (at exit, or a quick exit) writes what is left first.
class Writer {
 public:
  Writer() : thread_([this] { work(); }) {}
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void add(const std::string& path, std::string content) {
    {
      std::lock_guard<std::mutex> lock(m_);
      bool merged = false;
      for (Write& w : queue_)
        if (w.path == path) {
          w.content = std::move(content);  // not begun: the newest content only
          merged = true;
          break;
        }
      if (!merged) queue_.push_back({path, std::move(content)});
    }
    wake_.notify_all();
  }

  void flush() {
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [this] { return queue_.empty() && busy_.empty(); });
  }

  bool pending(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    if (busy_ == path) return true;
    for (const Write& w : queue_)
      if (w.path == path) return true;
    return false;
  }

 private:
  void work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping with nothing left
      Write w = std::move(queue_.front());
      queue_.pop_front();
      busy_ = w.path;
      lock.unlock();
      if (!writeFileAtomic(w.path, w.content)) std::fprintf(stderr, "pedalrush: cannot write %s\n", w.path.c_str());
      lock.lock();
      busy_.clear();
      done_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable wake_, done_;
  std::deque<Write> queue_;
  std::string busy_;  // the path being written, if any
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

std::atomic<bool> gStarted{false};

Writer& writer() {
  static Writer w;
  // A quick exit runs no destructors: it still gets the writes.
  static const bool registered = std::at_quick_exit([] { writer().flush(); }) == 0;
  (void)registered;
  return w;
}

}  // namespace

bool writeFileInBackground(const std::string& path, std::string content) {
  writer().add(path, std::move(content));
  gStarted = true;
  return true;
}

void flushBackgroundWrites() {
  if (gStarted) writer().flush();
}

bool backgroundWritePending(const std::string& path) {
  return gStarted && writer().pending(path);
}

#endif

}  // namespace engine
