// Names in the Open and Save As dialogs on Linux: "~" is the home directory, hidden (dot)
// directories can be entered from the list, and a name that code page 1251 cannot hold is
// never offered as another one.
#include <cstdlib>
#include <cstring>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using cdtest::Items;
using cdtest::Text;

using testwin::Ansi;

constexpr DWORD kProgramOpenFlags = 0x5034;
constexpr DWORD kProgramSaveFlags = 0x36;

// The home directory with a hidden configuration directory, a hidden file and a visible
// one; the dialog starts in a directory of its own beside them.
struct Home {
  cdtest::Scratch dir;
  Home() {
    dir.MakeDirectory("home/.config/wrenfold");
    dir.Write("home/.config/app.ini");
    dir.Write("home/.hidden.ini");
    dir.Write("home/visible.ini");
    dir.MakeDirectory("home/Документы");
    dir.MakeDirectory("start");
    setenv("HOME", (dir.path() + "/home").c_str(), 1);
    // The font cache stays out of the listed directory.
    setenv("XDG_CACHE_HOME", (dir.path() + "/cache").c_str(), 1);
  }
  std::string Path(const std::string& name) const { return Ansi(dir.path() + "/" + name); }
};

struct DialogKind {
  const char* name;
  bool save;
  DWORD flags;
};

void PrintTo(const DialogKind& k, std::ostream* os) {
  *os << k.name;
}

const DialogKind KINDS[] = {{"Open", false, kProgramOpenFlags},
                            {"SaveAs", true, kProgramSaveFlags}};

class FileDialogNames : public testing::TestWithParam<DialogKind> {
 protected:
  void WithDialog(const std::string& startDir, const std::function<void(HWND)>& script) {
    cdtest::Run([&] {
      request.Prepare(GetParam().flags, startDir);
      script(GetParam().save ? cdtest::Save(request) : cdtest::Open(request));
    });
  }
  cdtest::Request request;
};

TEST_P(FileDialogNames, TildeIsTheHomeDirectory) {
  Home home;
  WithDialog(home.Path("start"), [&](HWND dialog) {
    cdtest::EnterName(dialog, "~");
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"visible.ini"});
    EXPECT_NE(Text(dialog, cdtest::kDirText).find("/home"), std::string::npos)
        << Text(dialog, cdtest::kDirText);

    cdtest::EnterName(dialog, "~/.config");  // a directory under the home directory
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"app.ini"});

    cdtest::EnterName(dialog, "~/visible.ini");  // a file there, from anywhere
    if (GetParam().save) cdtest::AnswerMessageBox("Да");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_TRUE(cdtest::Result());
    EXPECT_EQ(std::string(request.file), home.Path("home/visible.ini"));
  });
}

TEST_P(FileDialogNames, HiddenDirectoriesAreListedAndEnteredByClicking) {
  Home home;
  WithDialog(home.Path("home"), [&](HWND dialog) {
    EXPECT_EQ(Items(dialog, cdtest::kDirList),
              (std::vector<std::string>{"[..]", "[.config]", "[Документы]"}));
    // Hidden files stay out of the list for a pattern that does not begin with a dot.
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"visible.ini"});
    cdtest::EnterName(dialog, "*");
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"visible.ini"});
    cdtest::EnterName(dialog, ".*");
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{".hidden.ini"});
    cdtest::EnterName(dialog, "*.ini;.h*");
    EXPECT_EQ(Items(dialog, cdtest::kFileList),
              (std::vector<std::string>{".hidden.ini", "visible.ini"}));

    cdtest::DoubleClickItem(dialog, cdtest::kDirList, "[.config]");
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(Items(dialog, cdtest::kDirList), (std::vector<std::string>{"[..]", "[wrenfold]"}));
    cdtest::DoubleClickItem(dialog, cdtest::kFileList, "app.ini");
    if (GetParam().save) cdtest::AnswerMessageBox("Да");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_EQ(std::string(request.file), home.Path("home/.config/app.ini"));
  });
}

// Names whose bytes 1251 cannot hold: each would turn into the visible name beside it.
TEST_P(FileDialogNames, NamesWithout1251FormAreNotOffered) {
  cdtest::Scratch dir;
  dir.Write(
      "\xff"
      "win.ini");
  dir.Write("a\xF0\x9F\x98\x80.ini");  // an emoji
  dir.Write("日本.ini");
  dir.MakeDirectory("日本");
  dir.MakeDirectory("x\xff");
  dir.Write("настройки.ini");
  WithDialog(Ansi(dir.path()), [&](HWND dialog) {
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"настройки.ini"});
    EXPECT_EQ(Items(dialog, cdtest::kDirList), std::vector<std::string>{"[..]"});
    headless::Key(VK_ESCAPE);
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogNames, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<DialogKind>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
