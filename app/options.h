// The command line of the game: what a player may ask for before anything starts.
// Start-up parses argv with it before SDL or any picture is touched.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct Options {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;
  bool window = false;  // play in a window instead of full screen
};

// A word the game does not understand; the message names it.
struct BadUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the words after the program's name, in order: --help or --version ends the
// reading at once, as they do in GNU programs, so "--help --nonsense" still helps.
Options parseOptions(const std::vector<std::string>& args);

// What --help prints and what goes to standard error after a bad word.
std::string usageText();
// "pebbleclash 1.0.0"
std::string versionText();
