// The Open dialog through real input: choosing a file by typing and by double click,
// filtering by file type and by typed patterns, moving between directories, refusing a
// missing file, and Cancel.
#include <cstring>
#include <functional>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using cdtest::Items;
using cdtest::Text;

using testwin::Ansi;

constexpr DWORD kProgramOpenFlags = 0x5034;  // what the program asks for

// WIN.INI in capitals, a lower-case one, a text file, a subdirectory with a file.
struct Files {
  cdtest::Scratch dir;
  Files() {
    dir.Write("WIN.INI", "[windows]\r\n");
    dir.Write("system.ini");
    dir.Write("notes.txt");
    dir.Write("Настройки.ini");
    dir.MakeDirectory("sub");
    dir.Write("sub/inner.ini");
    dir.MakeDirectory("Другой");
  }
  std::string Path(const std::string& name) const { return Ansi(dir.path() + "/" + name); }
};

// Each test runs the program with a request over the files above.
class OpenDialog : public testing::Test {
 protected:
  // Runs the program with the request prepared with these flags; script opens the dialog.
  void Run(const std::function<void()>& script, DWORD flags = kProgramOpenFlags) {
    cdtest::Run([&] {
      request.Prepare(flags, Ansi(files.dir.path()));
      script();
    });
  }
  // The same with the dialog opened straight away.
  void WithDialog(const std::function<void(HWND dialog)>& script, DWORD flags = kProgramOpenFlags) {
    Run([&] { script(cdtest::Open(request)); }, flags);
  }

  Files files;
  cdtest::Request request;
};

TEST_F(OpenDialog, ShowsTheFilesOfTheTypeAndTheDirectories) {
  WithDialog([&](HWND dialog) {
    EXPECT_EQ(headless::WindowTextUtf8(dialog), "Открытие файла");
    // *.ini matches without regard to case; the list is sorted the same way.
    EXPECT_EQ(Items(dialog, cdtest::kFileList),
              (std::vector<std::string>{"system.ini", "WIN.INI", "Настройки.ini"}));
    EXPECT_EQ(Items(dialog, cdtest::kDirList),
              (std::vector<std::string>{"[..]", "[sub]", "[Другой]"}));
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "*.ini");
    EXPECT_NE(
        Text(dialog, cdtest::kDirText).find(files.dir.path().substr(files.dir.path().rfind('/'))),
        std::string::npos);
    EXPECT_EQ(Text(dialog, cdtest::kTypeCombo), "Файл .INI(*.INI)");
    for (const char* label : {"Имя файла:", "Каталоги:", "Тип файлов:", "OK", "Отмена", "Справка"})
      EXPECT_NE(headless::FindChildByText(dialog, label), 0) << label;
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(cdtest::Ended());
  });
}

TEST_F(OpenDialog, TypingANameChoosesIt) {
  WithDialog([&](HWND dialog) {
    cdtest::EnterName(dialog, "win.ini");  // the disk's spelling comes back
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_TRUE(cdtest::Result());
    std::string chosen = request.file;
    EXPECT_EQ(chosen, files.Path("WIN.INI"));
    EXPECT_EQ(std::string(request.file + request.ofn.nFileOffset), "WIN.INI");
    EXPECT_EQ(std::string(request.file + request.ofn.nFileExtension), "INI");
    EXPECT_STREQ(request.fileTitle, "WIN.INI");
    EXPECT_EQ(request.ofn.nFilterIndex, 1u);
  });
}

TEST_F(OpenDialog, DoubleClickOnAFileChoosesIt) {
  WithDialog([&](HWND dialog) {
    cdtest::DoubleClickItem(dialog, cdtest::kFileList, "Настройки.ini");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_TRUE(cdtest::Result());
    EXPECT_EQ(std::string(request.file), files.Path("Настройки.ini"));
  });
}

TEST_F(OpenDialog, TheKeyboardChoosesFromTheList) {
  WithDialog([&](HWND dialog) {
    headless::Key(VK_TAB);   // to the file list
    headless::Key(VK_DOWN);  // its first file goes into the name field
    headless::Key(VK_DOWN);
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "WIN.INI");
    headless::Key(VK_RETURN);
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_EQ(std::string(request.file), files.Path("WIN.INI"));
  });
}

TEST_F(OpenDialog, DirectoriesAreEnteredByDoubleClickAndByName) {
  WithDialog([&](HWND dialog) {
    cdtest::DoubleClickItem(dialog, cdtest::kDirList, "[sub]");
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"inner.ini"});
    EXPECT_EQ(Items(dialog, cdtest::kDirList), std::vector<std::string>{"[..]"});
    EXPECT_NE(Text(dialog, cdtest::kDirText).find("/sub"), std::string::npos);
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "*.ini");

    cdtest::DoubleClickItem(dialog, cdtest::kDirList, "[..]");
    EXPECT_EQ(Items(dialog, cdtest::kFileList).size(), 3u);

    cdtest::EnterName(dialog, "ДРУГОЙ");  // a typed directory, any letter case
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_NE(Text(dialog, cdtest::kDirText).find("Другой"), std::string::npos);
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{});

    cdtest::EnterName(dialog, "../sub/INNER.INI");  // a relative path with a file
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_EQ(std::string(request.file), files.Path("sub/inner.ini"));
  });
}

TEST_F(OpenDialog, FileTypesAndTypedPatternsFilter) {
  WithDialog([&](HWND dialog) {
    // The second type, chosen from the drop-down list with the keyboard.
    HWND combo = GetDlgItem(dialog, cdtest::kTypeCombo);
    headless::ClickCentre(combo);
    headless::Key(VK_DOWN);
    headless::Key(VK_RETURN);
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(headless::WindowTextUtf8(combo), "Все файлы (*.*)");
    EXPECT_EQ(Items(dialog, cdtest::kFileList),
              (std::vector<std::string>{"notes.txt", "system.ini", "WIN.INI", "Настройки.ini"}));
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "*.*");

    struct Case {
      std::string typed;
      std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"*.TXT", {"notes.txt"}},
        {"w*", {"WIN.INI"}},
        {"*.txt; s?stem.*", {"notes.txt", "system.ini"}},
        {"sub/*.ini", {"inner.ini"}},  // a pattern with a directory goes there
    };
    for (const Case& c : cases) {
      cdtest::EnterName(dialog, c.typed);
      EXPECT_FALSE(cdtest::Ended()) << c.typed;
      EXPECT_EQ(Items(dialog, cdtest::kFileList), c.shown) << c.typed;
    }
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "*.ini");
    headless::Key(VK_ESCAPE);
  });
}

TEST_F(OpenDialog, AMissingFileIsRefused) {
  WithDialog([&](HWND dialog) {
    cdtest::EnterName(dialog, "missing.ini");
    EXPECT_FALSE(cdtest::Ended());
    ASSERT_NE(headless::ActiveModal(), dialog) << "no message came up";
    std::string said = cdtest::AnswerMessageBox("OK");
    EXPECT_NE(said.find("missing.ini"), std::string::npos) << said;
    EXPECT_NE(said.find("Файл не найден."), std::string::npos) << said;
    EXPECT_EQ(headless::ActiveModal(), dialog);
    EXPECT_FALSE(cdtest::Ended());
    // The dialog goes on: the right name is accepted next.
    cdtest::EnterName(dialog, "system.ini");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_EQ(std::string(request.file), files.Path("system.ini"));
  });
}

TEST_F(OpenDialog, WithoutFileMustExistAMissingNameIsReturned) {
  WithDialog(
      [&](HWND dialog) {
        EXPECT_EQ(headless::FindChildByText(dialog, "Справка"), 0);  // no help without the flag
        cdtest::EnterName(dialog, "new.ini");
        ASSERT_TRUE(cdtest::Ended());
        EXPECT_EQ(std::string(request.file), files.Path("new.ini"));
      },
      OFN_HIDEREADONLY);
}

TEST_F(OpenDialog, CancelChangesNoBuffer) {
  Run([&] {
    std::string before = files.Path("WIN.INI");
    strcpy(request.file, before.c_str());
    strcpy(request.fileTitle, "untouched");
    request.ofn.nFileOffset = 7;
    request.ofn.nFilterIndex = 2;
    for (bool byKey : {true, false}) {
      HWND dialog = cdtest::Open(request);
      // The name field starts with the given file; the second type is shown.
      EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "WIN.INI");
      EXPECT_EQ(Items(dialog, cdtest::kFileList).size(), 4u);
      cdtest::DoubleClickItem(dialog, cdtest::kDirList, "[sub]");
      if (byKey)
        headless::Key(VK_ESCAPE);
      else
        headless::ClickCentre(headless::FindChildByText(dialog, "Отмена"));
      ASSERT_TRUE(cdtest::Ended());
      EXPECT_FALSE(cdtest::Result());
      EXPECT_EQ(CommDlgExtendedError(), 0u);
      EXPECT_EQ(std::string(request.file), before);
      EXPECT_STREQ(request.fileTitle, "untouched");
      EXPECT_EQ(request.ofn.nFileOffset, 7);
      EXPECT_EQ(request.ofn.nFilterIndex, 2u);
    }
  });
}

TEST_F(OpenDialog, AShortBufferIsReportedWithTheSizeNeeded) {
  Run([&] {
    strcpy(request.file, "*.txt");  // a pattern as the name lists those files
    request.ofn.nMaxFile = 12;
    HWND dialog = cdtest::Open(request);
    EXPECT_EQ(Items(dialog, cdtest::kFileList), std::vector<std::string>{"notes.txt"});
    cdtest::EnterName(dialog, "notes.txt");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_FALSE(cdtest::Result());
    EXPECT_EQ(CommDlgExtendedError(), 0x3003u);
    WORD needed;
    memcpy(&needed, request.file, sizeof needed);
    EXPECT_EQ(needed, files.Path("notes.txt").size() + 1);
  });
}

TEST_F(OpenDialog, TheCallersTitleIsShown) {
  request.title = Ansi("Открыть файл .ini");
  WithDialog([&](HWND dialog) {
    EXPECT_EQ(headless::WindowTextUtf8(dialog), "Открыть файл .ini");
    headless::Key(VK_ESCAPE);
  });
}

}  // namespace
