// Path helpers shared inside the kernel.
#pragma once

#include <string>
#include <string_view>

bool HasDirectory(std::string_view path1251);
std::string ParentOf(const std::string& utf8);  // "" when the path has no directory
// The Windows and product directories in UTF-8, without a trailing separator.
std::string WindowsDirectoryUtf8();
std::string ProductDirectoryUtf8();
