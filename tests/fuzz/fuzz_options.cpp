// The options file as start-up reads it: any bytes give a window on the screen and
// settings the main window can be laid out with.
#include <cstdint>
#include <string>

#include "shell/shell.h"
#include "tests/fuzz/fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartProgram(fuzz::ScratchDir() + "/windows/options.ini", "[a]\r\nb=c\r\n");
  std::string image(reinterpret_cast<const char*>(data), size);
  fuzz::OnProgram([&] {
    fuzz::WriteBytes(OptionsPath, image);
    short left = -1, top = -1, width = -1, height = -1, show = SW_SHOWNORMAL;
    ReadSettings(&left, &top, &width, &height, &show);
    short cx = static_cast<short>(GetSystemMetrics(SM_CXSCREEN));
    short cy = static_cast<short>(GetSystemMetrics(SM_CYSCREEN));
    FUZZ_CHECK(left >= 0 && left <= cx && width >= 0 && width <= cx, "the window fits across");
    FUZZ_CHECK(top >= 0 && top <= cy && height >= 0 && height <= cy, "the window fits down");
    FUZZ_CHECK(show >= 0 && show <= 9, "the show state is one Windows knows");
    MoveWindow(MainWindow, left, top, width, height, TRUE);
    LayoutMainWindow();
  });
  return 0;
}
