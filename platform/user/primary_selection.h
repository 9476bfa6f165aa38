// The X primary selection, for the controls: the text the user selected last, which a
// middle click pastes. Empty where the desktop has none.
#pragma once

#include <string>

namespace wm {

void SetPrimarySelection(const std::string& utf8);
std::string PrimarySelection();

}  // namespace wm
