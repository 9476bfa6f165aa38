// Font files by family and style, as the desktop's fontconfig knows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// The files of those of families that fontconfig has in the weight asked (bold or regular),
// upright, in the order of families. A family fontconfig would only stand in for with
// another is not taken: the caller's own fallbacks decide then.
std::vector<std::string> FontconfigFiles(const std::vector<std::string_view>& families, bool bold);

// A font that has the character, for a face of this weight: the first of fontconfig's
// sorted fonts that holds it (colour fonts left out), remembered with its character set so
// that one query serves a whole script. Empty file when no font has it.
struct FallbackFont {
  std::string file;
  int index = 0;  // the face in a collection file
};
FallbackFont FontconfigFallback(char32_t code, bool bold);

// The paths fontconfig's answers were made from: the configuration files it read, its
// configuration, font and cache directories. Empty while fontconfig has not been set up in
// this process (asking does not set it up).
std::vector<std::string> FontconfigSources();

}  // namespace gdi
