// pebbleclash-fuzz-seeds OUT SOURCE: writes the fuzzers' seed corpora, one folder each
// (OUT/png, OUT/settings, OUT/script, OUT/live, OUT/wire, OUT/session, OUT/frames), so that
// nothing random is committed. Run by scripts/fuzz before the fuzzers.
//   png       small pictures of every colour type, bit depth and interlacing libpng writes,
//             with and without transparency and a colour chunk, and the game's smallest
//   settings  files a player or the game writes, sound and not
//   script    the committed replays, and one of every kind of event
//   live      flags for one fighter and for two, on every map
//   wire      one of every peer message, and an Inputs message at its bound
//   session   a peer's first messages of a match, as length bytes and messages
//   frames    what a client sends the lobby, in WebSocket frames, fragments and pings included
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "online/wire.h"
#include "tools/lobby/frames.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void save(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

void appendBytes(png_structp p, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + n);
}

struct Kind {
  const char* name;
  int colourType, bitDepth;
};

// A 5 x 3 picture of the kind, its samples a ramp, optionally interlaced, with a tRNS chunk
// where the kind may carry one, and a gAMA or sRGB chunk.
Bytes picture(const Kind& k, bool interlaced, bool transparent, int colourChunk) {
  const int w = 5, h = 3;
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, appendBytes, nullptr);
  png_set_IHDR(p, info, w, h, k.bitDepth, k.colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> plte;
  if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < (1 << k.bitDepth); ++i) plte.push_back({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)});
    png_set_PLTE(p, info, plte.data(), int(plte.size()));
  }
  png_byte alphas[4] = {0, 128, 255, 64};
  png_color_16 key{};
  key.gray = 1;
  key.red = 1;
  key.green = 2;
  key.blue = 3;
  if (transparent && k.colourType == PNG_COLOR_TYPE_PALETTE) png_set_tRNS(p, info, alphas, std::min(4, int(plte.size())), nullptr);
  if (transparent && (k.colourType == PNG_COLOR_TYPE_GRAY || k.colourType == PNG_COLOR_TYPE_RGB))
    png_set_tRNS(p, info, nullptr, 0, &key);
  if (colourChunk == 1) png_set_gAMA(p, info, 0.45455);
  if (colourChunk == 2) png_set_sRGB(p, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(p, info);
  const size_t rowBytes = png_get_rowbytes(p, info);
  std::vector<Bytes> rows(h, Bytes(rowBytes));
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < h; ++y) {
    for (size_t i = 0; i < rowBytes; ++i) rows[size_t(y)][i] = png_byte(i * 29 + size_t(y) * 71);
    rowPointers.push_back(rows[size_t(y)].data());
  }
  png_write_image(p, rowPointers.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

void pngSeeds(const fs::path& dir, const fs::path& source) {
  const Kind kinds[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1},        {"grey2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey4", PNG_COLOR_TYPE_GRAY, 4},        {"grey8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey16", PNG_COLOR_TYPE_GRAY, 16},      {"palette1", PNG_COLOR_TYPE_PALETTE, 1},
      {"palette2", PNG_COLOR_TYPE_PALETTE, 2},  {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
      {"palette8", PNG_COLOR_TYPE_PALETTE, 8},  {"rgb8", PNG_COLOR_TYPE_RGB, 8},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16},        {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
      {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
  };
  const char* chunks[] = {"", "-gama", "-srgb"};
  for (const Kind& k : kinds)
    for (int interlaced = 0; interlaced < 2; ++interlaced)
      for (int transparent = 0; transparent < 2; ++transparent)
        for (int chunk = 0; chunk < 3; ++chunk) {
          // Not every combination is worth a seed: the colour chunks once per kind.
          if (chunk > 0 && (interlaced || transparent)) continue;
          if (transparent && (k.colourType & PNG_COLOR_MASK_ALPHA)) continue;  // alpha of its own
          const Bytes b = picture(k, interlaced, transparent, chunk);
          if (b.empty()) continue;
          const std::string name = std::string(k.name) + (interlaced ? "-adam7" : "") + (transparent ? "-trns" : "") +
                                   chunks[chunk] + ".png";
          save(dir / name, std::string(b.begin(), b.end()));
        }
  // The game's own pictures, the smallest few, as the art generator draws them.
  std::vector<fs::path> own;
  for (const auto& e : fs::recursive_directory_iterator(source / "assets"))
    if (e.is_regular_file() && e.path().extension() == ".png" && e.file_size() < 2048) own.push_back(e.path());
  std::sort(own.begin(), own.end());
  for (size_t i = 0; i < own.size() && i < 8; ++i)
    fs::copy_file(own[i], dir / ("asset-" + std::to_string(i) + ".png"), fs::copy_options::overwrite_existing);
}

void settingsSeeds(const fs::path& dir) {
  const char* files[] = {
      ("# Pebbleclash's display, as last chosen in the game. Lines it does not know are kept.\n"
       "fullscreen = yes\nscaling = fill\n"),
      "fullscreen = no\nwindow = 1440x768\nscaling = sharp\n",
      "  fullscreen=no  \r\n\r\n# a note\nwindow=480x256\nvolume = 7\n",
      "window = 16384x16384\nwindow = 640x480\nfullscreen = yes\nfullscreen = no",
      "scaling = blurry\n",
      "window = 100x100\n",
      "this is not a setting\n",
      "map = jungle\nskin1 = Ember\nskin2 = frost\npilot1 = you\npilot2 = hard\n",
      "pilot2 = easy\nmap = MOON\nskin3 = moss\n",
      "map = nowhere\n",
  };
  int n = 0;
  for (const char* f : files) save(dir / ("settings-" + std::to_string(n++) + ".conf"), f);
}

void scriptSeeds(const fs::path& dir, const fs::path& source) {
  for (const auto& e : fs::directory_iterator(source / "tests" / "replays"))
    if (e.path().extension() == ".replay") fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  save(dir / "every-kind.replay",
       "# a note\n1 down s\n1 down pad1:south   # a button\n2 up pad2:start\n3 down rctrl\n3 up s\n\n"
       "40 down pad2:dleft\n41 up rshift\n");
}

void liveSeeds(const fs::path& dir) {
  // The first byte: which fighters are live (its value mod 3: 1, 2 or both) and the map.
  const std::string one = "-\nL\nLJ\nRS\nB\nLRJSB\n-\r\nR\n";
  const std::string two = "- -\nL R\nLJ RS\nB -\nLRJSB LRJSB\n- J\r\n";
  for (int map = 0; map < 8; ++map) {
    save(dir / ("one-" + std::to_string(map)), std::string(1, char(map * 3)) + one);
    save(dir / ("two-" + std::to_string(map)), std::string(1, char(map * 3 + 2)) + two);
  }
  save(dir / "second", std::string(1, char(1)) + one);
  save(dir / "bad-line", std::string(1, char(2)) + "L R\nLL R\n");
}

void wireSeeds(const fs::path& dir) {
  Inputs some{4, 9, 2, {InputFlags{true}, InputFlags{false, true, true}, InputFlags{}}};
  Inputs full{1, 130, 3, std::vector<InputFlags>(maxInputsPerMessage, InputFlags{false, false, false, true, true})};
  const PeerMessage messages[] = {Hello{protocolVersion, 0x1234567890abcdefull}, Choice{3, 17, true}, Start{42, 5, 1, 2},
                                  some, full, Checksum{30, 77}, Ping{5}, Pong{5}, Leave{}, Rematch{}, Bye{3600}};
  int n = 0;
  for (const PeerMessage& m : messages) {
    const std::vector<uint8_t> bytes = encode(m);
    save(dir / ("message-" + std::to_string(n++)), std::string(bytes.begin(), bytes.end()));
  }
}

// What a client sends the lobby: its lines and messages, a ping, a message in fragments
// with a ping between them, and a close. The fuzzer's first byte is the size of the pieces.
void framesSeeds(const fs::path& dir) {
  std::string talk = std::string(1, '\3') + clientFrame(Opcode::Text, "HOST 1") + clientFrame(Opcode::Binary, "inputs");
  talk += clientFrame(Opcode::Ping, "p") + clientFrame(Opcode::Binary, std::string(14, 'x'));
  talk += clientFrame(Opcode::Text, "JO", false) + clientFrame(Opcode::Ping, "") + clientFrame(Opcode::Continuation, "IN", false);
  talk += clientFrame(Opcode::Continuation, " ABCDEF 1") + clientFrame(Opcode::Close, std::string("\3\350", 2));
  save(dir / "talk", talk);
  save(dir / "long", std::string(1, '\5') + clientFrame(Opcode::Text, std::string(64, 'y')) +
                         clientFrame(Opcode::Text, std::string(200, 'z')));
}

// What a joiner sends in its first frames: flags, a ping, a checksum, with a length byte
// before each.
void sessionSeeds(const fs::path& dir) {
  std::string run(1, '\1');
  for (uint32_t f = 0; f < 40; ++f) {
    std::vector<PeerMessage> messages = {Inputs{f + 2, f, f + 3, {InputFlags{f % 3 == 0, false, f % 7 == 0}}}};
    if (f % 10 == 0) messages.push_back(Ping{f});
    if (f == 30) messages.push_back(Checksum{30, 12345});
    for (const PeerMessage& m : messages) {
      const std::vector<uint8_t> bytes = encode(m);
      run += char(bytes.size());
      run.append(bytes.begin(), bytes.end());
    }
  }
  save(dir / "joiner", run);
  save(dir / "silent", std::string(1, '\0') + std::string(60, '\0'));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pebbleclash-fuzz-seeds OUT SOURCE\n");
    return 2;
  }
  const fs::path out = argv[1], source = argv[2];
  for (const char* d : {"png", "settings", "script", "live", "wire", "session", "frames"}) fs::create_directories(out / d);
  pngSeeds(out / "png", source);
  settingsSeeds(out / "settings");
  scriptSeeds(out / "script", source);
  liveSeeds(out / "live");
  wireSeeds(out / "wire");
  sessionSeeds(out / "session");
  framesSeeds(out / "frames");
  return 0;
}
