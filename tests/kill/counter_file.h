// The file that the kill tests have the program save again and again: a counter in its
// first section, then about 60 KB of sections that never change. It is written exactly as
// the program writes a file, so that each save changes the counter's digits and nothing else.
#pragma once

#include <cstdio>
#include <string>

constexpr int COUNTER_DIGITS = 6;
constexpr size_t COUNTER_FILE_SIZE = 60 * 1024;
// Where the counter's digits stand in the file, and the line that holds them.
constexpr size_t COUNTER_OFFSET = sizeof "[counter]\r\ncount=" - 1;

// The digits, then up to 9 marks: the counter's line changes its length from one save to the
// next, so that everything after it moves and a file made of two saves cannot pass as one.
inline std::string CounterValue(long count) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*ld", COUNTER_DIGITS, count % 1000000);
  return digits + std::string(static_cast<size_t>(count % 4) * 3, '+');
}

inline std::string CounterFile(long count) {
  std::string bytes = "[counter]\r\ncount=" + CounterValue(count) + "\r\n";
  for (int section = 0; bytes.size() < COUNTER_FILE_SIZE; ++section) {
    char line[80];
    std::snprintf(line, sizeof line, "\r\n[section%03d]\r\n", section);
    bytes += line;
    for (int key = 0; key < 24 && bytes.size() < COUNTER_FILE_SIZE; ++key) {
      std::snprintf(line, sizeof line, "key%02d=a value that stays as it is %03d.%02d\r\n", key,
                    section, key);
      bytes += line;
    }
  }
  return bytes;
}

inline int CounterSections() {
  std::string bytes = CounterFile(0);
  int sections = 0;
  for (size_t at = bytes.find("\n["); at != std::string::npos; at = bytes.find("\n[", at + 1)) {
    ++sections;
  }
  return sections + 1;  // and [counter] at the start
}
