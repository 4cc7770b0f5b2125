#include "engine/Http.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

namespace engine::http {

namespace {

#ifndef __EMSCRIPTEN__
// curl may call this several times for one answer, so it appends. Returning anything but size * n
// makes curl abort, and perform then drops the partial body.
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  // Answers are small JSON; a huge one is cut off and counts as failed.
  if (body->size() + size * n > 4 * 1024 * 1024) return 0;
  body->append(data, size * n);
  return size * n;
}

Response perform(const Request& r) {
  Response res;
  CURL* c = curl_easy_init();
  if (!c) return res;
  curl_slist* headers = nullptr;
  for (const auto& h : r.headers) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, r.timeoutSeconds);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &res.body);
  if (r.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps only this pointer, so r must outlive curl_easy_perform; the explicit size lets
    // the body hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
  }
  if (curl_easy_perform(c) == CURLE_OK) {
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = static_cast<int>(code);
  } else {
    res.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return res;
}
#else
Response perform(const Request&) {
  return {};
}
#endif

}  // namespace

struct Client::Impl {
  struct Job {
    Request req;
    std::function<void(const Response&)> done;
    Response res;
  };
  mutable std::mutex m;
  std::condition_variable cv;
  std::deque<Job> todo, answered;
  size_t flying = 0;
  bool stopping = false;
  std::thread worker;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stopping || !todo.empty(); });
        // Jobs still queued at shutdown are performed first, so the destructor's join waits for
        // them.
        if (todo.empty()) return;
        job = std::move(todo.front());
        todo.pop_front();
      }
      job.res = perform(job.req);
      std::lock_guard lock(m);
      answered.push_back(std::move(job));
    }
  }
};

Client::Client() : impl_(std::make_unique<Impl>()) {
#ifndef __EMSCRIPTEN__
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->worker = std::thread([this] { impl_->run(); });
#endif
}

Client::~Client() {
  {
    std::lock_guard lock(impl_->m);
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
}

void Client::send(Request r, std::function<void(const Response&)> done) {
  std::lock_guard lock(impl_->m);
  ++impl_->flying;
  Impl::Job job{std::move(r), std::move(done), {}};
#ifdef __EMSCRIPTEN__
  impl_->answered.push_back(std::move(job));  // no network here yet: offline
#else
  impl_->todo.push_back(std::move(job));
  impl_->cv.notify_one();
#endif
}

void Client::pump() {
  std::deque<Impl::Job> ready;
  {
    std::lock_guard lock(impl_->m);
    // Swapped out so the callbacks run without the lock: one that calls send or inFlight would
    // otherwise deadlock.
    ready.swap(impl_->answered);
    impl_->flying -= ready.size();
  }
  for (auto& j : ready)
    if (j.done) j.done(j.res);
}

size_t Client::inFlight() const {
  std::lock_guard lock(impl_->m);
  return impl_->flying;
}

}  // namespace engine::http
