#include "tools/lobby/server.h"

#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "tools/lobby/frames.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

const char* const lobbyUsage =
    "usage: pebbleclash-lobby [--listen ADDR:PORT] [--faults DELAY_MS:JITTER_MS:STALL_PCT]\n"
    "                         [--idle-expiry SECONDS] [--unpaired-expiry SECONDS]\n"
    "                         [--trust-proxy ADDR]\n"
    "Pairs two players of Pebbleclash by room code and relays their game messages.\n"
    "  --listen ADDR:PORT      where to listen (default 127.0.0.1:7420; port 0 picks a free one;\n"
    "                          0.0.0.0:7420 or [::]:7420 for every network)\n"
    "  --faults D:J:S          hold each relayed game message D +- J ms, in order, and S % of\n"
    "                          them, with all behind them, 200 ms longer: play as if far apart\n"
    "  --idle-expiry SECONDS   close a room with no game message for so long (default 600)\n"
    "  --unpaired-expiry SECONDS\n"
    "                          close a room that waited so long for a second player (default 1800)\n"
    "  --trust-proxy ADDR      connections from ADDR are a reverse proxy's: take the player's\n"
    "                          address from the last one in X-Forwarded-For\n"
    "  -h, --help              print this and exit\n"
    "Prints \"listening on ws://ADDR:PORT\" once it accepts, one line per room event on standard\n"
    "error, and ends on SIGTERM or SIGINT.\n";

namespace {

std::chrono::milliseconds parseSeconds(const std::string& flag, const std::string& text) {
  double seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc() || end != text.data() + text.size() || !(seconds > 0) || seconds > 365.0 * 86400)
    throw LobbyUsageError{flag + " wants a number of seconds above 0, not \"" + text + "\""};
  return std::chrono::milliseconds(std::max<int64_t>(1, std::llround(seconds * 1000)));
}

}  // namespace

LobbyOptions parseLobbyArguments(const std::vector<std::string>& args) {
  LobbyOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw LobbyUsageError{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--listen") {
      const std::string& where = value();
      const size_t colon = where.rfind(':');
      if (colon == std::string::npos || colon == 0) throw LobbyUsageError{"--listen wants ADDR:PORT, not \"" + where + "\""};
      std::string address = where.substr(0, colon);
      if (address.size() > 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
      boost::system::error_code ec;
      asio::ip::make_address(address, ec);
      if (ec) throw LobbyUsageError{"--listen: \"" + address + "\" is not an IP address"};
      const std::string port = where.substr(colon + 1);
      unsigned number = 0;
      const auto [end, pec] = std::from_chars(port.data(), port.data() + port.size(), number);
      if (pec != std::errc() || end != port.data() + port.size() || port.empty() || number > 65535)
        throw LobbyUsageError{"--listen: \"" + port + "\" is not a port"};
      options.address = address;
      options.port = uint16_t(number);
    } else if (arg == "--faults") {
      const std::string& text = value();
      options.faults = parseFaults(text);
      if (!options.faults)
        throw LobbyUsageError{"--faults wants DELAY_MS:JITTER_MS:STALL_PCT with JITTER_MS <= DELAY_MS and STALL_PCT "
                              "from 0 to 100, not \"" + text + "\""};
    } else if (arg == "--idle-expiry") {
      options.idleExpiry = parseSeconds(arg, value());
    } else if (arg == "--unpaired-expiry") {
      options.unpairedExpiry = parseSeconds(arg, value());
    } else if (arg == "--trust-proxy") {
      const std::string& address = value();
      boost::system::error_code ec;
      const asio::ip::address parsed = asio::ip::make_address(address, ec);
      if (ec) throw LobbyUsageError{"--trust-proxy: \"" + address + "\" is not an IP address"};
      options.trustProxy = parsed.to_string();
    } else {
      throw LobbyUsageError{"unknown argument \"" + arg + "\""};
    }
  }
  return options;
}

namespace {

// How long a new connection may take over its HTTP request and its WebSocket handshake,
// and then over its HOST or JOIN line.
constexpr auto handshakeTime = 10s;
constexpr auto helloTime = 30s;
// How long a refused client has to read why, and to answer the close.
constexpr auto closeTime = 1s;
// A connection that sends nothing, not even the answer to a ping, for so long is gone.
constexpr auto silenceTime = 20s;
// A connection that sent nothing lately is pinged once this often, and cut at the next
// look if it still said nothing: gone after silenceTime to 1.5 silenceTime of silence.
constexpr auto alivePeriod = silenceTime / 2;
// A player whose own messages pile up unsent (it reads nothing) is cut before the pile
// grows large.
constexpr size_t maxQueuedBytes = 64 * 1024;
constexpr size_t maxHeaderBytes = 8 * 1024;

struct Lobby;
struct Room;

// Everything runs on the one thread of one io_context: its own executor type, where the
// type-erased default would be copied and dispatched through at every step of every message.
using Executor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, Executor>;
using Acceptor = asio::basic_socket_acceptor<tcp, Executor>;
using Timer = asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>, Executor>;

enum class Stage { Handshake, Fresh, Hosting, Paired, Closing };

struct Client : std::enable_shared_from_this<Client> {
  Client(Lobby& lobby, Socket socket)
      : lobby(lobby), socket(std::move(socket)), helloTimer(this->socket.get_executor()),
        aliveTimer(this->socket.get_executor()) {}

  Lobby& lobby;
  Socket socket;
  // Beast answers the upgrade. From then on the lobby reads and writes the frames itself, in
  // buffers of its own: a relayed message is read, unmasked and copied into the peer's
  // frames, and sent in the same handler, with no allocation and no Beast operation, whose
  // layers of handlers cost more than the read and the write themselves.
  std::optional<websocket::stream<Socket&>> upgrade;
  beast::flat_buffer buffer;  // the HTTP request, and whatever came after it
  std::optional<http::request_parser<http::empty_body>> request;
  Timer helloTimer;
  // Looks every alivePeriod whether anything came since its last look, where a timeout
  // re-armed at every read would cost a timer's work a message.
  Timer aliveTimer;
  bool heard = false, pinged = false;
  std::string address;
  Stage stage = Stage::Handshake;
  Room* room = nullptr;
  ClientReader reader = clientReader(maxControlBytes, maxGameMessageBytes);
  std::string in;  // read, not yet taken as frames: the first inEnd bytes
  size_t inEnd = 0;
  std::string pending, sending;  // frames to send, and those the socket is taking
  bool writing = false;
  bool flushQueued = false;
  bool cutWhenSent = false;
  RateSchedule rate;

  void start();
  void onRequest(beast::error_code ec);
  void opened();
  void read();
  void onRead(beast::error_code ec, size_t bytes);
  // Takes the frames the buffer holds; false once the connection is done with.
  bool takeInput();
  bool handle(const ClientEvent& event);
  void queue(Opcode opcode, std::string_view payload);
  void flush();
  size_t queuedBytes() const { return pending.size() + sending.size(); }
  // Sends "ERROR reason" and a close, then waits closeTime at most for the client's close.
  void refuse(const std::string& reason);
  // Ends the connection once what is queued is sent, and within closeTime whatever happens.
  void finish();
  void drop();
  // Closes the socket under whatever is pending on it.
  void cut() {
    beast::error_code ignored;
    socket.close(ignored);
  }
  void awaitHello(std::chrono::milliseconds time);
  void keepAlive();
};

struct Direction {
  explicit Direction(Executor executor) : timer(executor) {}
  FaultLine line;
  std::deque<std::pair<LobbyClock::time_point, std::string>> held;
  Timer timer;
};

struct Room {
  Room(std::string code, Executor executor) : code(std::move(code)), toGuest(executor), toHost(executor) {}
  std::string code;
  std::shared_ptr<Client> host, guest;
  LobbyClock::time_point opened{}, lastMessage{};
  Direction toGuest, toHost;
};

struct Lobby {
  Lobby(asio::io_context& io, const LobbyOptions& options, std::ostream& log)
      : io(io), options(options), log(log), acceptor(io), sweepTimer(io), acceptPause(io), random(std::random_device{}()) {}

  asio::io_context& io;
  const LobbyOptions& options;
  std::ostream& log;
  Acceptor acceptor;
  Timer sweepTimer, acceptPause;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
  WrongCodes wrongCodes;
  std::mt19937_64 random;
  // While a batch of input is handled, what it queues for each client waits for its end, so
  // that all one read brings for one player leaves in one write.
  bool batching = false;
  std::vector<std::shared_ptr<Client>> dirty;

  void accept();
  void sweep();
  void line(Client& client, std::string_view text);
  void host(Client& client);
  void join(Client& client, std::string_view code);
  void relay(Client& from, std::string_view bytes);
  void deliver(Room& room, bool toGuest);
  // The client is leaving its room, for `why`; its peer, if any, hears PEER-LEFT.
  void leave(Client& client, const std::string& why);
  void close(Room& room, const std::string& why);
  void note(const std::string& text) { log << text << '\n' << std::flush; }
  void flushDirty();
};

// Holds the lobby's sends while it lives; the outermost one sends them as it ends.
struct Batch {
  explicit Batch(Lobby& lobby) : lobby(lobby), outer(!lobby.batching) { lobby.batching = true; }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() {
    if (!outer) return;
    lobby.batching = false;
    lobby.flushDirty();
  }
  Lobby& lobby;
  bool outer;
};

void Client::start() {
  // The request must come whole within the handshake's time.
  helloTimer.expires_after(handshakeTime);
  std::weak_ptr<Client> weak = shared_from_this();
  helloTimer.async_wait([weak](beast::error_code ec) {
    if (auto self = weak.lock(); self && !ec) self->cut();
  });
  request.emplace();
  request->header_limit(maxHeaderBytes);
  request->body_limit(0);
  auto self = shared_from_this();
  http::async_read(socket, buffer, *request, [self](beast::error_code ec, size_t) { self->onRequest(ec); });
}

void Client::onRequest(beast::error_code ec) {
  if (ec || !websocket::is_upgrade(request->get())) {
    lobby.note(address + ": cut, not WebSocket");
    if (!ec) {
      // A person who opens the lobby's address in a browser learns what it is.
      auto answer = std::make_shared<http::response<http::string_body>>(http::status::upgrade_required, 11);
      answer->set(http::field::content_type, "text/plain");
      answer->set(http::field::connection, "close");
      answer->body() = "This is a Pebbleclash lobby: the game connects here.\n";
      answer->prepare_payload();
      auto self = shared_from_this();
      http::async_write(socket, *answer, [self, answer](beast::error_code, size_t) {
        beast::error_code ignored;
        self->socket.shutdown(tcp::socket::shutdown_both, ignored);
        self->cut();
      });
    } else {
      cut();
    }
    return;
  }
  if (!lobby.options.trustProxy.empty() && address == lobby.options.trustProxy) {
    // The proxy appends the address it saw to whatever the client claimed, so only the last
    // entry is its word.
    const auto forwarded = request->get()["X-Forwarded-For"];
    std::string_view last(forwarded.data(), forwarded.size());
    if (const size_t comma = last.rfind(','); comma != std::string_view::npos) last = last.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    boost::system::error_code bad;
    const auto claimed = asio::ip::make_address(std::string(last), bad);
    if (!bad) address = claimed.to_string();
  }
  helloTimer.cancel();
  upgrade.emplace(socket);
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = handshakeTime;
  timeout.idle_timeout = websocket::stream_base::none();
  timeout.keep_alive_pings = false;
  upgrade->set_option(timeout);
  auto self = shared_from_this();
  upgrade->async_accept(request->release(), [self](beast::error_code ec) {
    self->request.reset();
    // Beast's operation still holds its stream's state while this runs: let go of it after.
    asio::post(self->socket.get_executor(), [self] { self->upgrade.reset(); });
    if (ec) {
      self->lobby.note(self->address + ": cut, bad WebSocket handshake");
      return;
    }
    self->opened();
  });
}

void Client::opened() {
  stage = Stage::Fresh;
  beast::error_code ignored;
  socket.non_blocking(true, ignored);
  // A client may send its first frames right behind its request.
  in.resize(std::max<size_t>(1024, buffer.size()));
  std::memcpy(in.data(), buffer.data().data(), buffer.size());
  inEnd = buffer.size();
  buffer = beast::flat_buffer();
  awaitHello(std::chrono::duration_cast<std::chrono::milliseconds>(helloTime));
  heard = true;
  keepAlive();
  if (takeInput()) read();
}

void Client::awaitHello(std::chrono::milliseconds time) {
  helloTimer.expires_after(time);
  std::weak_ptr<Client> weak = shared_from_this();
  helloTimer.async_wait([weak](beast::error_code ec) {
    auto self = weak.lock();
    if (ec || !self || self->stage != Stage::Fresh) return;
    self->refuse("EXPIRED");
  });
}

void Client::keepAlive() {
  aliveTimer.expires_after(alivePeriod);
  std::weak_ptr<Client> weak = shared_from_this();
  aliveTimer.async_wait([weak](beast::error_code ec) {
    auto self = weak.lock();
    if (ec || !self || self->stage == Stage::Closing) return;
    if (self->heard) {
      self->heard = self->pinged = false;
    } else if (!self->pinged) {
      self->pinged = true;
      self->queue(Opcode::Ping, {});
    } else {
      self->cut();  // its read ends, and with it its part in a room
      return;
    }
    self->keepAlive();
  });
}

void Client::read() {
  auto self = shared_from_this();
  socket.async_read_some(asio::buffer(in.data() + inEnd, in.size() - inEnd),
                         [self](beast::error_code ec, size_t bytes) { self->onRead(ec, bytes); });
}

void Client::onRead(beast::error_code ec, size_t bytes) {
  if (ec) {
    // The end of the stream without a close, a reset, or a cut: a cut client has already
    // told its room.
    if (stage != Stage::Closing) lobby.leave(*this, "vanished");
    stage = Stage::Closing;
    helloTimer.cancel();
    aliveTimer.cancel();
    cut();
    return;
  }
  inEnd += bytes;
  heard = true;
  if (takeInput()) read();
}

bool Client::takeInput() {
  Batch batch(lobby);
  size_t at = 0, needed = 0;
  bool open = true;
  while (open) {
    const ClientEvent event = nextClientEvent(reader, in.data() + at, inEnd - at);
    at += event.consumed;
    if (event.kind == ClientEvent::Kind::Incomplete) {
      needed = event.needed;
      break;
    }
    open = handle(event);
  }
  if (!open || !socket.is_open()) return false;
  std::memmove(in.data(), in.data() + at, inEnd - at);
  inEnd -= at;
  // Room for the whole of a frame begun, which the reader bounds, and for more behind it.
  if (needed > in.size()) in.resize(needed);
  if (inEnd == in.size()) in.resize(in.size() + 1024);
  return true;
}

bool Client::handle(const ClientEvent& event) {
  using Kind = ClientEvent::Kind;
  if (stage == Stage::Closing) {
    // A refused client's last words go unheard; its close, or anything broken, ends it.
    if (event.kind == Kind::Close || event.kind == Kind::Broken || event.kind == Kind::TooBig) {
      finish();
      return false;
    }
    return true;
  }
  switch (event.kind) {
    case Kind::Broken:
      lobby.leave(*this, "vanished");
      stage = Stage::Closing;
      cut();
      return false;
    case Kind::TooBig:
      if (event.opcode == Opcode::Binary) {
        lobby.note(address + ": cut, game message of " + std::to_string(event.size) + " bytes");
        refuse("BAD");
        finish();
      } else {
        lobby.note(address + ": cut, message too big");
        lobby.leave(*this, "vanished");
        stage = Stage::Closing;
        cut();
      }
      return false;
    case Kind::Close:
      lobby.leave(*this, "left");
      // The answer to a close echoes its code.
      queue(Opcode::Close, event.payload.substr(0, 2));
      finish();
      return false;
    case Kind::Pong:
      return true;
    default:
      break;
  }
  if (!allowMessage(rate, LobbyClock::now())) {
    lobby.note(address + ": cut, more than " + std::to_string(maxMessagesPerSecond) + " messages a second");
    refuse("LIMIT");
    return true;
  }
  if (event.kind == Kind::Ping) {
    queue(Opcode::Pong, event.payload);
  } else if (event.kind == Kind::Text) {
    lobby.line(*this, event.payload);
  } else if (event.payload.empty()) {
    lobby.note(address + ": cut, game message of 0 bytes");
    refuse("BAD");
  } else if (stage == Stage::Paired) {
    lobby.relay(*this, event.payload);
  } else if (stage == Stage::Hosting) {
    lobby.note(address + ": cut, game message before pairing");
    refuse("BAD");
  }
  // A Fresh client whose peer just left may still have game messages on the way: they go
  // nowhere.
  return true;
}

void Client::queue(Opcode opcode, std::string_view payload) {
  if (stage == Stage::Closing || !socket.is_open()) return;
  if (queuedBytes() + payload.size() > maxQueuedBytes) {
    lobby.note(address + ": cut, reads nothing");
    drop();
    return;
  }
  appendServerFrame(pending, opcode, payload);
  if (writing || flushQueued) return;
  if (lobby.batching) {
    flushQueued = true;
    lobby.dirty.push_back(shared_from_this());
  } else {
    flush();
  }
}

void Client::flush() {
  if (writing || !socket.is_open()) return;
  if (!pending.empty()) {
    // Straight to the socket, which takes it all unless its buffer is full.
    beast::error_code ec;
    const size_t sent = socket.write_some(asio::buffer(pending), ec);
    if (ec && ec != asio::error::would_block) {
      pending.clear();
      cut();  // its read ends too, and says so
      return;
    }
    pending.erase(0, sent);
    if (!pending.empty()) {
      std::swap(pending, sending);
      writing = true;
      auto self = shared_from_this();
      asio::async_write(socket, asio::buffer(sending), [self](beast::error_code e, size_t) {
        self->writing = false;
        self->sending.clear();
        if (e) {
          self->pending.clear();
          self->cut();
          return;
        }
        self->flush();
      });
      return;
    }
  }
  if (cutWhenSent) cut();
}

void Client::refuse(const std::string& reason) {
  if (stage == Stage::Closing) return;
  auto self = shared_from_this();  // leaving the room lets go of the room's hold on it
  lobby.leave(*this, "was cut");
  queue(Opcode::Text, "ERROR " + reason);
  queue(Opcode::Close, std::string("\x03\xe8", 2));  // 1000, a normal close
  stage = Stage::Closing;
  aliveTimer.cancel();
  // A client that never answers the close, or is still pouring in what it sent before, is
  // not waited for.
  helloTimer.expires_after(closeTime);
  helloTimer.async_wait([self](beast::error_code ec) {
    if (!ec) self->cut();
  });
}

void Client::finish() {
  stage = Stage::Closing;
  aliveTimer.cancel();
  if (writing || !pending.empty()) {
    cutWhenSent = true;
    auto self = shared_from_this();
    helloTimer.expires_after(closeTime);
    helloTimer.async_wait([self](beast::error_code ec) {
      if (!ec) self->cut();
    });
  } else {
    helloTimer.cancel();
    cut();
  }
}

void Client::drop() {
  auto self = shared_from_this();
  lobby.leave(*this, "was cut");
  stage = Stage::Closing;
  helloTimer.cancel();
  aliveTimer.cancel();
  cut();
}

void Lobby::flushDirty() {
  // A flush may cut a client, and a cut queue more: one at a time, until none is left.
  while (!dirty.empty()) {
    std::shared_ptr<Client> client = std::move(dirty.back());
    dirty.pop_back();
    client->flushQueued = false;
    client->flush();
  }
}

void Lobby::accept() {
  acceptor.async_accept([this](beast::error_code ec, Socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of file descriptors, most likely: try again shortly rather than spin.
      note(std::string("accept failed: ") + ec.message());
      acceptPause.expires_after(100ms);
      acceptPause.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto peer = socket.remote_endpoint(ignored);
    auto client = std::make_shared<Client>(*this, std::move(socket));
    client->address = peer.address().to_string();
    client->start();
    accept();
  });
}

void Lobby::sweep() {
  const auto now = LobbyClock::now();
  std::vector<Room*> expired;
  for (auto& [code, room] : rooms) {
    const bool paired = room->guest != nullptr;
    if (paired ? now - room->lastMessage >= options.idleExpiry : now - room->opened >= options.unpairedExpiry)
      expired.push_back(room.get());
  }
  for (Room* room : expired) close(*room, room->guest ? "expired, idle" : "expired, nobody joined");
  forgetOldWrongCodes(wrongCodes, now);
  // Often enough that a room outlives its time by at most a quarter of it.
  const auto period = std::clamp(std::min(options.idleExpiry, options.unpairedExpiry) / 4,
                                 std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
  sweepTimer.expires_after(period);
  sweepTimer.async_wait([this](beast::error_code ec) {
    if (!ec) sweep();
  });
}

void Lobby::line(Client& client, std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    words.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  int version = -1;
  if (!words.empty()) {
    const std::string_view v = words.back();
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), version);
    if (ec != std::errc() || end != v.data() + v.size()) version = -1;
  }
  const bool hostLine = words.size() == 2 && words[0] == "HOST";
  const bool joinLine = words.size() == 3 && words[0] == "JOIN";
  if (client.stage != Stage::Fresh || (!hostLine && !joinLine) || version < 0) {
    note(client.address + ": cut, malformed line");
    client.refuse("BAD");
    return;
  }
  if (version != lobbyVersion) {
    note(client.address + ": refused, lobby version " + std::to_string(version));
    client.refuse("VERSION");
    return;
  }
  if (refused(wrongCodes, client.address, LobbyClock::now())) {
    note(client.address + ": refused, too many wrong codes");
    client.refuse("LIMIT");
    return;
  }
  if (hostLine)
    host(client);
  else
    join(client, words[1]);
}

void Lobby::host(Client& client) {
  std::string code;
  do code = drawRoomCode();
  while (rooms.count(code));
  auto room = std::make_unique<Room>(code, io.get_executor());
  room->host = client.shared_from_this();
  room->opened = room->lastMessage = LobbyClock::now();
  client.room = room.get();
  client.stage = Stage::Hosting;
  client.helloTimer.cancel();
  rooms.emplace(code, std::move(room));
  note("room " + code + ": opened by " + client.address);
  client.queue(Opcode::Text, "ROOM " + code);
}

void Lobby::join(Client& client, std::string_view code) {
  auto it = validRoomCode(code) ? rooms.find(std::string(code)) : rooms.end();
  if (it == rooms.end()) {
    noteWrongCode(wrongCodes, client.address, LobbyClock::now());
    note(client.address + ": refused, no room " + (validRoomCode(code) ? std::string(code) : "(malformed code)"));
    client.refuse("NO-ROOM");
    return;
  }
  Room& room = *it->second;
  if (room.guest) {
    note("room " + room.code + ": refused " + client.address + ", full");
    client.refuse("FULL");
    return;
  }
  room.guest = client.shared_from_this();
  room.lastMessage = LobbyClock::now();
  client.room = &room;
  client.stage = Stage::Paired;
  room.host->stage = Stage::Paired;
  client.helloTimer.cancel();
  note("room " + room.code + ": paired with " + client.address);
  room.host->queue(Opcode::Text, "PAIRED");
  client.queue(Opcode::Text, "PAIRED");
}

void Lobby::relay(Client& from, std::string_view bytes) {
  Room& room = *from.room;
  const auto now = LobbyClock::now();
  room.lastMessage = now;
  const bool toGuest = room.host.get() == &from;
  if (!options.faults) {
    std::shared_ptr<Client> to = toGuest ? room.guest : room.host;
    to->queue(Opcode::Binary, bytes);
    return;
  }
  Direction& direction = toGuest ? room.toGuest : room.toHost;
  const auto at = releaseTime(*options.faults, direction.line, now, random);
  direction.held.emplace_back(at, std::string(bytes));
  if (direction.held.size() == 1) {
    direction.timer.expires_at(at);
    direction.timer.async_wait([this, &room, toGuest](beast::error_code ec) {
      if (!ec) deliver(room, toGuest);  // else the room is gone
    });
  }
}

void Lobby::deliver(Room& room, bool toGuest) {
  Direction& direction = toGuest ? room.toGuest : room.toHost;
  const std::shared_ptr<Client> to = toGuest ? room.guest : room.host;
  const auto now = LobbyClock::now();
  std::vector<std::string> due;
  while (!direction.held.empty() && direction.held.front().first <= now) {
    due.push_back(std::move(direction.held.front().second));
    direction.held.pop_front();
  }
  if (!direction.held.empty()) {
    direction.timer.expires_at(direction.held.front().first);
    direction.timer.async_wait([this, &room, toGuest](beast::error_code ec) {
      if (!ec) deliver(room, toGuest);
    });
  }
  // A send may cut a player that reads nothing, and so end the room: nothing here touches
  // the room after the first one.
  for (const std::string& bytes : due) to->queue(Opcode::Binary, bytes);
}

void Lobby::leave(Client& client, const std::string& why) {
  Room* room = client.room;
  if (!room) return;
  client.room = nullptr;
  const bool isHost = room->host.get() == &client;
  std::shared_ptr<Client> peer = isHost ? room->guest : room->host;
  note("room " + room->code + ": " + (isHost ? "host " : "guest ") + client.address + " " + why);
  // What the leaver sent before it left still reaches the peer, and before PEER-LEFT, as a
  // byte stream delivers all before its end: held by --faults, it goes out now.
  std::deque<std::pair<LobbyClock::time_point, std::string>> held;
  if (peer) held = std::move(isHost ? room->toGuest.held : room->toHost.held);
  const std::string code = room->code;
  rooms.erase(code);  // cancels its timers
  if (peer) {
    for (const auto& message : held) peer->queue(Opcode::Binary, message.second);
    peer->room = nullptr;
    peer->stage = Stage::Fresh;
    peer->queue(Opcode::Text, "PEER-LEFT");
    // The one left behind may host or join again; it may not sit on the socket forever.
    peer->awaitHello(options.idleExpiry);
  }
}

void Lobby::close(Room& room, const std::string& why) {
  note("room " + room.code + ": " + why);
  std::shared_ptr<Client> host = room.host, guest = room.guest;
  host->room = nullptr;
  if (guest) guest->room = nullptr;
  rooms.erase(room.code);
  host->refuse("EXPIRED");
  if (guest) guest->refuse("EXPIRED");
}

}  // namespace

int runLobby(const LobbyOptions& options, const std::function<void(const std::string&)>& listening, std::ostream& log) {
  // Every player is a file descriptor: take all the system allows this process.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  // One thread, which does all: no locks in Asio's scheduler or reactor.
  asio::io_context io(BOOST_ASIO_CONCURRENCY_HINT_UNSAFE);
  Lobby lobby(io, options, log);
  boost::system::error_code ec;
  const tcp::endpoint wanted(asio::ip::make_address(options.address), options.port);
  lobby.acceptor.open(wanted.protocol(), ec);
  if (!ec) lobby.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) lobby.acceptor.bind(wanted, ec);
  if (!ec) lobby.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    log << "pebbleclash-lobby: cannot listen on " << options.address << ":" << options.port << ": " << ec.message()
        << '\n';
    return 1;
  }
  const tcp::endpoint bound = lobby.acceptor.local_endpoint();
  const std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();

  asio::signal_set signals(io, SIGTERM, SIGINT);
  signals.async_wait([&](beast::error_code e, int) {
    if (!e) io.stop();
  });
  lobby.accept();
  lobby.sweep();
  listening(host + ":" + std::to_string(bound.port()));
  io.run();
  return 0;
}
