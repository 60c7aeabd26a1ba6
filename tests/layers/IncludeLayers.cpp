// The include-direction check: every `#include "..."` in src/ names a file of
// its own layer or of a layer below it. The layers and their folders are read
// from the table in docs/architecture.md (between the "layers:" markers), the
// one place the order is written. Linking catches an upward call; this catches
// what linking cannot: a header of a higher layer used for its types or inline
// code alone.
//
// Usage: check_include_layers SOURCE_DIR
// Prints every upward include as FILE:LINE: ..., and every source file that
// lies in no layer's folder; exits 1 when there is any, else 0.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
  std::string name;
  int rank = 0;
  std::vector<std::string> folders;  // "src/base", "src/*/qt": '*' is one folder
};

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The table rows between "<!-- layers: begin -->" and "<!-- layers: end -->":
// | rank | layer | folders | ... with each folder in backquotes. Rows of the
// same rank form one layer level (they may include each other).
std::vector<Layer> ReadLayers(const fs::path& doc, std::string& error) {
  std::ifstream in(doc);
  if (!in) {
    error = "cannot read " + doc.string();
    return {};
  }
  std::vector<Layer> layers;
  bool inside = false;
  std::string line;
  const std::regex folder("`([^`]+)`");
  while (std::getline(in, line)) {
    if (line.find("<!-- layers: begin -->") != std::string::npos) {
      inside = true;
      continue;
    }
    if (line.find("<!-- layers: end -->") != std::string::npos) break;
    if (!inside || line.rfind("|", 0) != 0) continue;
    std::vector<std::string> cells;
    std::size_t at = 1;
    while (at < line.size()) {
      const auto bar = line.find('|', at);
      if (bar == std::string::npos) break;
      cells.push_back(Trim(line.substr(at, bar - at)));
      at = bar + 1;
    }
    if (cells.size() < 3 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0])))
      continue;  // the heading and its rule
    Layer layer;
    layer.rank = std::stoi(cells[0]);
    layer.name = cells[1];
    for (std::sregex_iterator m(cells[2].begin(), cells[2].end(), folder), end; m != end; ++m)
      layer.folders.push_back((*m)[1]);
    layers.push_back(layer);
  }
  if (layers.empty()) error = "no layer table between the layers: markers in " + doc.string();
  return layers;
}

// Whether `folder` (a pattern) is `dir` or a folder above it.
bool FolderHolds(const std::string& pattern, const std::string& dir) {
  std::size_t p = 0, d = 0;
  while (p < pattern.size()) {
    if (d >= dir.size()) return false;
    if (pattern[p] == '*') {
      ++p;
      while (d < dir.size() && dir[d] != '/') ++d;
      continue;
    }
    if (pattern[p] != dir[d]) return false;
    ++p, ++d;
  }
  return d == dir.size() || dir[d] == '/';
}

// The layer of a file in `dir` (relative to the source tree): the one whose
// folder holds it most closely, counted in path parts ("src/*/qt" holds
// src/sheet/qt more closely than "src/sheet" does). Null when none does.
const Layer* LayerOf(const std::vector<Layer>& layers, const std::string& dir) {
  const Layer* best = nullptr;
  std::ptrdiff_t bestParts = 0;
  for (const Layer& layer : layers)
    for (const std::string& f : layer.folders) {
      const std::ptrdiff_t parts = std::count(f.begin(), f.end(), '/') + 1;
      if (FolderHolds(f, dir) && parts > bestParts) {
        best = &layer;
        bestParts = parts;
      }
    }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_include_layers SOURCE_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::string error;
  const std::vector<Layer> layers = ReadLayers(root / "docs" / "architecture.md", error);
  if (layers.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".inc"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int problems = 0;
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).generic_string();
    const std::string dir = fs::path(rel).parent_path().generic_string();
    const Layer* own = LayerOf(layers, dir);
    if (!own) {
      std::printf("%s: lies in no layer's folder (docs/architecture.md, Layers)\n", rel.c_str());
      ++problems;
      continue;
    }
    std::ifstream in(file);
    std::string line;
    int number = 0;
    std::smatch m;
    while (std::getline(in, line)) {
      ++number;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1];
      // A path from src/ (the include root), else one beside the file.
      std::string targetDir;
      if (fs::exists(root / "src" / target) || !fs::exists(file.parent_path() / target))
        targetDir = fs::path("src/" + target).parent_path().generic_string();
      else
        targetDir = fs::path(dir + "/" + target).lexically_normal().parent_path().generic_string();
      const Layer* theirs = LayerOf(layers, targetDir);
      if (theirs && theirs->rank > own->rank) {
        std::printf("%s:%d: includes \"%s\" of layer %s, above its own layer %s\n", rel.c_str(), number,
                    target.c_str(), theirs->name.c_str(), own->name.c_str());
        ++problems;
      }
    }
  }
  if (problems) {
    std::printf("%d include(s) against the layer order\n", problems);
    return 1;
  }
  std::printf("%zu files, every include within its layer or below\n", files.size());
  return 0;
}
