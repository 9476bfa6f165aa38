// Files dropped from the desktop: only a window that accepts files gets WM_DROPFILES, and
// DragQueryFile gives the count, each full path in 1251 (what 1251 lacks marked), the length
// needed, and a path cut to the buffer.
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using namespace coretest;

struct Drop {
  UINT count = 0;
  std::vector<std::string> names;  // 1251
  std::vector<UINT> lengths;       // with a null buffer
  std::string cut;                 // the first name into 6 bytes
  UINT cutLength = 0;
};

TEST(CoreDrop, OnlyAWindowThatAcceptsFilesGetsThem) {
  HWND accepting = 0, other = 0;
  std::vector<Drop> drops;
  auto handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_DROPFILES) return false;
    HDROP drop = static_cast<HDROP>(wParam);
    Drop d;
    d.count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < d.count; ++i) {
      d.lengths.push_back(DragQueryFile(drop, i, nullptr, 0));
      char name[300];
      UINT n = DragQueryFile(drop, i, name, sizeof name);
      d.names.emplace_back(name, n);
    }
    char small[6];
    d.cutLength = DragQueryFile(drop, 0, small, sizeof small);
    d.cut = small;
    EXPECT_EQ(DragQueryFile(drop, d.count, small, sizeof small), 0u);
    DragFinish(drop);
    EXPECT_EQ(hwnd, accepting);
    drops.push_back(d);
    *result = 0;
    return true;
  };
  RunProgram(
      [&] {
        SetHandler(handler);
        accepting = TopLevel("accepting");
        other = TopLevel("other", 400, 40);
        DragAcceptFiles(accepting, TRUE);
      },
      [&] {
        EXPECT_TRUE(headless::AcceptsDrops(accepting));
        EXPECT_FALSE(headless::AcceptsDrops(other));
        EXPECT_TRUE(GetWindowLong(accepting, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
        headless::DropFiles(other, {"/tmp/never.ini"});
        EXPECT_TRUE(drops.empty());
        headless::DropFiles(accepting, {"/home/u/Настройки.ini", "/tmp/日本.ini", "/a"});
        ASSERT_EQ(drops.size(), 1u);
        const Drop& d = drops[0];
        EXPECT_EQ(d.count, 3u);
        EXPECT_EQ(d.names, (std::vector<std::string>{
                               AnsiFromUtf8("/home/u/Настройки.ini"),
                               std::string("/tmp/") + ANSI_NO_FORM + ANSI_NO_FORM + ".ini", "/a"}));
        EXPECT_EQ(d.lengths, (std::vector<UINT>{21, 11, 2}));
        EXPECT_EQ(d.cut, "/home");
        EXPECT_EQ(d.cutLength, 5u);
        // Taken back, the window gets no more drops.
        DragAcceptFiles(accepting, FALSE);
        EXPECT_FALSE(headless::AcceptsDrops(accepting));
        headless::DropFiles(accepting, {"/tmp/x.ini"});
        EXPECT_EQ(drops.size(), 1u);
      });
}

}  // namespace
