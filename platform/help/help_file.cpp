// Reading the plain-text help format into topics, and finding help files on disk.
#include "help/help_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "kernel/codepages.h"
#include "kernel/paths.h"
#include "win/kernel.h"

namespace help {
namespace {

// Turns help text into a File of topics, and finds and loads such files. Load reads a regular file
// of limited size and hands it to Parse, which brings it to code page 1251 and feeds a Reader line
// by line. The Reader keeps the current topic and paragraph between lines and notes mistakes in
// file.problems instead of stopping. The finished File is searched by name or context,
// CheckReferences tests its jumps, and BuildIndex makes the keyword list that KeywordTopic
// searches.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into s, so the result lives no longer than the text behind it. A carriage return
// is dropped at the end only.
std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ValidUtf8(std::string_view text) {
  size_t pos = 0;
  char32_t code;
  while (pos < text.size()) {
    if (!DecodeUtf8(text, pos, code)) return false;
  }
  return true;
}

bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // isalnum is undefined for negative values, which a plain char above 127 may have.
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

// Names are compared as lstrcmpi compares them: letters without regard to case.
std::string Folded(std::string_view name) {
  // The key stops at the first NUL, where a comparison of C strings would stop too.
  std::string key(name.substr(0, name.find('\0')));
  for (char& c : key) c = static_cast<char>(AnsiUpperChar(static_cast<BYTE>(c)));
  return key;
}

// topic and open point into vectors that grow. Whoever adds a topic or paragraph must set them
// again at once, since growth may move the elements.
struct Reader {
  File file;
  Topic* topic = nullptr;     // the last topic of file.topics
  Paragraph* open = nullptr;  // the paragraph that following lines join
  int line = 0;

  void Problem(const std::string& what) {
    file.problems.push_back("line " + std::to_string(line) + ": " + what);
  }

  // Splits a line into text and {text|target} jumps; \{ \} \\ stand for themselves.
  void AppendRuns(Paragraph& p, std::string_view text) {
    std::string plain;
    auto flush = [&] {
      if (plain.empty()) return;
      // Plain text is added to a plain run before it, so source lines joined into one paragraph
      // form one run until a jump comes. An empty target marks a run as plain.
      if (!p.runs.empty() && p.runs.back().target.empty()) {
        p.runs.back().text += plain;
      } else {
        p.runs.push_back({plain, ""});
      }
      plain.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      // A backslash before any other character is kept as an ordinary one.
      if (c == '\\' && i + 1 < text.size() && std::string_view("{}\\").find(text[i + 1]) != std::string_view::npos) {
        plain += text[++i];
      } else if (c == '{') {
        size_t close = text.find('}', i);
        size_t bar = text.find('|', i);
        // In "{a} {b|c}" the first bar comes after the first closing brace, so the jump is
        // malformed; the rest of the text, with its second jump, is then kept as plain text.
        if (close == std::string_view::npos || bar == std::string_view::npos || bar > close) {
          Problem("a jump needs the form {text|topic}");
          plain += text.substr(i);
          break;
        }
        std::string label(TrimmedView(text.substr(i + 1, bar - i - 1)));
        std::string target(TrimmedView(text.substr(bar + 1, close - bar - 1)));
        // A jump with a bad name is reported but still added, so the reader's text is not lost.
        if (label.empty() || !ValidName(target)) Problem("a jump needs a text and a topic name");
        // Text gathered before the jump must become a run first, or it would end up behind it.
        flush();
        p.runs.push_back({label, target});
        // Stops on the closing brace; the loop's own step then passes it.
        i = close;
      } else if (c == '}') {
        Problem("a closing brace without its jump");
        plain += c;
      } else {
        plain += c;
      }
    }
    flush();
  }

  void Directive(std::string_view word, std::string_view rest) {
    // A directive ends the paragraph, even an unknown one, so text after it starts a new one.
    open = nullptr;
    if (word == "topic") {
      size_t blank = rest.find_first_of(" \t");
      std::string name(rest.substr(0, blank));
      std::optional<DWORD> context;
      if (blank != std::string_view::npos) {
        std::string number(TrimmedView(rest.substr(blank)));
        char* end = nullptr;
        unsigned long value = std::strtoul(number.c_str(), &end, 10);
        // strtoul would accept a sign and ignore trailing letters, so the first character must be
        // a digit and nothing may follow the number: "-1" and "12a" are refused. The topic is
        // still created, without a context.
        if (number.empty() || *end != 0 || !std::isdigit(static_cast<unsigned char>(number[0]))) {
          Problem("a topic's context must be a number");
        } else {
          context = static_cast<DWORD>(value);
        }
      }
      if (!ValidName(name)) Problem("a topic needs a name of letters, digits, '_', '-' or '.'");
      // Taken before the topic is added, so it is the position the topic will have.
      int index = static_cast<int>(file.topics.size());
      // emplace keeps the earlier entry: a second topic of the same name stays in the list, but a
      // search by name finds the first.
      if (!file.byName.emplace(Folded(name), index).second) {
        Problem("topic " + name + " is named twice");
      }
      if (context && !file.byContext.emplace(*context, index).second) {
        Problem("context " + std::to_string(*context) + " is given twice");
      }
      open = nullptr;
      // Adding may move every topic, so the pointer is taken afresh right after it.
      file.topics.push_back({});
      topic = &file.topics.back();
      topic->name = name;
      topic->context = context;
      topic->line = line;
      return;
    }
    if (word == "file" || word == "contents" || word == "helponhelp") {
      // Misplaced directives are reported but still take effect, and a later value replaces an
      // earlier one.
      if (topic) {
        std::string what = ".";
        what.append(word).append(" belongs before the first topic");
        Problem(what);
      }
      std::string value(rest);
      if (word == "file") file.title = value;
      if (word == "contents") file.contents = value;
      if (word == "helponhelp") file.helpOnHelp = value;
      return;
    }
    if (!topic) {
      Problem("." + std::string(word) + " outside a topic");
      return;
    }
    if (word == "title") {
      // A second title is reported and then replaces the first.
      if (!topic->title.empty()) Problem("a topic has one title");
      topic->title = std::string(rest);
    } else if (word == "key") {
      if (rest.empty()) {
        Problem("an empty keyword");
      } else {
        topic->keywords.emplace_back(rest);
      }
    } else {
      Problem("unknown directive ." + std::string(word));
    }
  }

  void Line(std::string_view raw) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Tested before trimming, so only "//" in the first column is a comment. Such a line returns
    // before open is touched and does not split a paragraph, whereas a blank line does.
    if (raw.substr(0, 2) == "//") return;
    std::string_view text = TrimmedView(raw);
    if (text.empty()) {
      open = nullptr;
      return;
    }
    // The dot must be in the first column with a letter after it, so ".5" and an indented ".title"
    // are ordinary text.
    if (raw[0] == '.' && raw.size() > 1 && std::isalpha(static_cast<unsigned char>(raw[1]))) {
      size_t end = 1;
      while (end < raw.size() && std::isalpha(static_cast<unsigned char>(raw[end]))) ++end;
      Directive(raw.substr(1, end - 1), TrimmedView(raw.substr(end)));
      return;
    }
    if (!topic) {
      Problem("text before the first topic");
      return;
    }
    bool indented = IsBlank(raw[0]);
    // An indented line always starts a paragraph, so consecutive indented lines stay apart, while
    // an unindented line after one joins it.
    if (indented || open == nullptr) {
      topic->paragraphs.push_back({});
      open = &topic->paragraphs.back();
      open->indented = indented;
    } else {
      // Both lines were trimmed, so without this blank their words would run together.
      AppendRuns(*open, " ");
    }
    AppendRuns(*open, text);
  }
};

}  // namespace

const Topic* File::ByName(std::string_view name) const {
  auto it = byName.find(Folded(name));
  // The pointer refers to an element of topics and holds only as long as that vector is unchanged.
  return it == byName.end() ? nullptr : &topics[static_cast<size_t>(it->second)];
}

const Topic* File::ByContext(DWORD context) const {
  auto it = byContext.find(context);
  return it == byContext.end() ? nullptr : &topics[static_cast<size_t>(it->second)];
}

// If the contents name is unset or leads nowhere, the first topic serves; the result is null only
// for a file without topics.
const Topic* File::Contents() const {
  if (const Topic* t = contents.empty() ? nullptr : ByName(contents)) return t;
  return topics.empty() ? nullptr : &topics.front();
}

int File::IndexOf(const Topic* topic) const {
  if (topic == nullptr) return -1;
  // Pointer subtraction gives the index, so the topic must be an element of this file's own vector
  // and not a copy.
  return static_cast<int>(topic - topics.data());
}

File Parse(std::string_view source) {
  std::string text;
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  // Text that is not valid UTF-8 is taken to be in code page 1251 already and is left as it is.
  bool utf8 = ValidUtf8(source);
  if (utf8) {
    text = AnsiFromUtf8(source);
  } else {
    text = std::string(source);
  }
  Reader r;
  std::string_view rest(text);
  // Lines are compared with the source to report characters that 1251 cannot show.
  std::string_view original(source);
  // Both texts are walked together, one line each per pass, which relies on the conversion keeping
  // the line breaks.
  while (!rest.empty() || !original.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    size_t onl = original.find('\n');
    std::string_view oline = original.substr(0, onl);
    original = onl == std::string_view::npos ? std::string_view() : original.substr(onl + 1);
    r.Line(line);
    // A line that does not survive the way to 1251 and back has lost a character. Checking after
    // r.Line makes the report carry this line's number.
    if (utf8 && Utf8FromAnsi(line) != oline) r.Problem("a character that code page 1251 lacks");
  }
  // Titles can come anywhere in a topic, so a missing one is known only at the end; the report
  // names the line where the topic starts.
  for (const Topic& t : r.file.topics) {
    if (t.title.empty()) {
      r.file.problems.push_back("line " + std::to_string(t.line) + ": topic " + t.name +
                                " has no title");
    }
  }
  return std::move(r.file);
}

std::vector<std::string> CheckReferences(const File& file) {
  std::vector<std::string> problems;
  for (const Topic& t : file.topics) {
    for (const Paragraph& p : t.paragraphs) {
      for (const Run& run : p.runs) {
        // Plain runs have no target and are skipped.
        if (!run.target.empty() && !file.ByName(run.target)) {
          problems.push_back("topic " + t.name + " jumps to " + run.target + ", which is missing");
        }
      }
    }
  }
  if (!file.contents.empty() && !file.ByName(file.contents)) {
    problems.push_back("the contents topic " + file.contents + " is missing");
  }
  if (!file.helpOnHelp.empty() && !file.ByName(file.helpOnHelp)) {
    problems.push_back("the help-on-help topic " + file.helpOnHelp + " is missing");
  }
  return problems;
}

std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs;
  char self[4096];
  // readlink does not end the string, so one byte is held back for the zero set below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = 0;
    std::string program = ParentOf(self);
    if (!program.empty()) {
      dirs.push_back(program);
      // A program in /opt/app/bin gets the share directory under /opt/app; directly below the root
      // the parent is empty, and the path starts at /share.
      dirs.push_back(ParentOf(program).empty() ? "/share/wrenfold"
                                                : ParentOf(program) + "/share/wrenfold");
    }
  }
  // The order is the order of search, so a file beside the program is found before one in the
  // Windows directory.
  dirs.push_back(WindowsDirectoryUtf8());
  return dirs;
}

std::string Locate(std::string_view name1251) {
  if (name1251.empty()) return "";
  // Only looked at, never opened: opening a FIFO would wait for a writer.
  auto exists = [](const std::string& path1251) {
    std::string resolved = ResolvePath(path1251);
    struct stat st;
    return stat(resolved.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? resolved : std::string();
  };
  // A name with a directory is tried only as given, and the search directories are not used.
  if (HasDirectory(name1251)) return exists(std::string(name1251));
  for (const std::string& dir : SearchDirectories()) {
    // The directories are UTF-8 but the name is 1251, so the directory is converted before the two
    // are joined.
    std::string found = exists(AnsiFromUtf8(dir) + "/" + std::string(name1251));
    if (!found.empty()) return found;
  }
  return "";
}

std::shared_ptr<const File> Load(const std::string& pathUtf8) {
  // Without blocking: a FIFO put in the help file's place must not hold the program.
  int fd = open(pathUtf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  // Asks about the descriptor and not the path, so the answer concerns the very file that is read
  // below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
    close(fd);
    return nullptr;
  }
  // Read up to one byte past the limit: a file that grows meanwhile is refused as well.
  std::string bytes;
  char buffer[65536];
  bool ok = true;
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is simply repeated; an ordinary end of file leaves ok true,
    // and an error discards what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileSize) ok = false;
  }
  close(fd);
  if (!ok) return nullptr;
  // A file with mistakes in it is returned as well; they are listed in its problems.
  return std::make_shared<const File>(Parse(bytes));
}

std::vector<IndexEntry> BuildIndex(const File& file) {
  std::vector<IndexEntry> index;
  std::map<std::string, size_t> byFolded;  // keyword in small letters -> entry
  for (size_t t = 0; t < file.topics.size(); ++t) {
    for (const std::string& k : file.topics[t].keywords) {
      std::string folded = k;
      AnsiLower(folded.data());
      // The size before adding is the new entry's position. The first spelling of a keyword is the
      // one shown, and other spellings add their topics to it.
      auto [it, added] = byFolded.emplace(folded, index.size());
      if (added) index.push_back({k, {}});
      // Topics come in order, so a topic that has the keyword twice is the last one.
      std::vector<int>& topics = index[it->second].topics;
      if (topics.empty() || topics.back() != static_cast<int>(t)) {
        topics.push_back(static_cast<int>(t));
      }
    }
  }
  // Sorting has to wait until here, because byFolded holds positions that it would make wrong.
  std::stable_sort(index.begin(), index.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return lstrcmpi(a.keyword.c_str(), b.keyword.c_str()) < 0;
  });
  return index;
}

// Gives the topic for a keyword, or -1 unless exactly one fits. With "print" and "printer" in the
// index and partial set, "print" matches exactly, "printe" finds "printer" as the sole entry
// beginning so, and "pri" fits both and gives -1.
int KeywordTopic(const std::vector<IndexEntry>& index, const std::string& keyword, bool partial) {
  const IndexEntry* exact = nullptr;
  const IndexEntry* prefix = nullptr;
  int prefixMatches = 0;
  for (const IndexEntry& e : index) {
    if (lstrcmpi(e.keyword.c_str(), keyword.c_str()) == 0) exact = &e;
    if (partial && !keyword.empty() && e.keyword.size() >= keyword.size()) {
      std::string head = e.keyword.substr(0, keyword.size());
      if (lstrcmpi(head.c_str(), keyword.c_str()) == 0) {
        ++prefixMatches;
        prefix = &e;
      }
    }
  }
  const IndexEntry* match = exact ? exact : (prefixMatches == 1 ? prefix : nullptr);
  // An entry that lists several topics also gives -1, since none of them can be preferred.
  return match && match->topics.size() == 1 ? match->topics.front() : -1;
}

}  // namespace help
