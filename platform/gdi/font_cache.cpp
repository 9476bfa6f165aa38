// The font cache file. It is outside input: every line and number read is checked, and a
// file that is not entirely as written here is ignored and replaced.
//
//   wrenfold fonts <format>
//   env <the settings and FreeType version it was made under>
//   source <exists> <seconds> <nanoseconds> <size> <path>     (one per path it depends on)
//   files <count>  / <key> / <count paths>
//   advances <seconds> <nanoseconds> <size>  / <key> / <file> / <256 numbers>
//   end
#include "gdi/font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "gdi/font_lookup.h"
#include "gdi/fonts.h"
#include "kernel/cache_file.h"
#include "kernel/paths.h"

namespace gdi::fontcache {
namespace {

using cachefile::LineReader;
using cachefile::Number;
using cachefile::Word;

// Raised whenever what is measured or how it is written changes.
constexpr std::string_view kHeader = "wrenfold fonts 1";
constexpr size_t kMaxFileSize = 4 << 20;
constexpr char kFileName[] = "fonts";
// The limit covers sources, file lists and measurements together, and Parse tests it before each
// further record.
constexpr size_t kMaxEntries = 4096;

// A missing path has a stamp too, with exists false and zeros elsewhere. Since equality compares
// all four fields, a configuration file that appears later differs from its stored stamp just as
// an edited one does.
struct Stamp {
  bool exists = false;
  long long seconds = 0;
  long long nanoseconds = 0;
  long long size = 0;
  bool operator==(const Stamp&) const = default;
};

struct Source {
  std::string path;
  Stamp stamp;
};

struct MeasuredFont {
  std::string file;
  Stamp stamp;
  std::array<int, 256> advances{};
};

// One per process, plus a scratch one that Load parses into. env is set by Load and later written
// by Save; changed is set by the Remember functions and tells Save that there is something to
// write.
struct State {
  bool loaded = false;
  std::string env;
  bool changed = false;
  int hits = 0;
  std::vector<Source> sources;  // those of the file read, while they hold
  std::map<std::string, std::vector<std::string>> files;
  std::map<std::string, MeasuredFont> measured;
};

State& Cache() {
  // Never destroyed: the font thread may still be filling it while the process ends.
  static State* state = new State;
  return *state;
}

std::string Setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Keys and paths each stand on a line of their own or at the end of one, so a newline inside would
// shift every record after it. The same test guards both reading and remembering.
bool OneLine(std::string_view text) {
  return !text.empty() && text.find('\n') == std::string_view::npos;
}

// What fontconfig's answers and FreeType's measures depend on besides files; empty when a
// setting cannot be written on one line (then nothing is cached).
std::string Environment() {
  std::string env;
  // The order is fixed because the result is compared as one string with the env line of the file.
  // An unset variable and an empty one give the same text, such as HOME=; for both.
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
    std::string v = Setting(name);
    if (v.find('\n') != std::string::npos) return {};
    env += name;
    env += '=';
    env += v;
    env += ';';
  }
  FT_Int major = 0, minor = 0, patch = 0;
  // Without a FreeType library the text ends in freetype=0.0.0, which differs from that of a run
  // with a real version.
  if (FT_Library lib = FreeTypeLibrary()) FT_Library_Version(lib, &major, &minor, &patch);
  env += "freetype=" + std::to_string(major) + '.' + std::to_string(minor) + '.' +
         std::to_string(patch);
  return env;
}

Stamp StampOf(const std::string& path) {
  Stamp s;
  struct stat st;
  // Any failure of stat, not just a missing file, yields the stamp of a path that does not exist.
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.seconds = st.st_mtim.tv_sec;
  s.nanoseconds = st.st_mtim.tv_nsec;
  // Only regular files record a size; for a directory the modification time alone tells of a
  // change.
  s.size = S_ISREG(st.st_mode) ? st.st_size : 0;
  return s;
}

// Configuration fontconfig would read if it appeared, besides what it did read.
std::vector<std::string> UsualSources() {
  const std::string home = HomeDirectoryUtf8();
  std::string config = Setting("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated like an unset one, as the XDG base directory rules have
  // it.
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::vector<std::string> paths = {"/etc/fonts",
                                    "/etc/fonts/fonts.conf",
                                    "/etc/fonts/conf.d",
                                    config + "/fontconfig",
                                    config + "/fontconfig/fonts.conf",
                                    config + "/fontconfig/conf.d",
                                    home + "/.fonts.conf",
                                    home + "/.fonts.conf.d",
                                    home + "/.fonts"};
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH"}) {
    std::string v = Setting(name);
    if (!v.empty()) paths.push_back(v);
  }
  return paths;
}

// 2^62 leaves room in a long long for both signs; seconds may be negative for files dated before
// 1970.
constexpr long long kMaxTime = 1LL << 62;

// Takes four numbers off the front of the line and leaves the rest to the caller: a source expects
// its path there, an advances record expects nothing. On false the stamp may be half filled, so
// callers drop it.
bool ReadStamp(std::string_view* line, Stamp* s) {
  long long exists = 0;
  if (!Number(line, 0, 1, &exists) || !Number(line, -kMaxTime, kMaxTime, &s->seconds) ||
      !Number(line, 0, 999999999, &s->nanoseconds) || !Number(line, 0, kMaxTime, &s->size))
    return false;
  s->exists = exists != 0;
  return true;
}

// Fills the state as it goes and may leave it partly filled on false, so the caller must pass a
// scratch state and discard it then. Unknown records, duplicate keys and numbers out of range each
// reject the whole file.
bool Parse(std::string_view text, const std::string& env, State* into) {
  LineReader r(text);
  std::string_view line;
  if (!r.Line(&line) || line != kHeader) return false;
  if (!r.Line(&line) || !Word(&line, "env") || line != env) return false;
  while (r.Line(&line)) {
    // Text after the end line is refused as well, so the end line has to be the last.
    if (line == "end") return r.AtEnd();
    if (into->sources.size() + into->files.size() + into->measured.size() > kMaxEntries)
      return false;
    if (Word(&line, "source")) {
      Source s;
      if (!ReadStamp(&line, &s.stamp) || !OneLine(line)) return false;
      s.path = line;
      into->sources.push_back(std::move(s));
    } else if (Word(&line, "files")) {
      long long count = 0;
      std::string_view key;
      // A count of 0 is valid: it records that a lookup found no files, and Files then answers
      // true with an empty list. The upper bound must stay equal to the one in RememberFiles.
      if (!Number(&line, 0, 64, &count) || !line.empty() || !r.Line(&key) || !OneLine(key))
        return false;
      std::vector<std::string> files;
      for (long long i = 0; i < count; ++i) {
        std::string_view file;
        if (!r.Line(&file) || !OneLine(file)) return false;
        files.emplace_back(file);
      }
      if (!into->files.emplace(key, std::move(files)).second) return false;
    } else if (Word(&line, "advances")) {
      MeasuredFont m;
      std::string_view key, file, numbers;
      if (!ReadStamp(&line, &m.stamp) || !line.empty() || !r.Line(&key) || !OneLine(key) ||
          !r.Line(&file) || !OneLine(file) || !r.Line(&numbers))
        return false;
      m.file = file;
      for (int& a : m.advances) {
        long long v = 0;
        if (!Number(&numbers, -1, 4096, &v)) return false;
        a = static_cast<int>(v);
      }
      // Exactly 256 numbers are wanted, so anything left on the line rejects the file, as does a
      // key seen before.
      if (!numbers.empty() || !into->measured.emplace(key, std::move(m)).second) return false;
    } else {
      return false;
    }
  }
  return false;  // no end line: cut short
}

void Load() {
  State& c = Cache();
  if (c.loaded) return;
  // Set before any check, so a file that is missing or refused is not read again in this process;
  // the cache then starts empty.
  c.loaded = true;
  // Kept even when the file is refused below, because Save writes it into the new one.
  c.env = Environment();
  if (c.env.empty()) return;
  State read;
  // A file without sources is refused, since nothing in it could show that the configuration had
  // changed.
  if (!Parse(cachefile::Read(kFileName, kMaxFileSize), c.env, &read) || read.sources.empty())
    return;
  for (const Source& s : read.sources)
    if (StampOf(s.path) != s.stamp) return;  // fontconfig's world has changed: start afresh
  // A font file named that is there but no regular file (a FIFO would stop the start for
  // ever) makes the whole cache suspect.
  auto strange = [](const std::string& path) {
    struct stat st;
    // A file that is missing is not strange; for a measured font, the stamp comparison in Advances
    // turns it down later.
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  };
  for (const auto& [key, files] : read.files)
    for (const std::string& f : files)
      if (strange(f)) return;
  for (const auto& [key, m] : read.measured)
    if (strange(m.file)) return;
  // Moved over only after every check has passed, so the shared state holds either the whole file
  // or none of it.
  c.sources = std::move(read.sources);
  c.files = std::move(read.files);
  c.measured = std::move(read.measured);
}

std::vector<Source> CurrentSources() {
  std::vector<std::string> paths = FontconfigSources();
  // An empty answer means fontconfig was not loaded in this process, so the sources checked by
  // Load still describe what the file lists rest on.
  if (paths.empty()) return Cache().sources;  // the file's, still holding; or none
  for (std::string& p : UsualSources()) paths.push_back(std::move(p));
  // Sorting comes first because unique removes only neighbouring duplicates, and the usual sources
  // often repeat what fontconfig reported.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::vector<Source> sources;
  for (std::string& p : paths)
    if (OneLine(p)) sources.push_back({p, StampOf(p)});
  return sources;
}

void Append(std::string* out, const Stamp& s) {
  *out += std::to_string(s.exists ? 1 : 0) + ' ' + std::to_string(s.seconds) + ' ' +
          std::to_string(s.nanoseconds) + ' ' + std::to_string(s.size);
}

}  // namespace

std::string Path() {
  return cachefile::PathOf(kFileName);
}

int Hits() {
  return Cache().hits;
}

bool Files(const std::string& key, std::vector<std::string>* files) {
  Load();
  State& c = Cache();
  auto it = c.files.find(key);
  if (it == c.files.end()) return false;
  *files = it->second;
  ++c.hits;
  return true;
}

void RememberFiles(const std::string& key, const std::vector<std::string>& files) {
  // Loading first matters: a later Load would replace the maps and lose what was remembered here.
  Load();
  // Whatever Parse would refuse is not stored, as a single such record would cost the whole file
  // at the next start.
  if (!OneLine(key) || files.size() > 64) return;
  for (const std::string& f : files)
    if (!OneLine(f)) return;
  Cache().files[key] = files;
  Cache().changed = true;
}

bool Advances(const std::string& key, const std::string& file, std::array<int, 256>* advances) {
  Load();
  State& c = Cache();
  auto it = c.measured.find(key);
  // The stamp is taken afresh on each call that gets this far, so a font replaced while the
  // process runs is noticed. The cheap tests stand first, and stat is reached only when key and
  // file agree.
  if (it == c.measured.end() || it->second.file != file || StampOf(file) != it->second.stamp)
    return false;
  *advances = it->second.advances;
  ++c.hits;
  return true;
}

void RememberAdvances(const std::string& key, const std::string& file,
                      const std::array<int, 256>& advances) {
  Load();
  if (!OneLine(key) || !OneLine(file)) return;
  Stamp stamp = StampOf(file);
  if (!stamp.exists) return;
  // The same range as in Parse, where -1 stands for a character not measured.
  for (int a : advances)
    if (a < -1 || a > 4096) return;
  Cache().measured[key] = MeasuredFont{file, stamp, advances};
  Cache().changed = true;
}

void Save() {
  State& c = Cache();
  // Only the Remember functions set changed, and they call Load first, so env has been worked out
  // by the time this test passes.
  if (!c.changed) return;
  // Cleared before the write, so a failed one is not tried again until something new is
  // remembered.
  c.changed = false;
  const std::string& env = c.env;
  std::vector<Source> sources = CurrentSources();
  if (env.empty() || sources.empty()) return;
  // Kept for a later Save, which falls back on them if fontconfig still has not been loaded.
  c.sources = sources;

  std::string text(kHeader);
  text += "\nenv " + env + '\n';
  for (const Source& s : sources) {
    text += "source ";
    Append(&text, s.stamp);
    // The path comes last because it may contain spaces, and Parse takes the rest of the line as
    // it is. A missing directory gives, for example, source 0 0 0 0 /etc/fonts/conf.d.
    text += ' ' + s.path + '\n';
  }
  for (const auto& [key, files] : c.files) {
    // A list of two files takes four lines: the count, the key and the two paths.
    text += "files " + std::to_string(files.size()) + '\n' + key + '\n';
    for (const std::string& f : files) text += f + '\n';
  }
  for (const auto& [key, m] : c.measured) {
    text += "advances ";
    Append(&text, m.stamp);
    text += '\n' + key + '\n' + m.file + '\n';
    for (size_t i = 0; i < m.advances.size(); ++i) {
      if (i > 0) text += ' ';
      text += std::to_string(m.advances[i]);
    }
    text += '\n';
  }
  text += "end\n";

  cachefile::Replace(kFileName, text);
}

}  // namespace gdi::fontcache
