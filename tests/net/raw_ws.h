// A WebSocket client written out by hand on a bare socket, for the lobby's tests that need
// what no well-behaved client does: headers of their own, a frame too big, garbage, or
// vanishing without a close.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct RawSocket {
  int fd = -1;
  explicit RawSocket(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      fd = -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;
  ~RawSocket() { vanish(); }

  // Closes with no WebSocket close, as a killed process's socket does.
  void vanish() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  bool put(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }

  // Exactly `n` bytes, or nothing once the other end closes or `limit` passes.
  std::optional<std::string> take(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t r = recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
      if (r <= 0) return std::nullopt;
      got.append(buffer, size_t(r));
    }
    return got;
  }

  // Whether the other end closes the connection within `limit`, whatever it sends first.
  bool closedWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t r = recv(fd, buffer, sizeof buffer, 0);
      if (r <= 0) return true;
    }
    return false;
  }
};

struct RawWs : RawSocket {
  std::string answer;  // the server's handshake answer
  // Connects and does the opening handshake, with any extra header lines ("Name: value\r\n").
  RawWs(int port, const std::string& extraHeaders = "") : RawSocket(port) {
    put("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
        extraHeaders + "\r\n");
    while (answer.find("\r\n\r\n") == std::string::npos) {
      const auto c = take(1);
      if (!c) break;
      answer += *c;
    }
  }
  bool upgraded() const { return answer.rfind("HTTP/1.1 101", 0) == 0; }

  // One masked frame from client to server: opcode 1 text, 2 binary.
  static std::string frame(int opcode, const std::string& payload) {
    std::string f;
    f += char(0x80 | opcode);
    const uint64_t n = payload.size();
    if (n < 126) {
      f += char(0x80 | n);
    } else if (n < 65536) {
      f += char(0x80 | 126);
      f += char(n >> 8);
      f += char(n & 0xff);
    } else {
      f += char(0x80 | 127);
      for (int i = 7; i >= 0; --i) f += char((n >> (8 * i)) & 0xff);
    }
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    f.append(mask, 4);
    for (size_t i = 0; i < n; ++i) f += char(payload[i] ^ mask[i % 4]);
    return f;
  }
  bool text(const std::string& line) { return put(frame(1, line)); }
  bool binary(const std::string& bytes) { return put(frame(2, bytes)); }

  // The next data frame's payload, skipping pings; nothing at a close or after `limit`.
  std::optional<std::string> next(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (;;) {
      const auto head = take(2, limit);
      if (!head) return std::nullopt;
      const int opcode = (*head)[0] & 0x0f;
      uint64_t n = uint8_t((*head)[1]) & 0x7f;
      if (n >= 126) {
        const auto more = take(n == 126 ? 2 : 8, limit);
        if (!more) return std::nullopt;
        n = 0;
        for (char c : *more) n = n << 8 | uint8_t(c);
      }
      const auto payload = take(size_t(n), limit);
      if (!payload || opcode == 8) return std::nullopt;
      if (opcode == 1 || opcode == 2) return payload;
    }
  }
};
