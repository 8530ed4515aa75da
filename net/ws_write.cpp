#include "net/ws_socket.h"

namespace wslink {

void Socket::send(Outgoing message) {
  if (ended_ || closing_) return;
  out_.push_back(std::move(message));
  if (open_ && !writing_) write();
}

void Socket::write() {
  if (out_.empty()) {
    if (closing_ && !closeSent_) sendClose();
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

void Socket::close() {
  if (ended_ || closing_) return;
  closing_ = true;
  if (!open_) return finish("");
  if (!writing_) write();
}

void Socket::closeWithin(std::chrono::milliseconds time) {
  // Beast's own timers (the pings') would keep the thread going for seconds after the end.
  stopWhenEnded_ = true;
  close();
  if (ended_) return io_.stop();
  deadline_.expires_after(time);
  deadline_.async_wait([this](beast::error_code ec) {
    if (!ec) finish("");
  });
}

void Socket::sendClose() {
  closeSent_ = true;
  writing_ = true;
  ws_.async_close(websocket::close_code::normal, [this](beast::error_code) {
    writing_ = false;
    finish("");
  });
}

void Socket::finish(const std::string& reason) {
  if (ended_) return;
  ended_ = true;
  inbox_.push({LinkEvent::Kind::Closed, reason, {}});
  deadline_.cancel();
  resolver_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).cancel(ignored);
  beast::get_lowest_layer(ws_).close(ignored);
  if (stopWhenEnded_) io_.stop();
}

}  // namespace wslink
