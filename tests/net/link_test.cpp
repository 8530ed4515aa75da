// The desktop's Link: its addresses, its failures with a clear reason, what it sends at its
// end, and wss:// refusing certificates that are not valid for the host.
#include "net/ws_link.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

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
  for (int i = 0; i < 50; ++i) pair.guest.send("last words " + std::to_string(i));
  pair.guest.link.reset();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(pair.host.message(), "last words " + std::to_string(i));
  EXPECT_EQ(pair.host.line(), "PEER-LEFT");
  // close() ends with Closed "" and nothing after it.
  pair.host.link->close();
  const LinkEvent e = pair.host.next();
  EXPECT_EQ(e.kind, LinkEvent::Kind::Closed);
  EXPECT_EQ(e.text, "");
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
