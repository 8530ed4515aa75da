// Files for tests: a folder of a test's own (ctest runs tests side by side) and a file's
// whole text.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

inline std::filesystem::path freshDir(const std::string& name) {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / ("pebbleclash-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

inline std::string slurp(const std::filesystem::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}
