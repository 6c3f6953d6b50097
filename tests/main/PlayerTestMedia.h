#pragma once
// Media for the player tests, made at run time: a generated WAV tone, a small HTTP server on
// 127.0.0.1 that serves it (plainly, as a .pls and an .m3u, as an ICY stream with a title),
// answers 404, or accepts and never answers; and a way to wait on the Qt event loop.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tw::test {

// 16-bit mono PCM sine tone.
std::string MakeWav(double seconds, int rate = 8000);
void WriteBytes(const std::string& path, const std::string& bytes);

// Makes sure a QApplication exists (offscreen) for the player's event handling.
void EnsureQtApp();

// Runs the event loop until cond holds or timeout_ms passes; returns cond's last value.
bool WaitUntil(const std::function<bool()>& cond, int timeout_ms);
// Runs the event loop for ms.
void Pump(int ms);

// Largest gap between ticks of a 20 ms timer while it lives: a measure of whether the
// event loop kept running.
class LoopWatch {
 public:
  LoopWatch();
  ~LoopWatch();
  int MaxGapMs() const { return max_gap_ms_; }

 private:
  struct Impl;
  Impl* impl_;
  int max_gap_ms_ = 0;
};

class TestHttpServer {
 public:
  struct Route {
    std::string content_type;
    std::string body;
    // The body as an ICY stream: metadata every 8000 bytes when the client asks for it.
    std::string icy_title;
    bool silent = false;  // accept the request and never answer
  };

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Add routes before the first request; any other path answers 404.
  void Add(const std::string& path, Route route);
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  int Requests(const std::string& path);

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> requests_;
  std::vector<int> clients_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();

}  // namespace tw::test
