#include "bench/ini_sample.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace {

BenchSample g_sample;

// A fixed generator, so that every run measures the same file.
struct Random {
  uint32_t state = 0x2545F491;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(N)];
  }
};

const char* const kSections[] = {"windows", "Desktop", "intl",   "Ports",   "fonts", "Sounds",
                                 "devices", "mci",     "Colors", "Network", "Embed", "boot"};
const char* const kKeys[] = {"Beep",  "Spool", "Run", "Load", "Tile", "Grid", "Wall", "sLang",
                             "iDate", "Pat",   "Key", "Mode", "Com",  "Lpt",  "Drv",  "Ext"};
const char* const kValues[] = {"1", "0", "2", "yes", "no", "on", "txt", "bmp", "9600", "15"};
// A few comments in code page 1251, as Russian users write them.
const char* const kComments[] = {"; old", "; \xD8\xF0\xE8\xF4\xF2\xFB", ";off",
                                 "; \xEF\xEE\xF0\xF2\xFB", ";;"};

std::string Generate(size_t wantedLines, size_t* lines) {
  Random random;
  std::string out;
  size_t count = 0;
  // Each random choice is its own statement, so that the bytes do not depend on the order
  // in which a compiler evaluates operands.
  auto line = [&](std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out.append(part);
    out += "\r\n";
    ++count;
  };
  int section = 0;
  while (count < wantedLines) {
    // The file as the program writes it: an empty line before every header but the first.
    if (section > 0) line({});
    const char* name = random.Pick(kSections);
    line({"[", name, std::to_string(section), "]"});
    ++section;
    const uint32_t entries = 6 + random.Below(20);
    for (uint32_t i = 0; i < entries && count < wantedLines; ++i) {
      const uint32_t roll = random.Below(100);
      if (roll < 6) {
        line({random.Pick(kComments)});
      } else if (roll < 10) {
        const char* key = random.Pick(kKeys);
        const char* value = random.Pick(kValues);
        line({";", key, "=", value});
      } else if (roll < 60) {
        // Short keys like "c3=1" make up most of a dense file.
        const char letter = static_cast<char>('a' + random.Below(26));
        const std::string number = std::to_string(random.Below(100));
        const char* value = random.Pick(kValues);
        line({std::string_view(&letter, 1), number, "=", value});
      } else {
        const std::string_view key = random.Pick(kKeys);
        const size_t length = 1 + random.Below(4);
        const std::string value = std::to_string(random.Below(1000));
        line({key.substr(0, length), "=", value});
      }
    }
  }
  *lines = count;
  return out;
}

// Lines of about 26 bytes: a header every 25 lines, definitions with long values.
std::string GenerateLong(size_t wantedLines) {
  Random random;
  std::string out;
  for (size_t line = 0; line < wantedLines; ++line) {
    if (line % 25 == 0) {
      out += "[";
      out += random.Pick(kSections);
      out += "Settings";
      out += std::to_string(line / 25);
      out += "]\r\n";
      continue;
    }
    out += random.Pick(kKeys);
    out += std::to_string(random.Below(1000));
    out += "=";
    const uint32_t letters = 8 + random.Below(14);
    for (uint32_t i = 0; i < letters; ++i) out += static_cast<char>('a' + random.Below(26));
    out += ",";
    out += random.Pick(kValues);
    out += "\r\n";
  }
  return out;
}

}  // namespace

const BenchSample& MakeBenchSample() {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
  std::filesystem::path dir = base / ("wrenfold-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "config");
  g_sample.dir = dir.string();
  g_sample.path = (dir / "sample.ini").string();
  g_sample.bytes = Generate(8000, &g_sample.lines);
  // The program refuses files of 64 KB and more.
  if (g_sample.bytes.size() > 0xFFFF) throw std::runtime_error("sample grew past 64 KB");
  std::ofstream(g_sample.path, std::ios::binary) << g_sample.bytes;
  g_sample.longPath = (dir / "long_lines.ini").string();
  g_sample.longLines = 2300;
  g_sample.longBytes = GenerateLong(g_sample.longLines);
  if (g_sample.longBytes.size() > 0xFFFF) throw std::runtime_error("long sample grew past 64 KB");
  std::ofstream(g_sample.longPath, std::ios::binary) << g_sample.longBytes;
  return g_sample;
}

const BenchSample& Sample() {
  return g_sample;
}

void RemoveBenchSample() {
  if (!g_sample.dir.empty()) std::filesystem::remove_all(g_sample.dir);
}

std::string ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}
