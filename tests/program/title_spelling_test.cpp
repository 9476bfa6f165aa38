// The title and the messages name the open file as the disk spells it, whatever letters were
// typed to find it, in every file form.
#include "tests/program/shell_helpers.h"

namespace {

struct SpellingCase {
  const char* name;
  std::string onDisk;  // UTF-8
  std::string typed;
  std::string bytes;
  std::string title;
};
void PrintTo(const SpellingCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleSpelling : public ProgramTest, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(TitleSpelling, NamesTheFileAsTheDiskSpellsIt) {
  const SpellingCase& c = GetParam();
  std::string path = WriteFile(c.onDisk, c.bytes);
  Run({(dir / c.typed).string()}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), c.title);
    // The messages name the same path.
    EditDefinition("edit=me", "you");
    headless::Key('O', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Отмена");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Files, TitleSpelling,
    ::testing::Values(
        SpellingCase{"LinuxFile", "My.Conf", "my.conf", "[a]\nedit=me\n", "Wrenfold -My.Conf"},
        SpellingCase{"WindowsFile", "WIN.INI", "win.ini", "[a]\r\nedit=me\r\n",
                     "Wrenfold -WIN.INI"},
        SpellingCase{"Utf8", "org.gnome.Meld.desktop", "ORG.GNOME.MELD.DESKTOP",
                     "[Desktop Entry]\nName=Мелд\nedit=me\n",
                     "Wrenfold -org.gnome.Meld.desktop (UTF-8)"},
        SpellingCase{"Utf16", "Desktop.ini", "desktop.ini",
                     std::string("\xFF\xFE[\0a\0]\0\r\0\n\0e\0d\0i\0t\0=\0m\0e\0\r\0\n\0", 30),
                     "Wrenfold -Desktop.ini (UTF-16 LE)"},
        SpellingCase{"CyrillicName", "Файл «1».INI", "файл «1».ini", "[a]\r\nedit=me\r\n",
                     "Wrenfold -Файл «1».INI"}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) {
      return std::string(info.param.name);
    });

// Of two files whose names differ in case only, the one named is opened and named.
using TitleOfTwoFiles = ProgramTest;

TEST_F(TitleOfTwoFiles, NamesTheOneOpened) {
  WriteFile("My.Conf", "[upper]\nk=1\n");
  std::string path = WriteFile("my.conf", "[lower]\nk=1\n");
  Run({path}, [&] {
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -my.conf");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[lower]"});
  });
}

}  // namespace
