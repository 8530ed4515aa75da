#include "net/ws_link.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <optional>
#include <thread>

#include "net/ws_socket.h"

namespace wslink {

Socket::Socket(asio::io_context& io, Inbox& inbox, LobbyAddress where, asio::ssl::context* tls)
    : io_(io),
      inbox_(inbox),
      where_(std::move(where)),
      resolver_(io.get_executor()),
      deadline_(io.get_executor()),
      ws_(io.get_executor(), tls) {}

Socket::~Socket() = default;

void Socket::start() {
  deadline_.expires_after(connectTime);
  deadline_.async_wait([this](beast::error_code ec) {
    if (!ec && !open_) finish("cannot reach the lobby at " + place() + ": no answer in 10 seconds");
  });
  resolver_.async_resolve(where_.host, where_.port, [this](beast::error_code ec, Resolver::results_type found) {
    if (ended_) return;
    if (ec) return finish("cannot find the lobby's host " + where_.host + ": " + ec.message());
    connect(found);
  });
}

void Socket::connect(const Resolver::results_type& found) {
  asio::async_connect(beast::get_lowest_layer(ws_), found, [this](beast::error_code ec, const tcp::endpoint&) {
    if (ended_) return;
    if (ec) return finish("cannot reach the lobby at " + place() + ": " + ec.message());
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), ignored);
    secure();
  });
}

std::string Socket::place() const {
  return (where_.host.find(':') != std::string::npos ? "[" + where_.host + "]" : where_.host) + ":" + where_.port;
}

}  // namespace wslink

namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using wslink::Inbox;
using wslink::Outgoing;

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
      tls_.emplace(asio::ssl::context::tls_client);
      SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
      tls_->set_default_verify_paths();
    }
    connection_ = std::make_unique<wslink::Socket>(io_, inbox_, *where, tls_ ? &*tls_ : nullptr);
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
  std::optional<asio::ssl::context> tls_;
  std::unique_ptr<wslink::Socket> connection_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Link> connectLink(const std::string& url) { return std::make_unique<WsLink>(url); }
