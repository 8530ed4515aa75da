# The desktop's WebSocket client behind Link, for ws:// and wss:// lobbies: Boost.Beast on a
# thread of its own, OpenSSL checking the lobby's certificate against the system's store.
# The connection's parts are in files of their own (ws_*.cpp), which compile side by side:
# in one file they took 52 s, the longest of the whole game by far, on one core.
# Included by the top CMakeLists.txt, ahead of the game's other targets (see there).
add_library(pebbleclash_net STATIC
  net/ws_handshake.cpp
  net/ws_write.cpp
  net/ws_transport.cpp
  net/ws_read.cpp
  net/ws_link.cpp
  net/lobby_url.cpp
)
target_include_directories(pebbleclash_net PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pebbleclash_net PUBLIC Boost::headers OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
# -Og rather than the build's -O2: at -O2 these files take half as long again to compile
# (the handshake's 11 s against 7.5 s), the last of a first play's build to finish, and the
# client waits on the network, a frame's few messages at a time, never on the processor.
target_compile_options(pebbleclash_net PRIVATE ${PEBBLECLASH_WARNINGS} -Og)
