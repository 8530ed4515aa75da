#include "web/web_link.h"

#include <emscripten.h>

// The page's side (web/online.js). Each socket's events wait there in order until a poll
// takes them: the kind of the next one (-1 for none), its length, then its bytes copied
// into the game's memory.
EM_JS(int, linkOpen, (const char* url), { return Module.pebbleclash.links.open(UTF8ToString(url)); });
EM_JS(void, linkSend, (int id, int binary, const uint8_t* bytes, int length),
      { Module.pebbleclash.links.send(id, !!binary, HEAPU8.slice(bytes, bytes + length)); });
EM_JS(int, linkNextKind, (int id), { return Module.pebbleclash.links.nextKind(id); });
EM_JS(int, linkNextLength, (int id), { return Module.pebbleclash.links.nextLength(id); });
EM_JS(void, linkTake, (int id, uint8_t* into), { HEAPU8.set(Module.pebbleclash.links.take(id), into); });
EM_JS(void, linkClose, (int id), { Module.pebbleclash.links.close(id); });
EM_JS(void, linkForget, (int id), { Module.pebbleclash.links.forget(id); });

WebLink::WebLink(const std::string& url) : id_(linkOpen(url.c_str())) {}

WebLink::~WebLink() { linkForget(id_); }

void WebLink::sendText(std::string_view line) {
  if (!closed_) linkSend(id_, 0, reinterpret_cast<const uint8_t*>(line.data()), int(line.size()));
}

void WebLink::sendBinary(std::span<const uint8_t> message) {
  if (!closed_) linkSend(id_, 1, message.data(), int(message.size()));
}

std::vector<LinkEvent> WebLink::poll() {
  std::vector<LinkEvent> events;
  for (int kind; !closed_ && (kind = linkNextKind(id_)) >= 0;) {
    LinkEvent e;
    e.kind = LinkEvent::Kind(kind);
    std::vector<uint8_t> bytes(size_t(linkNextLength(id_)));
    linkTake(id_, bytes.data());
    if (e.kind == LinkEvent::Kind::Binary) e.bytes = std::move(bytes);
    else e.text.assign(bytes.begin(), bytes.end());
    closed_ = e.kind == LinkEvent::Kind::Closed;
    events.push_back(std::move(e));
  }
  return events;
}

void WebLink::close() { linkClose(id_); }

std::unique_ptr<Link> connectWebLink(const std::string& url) { return std::make_unique<WebLink>(url); }
