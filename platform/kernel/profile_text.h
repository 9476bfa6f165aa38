// Reading and editing the text of an initialisation file held in memory. Everything that
// an edit does not touch stays byte for byte: comments, order, blank lines, line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// Blanks (spaces and tabs) dropped from both ends.
std::string_view Trim(std::string_view text);
// Section and key names compare without regard to case (code page 1251).
bool NamesEqual(std::string_view a, std::string_view b);

// The value of key in section, blanks around it dropped (and one pair of enclosing quotes);
// nothing when the section or the key is absent. The first matching section and key win.
std::optional<std::string> FindValue(std::string_view image, std::string_view section,
                                     std::string_view key);
// The key names of the first matching section, in file order; nothing when it is absent.
std::optional<std::vector<std::string>> KeyNames(std::string_view image, std::string_view section);
std::vector<std::string> SectionNames(std::string_view image);

// Edits; each returns the new image.
std::string SetValue(std::string_view image, std::string_view section, std::string_view key,
                     std::string_view value);
std::string DeleteKey(std::string_view image, std::string_view section, std::string_view key);
std::string DeleteSection(std::string_view image, std::string_view section);

}  // namespace profile
