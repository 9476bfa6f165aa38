// The clipboard keys that Windows users and Linux users both expect, in every edit field of
// the program: the in-place editor, the name field of the Open and Save As dialogs and the
// word field of the help viewer's search.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

struct ClipboardKey {
  const char* name;
  WORD key;
  unsigned modifiers;
  const char* clipboard;  // after the key
  const char* text;       // of the field after the key
};

void PrintTo(const ClipboardKey& c, std::ostream* os) {
  *os << c.name;
}

// The field holds "shell=progman.exe" with "progman.exe" selected; the clipboard "Значение".
const ClipboardKey kKeys[] = {
    {"CtrlC", 'C', MK_CONTROL, "progman.exe", "shell=progman.exe"},
    {"CtrlInsert", VK_INSERT, MK_CONTROL, "progman.exe", "shell=progman.exe"},
    {"CtrlX", 'X', MK_CONTROL, "progman.exe", "shell="},
    {"ShiftDelete", VK_DELETE, MK_SHIFT, "progman.exe", "shell="},
    {"CtrlV", 'V', MK_CONTROL, "Значение", "shell=Значение"},
    {"ShiftInsert", VK_INSERT, MK_SHIFT, "Значение", "shell=Значение"},
};

// Opens the field and returns it, or 0.
struct Field {
  const char* name;
  HWND (*open)();
};

void PrintTo(const Field& f, std::ostream* os) {
  *os << f.name;
}

HWND OpenInPlaceEditor() {
  SelectDefinition(0, 0);  // shell=progman.exe, its value preselected
  headless::Key(VK_RETURN);
  return Editor();
}

HWND FileNameField(WORD key) {
  headless::Key(key, MK_CONTROL);
  return Modal() ? headless::FindChildById(Modal(), FILE_NAME_FIELD) : 0;
}

HWND OpenDialogName() {
  return FileNameField('O');
}
HWND SaveAsDialogName() {
  return FileNameField('A');
}

HWND HelpSearchWord() {
  headless::Key(VK_F10);
  headless::Type("с");  // &Справка
  headless::Type("п");  // &Поиск справки по...
  return Modal() ? headless::FindChildById(Modal(), 101) : 0;
}

const Field kFields[] = {
    {"InPlaceEditor", OpenInPlaceEditor},
    {"OpenDialog", OpenDialogName},
    {"SaveAsDialog", SaveAsDialogName},
    {"HelpSearch", HelpSearchWord},
};

class ClipboardKeys : public PanelTest,
                      public ::testing::WithParamInterface<std::tuple<Field, ClipboardKey>> {};

TEST_P(ClipboardKeys, ActOnTheField) {
  const Field& field = std::get<0>(GetParam());
  const ClipboardKey& c = std::get<1>(GetParam());
  RunOn(kEveryKindLines, [&] {
    HWND edit = field.open();
    ASSERT_NE(edit, 0);
    ASSERT_EQ(GetFocus(), edit);
    HWND modal = Modal();
    SetWindowText(edit, Ansi("shell=progman.exe").c_str());
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(6, 17));
    headless::SetDesktopClipboard("Значение");
    headless::Key(c.key, c.modifiers);
    EXPECT_EQ(Modal(), modal) << "a box opened or closed";
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(headless::DesktopClipboard(), c.clipboard);
    EXPECT_EQ(headless::WindowTextUtf8(edit), c.text);
    EXPECT_EQ(GetFocus(), edit);
  });
}

INSTANTIATE_TEST_SUITE_P(Fields, ClipboardKeys,
                         ::testing::Combine(::testing::ValuesIn(kFields),
                                            ::testing::ValuesIn(kKeys)),
                         [](const ::testing::TestParamInfo<std::tuple<Field, ClipboardKey>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
