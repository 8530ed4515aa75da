// The desktop's Link: its addresses, its failures with a clear reason, what it sends at its
// end, and wss:// refusing certificates that are not valid for the host.
#include "net/ws_link.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/net/peers.h"
#include "tests/support/lobby_process.h"

using namespace std::chrono_literals;

namespace {

std::filesystem::path scratch() {
  const auto dir = std::filesystem::temp_directory_path() / ("pebbleclash-link-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// A port nothing listens on, just now.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

// openssl s_server, answering HTTP on TLS with its -www page.
struct ServerProcess : ChildProcess {
  // The port from its "ACCEPT 127.0.0.1:PORT", which may follow a line about its parameters.
  std::string port() {
    for (std::string line = firstLine; !line.empty(); line = readLine(10s))
      if (line.rfind("ACCEPT 127.0.0.1:", 0) == 0) return line.substr(17);
    return "";
  }
};

// A TLS front to a plain lobby on 127.0.0.1, as a reverse proxy makes one: each connection's
// TLS ends here and its bytes go on to the lobby, both ways, until either side ends. A
// client's close_notify is passed on as the end of what it sends, and the lobby's end as
// close_notify.
class TlsFront {
 public:
  TlsFront(const std::filesystem::path& cert, const std::filesystem::path& key, int lobbyPort)
      : lobbyPort_(lobbyPort), tls_(SSL_CTX_new(TLS_server_method())) {
    EXPECT_EQ(SSL_CTX_use_certificate_chain_file(tls_, cert.c_str()), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey_file(tls_, key.c_str(), SSL_FILETYPE_PEM), 1);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t n = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    accepter_ = std::thread([this] {
      for (;;) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) {
          if (stop_) return;
          continue;
        }
        const int client = accept(listener_, nullptr, nullptr);
        if (client >= 0) relays_.emplace_back([this, client] { relay(client); });
      }
    });
  }
  ~TlsFront() {
    stop_ = true;
    accepter_.join();
    for (std::thread& t : relays_) t.join();
    close(listener_);
    SSL_CTX_free(tls_);
  }

  int port = 0;

 private:
  static sockaddr_in loopback(int p) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(p));
    return a;
  }

  void relay(int client) {
    SSL* tls = SSL_new(tls_);
    SSL_set_fd(tls, client);
    const int lobby = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(lobbyPort_);
    if (SSL_accept(tls) == 1 && connect(lobby, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      char bytes[4096];
      bool clientDone = false;
      while (!stop_) {
        pollfd p[2] = {{client, static_cast<short>(clientDone ? 0 : POLLIN), 0}, {lobby, POLLIN, 0}};
        if (SSL_pending(tls) == 0 && poll(p, 2, 20) <= 0) continue;
        if (!clientDone && (SSL_pending(tls) > 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR)))) {
          const int n = SSL_read(tls, bytes, sizeof bytes);
          if (n > 0) {
            if (send(lobby, bytes, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
          } else {
            clientDone = true;
            shutdown(lobby, SHUT_WR);
          }
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
          const ssize_t n = recv(lobby, bytes, sizeof bytes, 0);
          if (n <= 0) {
            SSL_shutdown(tls);
            break;
          }
          if (SSL_write(tls, bytes, static_cast<int>(n)) != n) break;
        }
      }
    }
    SSL_free(tls);
    close(client);
    close(lobby);
  }

  int lobbyPort_;
  SSL_CTX* tls_;
  int listener_ = -1;
  std::atomic<bool> stop_ = false;
  std::thread accepter_;
  std::vector<std::thread> relays_;
};

// A certificate authority of the test's own and a server certificate it signed for
// "localhost", in `dir`: ca.pem, leaf.pem and leaf.key.
void makeCertificates(const std::filesystem::path& dir) {
  const std::string make =
      "cd " + dir.string() +
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem"
      " -days 2 -subj /CN=Pebbleclash-test-CA 2>/dev/null"
      " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout leaf.key -out leaf.csr"
      " -subj /CN=localhost 2>/dev/null"
      " && printf 'subjectAltName=DNS:localhost\\n' > leaf.ext"
      " && openssl x509 -req -in leaf.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out leaf.pem -days 2"
      " -extfile leaf.ext 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
}

}  // namespace

TEST(Link, ReadsLobbyAddresses) {
  struct Case {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
  };
  for (const Case& c : {Case{"ws://127.0.0.1:7420", false, "127.0.0.1", "7420", "/"},
                        Case{"wss://lobby.example.org/pebbleclash", true, "lobby.example.org", "443", "/pebbleclash"},
                        Case{"ws://example.org", false, "example.org", "80", "/"},
                        Case{"ws://[::1]:7420/x?y=1", false, "::1", "7420", "/x?y=1"}}) {
    std::string error;
    const auto where = parseLobbyUrl(c.url, error);
    ASSERT_TRUE(where) << c.url << ": " << error;
    EXPECT_EQ(where->secure, c.secure) << c.url;
    EXPECT_EQ(where->host, c.host) << c.url;
    EXPECT_EQ(where->port, c.port) << c.url;
    EXPECT_EQ(where->target, c.target) << c.url;
  }
  for (const char* bad : {"", "http://example.org", "ws://", "ws://:7420", "ws://host:", "ws://host:0",
                          "ws://host:65536", "ws://host:12ab", "ws://[::1", "ws://[::1]x", "ws://ho st:1",
                          "ws://host/a b", "WS://host"}) {
    std::string error;
    EXPECT_FALSE(parseLobbyUrl(bad, error)) << bad;
    Peer peer(bad);
    const LinkEvent e = peer.next();
    EXPECT_EQ(e.kind, LinkEvent::Kind::Closed) << bad;
    EXPECT_EQ(e.text.rfind("bad lobby address", 0), 0u) << e.text;
  }
}

TEST(Link, SaysWhenTheLobbyCannotBeReached) {
  Peer peer("ws://127.0.0.1:" + std::to_string(freePort()));
  peer.link->sendText("HOST 1");  // queued, and dropped with the link
  const LinkEvent e = peer.next();
  EXPECT_EQ(e.kind, LinkEvent::Kind::Closed);
  EXPECT_EQ(e.text.rfind("cannot reach the lobby at 127.0.0.1:", 0), 0u) << e.text;
  EXPECT_TRUE(peer.link->poll().empty());
}

TEST(Link, SendsWhatWasQueuedBeforeAndAtItsEnd) {
  LobbyProcess lobby(PEBBLECLASH_LOBBY, {}, scratch() / "lobby.err");
  Pair pair(lobby.url);
  pair.guestsLastWordsArrive();
  // Nothing comes after the Closed.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(pair.host.link->poll().empty());
}

TEST(Link, RefusesASelfSignedCertificateAndNamesAServerThatIsNoLobby) {
  const auto dir = scratch();
  ASSERT_EQ(std::system(("cd " + dir.string() +
                         " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                         " -keyout self.key -out self.pem -days 2 -subj /CN=localhost"
                         " -addext subjectAltName=DNS:localhost 2>/dev/null")
                            .c_str()),
            0);
  ServerProcess server;
  server.start({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", (dir / "self.pem").string(), "-key",
                (dir / "self.key").string(), "-www"},
               dir / "server.err");
  const std::string port = server.port();
  ASSERT_NE(port, "");
  {
    Peer plain("ws://127.0.0.1:" + port);
    const LinkEvent e = plain.next();
    EXPECT_EQ(e.text, "the server at 127.0.0.1:" + port + " is not a Pebbleclash lobby");
  }
  // The same server's certificate is its own (self-signed): refused.
  Peer secure("wss://localhost:" + port);
  const LinkEvent e = secure.next();
  EXPECT_EQ(e.kind, LinkEvent::Kind::Closed);
  EXPECT_EQ(e.text, "the lobby at localhost:" + port + " has no valid certificate: self-signed certificate");
}

TEST(Link, ChecksTheCertificateAndTheHostName) {
  const auto dir = scratch();
  // A certificate authority of the test's own, made the only one trusted, and a server
  // certificate it signed for "localhost".
  makeCertificates(dir);
  ServerProcess server;
  server.start({"/usr/bin/openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", (dir / "leaf.pem").string(), "-key",
                (dir / "leaf.key").string(), "-www"},
               dir / "server.err");
  const std::string port = server.port();
  ASSERT_NE(port, "");

  // The system's store knows nothing of the test's authority.
  {
    Peer peer("wss://localhost:" + port);
    EXPECT_EQ(peer.next().text,
              "the lobby at localhost:" + port + " has no valid certificate: unable to get local issuer certificate");
  }
  setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  // Trusted, but for another name than the one dialled.
  {
    Peer peer("wss://127.0.0.1:" + port);
    EXPECT_EQ(peer.next().text, "the lobby at 127.0.0.1:" + port + " has no valid certificate: IP address mismatch");
  }
  // Trusted and for this name: the secure connection is made, and only the WebSocket fails,
  // as s_server is no lobby.
  {
    Peer peer("wss://localhost:" + port);
    EXPECT_EQ(peer.next().text, "the server at localhost:" + port + " is not a Pebbleclash lobby");
  }
  unsetenv("SSL_CERT_FILE");
}

// A whole match's talk over wss://, through a TLS front to the lobby: messages both ways,
// then what one side queued just before its end, which TLS still carries before it closes.
TEST(Link, PlaysThroughASecureLobby) {
  const auto dir = scratch();
  makeCertificates(dir);
  LobbyProcess lobby(PEBBLECLASH_LOBBY, {}, dir / "secure-lobby.err");
  TlsFront front(dir / "leaf.pem", dir / "leaf.key", lobby.port);
  setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  {
    Pair pair("wss://localhost:" + std::to_string(front.port));
    for (int i = 0; i < 20; ++i) pair.relays(std::to_string(i));
    // The longest game message, in one frame, each way.
    const std::string longest(maxGameMessageBytes, 'x');
    pair.host.send(longest);
    pair.guest.send(longest);
    EXPECT_EQ(pair.guest.message(), longest);
    EXPECT_EQ(pair.host.message(), longest);
    pair.guestsLastWordsArrive();
  }
  unsetenv("SSL_CERT_FILE");
}
