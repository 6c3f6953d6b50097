/*
 * Generates a sine tone as WAV bytes, serves canned bodies over HTTP on loopback, and runs nested
 * Qt event loops so tests can wait. Call EnsureQtApp before Pump, WaitUntil or LoopWatch, since
 * timers and loops rely on the application object. The server runs one acceptor thread plus one
 * thread per connection; routes, request counts, client sockets and the running server's thread
 * list are shared under one mutex. Its destructor wakes blocked calls by shutting sockets down,
 * then joins the threads.
 */
#include "PlayerTestMedia.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tw::test {

namespace {

// Appends the lowest bytes first, as RIFF fields need: 8000 (0x1F40) in 4 bytes becomes 40 1F 00
// 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
    // up into a false return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const std::string& s) { return SendAll(fd, s.data(), s.size()); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string MakeWav(double seconds, int rate) {
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::string data;
  data.reserve(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    const double v = 6000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
    PutLe(data, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
  }
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36. Half a second at 8000 Hz is 8000 data bytes, so 8036 is written.
  PutLe(wav, 36 + static_cast<uint32_t>(data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, static_cast<uint32_t>(rate), 4);
  PutLe(wav, static_cast<uint32_t>(rate) * 2, 4);
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void EnsureQtApp() {
  if (QCoreApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv, so they must outlive this function.
  static int argc = 1;
  static char name[] = "main_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

bool WaitUntil(const std::function<bool()>& cond, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    // One last check, because the condition may have come true during the final Pump.
    if (clock.elapsed() >= timeout_ms) return cond();
    Pump(10);
  }
  return true;
}

void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct LoopWatch::Impl {
  QTimer timer;
  QElapsedTimer since_tick;
};

LoopWatch::LoopWatch() : impl_(new Impl) {
  impl_->since_tick.start();
  impl_->timer.setInterval(20);
  // A healthy loop gives gaps near 20 ms. A stall is recorded only by the first tick after it, so
  // the loop must run again before MaxGapMs shows it.
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    max_gap_ms_ = std::max(max_gap_ms_, static_cast<int>(impl_->since_tick.restart()));
  });
  impl_->timer.start();
}

LoopWatch::~LoopWatch() { delete impl_; }

TestHttpServer::TestHttpServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname below reads it back for Url.
  addr.sin_port = 0;
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  // Set before the shutdown that wakes accept, so AcceptLoop sees it and returns instead of
  // retrying.
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  // Once the acceptor has ended, threads_ can no longer grow and is walked below without the lock.
  acceptor_.join();
  ::close(listen_fd_);
  {
    std::lock_guard lock(mutex_);
    for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
  }
  // Joined with the mutex released, because Serve takes it on its way out.
  for (auto& t : threads_) t.join();
}

void TestHttpServer::Add(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::Requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  return requests_[path];
}

void TestHttpServer::AcceptLoop() {
  while (!stopping_) {
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    // Held until the thread is stored, so Serve cannot remove the descriptor before it is listed.
    std::lock_guard lock(mutex_);
    clients_.push_back(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  std::string path;
  if (request.rfind("GET ", 0) == 0) {
    const size_t end = request.find(' ', 4);
    // For "GET /a.wav HTTP/1.1" end is 10, giving the 6 characters "/a.wav". Another method leaves
    // the path empty.
    if (end != std::string::npos) path = request.substr(4, end - 4);
  }
  Route route;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    ++requests_[path];
    auto it = routes_.find(path);
    if (it != routes_.end()) {
      // Copied so that the slow sending happens without the lock.
      route = it->second;
      found = true;
    }
  }
  if (!found) {
    SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  } else if (route.silent) {
    // Hold the connection open without a word until the server stops.
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
  } else if (!route.icy_title.empty() &&
             Lower(request).find("icy-metadata: 1") != std::string::npos) {
    constexpr size_t kMetaInt = 8000;
    SendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: " + route.content_type +
                    "\r\nicy-name: Test Radio\r\nicy-metaint: " + std::to_string(kMetaInt) +
                    "\r\n\r\n");
    std::string meta = "StreamTitle='" + route.icy_title + "';";
    // ICY metadata is padded to 16-byte units, counted by one leading byte. Title "Song A" gives
    // 21 bytes, 11 zeros and a count of 2; the outer modulo adds nothing when the length already
    // fits.
    meta.append((16 - meta.size() % 16) % 16, '\0');
    const std::string block = std::string(1, static_cast<char>(meta.size() / 16)) + meta;
    for (size_t at = 0; at < route.body.size() && !stopping_; at += kMetaInt) {
      const std::string chunk = route.body.substr(at, kMetaInt);
      if (!SendAll(fd, chunk)) break;
      // Metadata follows full chunks only: a 20000-byte body goes out as 8000, block, 8000, block,
      // 4000.
      if (chunk.size() == kMetaInt && !SendAll(fd, block)) break;
    }
  } else {
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + route.content_type + "\r\nContent-Length: " +
                    std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n");
    SendAll(fd, route.body);
  }
  ::shutdown(fd, SHUT_WR);
  // Drains until the client closes, since closing with unread input can reset the connection and
  // lose the reply's tail.
  while (::recv(fd, buf, sizeof buf, 0) > 0) {
  }
  // Removal and close share the lock, so the destructor cannot shut down a descriptor number that
  // has been reused.
  std::lock_guard lock(mutex_);
  clients_.erase(std::remove(clients_.begin(), clients_.end(), fd), clients_.end());
  ::close(fd);
}

int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // bound but never listening, then released: connections are refused
  return ntohs(addr.sin_port);
}

}  // namespace tw::test
