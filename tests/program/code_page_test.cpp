// A document's code page: 1251, UTF-8 (with or without its byte-order mark) or UTF-16 with
// a byte-order mark, found at load, named in the title, shown and edited in the lists and
// written back in the file's own form; a file that is not what its start claims is taken
// as 1251 bytes.
#include "document/document.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/saved_bytes.h"

namespace {

std::string AsBytes(const std::string& text) { return text; }
std::string AsUtf16LE(const std::string& text) { return testsupport::Utf16Bytes(text, false); }
std::string AsUtf16BE(const std::string& text) { return testsupport::Utf16Bytes(text, true); }

struct FormCase {
  const char* name;
  std::string (*encode)(const std::string& text);  // the file's bytes for a text
  std::string loaded;
  std::string title;               // UTF-8
  std::vector<std::string> shown;  // the definitions list of the first section, UTF-8
  std::string saved;               // after edit=me became edit=you
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FileForms : public ProgramTest, public ::testing::WithParamInterface<FormCase> {};

// Loaded, shown, one line edited, saved: every other byte as it was; opened again, edited
// back and saved again, the same form.
TEST_P(FileForms, LoadsShowsAndSavesInTheirOwnForm) {
  const FormCase& c = GetParam();
  std::string path = WriteFile("app.ini", c.encode(c.loaded));
  std::string back = c.saved;
  back.replace(back.find("edit=you"), 8, "edit=me");
  Run({path}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), c.title);
    EXPECT_EQ(Items(DefinitionsList()), c.shown);
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Visible(ReadFile(path)), Visible(c.encode(c.saved)));

    headless::Key('O', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    ChooseFile("app.ini");
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), c.title);
    EditDefinition("edit=you", "me");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(Visible(ReadFile(path)), Visible(c.encode(back)));
}

const std::string kCyrillic = "Имя=Текстовый редактор";
const std::string k1251Name =
    "\xC8\xEC\xFF=\xD2\xE5\xEA\xF1\xF2\xEE\xE2\xFB\xE9 \xF0\xE5\xE4\xE0\xEA\xF2\xEE\xF0";

INSTANTIATE_TEST_SUITE_P(
    Files, FileForms,
    ::testing::Values(
        FormCase{"Windows1251", AsBytes, "[a]\r\nedit=me\r\n" + k1251Name + "\r\n[b]\r\n",
                 "Wrenfold -app.ini", {"edit=me", kCyrillic},
                 "[a]\r\nedit=you\r\n" + k1251Name + "\r\n\r\n[b]\r\n"},
        FormCase{"Utf8", AsBytes, "[Desktop Entry]\nedit=me\n" + kCyrillic + "\nName[ja]=テキスト\n",
                 "Wrenfold -app.ini (UTF-8)", {"edit=me", kCyrillic, "Name[ja]=テキスト"},
                 "[Desktop Entry]\nedit=you\n" + kCyrillic + "\nName[ja]=テキスト\n"},
        FormCase{"Utf8WithBom", AsBytes, "\xEF\xBB\xBF[a]\r\nedit=me\r\n" + kCyrillic + "\r\n",
                 "Wrenfold -app.ini (UTF-8)", {"edit=me", kCyrillic},
                 "\xEF\xBB\xBF[a]\r\nedit=you\r\n" + kCyrillic + "\r\n"},
        // Only ASCII behind the mark: UTF-8 all the same, as the mark says.
        FormCase{"Utf8BomAsciiOnly", AsBytes, "\xEF\xBB\xBF[a]\r\nedit=me\r\n",
                 "Wrenfold -app.ini (UTF-8)", {"edit=me"}, "\xEF\xBB\xBF[a]\r\nedit=you\r\n"},
        // No UTF-8 behind the mark: the bytes are 1251, and stay as they are.
        FormCase{"InvalidUtf8AfterBom", AsBytes,
                 "\xEF\xBB\xBF[a]\r\nedit=me\r\n" + k1251Name + "\r\n", "Wrenfold -app.ini",
                 {"edit=me", kCyrillic}, "\xEF\xBB\xBF[a]\r\nedit=you\r\n" + k1251Name + "\r\n"},
        FormCase{"Utf16LittleEndian", AsUtf16LE,
                 "[a]\r\nedit=me\r\n" + kCyrillic + "\r\nsmile=😀\r\n[b]\r\n",
                 "Wrenfold -app.ini (UTF-16 LE)", {"edit=me", kCyrillic, "smile=😀"},
                 "[a]\r\nedit=you\r\n" + kCyrillic + "\r\nsmile=😀\r\n\r\n[b]\r\n"},
        FormCase{"Utf16BigEndian", AsUtf16BE, "[a]\nedit=me\n" + kCyrillic + "\n",
                 "Wrenfold -app.ini (UTF-16 BE)", {"edit=me", kCyrillic},
                 "[a]\nedit=you\n" + kCyrillic + "\n"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A file that only starts like UTF-16 (an odd length) is 1251 bytes, never converted; one
// that cannot be held (a zero byte, a surrogate without its partner) is refused with 210 and
// stays as it is.
struct OddCase {
  const char* name;
  std::string bytes;
  std::string message;  // "" when it loads
};

void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

class OddFiles : public ProgramTest, public ::testing::WithParamInterface<OddCase> {};

TEST_P(OddFiles, AreTakenAsBytesOrRefused) {
  const OddCase& c = GetParam();
  std::string path = WriteFile("app.ini", c.bytes);
  Run({path}, [&] {
    if (c.message.empty()) {
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      EXPECT_EQ(DocumentCodePage, CP_ANSI_1251);
      EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -app.ini");
      EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
      EditDefinition("edit=me", "you");
      headless::Key('S', MK_CONTROL);
      EXPECT_EQ(Modal(), 0) << ModalMessage();
      return;
    }
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -app.ini (не открыт)");
    EXPECT_TRUE(Items(SectionsList()).empty());
  });
  std::string expected = c.bytes;
  if (c.message.empty()) {
    expected.replace(expected.find("edit=me"), 7, "edit=you");
    expected.insert(expected.find("[a]"), "\r\n");
  }
  EXPECT_EQ(Visible(ReadFile(path)), Visible(expected));
}

const std::string kReadError = "Ошибка чтения файла.";
const std::string kNulBytes =
    "Файл содержит нулевые байты (0x00) и не может быть изменен как текст.";

INSTANTIATE_TEST_SUITE_P(
    Files, OddFiles,
    ::testing::Values(
        OddCase{"OddLengthUtf16Start", "\xFF\xFE;\r\n[a]\r\nedit=me\r\n", ""},
        OddCase{"OddLengthUtf16WithZeros", AsUtf16LE("[a]\r\nedit=me\r\n") + "x", kNulBytes},
        OddCase{"AnsiWithZeroByte", std::string("[a]\r\nedit=\xEC\xE5") + '\0' + "\r\n", kNulBytes},
        OddCase{"Utf8WithZeroByte", std::string("[a]\r\nedit=\xD0\xBC") + '\0' + "\r\n", kNulBytes},
        OddCase{"UnpairedHighSurrogate", AsUtf16LE("[a]\r\nx=") + std::string("\x3D\xD8\x0D\x00", 4),
                kReadError},
        OddCase{"UnpairedLowSurrogate", AsUtf16BE("[a]\r\nx=") + std::string("\xDE\x00", 2),
                kReadError},
        OddCase{"ZeroCharacter", AsUtf16LE("[a]\r\nx=") + std::string("\0\0", 2), kNulBytes}),
    [](const ::testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

// The limits hold for the file on disk and for its UTF-8 form alike: 30,000 Japanese
// characters are 60,002 bytes of UTF-16 but 90,000 of UTF-8.
TEST_F(OddFiles, Utf16TooLargeAsUtf8IsRefused) {
  std::string text = "[a]\r\nx=";
  for (int i = 0; i < 30000 - 6; ++i) text += "日";
  std::string bytes = AsUtf16LE(text);
  ASSERT_LT(bytes.size(), 65536u);
  std::string path = WriteFile("app.ini", bytes);
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Файл слишком велик. Файлы .INI должны быть менее 64Кб.");
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Items(SectionsList()).empty());
  });
  EXPECT_EQ(ReadFile(path), bytes);
}

// Every load decides anew: a 1251 file opened after a UTF-8 one, and a UTF-8 one after it,
// are shown in their own code pages, lists, editor and title alike.
TEST_F(OddFiles, EachLoadTakesItsFilesCodePage) {
  std::string utf8 = WriteFile("utf8.ini", "[a]\n" + kCyrillic + "\n");
  WriteFile("ansi.ini", "[a]\r\n" + k1251Name + "\r\n");
  Run({utf8}, [&] {
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{kCyrillic});
    EXPECT_EQ(GetWindowCodePage(DefinitionsList()), CP_UTF8);
    for (const char* name : {"ansi.ini", "utf8.ini"}) {
      headless::Key('O', MK_CONTROL);
      ASSERT_NE(Modal(), 0);
      ChooseFile(name);
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      bool isUtf8 = std::string(name) == "utf8.ini";
      EXPECT_EQ(headless::WindowTextUtf8(MainWin()),
                std::string("Wrenfold -") + name + (isUtf8 ? " (UTF-8)" : ""));
      EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{kCyrillic});
      ClickItem(DefinitionsList(), 0);
      headless::Key(VK_RETURN);
      ASSERT_NE(Editor(), 0);
      EXPECT_EQ(GetWindowCodePage(Editor()), isUtf8 ? CP_UTF8 : CP_ANSI_1251);
      EXPECT_EQ(headless::WindowTextUtf8(Editor()), kCyrillic);
      headless::Key(VK_ESCAPE);
    }
  });
}

// A save whose UTF-16 would pass the limit asks first, as any save that large does.
TEST_F(OddFiles, Utf16SaveTooLargeAsks) {
  std::string text = "[a]\r\nedit=me\r\nlong=";
  text += std::string(32766 - text.size() - 2, 'v') + "\r\n";
  std::string bytes = AsUtf16LE(text);
  ASSERT_EQ(bytes.size(), 65534u);
  std::string path = WriteFile("app.ini", bytes);
  Run({path}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Файл будет больше, чем программа может открыть. Сохранить всё равно?");
    Answer("Нет");
    EXPECT_EQ(Modal(), 0);
    EXPECT_NE(DocumentModified, 0);
  });
  EXPECT_EQ(ReadFile(path), bytes);
}

}  // namespace
