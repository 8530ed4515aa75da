#include "app/data_dir.h"

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> dataDirCandidates(const fs::path& workingDir, const fs::path& executableDir,
                                        const fs::path& relativeDataDir, const fs::path& builtInDataDir) {
  std::vector<fs::path> c{workingDir};
  if (!executableDir.empty()) {
    c.push_back(executableDir / "assets");
    c.push_back((executableDir / relativeDataDir).lexically_normal());
  }
  c.push_back(builtInDataDir);
  return c;
}

std::optional<fs::path> findDataDir(const std::vector<fs::path>& candidates) {
  for (const fs::path& dir : candidates) {
    std::error_code error;  // an unreadable folder is one that does not hold the pictures
    if (fs::is_regular_file(dir / dataMarker, error)) return dir;
  }
  return std::nullopt;
}

std::string noDataMessage(const std::vector<fs::path>& tried) {
  std::string m = std::string("cannot find the pictures (") + dataMarker + ") in any of:";
  for (size_t i = 0; i < tried.size(); ++i) m += (i ? ", " : " ") + tried[i].string();
  return m;
}

fs::path executableDir() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}
