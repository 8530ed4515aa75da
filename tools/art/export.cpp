#include "tools/art/export.h"

#include <filesystem>

namespace art {

Image toImage(const Picture& p) {
  Image img = Image::transparent(p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) img.setArgb(x, y, p.px[y * p.w + x]);
  return img;
}

void writeAll(const ArtSet& set, const std::string& root) {
  for (const auto& [path, picture] : set.pictures) {
    const std::filesystem::path target = std::filesystem::path(root) / path;
    std::filesystem::create_directories(target.parent_path());
    savePng(toImage(picture), target.string());
  }
}

}  // namespace art
