// The desktop link's connection to a lobby on the I/O thread: the WebSocket over plain TCP
// for ws:// or over TLS for wss://. Private to net/: ws_link.cpp drives it, and the ws_*.cpp
// files define its members.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/ws_link.h"

namespace wslink {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Everything runs on one io_context's executor, named as it is: the polymorphic executor and
// Beast's tcp_stream (a timer wrapped around every operation) would be instantiated into
// every operation below, for nothing, since one deadline covers connecting and the WebSocket
// keeps its own idle timer.
using Executor = asio::io_context::executor_type;
using TcpSocket = asio::basic_stream_socket<tcp, Executor>;
using TlsSocket = asio::ssl::stream<TcpSocket>;
using Resolver = asio::ip::basic_resolver<tcp, Executor>;
using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>, Executor>;

// How long connecting may take, from the name look-up to the WebSocket's handshake; and how
// long a lobby may stay silent, not even answering a ping, before the link counts as lost.
inline constexpr std::chrono::seconds connectTime{10};
inline constexpr std::chrono::seconds silenceTime{20};

// A read's or a write's completion, of one type whatever operation waits for it.
template <class... Args>
class Completion {
 public:
  Completion() = default;
  template <class Handler>
  explicit Completion(Handler&& handler)
      : call_(std::make_unique<Of<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

  void operator()(Args... args) {
    // As asio does with its own operations, the handler leaves its storage before it is
    // called, so that the next operation it starts may take the memory again.
    Base* call = call_.release();
    call->call(std::unique_ptr<Base>(call), args...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void call(std::unique_ptr<Base> self, Args... args) = 0;
  };
  template <class Handler>
  struct Of final : Base {
    template <class H>
    explicit Of(H&& h) : handler(std::forward<H>(h)) {}
    void call(std::unique_ptr<Base> self, Args... args) override {
      Handler moved(std::move(handler));
      self.reset();
      std::move(moved)(args...);
    }
    Handler handler;
  };
  std::unique_ptr<Base> call_;
};

// Asio's socket gathers at most this many buffers in one write, and TLS takes the first.
inline constexpr size_t maxBuffers = 64;

template <class Buffer>
struct Pending {
  std::array<Buffer, maxBuffers> buffers;
  size_t count = 0;
  std::string flat;  // a TLS write's buffers in one, so that they go in one record
  Completion<beast::error_code, size_t> done;
  std::span<const Buffer> sequence() const { return {buffers.data(), count}; }
};

// The stream under the WebSocket: the TCP socket, or TLS over it, whose reads and writes it
// passes on as they are, but each with one handler type and one buffer sequence type, behind
// one stream type. Beast instantiates the whole of an operation for each stream and handler
// it is given, and nests each operation's handlers in the next one's: without this, every
// WebSocket operation was compiled twice, once a stream kind, each time with the socket's
// and TLS's own operations anew for each of its handlers, which made the client's one file
// by far the slowest of the game to compile. The socket's and TLS's operations are compiled
// once, in ws_transport.cpp.
class Transport {
 public:
  using executor_type = Executor;
  using next_layer_type = TcpSocket;

  // ws:// with no context, wss:// with one, which must outlive the transport.
  Transport(Executor executor, asio::ssl::context* tls);

  executor_type get_executor() { return executor_; }
  // The TCP socket, with or without TLS over it: what Beast's get_lowest_layer reaches, to
  // connect and to close.
  TcpSocket& next_layer() { return tls_ ? tls_->next_layer() : *plain_; }
  const TcpSocket& next_layer() const { return tls_ ? tls_->next_layer() : *plain_; }
  TlsSocket* tls() { return tls_ ? &*tls_ : nullptr; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    readSome(gather<asio::mutable_buffer>(buffers, std::forward<Handler>(handler)));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    writeSome(gather<asio::const_buffer>(buffers, std::forward<Handler>(handler)));
  }

  // The WebSocket's end: TLS's close_notify where there is TLS, then the TCP shutdown, as
  // Beast's own teardown does for each.
  void tearDown(beast::role_type role, Completion<beast::error_code> done);

 private:
  template <class Buffer, class Buffers, class Handler>
  static std::unique_ptr<Pending<Buffer>> gather(const Buffers& buffers, Handler&& handler) {
    auto pending = std::make_unique<Pending<Buffer>>();
    for (auto it = asio::buffer_sequence_begin(buffers);
         it != asio::buffer_sequence_end(buffers) && pending->count < maxBuffers; ++it)
      pending->buffers[pending->count++] = Buffer(*it);
    pending->done = Completion<beast::error_code, size_t>(std::forward<Handler>(handler));
    return pending;
  }
  void readSome(std::unique_ptr<Pending<asio::mutable_buffer>> pending);
  void writeSome(std::unique_ptr<Pending<asio::const_buffer>> pending);

  Executor executor_;
  std::optional<TcpSocket> plain_;
  std::optional<TlsSocket> tls_;
};

// Found by the WebSocket's close, as Beast's own are for its sockets.
template <class Handler>
void async_teardown(beast::role_type role, Transport& transport, Handler&& handler) {
  transport.tearDown(role, Completion<beast::error_code>(std::forward<Handler>(handler)));
}

struct Inbox {
  std::mutex mutex;
  std::vector<LinkEvent> events;
  void push(LinkEvent event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
};

struct Outgoing {
  bool binary = false;
  std::string bytes;
};

// What the I/O thread runs. Its members are defined in files of their own, the socket's and
// TLS's with the transport, the WebSocket's handshake, its reads, and its writes and end, so
// that they compile side by side.
class Socket {
 public:
  // ws:// with no context, wss:// with one, which must outlive the socket.
  Socket(asio::io_context& io, Inbox& inbox, LobbyAddress where, asio::ssl::context* tls);
  ~Socket();

  // ws_link.cpp
  void start();
  // ws_write.cpp, with the end
  void send(Outgoing message);
  void close();
  // Closes, and ends anyway after `time`, dropping what is still unsent.
  void closeWithin(std::chrono::milliseconds time);

 private:
  // ws_link.cpp
  std::string place() const;
  void connect(const Resolver::results_type& found);
  // ws_transport.cpp: TLS's handshake, for wss://
  void secure();
  // ws_handshake.cpp: the WebSocket's
  void handshake();
  // ws_read.cpp
  void read();
  // ws_write.cpp
  void write();
  void sendClose();
  void finish(const std::string& reason);

  asio::io_context& io_;
  Inbox& inbox_;
  LobbyAddress where_;
  Resolver resolver_;
  Timer deadline_;
  websocket::stream<Transport> ws_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> out_;
  bool open_ = false, writing_ = false, closing_ = false, closeSent_ = false, ended_ = false;
  bool stopWhenEnded_ = false;
};

}  // namespace wslink
