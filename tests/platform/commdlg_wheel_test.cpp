// The mouse wheel in the file dialogs: the file and directory lists and the dropped list of
// file types scroll under the pointer; nothing is chosen and the focus stays.
#include <string>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using testwin::Ansi;

int Top(HWND list) { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
// Counts the whole rows that fit. The client area starts at 0, so its bottom is its height, and
// the division drops a partial row: 100 pixels with 16-pixel rows give 6.
int Rows(HWND list) {
  RECT r;
  GetClientRect(list, &r);
  return r.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
}
// Expected scroll for one wheel notch: three rows, or a full page if the list shows fewer. A list
// of 2 rows moves by 2, one of 8 by 3.
int Notch(HWND list) { return Rows(list) < 3 ? Rows(list) : 3; }

TEST(FileDialogWheel, ListsAndTheDroppedTypesScrollUnderThePointer) {
  cdtest::Scratch dir;
  for (int i = 0; i < 40; ++i) {
    // Pads to two digits, so 7 becomes f07.ini and d07, and name order equals number order.
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    dir.Write("f" + n + ".ini");
    dir.MakeDirectory("d" + n);
  }
  cdtest::Request request;
  cdtest::Run([&] {
    request.Prepare(0x5034, Ansi(dir.path()));
    request.filter.clear();
    for (int i = 1; i <= 12; ++i) {
      // A filter is a run of description and pattern pairs, each string ended by a null. The nulls
      // are added as characters because appending the literal "\0" would add nothing.
      request.filter += Ansi("Тип " + std::to_string(i)) + '\0' + "*.ini" + '\0';
    }
    request.filter += '\0';
    // Taken once the string is complete, since appending can move its storage and leave an earlier
    // pointer dangling.
    request.ofn.lpstrFilter = request.filter.c_str();
    HWND dialog = cdtest::Open(request);
    HWND focus = GetFocus();
    ASSERT_EQ(focus, GetDlgItem(dialog, cdtest::kNameEdit));
    std::string name = cdtest::Text(dialog, cdtest::kNameEdit);
    for (int id : {cdtest::kFileList, cdtest::kDirList}) {
      HWND list = GetDlgItem(dialog, id);
      // Two notches move at most 6 rows, so this margin keeps the end of the list from cutting the
      // second scroll short.
      ASSERT_GT(SendMessage(list, LB_GETCOUNT, 0, 0), Rows(list) + 6) << id;
      LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
      headless::Wheel(list, 10, 10, -WHEEL_DELTA);
      EXPECT_EQ(Top(list), Notch(list)) << id;
      headless::Wheel(list, 10, 10, -WHEEL_DELTA);
      EXPECT_EQ(Top(list), 2 * Notch(list)) << id;
      headless::Wheel(list, 10, 10, WHEEL_DELTA);
      EXPECT_EQ(Top(list), Notch(list)) << id;
      EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), sel) << id;
    }
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_EQ(cdtest::Text(dialog, cdtest::kNameEdit), name) << "nothing chosen";

    HWND combo = GetDlgItem(dialog, cdtest::kTypeCombo);
    headless::ClickCentre(combo);
    HWND dropped = cdtest::DroppedList(dialog);
    ASSERT_NE(dropped, 0);
    // The same margin for the twelve types: with 5 visible rows and a notch of 3, more than 11
    // entries are needed.
    ASSERT_GT(SendMessage(dropped, LB_GETCOUNT, 0, 0), Rows(dropped) + 2 * Notch(dropped));
    headless::Wheel(dropped, 10, 5, -WHEEL_DELTA);
    EXPECT_EQ(Top(dropped), Notch(dropped));
    RECT field;
    GetClientRect(combo, &field);
    // With the list down, the wheel over the field must scroll the list and leave the combo's
    // selection at 0.
    headless::Wheel(combo, 10, field.bottom / 2, -WHEEL_DELTA);  // over the field
    EXPECT_EQ(Top(dropped), 2 * Notch(dropped));
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    // The first Escape closes only the dropped list; the dialog needs a second one.
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(headless::WindowTextUtf8(combo), "Тип 1");
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(cdtest::Ended());
  });
}

}  // namespace
