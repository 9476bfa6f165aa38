// Help files: the plain-text help format read into topics (see docs/help-format.md).
// Everything here is held in code page 1251, as the viewer draws it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/types.h"

namespace help {

// A piece of a paragraph: plain text, or the text of a jump to the topic named target.
struct Run {
  std::string text;
  std::string target;  // empty for plain text
};

struct Paragraph {
  std::vector<Run> runs;
  bool indented = false;  // a line of its own, set in from the margin (examples, lists)
};

struct Topic {
  std::string name;
  std::optional<DWORD> context;
  std::string title;
  std::vector<std::string> keywords;
  std::vector<Paragraph> paragraphs;
  int line = 0;  // where it begins in the source, for problem reports
};

struct File {
  std::string title;       // the viewer's caption while the file is shown
  std::string contents;    // name of the contents topic; the first topic when empty
  std::string helpOnHelp;  // name of the topic on using help; the viewer's own when empty
  std::vector<Topic> topics;
  std::vector<std::string> problems;  // "line N: ..." for anything the reader had to skip
  // Filled by Parse: topic names folded to capitals, and contexts, to their first topic.
  std::unordered_map<std::string, int> byName;
  std::unordered_map<DWORD, int> byContext;

  const Topic* ByName(std::string_view name) const;
  const Topic* ByContext(DWORD context) const;
  const Topic* Contents() const;
  int IndexOf(const Topic* topic) const;
};

// Reads the format from text in UTF-8 (or already in 1251, when it is not valid UTF-8).
File Parse(std::string_view text);

// Problems beyond syntax: jumps to topics that do not exist, topics without a title, the
// contents or help-on-help topic missing.
std::vector<std::string> CheckReferences(const File& file);

// Where a bare help file name is looked for: the program's directory, the share folder
// beside it, then the Windows directory. A name with a directory is taken as it stands.
// Returns the UTF-8 path of the first that exists, or "".
std::string Locate(std::string_view name1251);
std::vector<std::string> SearchDirectories();  // UTF-8

// The largest help file read; a larger one is not read at all.
constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

// Loads and parses a file found by Locate; null when it cannot be read: not a regular
// file (a FIFO, a device), larger than kMaxFileSize, or a read error.
std::shared_ptr<const File> Load(const std::string& pathUtf8);

// One entry of the keyword index: the keyword as first written, and the topics that have it.
struct IndexEntry {
  std::string keyword;
  std::vector<int> topics;  // indices into File::topics
};
// Every keyword of the file, merged without regard to case and sorted as lstrcmpi sorts.
std::vector<IndexEntry> BuildIndex(const File& file);

// The topic a keyword look-up lands on: that of the keyword equal to the given one (without
// regard to case) or, for a partial look-up, of the only keyword that begins with it, when
// that keyword belongs to one topic. -1 when the look-up leads to the search dialog instead.
int KeywordTopic(const std::vector<IndexEntry>& index, const std::string& keyword, bool partial);

}  // namespace help
