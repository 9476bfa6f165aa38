// Restart Windows: the question with its three buttons; Continue goes back to the file,
// the other two end the session (with the save question) and start the program again
// on the open file; a refused end of the session brings the question back.
#include "shell/shell.h"
#include "tests/program/companion_helpers.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";
const std::string QUESTION =
    "Изменения не вступят в силу, пока вы не перезагрузите компьютер или перезапустите Windows.";
constexpr char AGAIN[] = "wrenfold-again";  // the recording copy that stands for the program

void AskToRestart() {
  headless::Key(FILE_MENU_KEY, headless::ALT_HELD);
  headless::Type("з");  // Пере&запуск Windows...
}

using Restart = CompanionTest;

TEST_F(Restart, ContinueGoesBackAfterWritingTheWindowSettings) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("bin", AGAIN);
  headless::SetRestartProgram((dir / "bin" / AGAIN).string());
  Run({path}, [&] {
    EXPECT_EQ(StoredOptions().find("WindowState="), std::string::npos);
    AskToRestart();
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), QUESTION);
    for (const char* label : {"Перезагрузка", "Перезапуск Windows", "Продолжить"})
      EXPECT_NE(headless::FindChildByText(Modal(), label), 0) << label;
    headless::SavePng(Modal(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/restart_question.png");
    Answer("Продолжить");
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(headless::ProgramRunning());
    EXPECT_NE(StoredOptions().find("WindowState="), std::string::npos);
  });
  EXPECT_FALSE(HasStarted(AGAIN));
}

struct RestartCase {
  const char* name;
  const char* button;
  bool modified;  // the line is edited first, and the save question answered Yes
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartAgain : public CompanionTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartAgain, StartsTheProgramAgainOnTheOpenFile) {
  const RestartCase& c = GetParam();
  std::string path = WriteFile("Мои файлы/Test File.ini", LOADED);
  Install("bin", AGAIN);
  EXPECT_EXIT(
      {
        headless::SetRestartProgram((dir / "bin" / AGAIN).string());
        Run({path}, [&] {
          if (c.modified) EditDefinition("edit=me", "you");
          AskToRestart();
          Answer(c.button);
          if (c.modified) {
            if (ModalMessage() != "Сохранить изменения в " + path + "?") std::exit(4);
            Answer("Да");
          }
        });
        std::exit(3);  // the session did not end
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Started(AGAIN), std::vector<std::string>{"-- " + path});
  EXPECT_EQ(ReadFile(path), c.modified ? EDITED : LOADED);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RestartAgain,
    ::testing::Values(RestartCase{"Reboot", "Перезагрузка", false},
                      RestartCase{"RestartWindows", "Перезапуск Windows", false},
                      RestartCase{"RestartAfterSaving", "Перезапуск Windows", true}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// What the restart hands over brings the program back on the same file, also when its
// name holds a comma and a file of the name before the comma exists, and also when the file
// has gone meanwhile.
TEST_F(Restart, TheHandedOverCommandLineComesBackAsTheSameFile) {
  std::string path = WriteFile("a,b.ini", LOADED);
  WriteFile("a", "[decoy]\r\n");
  Install("bin", AGAIN);
  EXPECT_EXIT(
      {
        headless::SetRestartProgram((dir / "bin" / AGAIN).string());
        Run({path}, [&] {
          AskToRestart();
          Answer("Перезапуск Windows");
        });
        std::exit(3);
      },
      testing::ExitedWithCode(0), "");
  std::optional<std::vector<std::string>> args = Started(AGAIN);
  ASSERT_TRUE(args.has_value());
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "present" : "gone");
    if (!present) std::filesystem::remove(path);
    EXPECT_EXIT(
        {
          Run(*args, [&] {
            const std::string title =
                present ? "Wrenfold -a,b.ini" : "Wrenfold -a,b.ini (не открыт)";
            if (headless::WindowTextUtf8(MainWin()) != title) std::exit(4);
            std::vector<std::string> shown = Items(SectionsList());
            if (present && shown != std::vector<std::string>{"[a]"}) std::exit(5);
            if (!present && (!shown.empty() || ModalMessage() != "Невозможно открыть файл."))
              std::exit(6);
          });
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

// Cancel at the save question refuses the end of the session: nothing ends, nothing is
// started, and the restart question comes again.
TEST_F(Restart, ARefusedEndOfSessionAsksAgain) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("bin", AGAIN);
  headless::SetRestartProgram((dir / "bin" / AGAIN).string());
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    AskToRestart();
    Answer("Перезапуск Windows");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Отмена");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), QUESTION);
    Answer("Продолжить");
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(headless::ProgramRunning());
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
  });
  EXPECT_EQ(ReadFile(path), LOADED);
  EXPECT_FALSE(HasStarted(AGAIN));
}

}  // namespace
