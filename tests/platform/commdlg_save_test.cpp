// The Save As dialog: the overwrite question, a new name, and the screenshots of both
// file dialogs.
#include <cstring>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using cdtest::Items;
using cdtest::Text;

using testwin::Ansi;

constexpr DWORD kProgramSaveFlags = 0x36;  // what the program asks for

// Runs the overwrite question through both answers in one dialog. "Нет" must return to the dialog
// with nothing decided, and "Да" must end it with a true result.
TEST(SaveDialog, AnExistingFileNeedsAYes) {
  cdtest::Scratch dir;
  dir.Write("win.ini", "old");
  cdtest::Request request;
  cdtest::Run([&] {
    request.Prepare(kProgramSaveFlags, Ansi(dir.path()));
    std::string start = Ansi(dir.path() + "/win.ini");
    // The buffer holds the full path before the dialog opens, while the name field is expected to
    // show just its last part, win.ini.
    strcpy(request.file, start.c_str());
    HWND dialog = cdtest::Save(request);
    EXPECT_EQ(headless::WindowTextUtf8(dialog), "Сохранение файла");
    EXPECT_EQ(Text(dialog, cdtest::kNameEdit), "win.ini");

    headless::Key(VK_RETURN);  // the name as given
    ASSERT_FALSE(cdtest::Ended());
    std::string asked = cdtest::AnswerMessageBox("Нет");
    EXPECT_NE(asked.find("win.ini уже существует."), std::string::npos) << asked;
    EXPECT_NE(asked.find("Заменить?"), std::string::npos) << asked;
    // After a refusal the dialog itself is the active modal window again, and the caller's buffer
    // still holds the starting path.
    EXPECT_EQ(headless::ActiveModal(), dialog);
    EXPECT_FALSE(cdtest::Ended());
    EXPECT_EQ(std::string(request.file), start);

    // The second attempt uses the OK button instead of Enter, so both ways of confirming are shown
    // to lead to the question.
    headless::ClickCentre(headless::FindChildByText(dialog, "OK"));
    ASSERT_FALSE(cdtest::Ended());
    cdtest::AnswerMessageBox("Да");
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_TRUE(cdtest::Result());
    EXPECT_EQ(std::string(request.file), start);
    EXPECT_EQ(dir.Read("win.ini"), "old");  // the dialog only names the file
  });
}

TEST(SaveDialog, ANewNameIsTakenWithoutAQuestion) {
  cdtest::Scratch dir;
  dir.Write("win.ini");
  cdtest::Request request;
  cdtest::Run([&] {
    request.Prepare(kProgramSaveFlags, Ansi(dir.path()));
    HWND dialog = cdtest::Save(request);
    cdtest::EnterName(dialog, "копия");  // no default extension: none is added
    ASSERT_TRUE(cdtest::Ended());
    EXPECT_TRUE(cdtest::Result());
    std::string chosen = request.file;
    EXPECT_EQ(chosen, Ansi(dir.path() + "/копия"));
    // The offset counts bytes from the start of the path, so a name with no dot gives the path's
    // length: for a 20-byte path it is 20, the position of the terminating null.
    EXPECT_EQ(request.ofn.nFileExtension, chosen.size());  // no extension: at the end
  });
}

TEST(SaveDialog, ANameInAMissingDirectoryIsRefused) {
  cdtest::Scratch dir;
  cdtest::Request request;
  cdtest::Run([&] {
    request.Prepare(kProgramSaveFlags, Ansi(dir.path()));
    HWND dialog = cdtest::Save(request);
    // The scratch directory is empty, so "nowhere" does not exist and the path fails on its
    // directory part.
    cdtest::EnterName(dialog, "nowhere/x.ini");
    ASSERT_FALSE(cdtest::Ended());
    std::string said = cdtest::AnswerMessageBox("OK");
    EXPECT_NE(said.find("Путь не найден."), std::string::npos) << said;
    // The refusal leaves the dialog open, so the call has to be ended by a cancel, which gives the
    // false result checked below.
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(cdtest::Ended());
    EXPECT_FALSE(cdtest::Result());
  });
}

TEST(FileDialogs, Screenshots) {
  cdtest::Scratch dir;
  for (const char* name : {"control.ini", "progman.ini", "system.ini", "win.ini", "winfile.ini"})
    dir.Write(name);
  dir.MakeDirectory("system");
  dir.MakeDirectory("temp");
  cdtest::Request request;
  // One request serves three dialogs in turn. Each is closed with Escape before the next is
  // prepared, so no file is chosen or written here.
  cdtest::Run([&] {
    request.title = Ansi("Открыть файл .ini");
    request.Prepare(kProgramSaveFlags | OFN_FILEMUSTEXIST, Ansi(dir.path()));
    HWND open = cdtest::Open(request);
    EXPECT_TRUE(headless::SavePng(open, testwin::ScreenshotDir() + "/commdlg_open.png"));
    headless::Key(VK_ESCAPE);

    // Emptied before the request is prepared again, so that the Open title is not carried over to
    // the Save dialog.
    request.title.clear();
    request.Prepare(kProgramSaveFlags, Ansi(dir.path()));
    std::string start = Ansi(dir.path() + "/win.ini");
    strcpy(request.file, start.c_str());
    HWND save = cdtest::Save(request);
    EXPECT_TRUE(headless::SavePng(save, testwin::ScreenshotDir() + "/commdlg_save.png"));
    headless::Key(VK_ESCAPE);

    // Without the flags that hide them, the read-only box is there too.
    request.Prepare(0, Ansi(dir.path()));
    HWND plain = cdtest::Open(request);
    EXPECT_NE(headless::FindChildByText(plain, "Только чтение"), 0);
    EXPECT_TRUE(headless::SavePng(plain, testwin::ScreenshotDir() + "/commdlg_open_plain.png"));
    headless::Key(VK_ESCAPE);
  });
}

}  // namespace
