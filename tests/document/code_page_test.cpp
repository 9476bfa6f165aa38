// Which code page a file's bytes are taken in: 1251 unless the bytes are UTF-8 beyond doubt.
// The shipped examples, the test corpus and Russian text in 1251 stay 1251.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/document.h"
#include "resources/resources.h"

namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

UINT CodePageOf(const std::string& bytes) {
  bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  std::string text = bom ? bytes.substr(3) : bytes;
  return FindCodePage(text.c_str(), static_cast<DWORD>(text.size()), bom);
}

bool HasCyrillic1251(const std::string& bytes) {
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0xC0 || u == 0xA8 || u == 0xB8) return true;
  }
  return false;
}

TEST(CodePage, ShippedExamplesAndTheLoadCorpusAre1251) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"examples", "tests/fuzz/seeds/load"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(WRENFOLD_SOURCE_DIR) / folder)) {
      files.push_back(entry.path());
    }
  }
  ASSERT_GE(files.size(), 8u);
  // The seeds in another code page: UTF-8 by their mark or their text; UTF-16 is decided
  // before the bytes are looked at.
  const std::vector<std::string> utf8 = {"bom.ini", "utf8.ini"};
  const std::vector<std::string> utf16 = {"utf16le.ini", "utf16be.ini"};
  for (const auto& file : files) {
    std::string name = file.filename().string();
    if (std::find(utf16.begin(), utf16.end(), name) != utf16.end()) continue;
    bool isUtf8 = std::find(utf8.begin(), utf8.end(), name) != utf8.end();
    EXPECT_EQ(CodePageOf(FileBytes(file)), isUtf8 ? CP_UTF8 : CP_ANSI_1251) << file;
  }
}

// Every line of Russian prose in the help files, and every text of the string table, in
// 1251: none of them reads as UTF-8.
TEST(CodePage, RussianTextIn1251Stays1251) {
  int cyrillic = 0;
  for (const char* name : {"help/wrenfold.hlp", "help/sagebook.hlp"}) {
    std::istringstream help(FileBytes(std::filesystem::path(WRENFOLD_SOURCE_DIR) / name));
    std::string all;
    for (std::string line; std::getline(help, line);) {
      std::string bytes = AnsiFromUtf8(line);
      all += bytes + "\r\n";
      if (!HasCyrillic1251(bytes)) continue;
      ++cyrillic;
      EXPECT_EQ(CodePageOf("[a]\r\nk=" + bytes + "\r\n"), CP_ANSI_1251) << line;
    }
    EXPECT_EQ(CodePageOf(all), CP_ANSI_1251) << name;
  }
  for (int i = 0; i < ProgramStringCount; ++i) {
    std::string bytes = AnsiFromUtf8(ProgramStrings[i].text);
    if (!HasCyrillic1251(bytes)) continue;
    ++cyrillic;
    EXPECT_EQ(CodePageOf(bytes), CP_ANSI_1251) << ProgramStrings[i].text;
  }
  EXPECT_GT(cyrillic, 500);
}

struct DetectCase {
  const char* name;
  std::string bytes;
  UINT codePage;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class CodePageDetect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(CodePageDetect, FindsTheCodePage) {
  EXPECT_EQ(CodePageOf(GetParam().bytes), GetParam().codePage);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CodePageDetect,
    ::testing::Values(
        DetectCase{"AsciiIs1251", "[boot]\r\nshell=progman.exe\r\n", CP_ANSI_1251},
        DetectCase{"EmptyIs1251", "", CP_ANSI_1251},
        DetectCase{"Cyrillic1251", "[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n\xCA\xEB\xFE\xF7=1\r\n",
                   CP_ANSI_1251},
        DetectCase{"CyrillicUtf8", "[Раздел]\nКлюч=1\n", CP_UTF8},
        DetectCase{"JapaneseUtf8", "[a]\nName[ja]=テキスト\n", CP_UTF8},
        DetectCase{"BomAsciiIsUtf8", "\xEF\xBB\xBF[a]\r\n", CP_UTF8},
        DetectCase{"BomAloneIsUtf8", "\xEF\xBB\xBF", CP_UTF8},
        DetectCase{"BomThen1251Is1251", "\xEF\xBB\xBF[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n", CP_ANSI_1251},
        DetectCase{"Utf8WithOne1251ByteIs1251", "[Раздел]\nk=\xE9\n", CP_ANSI_1251},
        DetectCase{"OverlongIs1251", "k=\xC0\xAF\n", CP_ANSI_1251},
        DetectCase{"SurrogateInUtf8Is1251", "k=\xED\xA0\x80\n", CP_ANSI_1251},
        DetectCase{"CutSequenceAtTheEndIs1251", "k=\xD0", CP_ANSI_1251}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

// ASCII is skipped many bytes at a time: the first byte beyond it decides wherever it falls,
// first and last byte of a step included, and a UTF-8 character cut by the end is no UTF-8.
TEST(CodePage, TheFirstByteBeyondAsciiDecidesWhereverItIs) {
  for (size_t at = 0; at < 200; ++at) {
    SCOPED_TRACE(at);
    const std::string before(at, 'a');
    const std::string after(199 - at, 'b');
    EXPECT_EQ(CodePageOf(before + "\xD0\xE0" + after), CP_ANSI_1251);
    EXPECT_EQ(CodePageOf(before + "Ж" + after), CP_UTF8);
    EXPECT_EQ(CodePageOf(before + "\xD0"), CP_ANSI_1251);
    EXPECT_EQ(CodePageOf(before + after), CP_ANSI_1251);
  }
}

}  // namespace
