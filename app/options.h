// The command line of the game: what a player may ask for before anything starts.
// Start-up parses argv with it before SDL or any picture is touched.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdl/scaling.h"

struct Options {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;
  // --fullscreen or --window, the last one given; unset, the remembered choice stands.
  std::optional<bool> fullscreen;
  std::optional<ScalingMode> scaling;  // --scaling sharp|fill
  bool mute = false;                   // --mute: silent from the start, for this run
  std::optional<std::string> lobby;    // --lobby URL: the lobby for this run
  std::optional<std::string> join;     // --join CODE: straight to joining that room
};

// A word the game does not understand; the message names it.
struct BadUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the words after the program's name, in order: -h, --help or --version ends the
// reading at once, as they do in GNU programs, so "--help --nonsense" still helps.
Options parseOptions(const std::vector<std::string>& args);

// What --help prints.
std::string usageText();
// The one line after a bad word: the word, and where to read more.
std::string badUsageLine(const BadUsage& e);
// "pebbleclash 1.0.0"
std::string versionText();
