#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/beast/websocket/ssl.hpp>

#include "net/ws_socket.h"

namespace wslink {

Transport::Transport(Executor executor, asio::ssl::context* tls) : executor_(executor) {
  if (tls)
    tls_.emplace(executor, *tls);
  else
    plain_.emplace(executor);
}

void Transport::readSome(std::unique_ptr<Pending<asio::mutable_buffer>> pending) {
  const auto buffers = pending->sequence();
  auto done = [pending = std::move(pending)](beast::error_code ec, size_t n) mutable { std::move(pending->done)(ec, n); };
  if (tls_)
    tls_->async_read_some(buffers, std::move(done));
  else
    plain_->async_read_some(buffers, std::move(done));
}

// TLS writes only a sequence's first buffer at a time, so a WebSocket frame's header and its
// body would go in records of their own: as Beast's ssl_stream does, the buffers that fit in
// 16 KiB are copied into one, and a first one that does not is written alone.
constexpr size_t flatLimit = 16 * 1024;

void Transport::writeSome(std::unique_ptr<Pending<asio::const_buffer>> pending) {
  std::span<const asio::const_buffer> buffers = pending->sequence();
  if (tls_ && buffers.size() > 1 && buffers[0].size() < flatLimit) {
    size_t size = buffers[0].size(), count = 1;
    while (count < buffers.size() && size + buffers[count].size() <= flatLimit) size += buffers[count++].size();
    if (count > 1) {
      pending->flat.resize(size);
      asio::buffer_copy(asio::buffer(pending->flat), buffers.first(count));
      pending->buffers[0] = asio::buffer(pending->flat);
      pending->count = 1;
      buffers = pending->sequence();
    }
  }
  auto done = [pending = std::move(pending)](beast::error_code ec, size_t n) mutable { std::move(pending->done)(ec, n); };
  if (tls_)
    tls_->async_write_some(buffers, std::move(done));
  else
    plain_->async_write_some(buffers, std::move(done));
}

void Transport::tearDown(beast::role_type role, Completion<beast::error_code> done) {
  using websocket::async_teardown;
  if (tls_)
    async_teardown(role, *tls_, std::move(done));
  else
    async_teardown(role, *plain_, std::move(done));
}

void Socket::secure() {
  TlsSocket* stream = ws_.next_layer().tls();
  if (!stream) return handshake();
  SSL* tls = stream->native_handle();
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
  stream->set_verify_mode(asio::ssl::verify_peer);
  stream->async_handshake(asio::ssl::stream_base::client, [this, tls](beast::error_code ec) {
    if (ended_) return;
    if (ec) {
      const long verified = SSL_get_verify_result(tls);
      if (verified != X509_V_OK)
        return finish("the lobby at " + place() + " has no valid certificate: " +
                      X509_verify_cert_error_string(verified));
      return finish("no secure connection to the lobby at " + place() + ": " + ec.message());
    }
    handshake();
  });
}

}  // namespace wslink
