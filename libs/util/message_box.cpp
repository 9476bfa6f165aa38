// Message boxes whose texts come from the string table.
#include <cstdarg>
#include <string>
#include <vector>

#include "support/krnl.h"
#include "support/util.h"

namespace {

// Builds message boxes from string table ids: UtilMessageBox loads the text and the caption,
// formats the text with the variable arguments and shows the box. The version record is registered
// with the kernel library during static initialisation.
const SupportLibraryVersion UtilVersion = {"QRVUTIL3", SUPPORT_GENERATION, SUPPORT_MINOR,
                                           SUPPORT_REVISION, SUPPORT_BUILD, 0};
const bool UtilRegistered = KrnlRegisterLibrary(&UtilVersion);

// wsprintf writes at most this much, so the formatted text always fits.
constexpr int FORMAT_LIMIT = 1024;

std::string LoadText(HINSTANCE instance, UINT id) {
  char text[FORMAT_LIMIT];
  int length = LoadString(instance, id, text, sizeof text);
  return std::string(text, static_cast<size_t>(length > 0 ? length : 0));
}

}  // namespace

// The string behind textId is a format, so its conversions must match the variable arguments. The
// buttons list ends with a zero id; a null list leaves the buttons to style.
int UtilMessageBox(HINSTANCE instance, HWND owner, UINT textId, UINT captionId, UINT style,
                   WORD reserved, const WORD* buttons, ...) {
  (void)reserved;
  (void)UtilRegistered;
  std::string format = LoadText(instance, textId);
  char text[FORMAT_LIMIT + 1];
  va_list args;
  va_start(args, buttons);
  wvsprintf(text, format.c_str(), args);
  va_end(args);
  std::string caption = LoadText(instance, captionId);

  if (!buttons) return MessageBox(owner, text, caption.c_str(), style);
  std::vector<std::string> labels;
  for (const WORD* id = buttons; *id; ++id) labels.push_back(LoadText(instance, *id));
  std::vector<LPCSTR> pointers;
  // Pointers are taken once labels is complete, because a growing vector moves its strings and
  // could leave earlier pointers dangling.
  for (const std::string& label : labels) pointers.push_back(label.c_str());
  return MessageBoxWithButtons(owner, text, caption.c_str(), style, pointers.data(),
                               static_cast<int>(pointers.size()));
}
