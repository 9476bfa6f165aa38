// The clipboard: CF_TEXT in 1251 inside the program, UTF-8 on the desktop, with each
// side's line ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using testwin::Ansi;

// Makes a movable block sized one byte past the text, so the terminator is copied too. The block
// is returned unlocked, and the caller owns it until SetClipboardData accepts it.
HGLOBAL TextBlock(const std::string& text1251) {
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(text1251.size() + 1));
  memcpy(GlobalLock(block), text1251.c_str(), text1251.size() + 1);
  GlobalUnlock(block);
  return block;
}

// Copies the text out before unlocking, because the pointer is good only while the block is
// locked. A block that cannot be locked gives an empty string.
std::string BlockText(HANDLE block) {
  const char* text = static_cast<const char*>(GlobalLock(block));
  std::string copy = text ? text : "";
  GlobalUnlock(block);
  return copy;
}

TEST(Clipboard, ProgramTextReachesTheDesktop) {
  cdtest::Run([] {
    HWND main = cdtest::Main();
    ASSERT_TRUE(OpenClipboard(main));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL block = TextBlock(Ansi("device=vdd.386\r\nПривет"));
    // Once this call succeeds the clipboard owns the block, so the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(headless::DesktopClipboard(), "device=vdd.386\nПривет");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Read back, the same block comes out; the program may lock it but not free it.
    ASSERT_TRUE(OpenClipboard(main));
    EXPECT_EQ(GetClipboardData(CF_TEXT), block);
    CloseClipboard();
  });
}

TEST(Clipboard, DesktopTextReachesTheProgram) {
  cdtest::Run([] {
    HWND main = cdtest::Main();
    headless::SetDesktopClipboard("");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(main));
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    CloseClipboard();

    headless::SetDesktopClipboard("Строка\nвторая ✓");  // ✓ has no 1251 form
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(main));
    HANDLE first = GetClipboardData(CF_TEXT);
    ASSERT_NE(first, 0);
    // The line end grows from \n to \r\n, and the ✓ is dropped with no substitute character, which
    // leaves the space before it as the last character.
    EXPECT_EQ(BlockText(first), Ansi("Строка\r\nвторая "));
    EXPECT_EQ(GetClipboardData(CF_TEXT), first);  // unchanged text, same block
    CloseClipboard();
  });
}

TEST(Clipboard, OnlyTheWindowThatOpenedItUsesIt) {
  cdtest::Run([] {
    HWND main = cdtest::Main();
    HWND other = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 1, 1, main, 0, 0, nullptr);
    headless::SetDesktopClipboard("before");
    HGLOBAL block = TextBlock("after");
    // A refused block stays with the caller, which is why this test frees it at the end while the
    // first test does not.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), 0);  // not open
    EXPECT_EQ(headless::DesktopClipboard(), "before");
    ASSERT_TRUE(OpenClipboard(main));
    // While the main window holds the clipboard the second window is turned away; the same call
    // succeeds below once the main window has closed it.
    EXPECT_FALSE(OpenClipboard(other));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
    EXPECT_TRUE(OpenClipboard(other));
    CloseClipboard();
    GlobalFree(block);
    DestroyWindow(other);
  });
}

}  // namespace
