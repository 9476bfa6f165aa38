// Files and their lines, for the tests that read what another program wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The whole file, byte for byte ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);

enum class Blank { Drop, Keep };

// The lines of text without their line ends; blank lines are left out unless kept.
std::vector<std::string> Lines(const std::string& text, Blank blank = Blank::Drop);

bool Contains(const std::vector<std::string>& lines, const std::string& line);

// True when the log file has this line.
bool Logged(const std::filesystem::path& log, const std::string& line);

// Waits (a guard against a hang, not a measurement) until the log file has this line.
bool WaitForLog(const std::filesystem::path& log, const std::string& line);

}  // namespace testsupport
