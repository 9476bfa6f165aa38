// The types of files in Open and Save As: the configuration files' entry, every file under
// «Все файлы», hidden names only for a pattern with a dot, and the dialog opening on the
// type of the current file.
#include <algorithm>

#include "tests/program/shell_helpers.h"

namespace {

constexpr int TYPE_COMBO = 1136;
constexpr int FILE_LIST = 1120;

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(Utf8(text));
  }
  return items;
}

int ComboSelection() {
  return static_cast<int>(SendDlgItemMessage(Modal(), TYPE_COMBO, CB_GETCURSEL, 0, 0));
}

std::vector<std::string> ListedFiles() {
  return headless::ListBoxItemsUtf8(GetDlgItem(Modal(), FILE_LIST));
}

// Picks a type with the keyboard, as a user does: focus on the combo, then an arrow.
void PickType(int index) {
  HWND combo = GetDlgItem(Modal(), TYPE_COMBO);
  SetFocus(combo);
  headless::Key(VK_HOME);
  for (int i = 0; i < index; ++i) headless::Key(VK_DOWN);
  headless::Idle();
}

class FileTypes : public ProgramTest {
 protected:
  void WriteLinuxFiles() {
    for (const char* name : {"windows/app.ini", "windows/pip.conf", "windows/setup.cfg",
                             "windows/org.gnome.Meld.desktop", "windows/hgrc", "windows/config",
                             "windows/notes.txt", "windows/.hidden.conf", "windows/.hgrc"}) {
      WriteFile(name, "[a]\nb=1\n");
    }
  }
};

TEST_F(FileTypes, ConfigurationFilesAndEveryFileAreOffered) {
  WriteLinuxFiles();
  Run({}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ComboItems(GetDlgItem(Modal(), TYPE_COMBO)),
              (std::vector<std::string>{"Файл .INI(*.INI)",
                                        "Файлы настроек (*.ini;*.conf;*.cfg;*.desktop)",
                                        "Все файлы (*.*)"}));
    EXPECT_EQ(ComboSelection(), 0);
    EXPECT_EQ(ListedFiles(), std::vector<std::string>{"app.ini"});
    PickType(1);
    EXPECT_EQ(ComboSelection(), 1);
    EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"app.ini", "org.gnome.Meld.desktop",
                                                       "pip.conf", "setup.cfg"}));
    PickType(2);
    EXPECT_EQ(ListedFiles(),
              (std::vector<std::string>{"app.ini", "config", "hgrc", "notes.txt",
                                        "org.gnome.Meld.desktop", "pip.conf", "setup.cfg"}));
    // A pattern typed with a dot shows the hidden names.
    ChooseFile(".*");
    EXPECT_EQ(ListedFiles(), (std::vector<std::string>{".hgrc", ".hidden.conf"}));
    // A configuration file is opened from the list.
    ChooseFile("pip.conf");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
  });
}

struct OpensOnCase {
  const char* name;
  const char* file;
  int type;  // the combo's selection when the dialog opens over this file
};

void PrintTo(const OpensOnCase& c, std::ostream* os) {
  *os << c.file;
}

class DialogOpensOnType : public ProgramTest, public ::testing::WithParamInterface<OpensOnCase> {};

TEST_P(DialogOpensOnType, OfTheCurrentFile) {
  std::string path = WriteFile(std::string("windows/") + GetParam().file, "[a]\nb=1\n");
  Run({path}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    headless::Key('O', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ComboSelection(), GetParam().type);
    headless::Key(VK_ESCAPE);
    // Save As the same way.
    headless::Key('A', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ComboSelection(), GetParam().type);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Files, DialogOpensOnType,
    ::testing::Values(OpensOnCase{"Ini", "tox.ini", 0}, OpensOnCase{"IniCapitals", "WIN.INI", 0},
                      OpensOnCase{"Conf", "pip.conf", 1},
                      OpensOnCase{"Desktop", "org.gnome.Meld.desktop", 1},
                      OpensOnCase{"Cfg", "setup.CFG", 1}, OpensOnCase{"NoDot", "hgrc", 2},
                      OpensOnCase{"OtherType", "notes.txt", 2}),
    [](const ::testing::TestParamInfo<OpensOnCase>& info) { return std::string(info.param.name); });

}  // namespace
