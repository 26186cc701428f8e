// Feeds every saved fuzz input to its entry point, without libFuzzer: the seed corpora and every
// crash the fuzzers ever found stay checked by the normal build.
//
//   teka-fuzz-replay FUZZ_DIR    (reads FUZZ_DIR/corpus/NAME/* and FUZZ_DIR/regressions/NAME/*)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.hpp"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"ini", fuzz_ini},     {"content", fuzz_content}, {"sprites", fuzz_sprites}, {"sounds", fuzz_sounds},
    {"room", fuzz_room},   {"fonts", fuzz_fonts},     {"script", fuzz_script},
};

const Target* find(const std::string& name) {
  for (const Target& t : kTargets)
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: teka-fuzz-replay FUZZ_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  int files = 0, errors = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    std::error_code ec;
    if (!fs::is_directory(root / kind, ec)) continue;
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(root / kind))
      if (e.is_directory()) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end());
    for (const fs::path& dir : dirs) {
      const Target* t = find(dir.filename().string());
      if (!t) {
        std::fprintf(stderr, "teka-fuzz-replay: %s: no fuzz target of that name\n", dir.string().c_str());
        ++errors;
        continue;
      }
      std::vector<fs::path> inputs;
      for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') inputs.push_back(e.path());
      std::sort(inputs.begin(), inputs.end());
      for (const fs::path& p : inputs) {
        // Named first: a crash inside the entry point leaves this as the last line.
        std::fprintf(stderr, "%s: %s\n", t->name, p.string().c_str());
        std::ifstream in(p, std::ios::binary);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        t->run(data.data(), data.size());
        ++files;
      }
    }
  }
  if (files == 0) {
    std::fprintf(stderr, "teka-fuzz-replay: no inputs under %s\n", root.string().c_str());
    return 1;
  }
  std::printf("teka-fuzz-replay: %d inputs replayed\n", files);
  return errors ? 1 : 0;
}
