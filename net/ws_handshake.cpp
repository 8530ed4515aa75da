#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>

#include "net/ws_socket.h"
#include "online/lobby_protocol.h"

namespace wslink {

void Socket::handshake() {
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

}  // namespace wslink
