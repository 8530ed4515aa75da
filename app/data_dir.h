// Where the pictures live: the folders a started game looks in, in order, and the first of
// them that holds the title picture. Start-up calls it once, before loading anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A folder counts as the game's data when this file is in it; every other picture is then
// read from the same folder, and a missing one there is reported as such, not skipped.
inline constexpr const char* dataMarker = "ui/title.png";

// In search order: the working directory; assets/ beside the executable (a build tree);
// the data folder relative to the executable (an unpacked or relocated install); the data
// folder fixed at build time. A missing executable folder drops the two that need it.
std::vector<std::filesystem::path> dataDirCandidates(const std::filesystem::path& workingDir,
                                                     const std::filesystem::path& executableDir,
                                                     const std::filesystem::path& relativeDataDir,
                                                     const std::filesystem::path& builtInDataDir);

// The first candidate holding dataMarker as a file, or nothing.
std::optional<std::filesystem::path> findDataDir(const std::vector<std::filesystem::path>& candidates);

// One line naming every folder tried, for when none of them holds the pictures.
std::string noDataMessage(const std::vector<std::filesystem::path>& tried);

// The folder of the running executable, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path executableDir();
