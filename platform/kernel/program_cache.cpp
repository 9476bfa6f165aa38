// The program cache file. It is outside input: every line and number read is checked, and a
// file that is not entirely as written here is ignored and replaced.
//
//   wrenfold programs <format>
//   ids <uid> <effective uid> <gid> <effective gid> <groups...>
//   path 0  |  path 1 <PATH>
//   windows <Windows directory>
//   extra <what the caller names>
//   dir <exists> <device> <inode> <mtime s> <ns> <ctime s> <ns> <path>   (each searched one)
//   program <steps> <complete>  / <name>  / the steps:
//     check <two files>  / <path>    setting  / <key> / <value>    live  / <value>
//   end
#include "kernel/program_cache.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string_view>

#include "kernel/cache_file.h"
#include "kernel/paths.h"

namespace programcache {
namespace {

using cachefile::LineReader;
using cachefile::Number;
using cachefile::Word;

// Raised whenever the search or what is written here changes.
constexpr std::string_view kFormat = "wrenfold programs 1";
constexpr size_t kMaxFileSize = 1 << 20;
constexpr char kFileName[] = "programs";
constexpr size_t kMaxPrograms = 64;
constexpr long long kMaxSteps = 1024;
// The longest tick of a file system clock: the kernel's coarse clock (at least 100 Hz), or
// whole seconds (two for FAT).
constexpr long long kFineTick = 20'000'000;
constexpr long long kCoarseTick = 2'000'000'000;

bool OneLine(std::string_view text) {
  return text.find('\n') == std::string_view::npos;
}

bool Steps(LineReader* r, long long count, std::vector<Step>* steps) {
  for (long long i = 0; i < count; ++i) {
    std::string_view line, text, value;
    Step step;
    long long twoFiles = 0;
    if (!r->Line(&line)) return false;
    if (Word(&line, "check")) {
      if (!Number(&line, 0, 1, &twoFiles) || !line.empty()) return false;
      step.comparesTwoFiles = twoFiles != 0;
    } else if (line == "setting") {
      step.kind = Step::SETTING;
    } else if (line == "live") {
      step.kind = Step::LIVE;
    } else {
      return false;
    }
    if (!r->Line(&text) || text.empty()) return false;
    if (step.kind == Step::SETTING && !r->Line(&value)) return false;
    step.text = text;
    step.value = value;
    steps->push_back(std::move(step));
  }
  return true;
}

using Answers = std::map<std::string, Answer>;

// The answers of a file made for head; false when it is not one.
bool Parse(std::string_view text, const std::string& head, Answers* into) {
  if (text.substr(0, head.size()) != head) return false;
  LineReader r(text.substr(head.size()));
  std::string_view line, name;
  while (r.Line(&line)) {
    if (line == "end") return r.AtEnd();
    long long count = 0, complete = 0;
    if (into->size() >= kMaxPrograms || !Word(&line, "program") ||
        !Number(&line, 0, kMaxSteps, &count) || !Number(&line, 0, 1, &complete) || !line.empty() ||
        !r.Line(&name) || name.empty())
      return false;
    Answer answer;
    answer.complete = complete != 0;
    if (!Steps(&r, count, &answer.steps)) return false;
    // Only a search that found something stops early, at the step that found it.
    if (!answer.complete && (answer.steps.empty() || answer.steps.back().kind == Step::SETTING))
      return false;
    if (!into->emplace(name, std::move(answer)).second) return false;
  }
  return false;  // no end line: cut short
}

long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Appends a blank and the number.
void AppendNumber(std::string* out, long long v) {
  char digits[24];
  digits[0] = ' ';
  auto [end, ec] = std::to_chars(digits + 1, digits + sizeof digits, v);
  out->append(digits, static_cast<size_t>(end - digits));
}

std::string Ids() {
  gid_t groups[256];
  int count = getgroups(256, groups);
  if (count < 0) return {};
  std::string ids = "ids";
  for (long long id : {getuid(), geteuid()}) AppendNumber(&ids, id);
  for (long long id : {getgid(), getegid()}) AppendNumber(&ids, id);
  for (int i = 0; i < count; ++i) AppendNumber(&ids, groups[i]);
  return ids;
}

}  // namespace

std::string Path() {
  return cachefile::PathOf(kFileName);
}

World Current(const std::vector<std::string>& directories, const std::string& extra) {
  World world;
  std::string head;
  head.reserve(256 + 96 * directories.size());
  head = kFormat;
  std::string ids = Ids();
  const char* path = std::getenv("PATH");
  std::string windows = WindowsDirectoryUtf8();
  if (ids.empty() || !OneLine(path ? path : "") || !OneLine(windows) || !OneLine(extra))
    return world;
  head += '\n' + ids + '\n';
  head += path ? "path 1 " + std::string(path) + '\n' : "path 0\n";
  head += "windows " + windows + "\nextra " + extra + '\n';
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  world.settled = true;
  for (const std::string& dir : directories) {
    if (!OneLine(dir)) return world;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
      // One that appears gets a stamp of its own.
      head.append("dir 0 0 0 0 0 0 0 ").append(dir).push_back('\n');
      continue;
    }
    // A change within the same tick of the file system's clock would leave the times as they
    // were, so a directory changed within the last tick is not vouched for. Times with
    // nanoseconds come from the kernel's clock of a few milliseconds, and a change that
    // recent (the start itself made the cache directory in the home) is waited out, so that
    // the first start's search is kept; whole seconds may be a coarse clock's.
    const bool fine = st.st_mtim.tv_nsec != 0 || st.st_ctim.tv_nsec != 0;
    const long long tick = fine ? kFineTick : kCoarseTick;
    long long age = Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    if (fine && age >= 0 && age <= tick) {
      const timespec rest{0, static_cast<long>(tick - age + 1)};
      nanosleep(&rest, nullptr);
      clock_gettime(CLOCK_REALTIME, &now);
      if (stat(dir.c_str(), &st) != 0) return world;
      age = Nanoseconds(now) - std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    }
    if (age <= tick) world.settled = false;
    head += "dir 1";
    for (long long v : std::initializer_list<long long>{
             static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
             st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec})
      AppendNumber(&head, v);
    head.append(" ").append(dir).push_back('\n');
  }
  world.head = std::move(head);
  return world;
}

bool Find(const World& world, const std::string& name1251, Answer* answer) {
  if (world.head.empty()) return false;
  Answers answers;
  if (!Parse(cachefile::Read(kFileName, kMaxFileSize), world.head, &answers)) return false;
  auto it = answers.find(name1251);
  if (it == answers.end()) return false;
  *answer = std::move(it->second);
  return true;
}

void Remember(const World& world, const std::string& name1251, const Answer& answer) {
  if (world.head.empty() || !world.settled || name1251.empty() || !OneLine(name1251) ||
      answer.steps.size() > static_cast<size_t>(kMaxSteps))
    return;
  for (const Step& step : answer.steps)
    if (step.text.empty() || !OneLine(step.text) || !OneLine(step.value)) return;
  Answers answers;
  if (!Parse(cachefile::Read(kFileName, kMaxFileSize), world.head, &answers) ||
      answers.size() >= kMaxPrograms)
    answers.clear();
  answers[name1251] = answer;

  std::string text = world.head;
  for (const auto& [name, kept] : answers) {
    text += "program " + std::to_string(kept.steps.size()) + ' ' + (kept.complete ? "1" : "0") +
            '\n' + name + '\n';
    for (const Step& step : kept.steps) {
      switch (step.kind) {
        case Step::CHECK:
          text += step.comparesTwoFiles ? "check 1\n" : "check 0\n";
          text += step.text + '\n';
          break;
        case Step::SETTING:
          text += "setting\n" + step.text + '\n' + step.value + '\n';
          break;
        case Step::LIVE:
          text += "live\n" + step.text + '\n';
          break;
      }
    }
  }
  text += "end\n";

  cachefile::Replace(kFileName, text);
}

}  // namespace programcache
