#include "net/ws_link.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <deque>
#include <mutex>
#include <thread>

#include "online/lobby_protocol.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

std::optional<LobbyAddress> parseLobbyUrl(std::string_view url, std::string& error) {
  LobbyAddress where;
  std::string_view rest;
  if (url.substr(0, 5) == "ws://") {
    rest = url.substr(5);
  } else if (url.substr(0, 6) == "wss://") {
    where.secure = true;
    rest = url.substr(6);
  } else {
    error = "a lobby's address starts with ws:// or wss://";
    return std::nullopt;
  }
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) where.target = std::string(rest.substr(slash));
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "an IPv6 address needs its closing ]";
      return std::nullopt;
    }
    where.host = std::string(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        error = "expected :PORT after the ]";
        return std::nullopt;
      }
      port = after.substr(1);
      if (port.empty()) {
        error = "no port after the colon";
        return std::nullopt;
      }
    }
  } else {
    const size_t colon = authority.find(':');
    where.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) {
        error = "no port after the colon";
        return std::nullopt;
      }
    }
  }
  if (where.host.empty()) {
    error = "no host";
    return std::nullopt;
  }
  for (char c : where.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_')) {
      error = "the host has a character no host name has";
      return std::nullopt;
    }
  if (!port.empty()) {
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (ec != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535) {
      error = "\"" + std::string(port) + "\" is not a port";
      return std::nullopt;
    }
    where.port = std::to_string(number);
  } else {
    where.port = where.secure ? "443" : "80";
  }
  for (char c : where.target)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = "the path has a space or a control character";
      return std::nullopt;
    }
  return where;
}

namespace {

// How long connecting may take, from the name look-up to the WebSocket's handshake; and how
// long a lobby may stay silent, not even answering a ping, before the link counts as lost.
constexpr auto connectTime = 10s;
constexpr auto silenceTime = 20s;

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

// What the I/O thread runs, for either kind of stream.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual void start() = 0;
  virtual void send(Outgoing message) = 0;
  virtual void close() = 0;
  // Closes, and ends anyway after `time`, dropping what is still unsent.
  virtual void closeWithin(std::chrono::milliseconds time) = 0;
};

template <class Next>
class Socket final : public Connection {
 public:
  template <class... Args>
  Socket(asio::io_context& io, Inbox& inbox, LobbyAddress where, Args&&... next)
      : io_(io), inbox_(inbox), where_(std::move(where)), resolver_(io), deadline_(io), ws_(std::forward<Args>(next)...) {}

  void start() override {
    deadline_.expires_after(connectTime);
    deadline_.async_wait([this](beast::error_code ec) {
      if (!ec && !open_) finish("cannot reach the lobby at " + place() + ": no answer in 10 seconds");
    });
    resolver_.async_resolve(where_.host, where_.port, [this](beast::error_code ec, tcp::resolver::results_type found) {
      if (ended_) return;
      if (ec) return finish("cannot find the lobby's host " + where_.host + ": " + ec.message());
      beast::get_lowest_layer(ws_).async_connect(found, [this](beast::error_code e, const tcp::endpoint&) {
        if (ended_) return;
        if (e) return finish("cannot reach the lobby at " + place() + ": " + e.message());
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        secure();
      });
    });
  }

  void send(Outgoing message) override {
    if (ended_ || closing_) return;
    out_.push_back(std::move(message));
    if (open_ && !writing_) write();
  }

  void close() override {
    if (ended_ || closing_) return;
    closing_ = true;
    if (!open_) return finish("");
    if (!writing_) write();
  }

  void closeWithin(std::chrono::milliseconds time) override {
    // Beast's own timers (the pings') would keep the thread going for seconds after the end.
    stopWhenEnded_ = true;
    close();
    if (ended_) return io_.stop();
    deadline_.expires_after(time);
    deadline_.async_wait([this](beast::error_code ec) {
      if (!ec) finish("");
    });
  }

 private:
  std::string place() const {
    return (where_.host.find(':') != std::string::npos ? "[" + where_.host + "]" : where_.host) + ":" + where_.port;
  }

  void secure();

  void handshake() {
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = connectTime;
    timeout.idle_timeout = silenceTime;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(maxControlBytes);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "pebbleclash"); }));
    const bool usualPort = where_.port == (where_.secure ? "443" : "80");
    const std::string host = usualPort ? (where_.host.find(':') != std::string::npos ? "[" + where_.host + "]" : where_.host)
                                       : place();
    ws_.async_handshake(host, where_.target, [this](beast::error_code ec) {
      if (ended_) return;
      // An HTTP server's answer, or anything that is not HTTP at all.
      if (ec == websocket::error::upgrade_declined ||
          ec.category() == beast::http::make_error_code(beast::http::error::bad_version).category())
        return finish("the server at " + place() + " is not a Pebbleclash lobby");
      if (ec) return finish("no WebSocket to the lobby at " + place() + ": " + ec.message());
      deadline_.cancel();
      open_ = true;
      inbox_.push({LinkEvent::Kind::Opened, {}, {}});
      read();
      if (!out_.empty() || closing_) write();
    });
  }

  void read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
      if (ended_) return;
      if (ec) {
        if (closing_ || ec == websocket::error::closed) return finish("");
        return finish("lost the connection to the lobby: " + ec.message());
      }
      LinkEvent event;
      if (ws_.got_text()) {
        event.kind = LinkEvent::Kind::Text;
        event.text = beast::buffers_to_string(buffer_.data());
      } else {
        event.kind = LinkEvent::Kind::Binary;
        const auto data = buffer_.data();
        const auto* bytes = static_cast<const uint8_t*>(data.data());
        event.bytes.assign(bytes, bytes + data.size());
      }
      buffer_.consume(buffer_.size());
      inbox_.push(std::move(event));
      read();
    });
  }

  void write() {
    if (out_.empty()) {
      if (closing_ && !closeSent_) {
        closeSent_ = true;
        writing_ = true;
        ws_.async_close(websocket::close_code::normal, [this](beast::error_code) {
          writing_ = false;
          finish("");
        });
      }
      return;
    }
    writing_ = true;
    ws_.binary(out_.front().binary);
    ws_.async_write(asio::buffer(out_.front().bytes), [this](beast::error_code ec, size_t) {
      writing_ = false;
      if (ended_) return;
      if (ec) return finish("lost the connection to the lobby: " + ec.message());
      out_.pop_front();
      write();
    });
  }

  void finish(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    inbox_.push({LinkEvent::Kind::Closed, reason, {}});
    deadline_.cancel();
    resolver_.cancel();
    beast::get_lowest_layer(ws_).cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (stopWhenEnded_) io_.stop();
  }

  asio::io_context& io_;
  Inbox& inbox_;
  LobbyAddress where_;
  tcp::resolver resolver_;
  asio::steady_timer deadline_;
  websocket::stream<Next> ws_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> out_;
  bool open_ = false, writing_ = false, closing_ = false, closeSent_ = false, ended_ = false;
  bool stopWhenEnded_ = false;
};

template <>
void Socket<beast::tcp_stream>::secure() {
  handshake();
}

template <>
void Socket<beast::ssl_stream<beast::tcp_stream>>::secure() {
  SSL* tls = ws_.next_layer().native_handle();
  boost::system::error_code notAnAddress;
  asio::ip::make_address(where_.host, notAnAddress);
  // The server is told the name it is reached by (SNI), and its certificate must name it:
  // OpenSSL checks the name, or the address where one was given, with the chain.
  if (notAnAddress) {
    SSL_set_tlsext_host_name(tls, where_.host.c_str());
    SSL_set1_host(tls, where_.host.c_str());
  } else {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), where_.host.c_str());
  }
  ws_.next_layer().set_verify_mode(ssl::verify_peer);
  beast::get_lowest_layer(ws_).expires_after(connectTime);
  ws_.next_layer().async_handshake(ssl::stream_base::client, [this, tls](beast::error_code ec) {
    if (ended_) return;
    if (ec) {
      const long verified = SSL_get_verify_result(tls);
      if (verified != X509_V_OK)
        return finish("the lobby at " + place() + " has no valid certificate: " +
                      X509_verify_cert_error_string(verified));
      return finish("no secure connection to the lobby at " + place() + ": " + ec.message());
    }
    beast::get_lowest_layer(ws_).expires_never();
    handshake();
  });
}

class WsLink final : public Link {
 public:
  explicit WsLink(const std::string& url) {
    std::string error;
    const std::optional<LobbyAddress> where = parseLobbyUrl(url, error);
    if (!where) {
      inbox_.push({LinkEvent::Kind::Closed, "bad lobby address \"" + url + "\": " + error, {}});
      return;
    }
    if (where->secure) {
      tls_.emplace(ssl::context::tls_client);
      SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
      tls_->set_default_verify_paths();
      connection_ = std::make_unique<Socket<beast::ssl_stream<beast::tcp_stream>>>(io_, inbox_, *where, io_, *tls_);
    } else {
      connection_ = std::make_unique<Socket<beast::tcp_stream>>(io_, inbox_, *where, io_);
    }
    asio::post(io_, [this] { connection_->start(); });
    thread_ = std::thread([this] { io_.run(); });
  }

  ~WsLink() override {
    if (!connection_) return;
    // What was sent before the end still goes out, within a second.
    asio::post(io_, [this] { connection_->closeWithin(1s); });
    work_.reset();
    thread_.join();
  }

  void sendText(std::string_view line) override { post({false, std::string(line)}); }
  void sendBinary(std::span<const uint8_t> message) override {
    post({true, std::string(reinterpret_cast<const char*>(message.data()), message.size())});
  }

  std::vector<LinkEvent> poll() override {
    std::lock_guard lock(inbox_.mutex);
    return std::exchange(inbox_.events, {});
  }

  void close() override {
    if (connection_) asio::post(io_, [this] { connection_->close(); });
  }

 private:
  void post(Outgoing message) {
    if (connection_) asio::post(io_, [this, message = std::move(message)]() mutable { connection_->send(std::move(message)); });
  }

  asio::io_context io_{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{asio::make_work_guard(io_)};
  Inbox inbox_;
  std::optional<ssl::context> tls_;
  std::unique_ptr<Connection> connection_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Link> connectLink(const std::string& url) { return std::make_unique<WsLink>(url); }
