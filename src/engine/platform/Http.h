#pragma once
// Requests to the outside (the online boards), in the background. The game
// thread asks; a worker thread talks to the network (libcurl on the
// desktop); the answers come back on the game thread when the frame loop
// calls pump(), so a frame never waits for the network. In the browser the
// page's fetch does the talking and pump() takes its answers (a server of
// another origin answers only if it allows the game's page).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::http {

struct Response {
  int status = 0;  // 0: no answer (offline, refused, timed out)
  std::string body;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  long timeoutSeconds = 10;
};

class Client {
 public:
  Client();
  ~Client();  // waits for the request in flight (bounded by its timeout)
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  // Queues a request; done runs on the game thread, in pump().
  void send(Request r, std::function<void(const Response&)> done);
  // Runs the answers that have come in.
  void pump();
  size_t inFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::http
