// Two lines about the machine for the About box: free memory, and the system with the
// display back-end the program draws through.
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/util.h"

namespace {

// A value of /proc/meminfo in kilobytes, or -1.
long long MemInfoKilobytes(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  std::string name;
  long long value;
  std::string unit;
  while (in >> name >> value >> unit) {
    if (name == key + ":") return value;
  }
  return -1;
}

// 1234567 as "1 234 567", the Russian way of grouping digits.
std::string Grouped(long long number) {
  std::string digits = std::to_string(number);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// Copies a 1251 text into the block at offset, cut to end before limit.
void Put(LPSTR block, int offset, int limit, const std::string& text) {
  size_t room = static_cast<size_t>(limit - offset - 1);
  size_t length = text.size() < room ? text.size() : room;
  std::memcpy(block + offset, text.data(), length);
  block[offset + static_cast<int>(length)] = '\0';
}

}  // namespace

int UtilSystemInfo(WORD reserved1, WORD reserved2, LPSTR block) {
  (void)reserved1;
  (void)reserved2;
  if (!block) return 0;
  long long available = MemInfoKilobytes("MemAvailable");
  long long total = MemInfoKilobytes("MemTotal");
  struct utsname system;
  if (available < 0 || total <= 0 || uname(&system) != 0) return 0;

  std::string memory = "Свободная память: " + Grouped(available / 1024) + " МБ из " +
                       Grouped(total / 1024) + " МБ";
  const char* backend = std::getenv("WRENFOLD_BACKEND");
  bool headless = backend && std::strcmp(backend, "headless") == 0;
  std::string machine = std::string("Система: ") + system.sysname + " " + system.release +
                        ", экран: " + (headless ? "без дисплея (headless)" : "SDL2");
  Put(block, SYSTEM_INFO_TEXT1, SYSTEM_INFO_TEXT2, AnsiFromUtf8(memory));
  Put(block, SYSTEM_INFO_TEXT2, SYSTEM_INFO_SIZE, AnsiFromUtf8(machine));
  return 1;
}
