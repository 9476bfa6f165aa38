// Values over several lines in Linux files (tox.ini, setup.cfg, hgrc): sorting, deleting,
// disabling, editing and adding keep every value whole, as Python's configparser reads it;
// the same lines with CR LF behave as they always did.
#include <map>

#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

// A model of configparser's reading (its defaults: '#' and ';' full-line comments, no inline
// comments, empty lines kept inside values): section, key in small letters, value.
using Values = std::map<std::string, std::map<std::string, std::string>>;

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Values ReadAsConfigparser(const std::string& bytes) {
  std::map<std::string, std::map<std::string, std::vector<std::string>>> read;
  std::string section = "<none>";
  std::vector<std::string>* value = nullptr;
  size_t depth = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string text = Trim(line);
    const size_t indent = line.find_first_not_of(" \t");
    if (!text.empty() && (text[0] == '#' || text[0] == ';')) continue;
    if (text.empty()) {
      if (value) value->push_back("");
      continue;
    }
    if (value && indent > depth) {
      value->push_back(text);
      continue;
    }
    depth = indent;
    if (text.front() == '[' && text.back() == ']') {
      section = text.substr(1, text.size() - 2);
      read[section];
      value = nullptr;
      continue;
    }
    size_t equals = text.find('=');
    std::string key = Trim(text.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (equals == std::string::npos) {
      read["<errors>"][text].push_back("no '='");
      value = nullptr;
      continue;
    }
    value = &read[section][key];
    value->assign(1, Trim(text.substr(equals + 1)));
  }
  Values values;
  for (const auto& [name, keys] : read) {
    for (const auto& [key, lines] : keys) {
      std::string joined;
      for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
      while (!joined.empty() && joined.back() == '\n') joined.pop_back();
      values[name][key] = joined;
    }
  }
  return values;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

struct ValuesCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const ValuesCase& c, std::ostream* os) {
  *os << c.name;
}

std::string OneLongValue(size_t size) {
  std::string bytes = "[a]\nzeta = 1\nk =\n";
  for (int i = 0; bytes.size() < size; ++i) bytes += "    value" + std::to_string(i) + "\n";
  return bytes + "b = 2\n";
}

std::string ThousandLines() {
  std::string bytes = "[b]\nz = 1\n[a]\nz = 1\nk =\n";
  for (int i = 0; i < 1000; ++i) bytes += "    v" + std::to_string(i) + "\n";
  return bytes + "b = 2\n";
}

class SortedValues : public ProgramTest, public ::testing::WithParamInterface<ValuesCase> {};

// Sorted, saved and read again, every key has the value it had.
TEST_P(SortedValues, KeepEveryValueWhole) {
  const ValuesCase& c = GetParam();
  std::string path = WriteFile("windows/test.ini", c.bytes);
  const Values before = ReadAsConfigparser(c.bytes);
  ASSERT_EQ(before.count("<errors>"), 0u);
  Run({path}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    PressButton(IDC_SORT);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ExpectListsInStep();
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  const std::string saved = ReadFile(path);
  EXPECT_NE(saved, c.bytes) << "the sort changed the order";
  EXPECT_EQ(ReadAsConfigparser(saved), before) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SortedValues,
    ::testing::Values(
        ValuesCase{"Tox",
                   "[tox]\nenvlist =\n    py311\n    py312\nskip_missing_interpreters = true\n\n"
                   "[testenv]\ndeps =\n    pytest\n    # the coverage plugin\n    pytest-cov\n\n"
                   "commands =\n    pytest {posargs}\nallowlist_externals = make\n"},
        ValuesCase{"SetupCfg",
                   "[metadata]\nname = pkg\nversion = 1.0\n[options.entry_points]\n"
                   "console_scripts =\n    mycmd = pkg.module:main\n    zcmd = pkg.z:main\n"
                   "gui_scripts =\n    agui = pkg.gui:main\n[options]\npackages = find:\n"
                   "install_requires =\n\trequests\n \tclick\n"},
        ValuesCase{"Hgrc",
                   "[ui]\nusername = A <a@b>\n[extensions]\nrebase =\n[paths]\n"
                   "default = https://x\n[hooks]\npretxncommit.lint =\n  ./lint.sh\n  --strict\n"
                   "changegroup = echo\n"},
        ValuesCase{"EmptyLinesInsideAValue", "[a]\nz =\n    one\n\n    two\na = 1\n"},
        ValuesCase{"CommentedOutValue",
                   "[a]\nz = 1\n#envlist =\n#    py311\n#    py312\nk = 1\nb = 2\n"},
        ValuesCase{"ContinuationWithNothingToContinue", "[a]\n    lonely = 1\nz = 2\na = 1\n"},
        ValuesCase{"ThousandLines", ThousandLines()},
        ValuesCase{"OneValueOf64KB", OneLongValue(65400)}),
    [](const ::testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

// The parameter: whether the file is the LF twin.
class MultilineValues : public PanelTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Linux() const { return GetParam(); }
  std::string End() const { return Linux() ? "\n" : "\r\n"; }
  int RunOnTwin(const std::vector<std::string>& lines, headless::Script script) {
    path = WriteFile("windows/test.ini", Joined(lines, End()));
    return Run({path}, std::move(script));
  }
};

const std::vector<std::string> kTox = {
    "[tox]", "envlist =", "    py311", "    py312", "skip = true",
};

TEST_P(MultilineValues, SortMovesAValueAsOne) {
  RunOnTwin({"[tox]", "zeta =", "    alpha", "beta = 1"}, [&] {
    PressButton(IDC_SORT);
    // A Windows file sorts the line of the value by its own text, as it always did.
    const std::vector<std::string> sorted =
        Linux() ? std::vector<std::string>{"[tox]", "beta = 1", "zeta =", "    alpha"}
                : std::vector<std::string>{"[tox]", "    alpha", "beta = 1", "zeta ="};
    EXPECT_EQ(DocumentLines(), sorted);
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, DeleteTakesTheValueWithItsKey) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 0);
    PressButton(IDC_DELETE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    const std::vector<std::string> left =
        Linux() ? std::vector<std::string>{"[tox]", "skip = true"}
                : std::vector<std::string>{"[tox]", "    py311", "    py312", "skip = true"};
    EXPECT_EQ(DocumentLines(), left);
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, DeleteOnALineOfTheValueTakesThatLine) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 2);
    PressButton(IDC_DELETE);
    EXPECT_EQ(DocumentLines(),
              (std::vector<std::string>{"[tox]", "envlist =", "    py311", "skip = true"}));
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, DisableAndEnableTakeTheValue) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 0);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    const std::vector<std::string> disabled =
        Linux() ? std::vector<std::string>{"[tox]", "#envlist =", "#    py311", "#    py312",
                                           "skip = true"}
                : std::vector<std::string>{"[tox]", ";envlist =", "    py311", "    py312",
                                           "skip = true"};
    EXPECT_EQ(DocumentLines(), disabled);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLines(), kTox);
    // A line of the value alone: in a Windows file it is no definition, and stays grey.
    SelectDefinition(0, 1);
    if (!Linux()) {
      EXPECT_FALSE(Button(IDC_TOGGLE).enabled);
      return;
    }
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Отключить"}));
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLine(2), "#    py311");
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Включить"}));
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLines(), kTox);
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, SectionDisabledAndEnabledComesBackAsItWas) {
  const std::vector<std::string> lines = {"[a]",
                                          "x = 1",
                                          "[testenv]",
                                          "deps =",
                                          "    pytest",
                                          "    # the coverage plugin",
                                          "",
                                          "# at the left",
                                          "    pytest-cov",
                                          "commands =",
                                          "    mycmd = pkg:main",
                                          "  ; remark"};
  RunOnTwin(lines, [&] {
    ClickItem(SectionsList(), 1);
    PressButton(IDC_TOGGLE);
    Answer("OK");
    ClickItem(SectionsList(), 1);
    PressButton(IDC_TOGGLE);
    Answer("OK");
    if (Linux()) {
      EXPECT_EQ(DocumentLines(), lines);
    } else {
      // As always: lines without '=' stay remarks, and the blanks behind a ';' go with it.
      EXPECT_EQ(DocumentLines(),
                (std::vector<std::string>{"[a]", "x = 1", "[testenv]", "deps =", ";    pytest",
                                          ";    # the coverage plugin", "", ";# at the left",
                                          ";    pytest-cov", "commands =", "mycmd = pkg:main",
                                          "  ; remark"}));
    }
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, EditOfALineOfTheValue) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 1);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorSelection(), Linux() ? std::make_pair(4, 9) : std::make_pair(0, 9));
    headless::Type("py310");
    headless::Key(VK_RETURN);
    if (!Linux()) {
      // No '=': a Windows file takes no such line.
      EXPECT_EQ(ModalMessage(), "Определения должны иметь форму: Ключ=Значение.");
      return;
    }
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLine(2), "    py310");
    // Moved out of the value it would be a line of nothing: refused.
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("py310");
    headless::Key(VK_RETURN);
    EXPECT_EQ(ModalMessage(), "Определения должны иметь форму: Ключ=Значение.");
    Answer("OK");
    // Made a definition of its own, it is taken.
    ReplaceEditorText("py = 3.10");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLine(2), "py = 3.10");
    ExpectListsInStep();
  });
}

TEST_P(MultilineValues, AddOnALineOfTheValueContinuesIt) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 2);
    PressButton(IDC_ADD);
    ASSERT_NE(Editor(), 0);
    const std::string indent = Linux() ? "    " : "";
    EXPECT_EQ(EditorText(), indent);
    EXPECT_EQ(EditorSelection(),
              std::make_pair(static_cast<int>(indent.size()), static_cast<int>(indent.size())));
    headless::Type(Linux() ? "py3115" : "    py3115");
    headless::Key(VK_RETURN);
    if (!Linux()) {
      EXPECT_EQ(ModalMessage(), "Определения должны иметь форму: Ключ=Значение.");
      return;
    }
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLines(),
              (std::vector<std::string>{"[tox]", "envlist =", "    py311", "    py3115",
                                        "    py312", "skip = true"}));
    ExpectListsInStep();
  });
}

// Esc with nothing being edited offers to delete an unfinished definition; a key whose
// value goes on below is finished, and a line of a value is no definition.
TEST_P(MultilineValues, NoOfferToDeleteAValue) {
  RunOnTwin(kTox, [&] {
    SelectDefinition(0, 0);
    headless::Key(VK_ESCAPE);
    if (Linux()) {
      EXPECT_EQ(Modal(), 0) << ModalMessage();
    } else {
      EXPECT_EQ(ModalMessage(), "Удалить незаконченное определение?");
      Answer("Нет");
    }
    SelectDefinition(0, 1);
    headless::Key(VK_ESCAPE);
    if (Linux()) {
      EXPECT_EQ(Modal(), 0) << ModalMessage();
    } else {
      EXPECT_EQ(ModalMessage(), "Удалить незаконченное определение?");
      Answer("Нет");
    }
    EXPECT_EQ(DocumentLines(), kTox);
  });
}

// The command line's key is a definition, never a line of a value that holds a '='.
TEST_P(MultilineValues, CommandLineKeyIsNoLineOfAValue) {
  path = WriteFile("windows/test.ini",
                   Joined({"[testenv]", "deps =", "    commands = x", "commands = pytest"}, End()));
  Run({path + ",testenv,commands"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Selection(DefinitionsList()), Linux() ? 2 : 1);
  });
}

INSTANTIATE_TEST_SUITE_P(Twins, MultilineValues, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Lf" : "CrLf");
                         });

}  // namespace
