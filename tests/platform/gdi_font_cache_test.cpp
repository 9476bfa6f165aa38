// The fonts found and measured are kept between runs: a second start takes them from the
// cache file without setting fontconfig up, and draws exactly what the first one drew; a
// cache whose fontconfig configuration changed, or a damaged one, is ignored and rebuilt.
// Each run is a child process, as each start of the program is.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../../platform/gdi/font_cache.h"
#include "../../platform/gdi/font_lookup.h"
#include "../../platform/gdi/fonts.h"

namespace {

namespace fs = std::filesystem;

LOGFONT DialogBold() {
  LOGFONT lf = gdi::StockLogFont(ANSI_VAR_FONT);
  lf.lfHeight = -11;
  lf.lfWeight = FW_BOLD;
  return lf;
}

// Everything the program sees of its fonts: files, metrics, every advance and the pixels
// of a few letters.
std::string Fingerprint() {
  std::ostringstream out;
  for (int stock : {SYSTEM_FONT, SYSTEM_FIXED_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT, -1}) {
    const auto font = gdi::RealizeFont(stock < 0 ? DialogBold() : gdi::StockLogFont(stock));
    const TEXTMETRIC& tm = font->Metrics();
    out << font->File() << ' ' << tm.tmHeight << ' ' << tm.tmAscent << ' ' << tm.tmDescent << ' '
        << tm.tmInternalLeading << ' ' << tm.tmExternalLeading << ' ' << tm.tmAveCharWidth << ' '
        << tm.tmMaxCharWidth << '\n';
    for (int c = 0x20; c < 0x100; ++c) out << font->Advance(static_cast<BYTE>(c)) << ' ';
    out << '\n';
    for (BYTE c : {BYTE('A'), BYTE('g'), BYTE('W'), BYTE(0xC6), BYTE(0xFF)}) {
      const gdi::Glyph& g = font->GlyphFor(c);
      out << g.width << 'x' << g.rows << '@' << g.left << ',' << g.top << '+' << g.advance << ':';
      for (uint8_t v : g.coverage) out << (v ? '#' : '.');
      out << '\n';
    }
  }
  return out.str();
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class GdiFontCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wrenfold-font-cache-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache");
    // A configuration of our own that is the system's, so that the test can change it.
    config_ = dir_ / "fonts.conf";
    WriteText(config_,
              "<?xml version=\"1.0\"?>\n<fontconfig><include>/etc/fonts/fonts.conf</include>"
              "</fontconfig>\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    bool ok = false;
    int hits = -1;
    bool fontconfigSetUp = true;
    bool fontconfigLoaded = true;  // the library is in the process at all
    std::string fingerprint;
  };

  // One start: realises the fonts in a child process and reports what it saw.
  Run Start() {
    const fs::path report = dir_ / "report";
    fs::remove(report);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);  // a start that blocks ends as a failure, not a hung test
      setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
      setenv("FONTCONFIG_FILE", config_.c_str(), 1);
      const std::string fingerprint = Fingerprint();
      std::ofstream out(report, std::ios::binary);
      const bool loaded = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD) != nullptr;
      out << gdi::fontcache::Hits() << ' ' << !gdi::FontconfigSources().empty() << ' ' << loaded
          << '\n'
          << fingerprint;
      out.close();
      _exit(out ? 0 : 1);
    }
    Run run;
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return run;
    std::istringstream in(ReadText(report));
    in >> run.hits >> run.fontconfigSetUp >> run.fontconfigLoaded;
    in.ignore(1);
    run.fingerprint.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    run.ok = !in.bad();
    return run;
  }

  fs::path CacheFile() const { return dir_ / "cache" / "wrenfold" / "fonts"; }

  fs::path dir_;
  fs::path config_;
};

TEST_F(GdiFontCache, AWarmStartTakesEverythingFromTheCacheAndDrawsTheSame) {
  const Run cold = Start();
  ASSERT_TRUE(cold.ok);
  EXPECT_EQ(cold.hits, 0);
  EXPECT_TRUE(cold.fontconfigSetUp);
  EXPECT_TRUE(cold.fontconfigLoaded);
  ASSERT_TRUE(fs::is_regular_file(CacheFile()));
  EXPECT_EQ((fs::status(CacheFile()).permissions() & fs::perms::others_read), fs::perms::none);

  struct stat before {};
  ASSERT_EQ(stat(CacheFile().c_str(), &before), 0);

  const Run warm = Start();
  ASSERT_TRUE(warm.ok);
  EXPECT_GE(warm.hits, 10);  // five faces, each its files and its measures
  EXPECT_FALSE(warm.fontconfigSetUp);
  EXPECT_FALSE(warm.fontconfigLoaded);  // not even loaded
  EXPECT_EQ(warm.fingerprint, cold.fingerprint);
  // Nothing new was learnt, so nothing was written: the same file, and no other beside it.
  struct stat after {};
  ASSERT_EQ(stat(CacheFile().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(std::distance(fs::directory_iterator(CacheFile().parent_path()),
                          fs::directory_iterator()),
            1);
}

// A well-formed cache is believed: a measure changed in it shows in the next start.
TEST_F(GdiFontCache, TheMeasuresOfAWarmStartAreTheCachesOwn) {
  ASSERT_TRUE(Start().ok);
  std::string text = ReadText(CacheFile());
  const std::string key = "\nsystem/16/b---\n";
  size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  at = text.find('\n', at + key.size());  // past the file line
  ASSERT_NE(at, std::string::npos);
  // The numbers start at character 0; 'x' is the 121st.
  size_t pos = at + 1;
  for (int i = 0; i < 'x'; ++i) pos = text.find(' ', pos) + 1;
  const size_t end = text.find(' ', pos);
  text.replace(pos, end - pos, "37");
  WriteText(CacheFile(), text);

  const std::string child = [&] {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
      setenv("FONTCONFIG_FILE", config_.c_str(), 1);
      const auto font = gdi::RealizeFont(gdi::StockLogFont(SYSTEM_FONT));
      _exit(font->Advance('x') == 37 && font->Metrics().tmAveCharWidth == 37 ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "not from the cache";
  }();
  EXPECT_EQ(child, "");
}

TEST_F(GdiFontCache, AChangedFontconfigConfigurationRebuildsTheCache) {
  const Run cold = Start();
  ASSERT_TRUE(cold.ok);
  ASSERT_TRUE(Start().hits > 0);
  // The configuration file is touched: it may say something else now.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, config_.c_str(), times, 0), 0);

  const Run stale = Start();
  ASSERT_TRUE(stale.ok);
  EXPECT_EQ(stale.hits, 0);
  EXPECT_TRUE(stale.fontconfigSetUp);
  EXPECT_EQ(stale.fingerprint, cold.fingerprint);
  EXPECT_NE(ReadText(CacheFile()).find(" 1000000000 0 "), std::string::npos);

  const Run again = Start();
  EXPECT_GT(again.hits, 0);
  EXPECT_FALSE(again.fontconfigSetUp);
}

// Damaged, cut short, foreign or hostile: ignored, the fonts found afresh, the file rebuilt.
TEST_F(GdiFontCache, ADamagedCacheIsIgnoredAndRebuilt) {
  const Run cold = Start();
  ASSERT_TRUE(cold.ok);
  const std::string good = ReadText(CacheFile());
  ASSERT_FALSE(good.empty());
  const size_t advances = good.find("\nadvances ");
  ASSERT_NE(advances, std::string::npos);
  const size_t numbers = good.find('\n', good.find('\n', good.find('\n', advances + 1) + 1) + 1);
  const size_t files = good.find("\nfiles ");
  ASSERT_NE(files, std::string::npos);

  auto replaced = [&](size_t at, size_t n, const std::string& with) {
    std::string t = good;
    t.replace(at, n, with);
    return t;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its end", good.substr(0, good.size() - 4)},
      {"another format", replaced(0, good.find('\n'), "wrenfold fonts 999")},
      {"another FreeType", replaced(good.find("freetype="), 9, "freetype=0")},
      {"a number out of range", replaced(numbers + 1, 0, "99999999999999999999")},
      {"a word for a number", replaced(numbers + 1, 0, "x")},
      {"a measure missing", replaced(numbers + 1, good.find(' ', numbers + 1) - numbers, "")},
      {"a file count beyond its lines", replaced(files + 7, 0, "9")},
      {"a line of its own", replaced(files, 0, "\nunknown line")},
      {"binary noise", std::string("\0\xff\x01wrenfold fonts 1\n\x80", 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(CacheFile(), c.text);
    const Run run = Start();
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.hits, 0);
    EXPECT_EQ(run.fingerprint, cold.fingerprint);
    const Run next = Start();
    EXPECT_GT(next.hits, 0) << "not rebuilt";
    EXPECT_EQ(next.fingerprint, cold.fingerprint);
  }

  // A directory where the file should be: the fonts still come, nothing is written.
  fs::remove(CacheFile());
  fs::create_directory(CacheFile());
  const Run blocked = Start();
  ASSERT_TRUE(blocked.ok);
  EXPECT_EQ(blocked.hits, 0);
  EXPECT_EQ(blocked.fingerprint, cold.fingerprint);

  // A FIFO there: it is not waited on.
  fs::remove(CacheFile());
  ASSERT_EQ(mkfifo(CacheFile().c_str(), 0600), 0);
  const Run fifo = Start();
  ASSERT_TRUE(fifo.ok) << "the start waited on a FIFO";
  EXPECT_EQ(fifo.hits, 0);
  EXPECT_EQ(fifo.fingerprint, cold.fingerprint);
}

// A font file named in the cache that is no regular file (a FIFO, a directory) is never
// opened, which would stop the start: the cache is dropped and the fonts found afresh.
TEST_F(GdiFontCache, AFontPathThatIsNoRegularFileDropsTheCache) {
  const Run cold = Start();
  ASSERT_TRUE(cold.ok);
  const std::string good = ReadText(CacheFile());
  const std::string first = cold.fingerprint.substr(0, cold.fingerprint.find(' '));
  ASSERT_NE(good.find('\n' + first + '\n'), std::string::npos) << first;
  for (const char* kind : {"fifo", "directory"}) {
    SCOPED_TRACE(kind);
    const fs::path planted = dir_ / (std::string("planted-") + kind);
    fs::remove_all(planted);
    if (std::string(kind) == "fifo")
      ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    else
      fs::create_directory(planted);
    std::string text = good;
    for (size_t at = text.find('\n' + first + '\n'); at != std::string::npos;
         at = text.find('\n' + first + '\n', at + 1))
      text.replace(at + 1, first.size(), planted.string());
    WriteText(CacheFile(), text);
    const Run run = Start();
    ASSERT_TRUE(run.ok) << "the start waited on a planted font file";
    EXPECT_EQ(run.hits, 0);
    EXPECT_EQ(run.fingerprint, cold.fingerprint);
    EXPECT_EQ(ReadText(CacheFile()).find(planted.string()), std::string::npos) << "not rebuilt";
  }
}

// The cache directory is used only when it is a directory of this user's that nobody else
// may write: a link is not followed, and a directory open to others is not trusted.
TEST_F(GdiFontCache, ACacheDirectoryThatIsALinkOrOpenToOthersIsNotUsed) {
  const fs::path elsewhere = dir_ / "elsewhere";
  const struct {
    const char* what;
    std::function<void()> make;
    fs::path watched;  // where no file may be written
  } cases[] = {
      {"a link",
       [&] {
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, dir_ / "cache" / "wrenfold");
       },
       elsewhere / "fonts"},
      {"open to others",
       [&] {
         fs::create_directories(dir_ / "cache" / "wrenfold");
         chmod((dir_ / "cache" / "wrenfold").c_str(), 0777);
       },
       dir_ / "cache" / "wrenfold" / "fonts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "cache" / "wrenfold");
    fs::remove_all(elsewhere);
    c.make();
    const Run first = Start();
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(fs::exists(c.watched));
    EXPECT_EQ(first.hits, 0);
  }
  // A file planted there is not read either.
  fs::remove_all(dir_ / "cache" / "wrenfold");
  ASSERT_TRUE(Start().ok);
  const std::string good = ReadText(CacheFile());
  ASSERT_FALSE(good.empty());
  chmod((dir_ / "cache" / "wrenfold").c_str(), 0777);
  EXPECT_EQ(Start().hits, 0);
}

}  // namespace
