// The page's Link: the browser's own WebSocket, which web/online.js opens, queues and reads
// for the game. The page's start-up hands connectWebLink to the online screens, as the
// desktop hands them net/'s client.
#pragma once

#include <memory>
#include <string>

#include "online/link.h"

class WebLink : public Link {
 public:
  // Starts connecting at once; sends wait in the page until the socket is open. An address
  // the browser refuses (not ws:// or wss://, or ws:// from an https page) gives Closed
  // with the browser's reason at the first poll.
  explicit WebLink(const std::string& url);
  ~WebLink() override;
  WebLink(const WebLink&) = delete;
  WebLink& operator=(const WebLink&) = delete;

  void sendText(std::string_view line) override;
  void sendBinary(std::span<const uint8_t> message) override;
  std::vector<LinkEvent> poll() override;
  void close() override;

 private:
  int id_;               // the socket's number in the page
  bool closed_ = false;  // Closed was given: nothing more comes, nothing more goes
};

std::unique_ptr<Link> connectWebLink(const std::string& url);
