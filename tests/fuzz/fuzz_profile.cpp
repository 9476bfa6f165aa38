// The profile functions on a fuzzed file: reads never overrun or crash, and a write changes
// only the key or the section it names; every other byte of the file is kept.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_program.h"
#include "win/platform.h"

namespace {

// Offsets into the image: [begin, contentEnd) is the text and [contentEnd, end) its line end,
// which is empty for a last line without one. "a=1\r\nb" gives {0, 3, 5} and {5, 6, 6}.
struct Line {
  size_t begin, contentEnd, end;
};

std::vector<Line> Lines(const std::string& image) {
  std::vector<Line> lines;
  for (size_t pos = 0; pos < image.size();) {
    size_t lf = image.find('\n', pos);
    size_t end = lf == std::string::npos ? image.size() : lf + 1;
    size_t contentEnd = lf == std::string::npos ? image.size() : lf;
    // A '\r' counts as line end only right before the '\n' or at the end of the image; elsewhere
    // it stays content. The test against pos keeps an empty line from looking at the byte before
    // it.
    if (contentEnd > pos && image[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back({pos, contentEnd, end});
    pos = end;
  }
  return lines;
}

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Compares whole strings byte by byte, so names of different length never match and a zero byte
// does not end the comparison.
bool Same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AnsiLowerChar(static_cast<BYTE>(a[i])) != AnsiLowerChar(static_cast<BYTE>(b[i]))) return false;
  }
  return true;
}

// A header names a section up to its ']' (or the line end); a key line is no comment and no
// header and has a key before its '='.
bool Header(std::string_view content, std::string* name) {
  // The '[' sits at index 0, so the position of ']' less one is the name's length: in "[ab] x" it
  // is at 3, which gives the two characters "ab". Text after the bracket is ignored.
  std::string text = Trimmed(content);
  if (text.empty() || text[0] != '[') return false;
  *name = Trimmed(std::string_view(text).substr(1, text.find(']') == std::string::npos
                                                       ? std::string::npos
                                                       : text.find(']') - 1));
  return true;
}

bool KeyLine(std::string_view content, std::string* key, std::string* value) {
  std::string text = Trimmed(content);
  if (text.empty() || text[0] == ';' || text[0] == '[') return false;
  // The first '=' divides the line, so "a = b=c" has the key "a" and the value "b=c". For "=x" the
  // outputs are filled in, yet the result is false because the key is empty.
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  *key = Trimmed(std::string_view(text).substr(0, eq));
  *value = Trimmed(std::string_view(text).substr(eq + 1));
  return !key->empty();
}

// A name the checks can reason about: no marks of the file's syntax, no blanks at its ends.
bool Plain(const std::string& name) {
  if (name.empty() || Trimmed(name) != name) return false;
  // Names go to the profile functions as C strings, so one with a zero byte would arrive cut short
  // and is refused here.
  for (char c : name) {
    if (std::strchr("[]=;\"'\r\n", c) || c == '\0') return false;
  }
  return true;
}

// Swaps the case of each letter and leaves other bytes alone: "aB1" becomes "Ab1".
std::string FlipCase(std::string name) {
  for (char& c : name) {
    BYTE upper = AnsiUpperChar(static_cast<BYTE>(c));
    c = static_cast<char>(upper != static_cast<BYTE>(c) ? upper : AnsiLowerChar(static_cast<BYTE>(c)));
  }
  return name;
}

std::string FilePath() { return fuzz::ScratchDir() + "/windows/profile.ini"; }

// The bytes outside [from, to) of before are all in after, at its start and at its end.
bool KeptOutside(const std::string& before, const std::string& after, size_t from, size_t to) {
  // The size test comes first so that the kept head and tail cannot overlap in after. With before
  // "abcdef", from 2 and to 4, after needs at least four bytes, starting with "ab" and ending with
  // "ef"; what lies between is not judged.
  size_t tail = before.size() - to;
  return after.size() >= from + tail && after.compare(0, from, before, 0, from) == 0 &&
         after.compare(after.size() - tail, tail, before, to, tail) == 0;
}

void ExerciseReads(const std::string& section, const std::string& key, size_t size) {
  std::string path = FilePath();
  std::vector<char> out(size);
  char* buffer = size ? out.data() : nullptr;
  int n = size ? 0 : -1;
  // Round 0 asks for the section names, round 1 for the keys of the section and round 2 for one
  // value, as a null section or key means to this function.
  for (int round = 0; round < 3; ++round) {
    LPCSTR s = round == 0 ? nullptr : section.c_str();
    LPCSTR k = round == 2 ? key.c_str() : nullptr;
    n = GetPrivateProfileString(s, k, "fallback", buffer, static_cast<int>(size), path.c_str());
    // The count leaves out the terminating zero, so it has to stay below the buffer size; a buffer
    // of size zero must give 0.
    FUZZ_CHECK(n >= 0 && (size == 0 ? n == 0 : static_cast<size_t>(n) < size), "the count fits");
    if (size) FUZZ_CHECK(std::memchr(buffer, '\0', size) != nullptr, "the result ends in the buffer");
  }
  GetPrivateProfileInt(section.c_str(), key.c_str(), -7, path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Four bytes steer the run (operation, section, key, then value and buffer size); the rest is
  // the file image, which may be empty.
  if (size < 4) return 0;
  const std::string& dir = fuzz::ScratchDir();
  (void)dir;
  int op = data[0] % 4;  // 0 set a value, 1 delete a key, 2 delete a section, 3 reads only
  std::string image(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::vector<Line> lines = Lines(image);

  // Names from the file (in flipped case, since names ignore case), or new ones.
  std::vector<std::string> sections;
  for (const Line& line : lines) {
    std::string name;
    if (Header(std::string_view(image).substr(line.begin, line.contentEnd - line.begin), &name) &&
        Plain(name))
      sections.push_back(FlipCase(name));
  }
  // Two fixed names keep the list from being empty, so the modulo below is defined. "New" may also
  // occur in the file; the search below decides whether the section exists.
  sections.push_back("New");
  sections.push_back("\xD0\xE0\xE7\xE4\xE5\xEB");  // "Раздел"
  std::string section = sections[data[1] % sections.size()];

  // The first section of that name: its header line and the line that ends it.
  size_t header = std::string::npos, last = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (!Header(std::string_view(image).substr(lines[i].begin, lines[i].contentEnd - lines[i].begin),
                &name))
      continue;
    // This test stands before the name comparison so that any later header ends the section, even
    // one of the same name or one that is not plain.
    if (header != std::string::npos) {
      last = i;
      break;
    }
    if (Same(name, section)) header = i;
  }
  std::vector<std::string> keys;
  if (header != std::string::npos) {
    for (size_t i = header + 1; i < last; ++i) {
      std::string key, value;
      if (KeyLine(std::string_view(image).substr(lines[i].begin, lines[i].contentEnd - lines[i].begin),
                  &key, &value) &&
          Plain(key))
        keys.push_back(FlipCase(key));
    }
  }
  keys.push_back("fresh");
  std::string key = keys[data[2] % keys.size()];
  size_t keyLine = std::string::npos;
  if (header != std::string::npos) {
    // The first matching line wins; later lines with the same key count as bytes that must be
    // kept.
    for (size_t i = header + 1; i < last && keyLine == std::string::npos; ++i) {
      std::string name, value;
      if (KeyLine(std::string_view(image).substr(lines[i].begin, lines[i].contentEnd - lines[i].begin),
                  &name, &value) &&
          Same(name, key))
        keyLine = i;
    }
  }
  // None of these has blanks at its ends or surrounding quotes, so a trimmed read gives back the
  // same text. "a=b;c" holds syntax marks that must survive inside a value.
  const char* values[] = {"1", "two words", "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5", "", "a=b;c"};
  std::string value = values[data[3] % 5];

  std::string path = FilePath();
  fuzz::WriteBytes(path, image);
  // The last control byte serves twice: 67 picks value 2 and a read buffer of 3 bytes.
  ExerciseReads(section, key, data[3] % 64);
  if (op == 3) return 0;

  // A null key removes the whole section (op 2), and a null value removes just the key (op 1).
  BOOL written = WritePrivateProfileString(section.c_str(), op == 2 ? nullptr : key.c_str(),
                                           op == 0 ? value.c_str() : nullptr, path.c_str());
  FUZZ_CHECK(written, "the write is taken");
  // The call with three nulls flushes cached profile data, so it comes before the file is read
  // back.
  WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
  std::string after = fuzz::ReadBytes(path);

  size_t sectionEnd = last < lines.size() ? lines[last].begin : image.size();
  if (header == std::string::npos) {
    if (op == 0) {
      // An empty range at the end of the image demands that the whole old file be the start of the
      // new one.
      FUZZ_CHECK(KeptOutside(image, after, image.size(), image.size()), "a new section goes at the end");
    } else {
      FUZZ_CHECK(after == image, "deleting what is not there changes nothing");
    }
  } else if (op == 2) {
    FUZZ_CHECK(KeptOutside(image, after, lines[header].begin, sectionEnd),
               "deleting a section keeps every other byte");
  } else if (keyLine == std::string::npos) {
    if (op == 0) {
      // The range starts at the header's contentEnd, not its end, because a header on an
      // unterminated last line needs a line end before the key can follow.
      FUZZ_CHECK(KeptOutside(image, after, lines[header].contentEnd, sectionEnd),
                 "a new key goes into its section");
    } else {
      FUZZ_CHECK(after == image, "deleting a missing key changes nothing");
    }
  } else if (op == 1) {
    FUZZ_CHECK(KeptOutside(image, after, lines[keyLine].begin, lines[keyLine].end),
               "deleting a key keeps every other byte");
  } else {
    const Line& line = lines[keyLine];
    // The range stops at contentEnd, so the line's own line end must survive; deleting the key
    // above takes it away too.
    FUZZ_CHECK(KeptOutside(image, after, line.begin, line.contentEnd),
               "a new value keeps every other byte");
    // What remains between the kept head and tail is the rewritten line. For "[s]\r\na=1\r\n" set
    // to "two words", after has 18 bytes, the line begins at 5 and the tail is 2, which leaves the
    // 11 bytes of "a=two words". KeptOutside has already ruled out a negative length.
    std::string content =
        after.substr(line.begin, after.size() - line.begin - (image.size() - line.contentEnd));
    std::string name, stored;
    FUZZ_CHECK(KeyLine(content, &name, &stored) && Same(name, key) && stored == value,
               "the key's line holds the new value");
  }
  if (op == 0) {
    char back[128] = {};
    // The default "missing" is none of the values written, so a lost key cannot pass, not even for
    // the empty value.
    GetPrivateProfileString(section.c_str(), key.c_str(), "missing", back, sizeof back, path.c_str());
    FUZZ_CHECK(back == value, "the value reads back: \"" + std::string(back) + "\" for \"" + value + "\"");
  }
  return 0;
}
