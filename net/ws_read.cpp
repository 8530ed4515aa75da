#include <boost/beast/core/buffers_to_string.hpp>

#include "net/ws_socket.h"

namespace wslink {

void Socket::read() {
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

}  // namespace wslink
