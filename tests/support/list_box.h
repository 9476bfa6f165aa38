// What a list box of the program holds, read through its messages, for the tests and the
// fuzz targets that drive the program in-process.
#pragma once

#include <string>
#include <vector>

#include "win/platform.h"

namespace testsupport {

// The items' texts as the list holds them (1251), whole whatever their length.
inline std::vector<std::string> ListBoxTexts(HWND list) {
  std::vector<std::string> texts;
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    texts.push_back(text);
  }
  return texts;
}

// The items' data words.
inline std::vector<int> ListBoxData(HWND list) {
  std::vector<int> data;
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    data.push_back(static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  return data;
}

}  // namespace testsupport
