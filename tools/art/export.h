// Turns the generator's in-memory pictures into the game's Images and PNG files.
#pragma once

#include <string>

#include "gfx/image.h"
#include "tools/art/paint.h"

namespace art {

Image toImage(const Picture& p);
// Writes every picture of the set under root, creating the folders it needs.
void writeAll(const ArtSet& set, const std::string& root);

}  // namespace art
