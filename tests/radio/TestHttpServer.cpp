/*
 * Runs a small HTTP server on the loopback address for tests, with one thread that serves one
 * connection at a time. The constructor binds, listens and starts the thread; each connection then
 * has its request head read, recorded under the mutex and passed to the handler, whose response is
 * written back before the connection closes. The waits are cut into 50 ms slices so that the stop
 * flag set by the destructor is noticed soon. RefusingPort shares the binding step but never
 * listens.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "core/Text.h"

namespace tw::test {

namespace {

// Changes ASCII letters only, independent of the locale.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Port 0 lets the system pick a free port, which getsockname then reads back into port. The socket
// is not yet listening, and the caller must close it.
int BoundLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

// send may take only part of the data, so the loop continues from what was accepted. MSG_NOSIGNAL
// turns a closed peer into a false result instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Returns the first match in any letter case; a missing header and an empty one both give an empty
// string.
std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (Lower(key) == Lower(name)) return value;
  }
  return {};
}

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
  // A proxy named in the environment must not see requests meant for this server.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  listen_fd_ = BoundLoopbackSocket(port_);
  // Listening begins before the thread does, so a client may connect as soon as the constructor
  // returns and simply waits in the queue.
  if (::listen(listen_fd_, 8) != 0) throw std::runtime_error("listen");
  thread_ = std::thread([this] { Run(); });
}

// The thread must have ended before the listening socket closes, or it could poll a closed or
// reused descriptor. A running handler has to return first.
TestHttpServer::~TestHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

std::string TestHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::u16string TestHttpServer::BaseUrl16() const { return ToU16(BaseUrl()); }

std::vector<HttpRequest> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Also true when the peer has hung up, which the following recv reports as zero or an error. A
// timeout and a failed poll both give false.
bool TestHttpServer::WaitReadable(int fd, int timeout_ms) const {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) > 0;
}

void TestHttpServer::Run() {
  while (!stop_) {
    if (!WaitReadable(listen_fd_, 50)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Serve(fd);
    ::close(fd);
  }
}

void TestHttpServer::Serve(int fd) {
  // The request head, read for at most five seconds.
  std::string head;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (head.find("\r\n\r\n") == std::string::npos) {
    // Returning here drops the connection without a reply, since Run closes the descriptor.
    if (stop_ || std::chrono::steady_clock::now() > give_up) return;
    if (!WaitReadable(fd, 50)) continue;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<size_t>(n));
  }
  HttpRequest request;
  size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  const size_t sp1 = first.find(' ');
  const size_t sp2 = first.find(' ', sp1 + 1);
  request.method = first.substr(0, sp1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4:
  // "/a".
  request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t pos = line_end + 2;
  while (true) {
    line_end = head.find("\r\n", pos);
    // A line end right at pos is the blank line that closes the head.
    if (line_end == std::string::npos || line_end == pos) break;
    const std::string line = head.substr(pos, line_end - pos);
    const size_t colon = line.find(':');
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    request.headers.emplace_back(line.substr(0, colon), value);
    pos = line_end + 2;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }

  // The request is already recorded and the lock released, so the handler, which runs on the
  // server thread, may call Requests.
  const HttpResponse response = handler_(request);
  if (response.hang) {
    // Never answer; wait until the client gives up or the server stops.
    while (!stop_) {
      if (!WaitReadable(fd, 50)) continue;
      char buf[256];
      if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                    StatusText(response.status) + "\r\nConnection: close\r\n";
  for (const auto& [key, value] : response.headers) out += key + ": " + value + "\r\n";
  // Without a length the client learns where the body ends from the shutdown below.
  if (response.sendLength)
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "\r\n";
  if (SendAll(fd, out)) SendAll(fd, response.body);
  ::shutdown(fd, SHUT_WR);
  // Let the client read to the end before the socket closes.
  const auto linger_until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Closing a socket with unread input can reset the connection and lose response data still under
  // way, so input is drained until the client closes, for two seconds at most.
  while (!stop_ && std::chrono::steady_clock::now() < linger_until) {
    if (!WaitReadable(fd, 50)) continue;
    char buf[256];
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

// Holding a bound socket that never listens keeps the port from being reused while connections to
// it are refused.
RefusingPort::RefusingPort() { fd_ = BoundLoopbackSocket(port_); }

RefusingPort::~RefusingPort() { ::close(fd_); }

}  // namespace tw::test
