// What finding and measuring the fonts learnt, kept between runs in
// $XDG_CACHE_HOME/wrenfold/fonts, so that a start with nothing changed needs neither
// fontconfig's set-up nor a pass over every glyph. The file is trusted only while every
// fontconfig configuration file, configuration, font and cache directory it was made from
// keeps its modification time, and only in the same environment and FreeType.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace gdi::fontcache {

// The files found for a face and weight (key), best first; false when not known.
bool Files(const std::string& key, std::vector<std::string>* files);
void RememberFiles(const std::string& key, const std::vector<std::string>& files);

// The advances of a realised font (key) from this file, as long as the file is unchanged;
// -1 where not measured.
bool Advances(const std::string& key, const std::string& file, std::array<int, 256>* advances);
void RememberAdvances(const std::string& key, const std::string& file,
                      const std::array<int, 256>& advances);

// Writes the file again when something new was remembered. Never throws; a cache that
// cannot be written is simply not there next time.
void Save();

// The file's full path.
std::string Path();

// For tests: how many answers came from the file in this process.
int Hits();

}  // namespace gdi::fontcache
