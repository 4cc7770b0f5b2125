#include "engine/platform/Http.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>
#else
#include <emscripten.h>
#endif

namespace engine::http {

namespace {

#ifndef __EMSCRIPTEN__
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  // Answers are small JSON; a huge one is cut off and counts as failed.
  if (body->size() + size * n > 4 * 1024 * 1024) return 0;
  body->append(data, size * n);
  return size * n;
}

// libcurl on demand, on the worker's first request: linked in, it and its
// TLS, Kerberos and LDAP libraries (some thirty) were loaded, relocated and
// torn down by every start of the game, most of which never ask anything.
struct Curl {
  CURLcode (*globalInit)(long);
  CURL* (*init)();
  CURLcode (*setopt)(CURL*, CURLoption, ...);
  CURLcode (*perform)(CURL*);
  CURLcode (*getinfo)(CURL*, CURLINFO, ...);
  void (*cleanup)(CURL*);
  curl_slist* (*append)(curl_slist*, const char*);
  void (*freeAll)(curl_slist*);
};

// Null when the library is not there: every request is then unanswered.
const Curl* curl() {
  static const Curl* loaded = []() -> const Curl* {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static Curl c;
    bool all = true;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      all = all && fn;
    };
    find(c.globalInit, "curl_global_init");
    find(c.init, "curl_easy_init");
    find(c.setopt, "curl_easy_setopt");
    find(c.perform, "curl_easy_perform");
    find(c.getinfo, "curl_easy_getinfo");
    find(c.cleanup, "curl_easy_cleanup");
    find(c.append, "curl_slist_append");
    find(c.freeAll, "curl_slist_free_all");
    if (!all || c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;
  }();
  return loaded;
}

Response perform(const Request& r) {
  Response res;
  const Curl* api = curl();
  if (!api) return res;
  CURL* c = api->init();
  if (!c) return res;
  curl_slist* headers = nullptr;
  for (const auto& h : r.headers) headers = api->append(headers, h.c_str());
  api->setopt(c, CURLOPT_URL, r.url.c_str());
  api->setopt(c, CURLOPT_HTTPHEADER, headers);
  api->setopt(c, CURLOPT_TIMEOUT, r.timeoutSeconds);
  api->setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
  api->setopt(c, CURLOPT_NOSIGNAL, 1L);
  api->setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api->setopt(c, CURLOPT_WRITEFUNCTION, collect);
  api->setopt(c, CURLOPT_WRITEDATA, &res.body);
  if (r.method == "POST") {
    api->setopt(c, CURLOPT_POST, 1L);
    api->setopt(c, CURLOPT_POSTFIELDS, r.body.data());
    api->setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
  }
  if (api->perform(c) == CURLE_OK) {
    long code = 0;
    api->getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = static_cast<int>(code);
  } else {
    res.body.clear();
  }
  api->freeAll(headers);
  api->cleanup(c);
  return res;
}
#else
// The page's fetch, polled from the frame loop: the promise's answer waits
// in Module.pedalrushFetch under the request's number until it is taken.
// The preprocessor spaces out "=>" and "===", so plain functions and "=="
// only. Headers come as lines "Name: value". The body of an answer is cut
// at 4 MiB, as natively, and counts as failed then.
// clang-format off
EM_JS(int, pedalrush_fetch_start, (const char* method, const char* url, const char* headers, const char* body,
                                   int bodyLength, int timeoutMs), {
  var F = Module.pedalrushFetch || (Module.pedalrushFetch = {next : 1, done : {}});
  var id = F.next++;
  var init = {method : UTF8ToString(method), headers : {}, mode : "cors", credentials : "omit"};
  UTF8ToString(headers).split("\n").forEach(function(line) {
    var at = line.indexOf(":");
    if (at > 0) init.headers[line.slice(0, at).trim()] = line.slice(at + 1).trim();
  });
  if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
  function answer(status, bytes) {
    if (F.done[id] == undefined) F.done[id] = {status : status, body : bytes};
  }
  if (typeof AbortController != "undefined") {
    var abort = new AbortController();
    init.signal = abort.signal;
    setTimeout(function() { abort.abort(); answer(0, new Uint8Array(0)); }, timeoutMs);
  }
  try {
    fetch(UTF8ToString(url), init).then(function(r) {
      return r.arrayBuffer().then(function(b) {
        if (b.byteLength > 4 * 1024 * 1024) answer(0, new Uint8Array(0));
        else answer(r.status, new Uint8Array(b));
      });
    }).catch(function() { answer(0, new Uint8Array(0)); });
  } catch (e) {
    answer(0, new Uint8Array(0));
  }
  return id;
});

// -1 while the request is on its way; then the body's length in bytes.
EM_JS(int, pedalrush_fetch_length, (int id), {
  var d = Module.pedalrushFetch && Module.pedalrushFetch.done[id];
  return d ? d.body.length : -1;
});

// The answer's status; its body into out (the length above). Forgets it.
EM_JS(int, pedalrush_fetch_take, (int id, char* out), {
  var d = Module.pedalrushFetch.done[id];
  HEAPU8.set(d.body, out);
  delete Module.pedalrushFetch.done[id];
  return d.status;
});
// clang-format on

// No worker thread here: the page's fetch does the talking.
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
  // The browser's requests on their way, by the page's number for each.
  std::deque<std::pair<int, Job>> fetching;
  size_t flying = 0;
  bool stopping = false;
  std::thread worker;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stopping || !todo.empty(); });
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

Client::Client() : impl_(std::make_unique<Impl>()) {}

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
  std::string headers;
  for (const auto& h : job.req.headers) headers += h + "\n";
  const long ms = std::clamp<long>(job.req.timeoutSeconds, 1, 600) * 1000;
  const int id =
      pedalrush_fetch_start(job.req.method.c_str(), job.req.url.c_str(), headers.c_str(), job.req.body.data(),
                            static_cast<int>(job.req.body.size()), static_cast<int>(ms));
  impl_->fetching.emplace_back(id, std::move(job));
#else
  impl_->todo.push_back(std::move(job));
  // The worker starts with the first request: a run that asks nothing has none.
  if (!impl_->worker.joinable()) impl_->worker = std::thread([this] { impl_->run(); });
  impl_->cv.notify_one();
#endif
}

void Client::pump() {
  std::deque<Impl::Job> ready;
  {
    std::lock_guard lock(impl_->m);
#ifdef __EMSCRIPTEN__
    // The page's answers that have come in, in the order they were asked.
    for (auto it = impl_->fetching.begin(); it != impl_->fetching.end();) {
      const int length = pedalrush_fetch_length(it->first);
      if (length < 0) {
        ++it;
        continue;
      }
      Impl::Job job = std::move(it->second);
      job.res.body.resize(static_cast<size_t>(length));
      job.res.status = pedalrush_fetch_take(it->first, job.res.body.data());
      if (job.res.status == 0) job.res.body.clear();
      impl_->answered.push_back(std::move(job));
      it = impl_->fetching.erase(it);
    }
#endif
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
