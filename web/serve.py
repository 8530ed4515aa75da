#!/usr/bin/env python3
"""Serves a built page folder, with the MIME type browsers insist on for .wasm.

    web/serve.py DIR [PORT [ADDR]]    (PORT 8000 by default, 0 picks a free one; ADDR
                                       127.0.0.1 by default, 0.0.0.0 for every address)

Prints the address once it listens, then serves until stopped.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }

    def log_message(self, *args):  # one line a request would drown the address
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    address = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((address, port), functools.partial(Handler, directory=folder))
    print(f"http://{address}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
