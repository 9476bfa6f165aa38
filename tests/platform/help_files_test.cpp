// A check over the help files of the project: they read without problems, every context
// the program asks for has its topic, every jump its target, and the advisor has a topic
// for every section and key of the example win.ini and system.ini, under the keywords
// the program looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "tests/support/enh386_keys.h"
#include "win/kernel.h"

namespace {

std::string Source(const std::string& relative) {
  std::ifstream in(std::string(WRENFOLD_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

help::File Read(const std::string& name) {
  help::File file = help::Parse(Source("help/" + name));
  for (const std::string& p : file.problems) ADD_FAILURE() << name << ": " << p;
  for (const std::string& p : help::CheckReferences(file)) ADD_FAILURE() << name << ": " << p;
  return file;
}

bool HasKeyword(const std::vector<help::IndexEntry>& index, const std::string& keyword) {
  for (const help::IndexEntry& e : index) {
    if (lstrcmpi(e.keyword.c_str(), keyword.c_str()) == 0) return true;
  }
  return false;
}

size_t KeywordCount(const help::File& file) {
  size_t n = 0;
  for (const help::Topic& t : file.topics) n += t.keywords.size();
  return n;
}

// The keywords the advisor look-up builds for an INI file (1251): "[section] Раздел" for
// each header, "key [section]" for each definition.
std::vector<std::string> AdvisorKeywords(const std::string& ini) {
  std::vector<std::string> keywords;
  std::istringstream lines(ini);
  std::string line, section;
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line;
      keywords.push_back(section + AnsiFromUtf8(" Раздел"));
    } else {
      keywords.push_back(trim(line.substr(0, line.find('='))) + " " + section);
    }
  }
  return keywords;
}

TEST(HelpFiles, TheProgramsHelpHasATopicForEveryContext) {
  help::File file = Read("wrenfold.hlp");
  const DWORD contexts[] = {1005, 1010, 1015, 1020, 1025, 1030, 1035, 1040, 1045, 1050, 1055,
                            1060, 1065, 1070, 1075, 1080, 1085, 1090, 1100, 1130, 1135, 1140};
  for (DWORD c : contexts) {
    const help::Topic* t = file.ByContext(c);
    ASSERT_NE(t, nullptr) << "no topic for context " << c;
    EXPECT_FALSE(t->paragraphs.empty()) << c;
    EXPECT_FALSE(t->keywords.empty()) << c;
  }
  // The contents reach every topic with a context, and the topic on using help.
  const help::Topic* contents = file.Contents();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->context.value_or(0), 1140u);
  std::vector<std::string> targets;
  for (const help::Paragraph& p : contents->paragraphs) {
    for (const help::Run& r : p.runs) {
      if (!r.target.empty()) targets.push_back(r.target);
    }
  }
  for (const help::Topic& t : file.topics) {
    if (&t == contents || !t.context) continue;
    EXPECT_NE(std::find(targets.begin(), targets.end(), t.name), targets.end())
        << "the contents do not lead to " << t.name;
  }
  ASSERT_NE(file.ByName(file.helpOnHelp), nullptr);
  // Every command, button and key the panel offers can be found in the search.
  std::vector<help::IndexEntry> index = help::BuildIndex(file);
  for (const char* word : {"открыть", "сохранить", "сохранить как", "возврат", "править текст",
                           "сравнение", "перезапуск", "выход", "отменить", "вырезать",
                           "копировать", "вклеить", "удалить", "настройка", "шрифт", "правка",
                           "добавить", "отключить", "включить", "сортировка", "справочник",
                           "настройщик", "поиск по первым буквам", "командная строка"}) {
    EXPECT_GE(help::KeywordTopic(index, AnsiFromUtf8(word), false), 0) << word;
  }
  std::cout << "wrenfold.hlp: " << file.topics.size() << " topics, " << KeywordCount(file)
            << " keywords\n";
}

// Find has its topic, which its dialog and menu items name, and the search finds it.
TEST(HelpFiles, FindHasItsTopic) {
  help::File file = Read("wrenfold.hlp");
  const help::Topic* t = file.ByContext(1150);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->paragraphs.empty());
  std::vector<help::IndexEntry> index = help::BuildIndex(file);
  for (const char* word : {"найти", "найти далее", "Ctrl+F", "F3"}) {
    EXPECT_GE(help::KeywordTopic(index, AnsiFromUtf8(word), false), 0) << word;
  }
}

TEST(HelpFiles, TheAdvisorHasATopicForEverySectionAndKeyOfTheExamples) {
  help::File file = Read("sagebook.hlp");
  std::vector<help::IndexEntry> index = help::BuildIndex(file);
  for (const char* example : {"examples/win.ini", "examples/system.ini"}) {
    std::string ini = Source(example);
    ASSERT_FALSE(ini.empty()) << example;
    for (const std::string& keyword : AdvisorKeywords(ini)) {
      // Lands on a topic as the viewer looks it up, not only somewhere in the index.
      EXPECT_GE(help::KeywordTopic(index, keyword, true), 0)
          << example << ": no topic for «" << Utf8FromAnsi(keyword) << "»";
    }
  }
  const char* sections[] = {"windows", "Desktop", "intl", "ports", "fonts", "FontSubstitutes",
                            "TrueType", "devices", "PrinterPorts", "Extensions", "colors",
                            "sounds", "boot", "boot.description", "386Enh", "drivers",
                            "keyboard", "mci", "NonWindowsApp", "standard"};
  for (const char* s : sections) {
    EXPECT_TRUE(HasKeyword(index, "[" + std::string(s) + AnsiFromUtf8("] Раздел"))) << s;
  }
  // Each keyword of the look-up's forms leads to exactly one topic, so that it lands there.
  for (const help::IndexEntry& e : index) {
    if (e.keyword.find('[') == std::string::npos) continue;
    EXPECT_EQ(e.topics.size(), 1u) << Utf8FromAnsi(e.keyword);
  }
  std::cout << "sagebook.hlp: " << file.topics.size() << " topics, " << KeywordCount(file)
            << " keywords\n";
}

// Every documented key of [386Enh] lands on the topic that names it in its title, not on the
// section's topic or the search, and its bare name is in the viewer's keyword list.
TEST(HelpFiles, TheAdvisorHasATopicForEveryDocumentedKeyOf386Enh) {
  help::File file = Read("sagebook.hlp");
  std::vector<help::IndexEntry> index = help::BuildIndex(file);
  const std::string in386Enh = AnsiFromUtf8(" в разделе [386Enh]");
  for (const testsupport::Enh386Key& k : testsupport::ENH386_KEYS) {
    int topic = help::KeywordTopic(index, std::string(k.key) + " [386Enh]", true);
    ASSERT_GE(topic, 0) << "no topic for " << k.key;
    const std::string& title = file.topics[static_cast<size_t>(topic)].title;
    std::string opening = std::string(k.titled ? k.titled : k.key) + "=";
    EXPECT_EQ(lstrcmpi(title.substr(0, opening.size()).c_str(), opening.c_str()), 0)
        << k.key << ": " << Utf8FromAnsi(title);
    EXPECT_TRUE(title.size() >= in386Enh.size() &&
                title.compare(title.size() - in386Enh.size(), in386Enh.size(), in386Enh) == 0)
        << k.key << ": " << Utf8FromAnsi(title);
    EXPECT_TRUE(HasKeyword(index, k.key)) << k.key << " is not in the search's list";
  }
}

TEST(HelpFiles, TheViewerFindsTheCopiesBesideTheProgram) {
  setenv("WRENFOLD_WINDIR", "/nonexistent", 1);
  for (const char* name : {"wrenfold.hlp", "sagebook.hlp"}) {
    std::string path = help::Locate(name);
    ASSERT_FALSE(path.empty()) << name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    EXPECT_EQ(copy.str(), Source(std::string("help/") + name)) << path;
  }
}

}  // namespace
