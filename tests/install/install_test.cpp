// The program as a user installs it: `cmake --install` into a scratch prefix, the installed
// binary started on the installed example, the desktop entry, icons, man page and metainfo
// checked by the desktop's own tools where they are present, the terminal flags, and the
// Debian package.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

struct Result {
  // Stays -1 when fork fails or waitpid does not return the child, so a command that did not run
  // cannot pass for one that succeeded.
  int code = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// Runs argv with the environment changes given (an empty value unsets the variable),
// output collected through files in dir.
Result RunCommand(const std::vector<std::string>& argv, const fs::path& dir,
                  const std::map<std::string, std::string>& env = {}) {
  // Files rather than pipes: a child that writes a lot to both streams cannot block on a full pipe
  // while the parent sits in waitpid. The names are the same for each run in dir, so the text is
  // copied into the Result before another command can replace it.
  const fs::path out = dir / "stdout.txt";
  const fs::path err = dir / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    RedirectToFile(STDOUT_FILENO, out);
    RedirectToFile(STDERR_FILENO, err);
    // This runs in the child, so the changes end with the command and do not reach the test
    // process or the commands after it.
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    Exec(argv);
  }
  Result r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) r.code = ExitCode(status);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

bool HaveTool(const std::string& name) {
  // The shell itself looks the name up on PATH. The name goes into the command unquoted, so it has
  // to be a plain word, as the tool names in the tests are.
  const std::string command = "command -v " + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The value of key in a desktop entry ("" when absent).
std::string EntryValue(const std::string& entry, const std::string& key) {
  // The "=" is part of what is compared, so "Comment" does not match a line that starts with
  // "Comment[ru]=". The first matching line wins, whatever group of the entry it stands in, and a
  // key with an empty value looks the same as a missing one.
  for (const auto& line : Lines(entry, Blank::Keep))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xD0 >> 5 is 6, so two bytes are expected,
    // and a following 0x9F passes because 0x9F & 0xC0 is 0x80. A stray continuation byte, or a
    // lead byte from 0xF8 up, gives 0 and fails, as does a sequence cut off by the end of the
    // string.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Every regular file under root, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgba;  // 0xRRGGBBAA
  // Rows follow one another from the top, so in a picture 32 wide At(16, 16) reads element 528.
  // There is no range check: x and y must lie inside the picture.
  uint32_t At(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

bool ReadPng(const fs::path& path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two calls: the first fills in the size from the header, and PNG_IMAGE_SIZE and
  // the second go by this format, so that whatever the file stores arrives as four bytes a pixel.
  // A 16 x 16 icon needs 1024 bytes and gives 256 pixels. pic is left untouched if either call
  // fails.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  pic->rgba.resize(bytes.size() / 4);
  // The bytes 12 34 56 FF become 0x123456FF on a machine of either byte order. Alpha ends up in
  // the low byte, which is where the icon test looks for it.
  for (size_t i = 0; i < pic->rgba.size(); ++i)
    pic->rgba[i] = uint32_t{bytes[4 * i]} << 24 | uint32_t{bytes[4 * i + 1]} << 16 |
                   uint32_t{bytes[4 * i + 2]} << 8 | bytes[4 * i + 3];
  return true;
}

// True when big is small with each pixel repeated factor x factor times.
bool IsEnlargement(const Picture& big, const Picture& small, int factor) {
  // The size check comes first because it keeps the reads below in range: with a factor of 3 and a
  // small picture 16 wide, the last x, 47, maps to 15.
  if (big.width != small.width * factor || big.height != small.height * factor) return false;
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      if (big.At(x, y) != small.At(x / factor, y / factor)) return false;
  return true;
}

// Gives each test an empty scratch directory named after the process. Nothing is installed by
// SetUp; a test that needs the installed tree calls Install first, inside ASSERT_NO_FATAL_FAILURE,
// because a failed ASSERT in a helper leaves only the helper and the test would go on without the
// files.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wrenfold-install-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    prefix = dir / "prefix";
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a directory that cannot be cleared does not
    // fail a test that has passed.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void Install() {
    const Result r = RunCommand(
        {CMAKE_COMMAND, "--install", WRENFOLD_BINARY_DIR, "--prefix", prefix.string()}, dir);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }

  fs::path Installed(const std::string& relative) const { return prefix / relative; }

  // The installed program with no display and its settings in the scratch directory.
  Result RunInstalled(const std::vector<std::string>& args,
                      std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv{Installed("bin/wrenfold").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // emplace keeps an entry that is already there, so what the caller passes in env wins: a test
    // that gives WRENFOLD_BACKEND as "headless" keeps it. The empty values make RunCommand unset
    // the variables, which hides the display of the session the tests run in.
    env.emplace("DISPLAY", "");
    env.emplace("WAYLAND_DISPLAY", "");
    env.emplace("WRENFOLD_BACKEND", "");
    env.emplace("WRENFOLD_WINDIR", (dir / "home").string());
    env.emplace("XDG_CONFIG_HOME", (dir / "home" / "config").string());
    env.emplace("XDG_DATA_HOME", (dir / "home" / "data").string());
    return RunCommand(argv, dir, env);
  }

  fs::path dir;
  fs::path prefix;
};

TEST_F(InstallTest, InstallsProgramDesktopFilesAndData) {
  ASSERT_NO_FATAL_FAILURE(Install());
  for (const char* file :
       {"bin/wrenfold", "share/applications/wrenfold.desktop", "share/man/man1/wrenfold.1",
        "share/metainfo/org.wrenfold.wrenfold.metainfo.xml", "share/wrenfold/win.ini"})
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  EXPECT_EQ(access(Installed("bin/wrenfold").c_str(), X_OK), 0);

  // The help files and examples the source holds, byte for byte (help/ may not exist).
  for (const char* folder : {"help", "examples"}) {
    const fs::path source = fs::path(WRENFOLD_SOURCE_DIR) / folder;
    if (!fs::is_directory(source)) continue;
    for (const auto& e : fs::directory_iterator(source)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".hlp" && ext != ".ini") continue;
      // Both source folders land in one flat directory, so the copy is looked up by its file name
      // alone.
      const fs::path copy = Installed("share/wrenfold") / e.path().filename();
      EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
      EXPECT_EQ(ReadFile(copy), ReadFile(e.path())) << copy;
    }
  }
}

TEST_F(InstallTest, InstalledProgramStartsOnTheInstalledExample) {
  ASSERT_NO_FATAL_FAILURE(Install());
  // The viewer looks for the help beside the program, then in ../share/wrenfold.
  if (fs::exists(fs::path(WRENFOLD_SOURCE_DIR) / "help" / "wrenfold.hlp")) {
    EXPECT_TRUE(fs::is_regular_file(Installed("bin/../share/wrenfold/wrenfold.hlp")));
  }
  const Result r =
      RunInstalled({Installed("share/wrenfold/win.ini").string()},
                   {{"WRENFOLD_BACKEND", "headless"}, {"WRENFOLD_EXIT_AFTER_FIRST_PAINT", "1"}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(InstallTest, DesktopEntryIsValidAndOffersItselfForIniFiles) {
  ASSERT_NO_FATAL_FAILURE(Install());
  const fs::path path = Installed("share/applications/wrenfold.desktop");
  const std::string entry = ReadFile(path);
  EXPECT_EQ(EntryValue(entry, "Exec"), "wrenfold -- %f");
  EXPECT_EQ(EntryValue(entry, "Icon"), "wrenfold");
  EXPECT_EQ(EntryValue(entry, "Categories"), "Utility;TextEditor;");
  EXPECT_FALSE(EntryValue(entry, "Comment").empty());
  EXPECT_TRUE(ValidUtf8(EntryValue(entry, "Comment[ru]")));
  EXPECT_EQ(EntryValue(entry, "Comment[ru]").rfind("Правка", 0), 0u);
  // The added ";" puts a separator on both sides of the first type too, so a search for
  // ";text/plain;" matches a whole type and not part of a longer one.
  const std::string types = ";" + EntryValue(entry, "MimeType");
  EXPECT_NE(types.find(";text/plain;"), std::string::npos) << types;

  if (HaveTool("desktop-file-validate")) {
    const Result v = RunCommand({"desktop-file-validate", path.string()}, dir);
    EXPECT_EQ(v.code, 0) << v.out << v.err;
    EXPECT_EQ(v.out + v.err, "");
  }
  // Whatever this desktop calls an .ini file, the entry names it.
  if (HaveTool("gio")) {
    const Result g = RunCommand({"gio", "info", "-a", "standard::content-type",
                                 Installed("share/wrenfold/win.ini").string()},
                                dir);
    const auto at = g.out.find("standard::content-type: ");
    if (g.code == 0 && at != std::string::npos) {
      // 24 is the length of the label with its colon and space; the type runs from there to the
      // end of the line. When gio fails or prints no such label, the comparison is left out.
      std::string type = g.out.substr(at + 24);
      type = type.substr(0, type.find('\n'));
      EXPECT_NE(types.find(";" + type + ";"), std::string::npos) << type;
    }
  }
}

TEST_F(InstallTest, MetainfoIsValid) {
  ASSERT_NO_FATAL_FAILURE(Install());
  if (!HaveTool("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed";
  // --no-net keeps the result independent of the network and of the sites the metainfo links to.
  const Result v =
      RunCommand({"appstreamcli", "validate", "--no-net",
                  Installed("share/metainfo/org.wrenfold.wrenfold.metainfo.xml").string()},
                 dir);
  EXPECT_EQ(v.code, 0) << v.out << v.err;
}

// Every size is icon 11 or its 16-pixel reduction repeated pixel for pixel: no blended
// colour anywhere.
TEST_F(InstallTest, IconsAreWholeMultiplesOfTheProgramIcon) {
  ASSERT_NO_FATAL_FAILURE(Install());
  std::map<int, Picture> icons;
  for (int size : {16, 32, 48, 64, 128}) {
    const std::string n = std::to_string(size);
    const fs::path path = Installed("share/icons/hicolor/" + n + "x" + n + "/apps/wrenfold.png");
    ASSERT_TRUE(ReadPng(path, &icons[size])) << path;
    EXPECT_EQ(icons[size].width, size);
    EXPECT_EQ(icons[size].height, size);
  }
  // 48 is not a whole multiple of 32, so that icon is compared with the 16-pixel one (3 x 16),
  // while 64 and 128 are 2 and 4 times 32.
  EXPECT_TRUE(IsEnlargement(icons[64], icons[32], 2));
  EXPECT_TRUE(IsEnlargement(icons[128], icons[32], 4));
  EXPECT_TRUE(IsEnlargement(icons[48], icons[16], 3));
  // Averaging neighbouring pixels in the reduction would bring in colours the 32-pixel icon lacks.
  // As the larger icons repeat these two, the alpha check on this one set covers all five sizes.
  const std::set<uint32_t> colours(icons[32].rgba.begin(), icons[32].rgba.end());
  for (uint32_t p : icons[16].rgba) EXPECT_TRUE(colours.count(p)) << std::hex << p;
  for (uint32_t p : colours) {
    const uint32_t alpha = p & 0xFF;
    EXPECT_TRUE(alpha == 0 || alpha == 0xFF) << std::hex << p;
  }
  // Transparent around the page, opaque on it.
  EXPECT_EQ(icons[32].At(0, 0) & 0xFF, 0u);
  EXPECT_EQ(icons[32].At(16, 16) & 0xFF, 0xFFu);
}

TEST_F(InstallTest, ManPageRendersAndCoversTheCommandLineAndSettings) {
  ASSERT_NO_FATAL_FAILURE(Install());
  if (!HaveTool("man")) GTEST_SKIP() << "man is not installed";
  // -l formats the given file instead of searching the manual path. The fixed width and cat as the
  // pager keep the text independent of the terminal, and --warnings sends formatting complaints to
  // stderr, which has to be empty.
  const Result r =
      RunCommand({"man", "--warnings", "-l", Installed("share/man/man1/wrenfold.1").string()}, dir,
                 {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* text : {"SYNOPSIS", "file,section,key", "--help", "--version", "WRENFOLD_WINDIR",
                           "qrvcfg.ini", "WRENFOLD_SCALE", "XDG_CONFIG_HOME", "notepad.exe",
                           "[programs]", "FILES", "share/wrenfold"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  // What the key field does, in running text however man breaks its lines.
  std::string words;
  // Turns a run of spaces and line ends into one space and drops those at the start: "key=  and\n
  // opened" becomes "key= and opened".
  for (char c : r.out) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
  }
  for (const char* text : {"with section selected and the line of key selected in the list of "
                           "its lines. A key the section lacks is added as key= and opened for "
                           "editing.",
                           "with section selected; a section the file lacks is added."})
    EXPECT_NE(words.find(text), std::string::npos) << text << "\n" << r.out;
  // Searched in words and not in r.out, so that a line break inside the phrase cannot hide it.
  EXPECT_EQ(words.find("ready for editing"), std::string::npos) << r.out;
}

// --help and --version answer on the terminal without a display; any other command line is
// the program's, which without a display says so in one line.
TEST_F(InstallTest, HelpAndVersionWorkWithoutADisplay) {
  ASSERT_NO_FATAL_FAILURE(Install());
  const Result help = RunInstalled({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(ValidUtf8(help.out));
  EXPECT_EQ(help.out.rfind("Использование: wrenfold [ФАЙЛ[,РАЗДЕЛ[,КЛЮЧ]]]\n", 0), 0u) << help.out;
  for (const char* text : {"--version", "WRENFOLD_WINDIR", "WRENFOLD_SCALE", "./--help"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // A key named on the command line is selected; only one the section lacks is edited.
  EXPECT_NE(help.out.find("  ФАЙЛ,РАЗДЕЛ,КЛЮЧ  открыть файл, выбрать раздел и строку ключа "
                          "(без правки);\n                    ключ, которого нет, добавляется "
                          "и открывается для правки\n"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("начать правку"), std::string::npos) << help.out;

  const Result version = RunInstalled({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "wrenfold 8.0\n");
  EXPECT_EQ(version.err, "");

  // Near misses of the two flags: a second argument, other case, a path in front, a trailing "=",
  // a short form, and no argument at all. They show that a flag counts only when it stands alone
  // and is spelled exactly.
  const std::vector<std::vector<std::string>> programsOwn = {
      {"--help", "x"}, {"--HELP"}, {"./--help"}, {"--version="}, {"-h"}, {}};
  for (const auto& args : programsOwn) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const Result r = RunInstalled(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    const auto said = Lines(r.err, Blank::Keep);
    // Fatal, because the next line reads said[0], which does not exist when nothing was printed.
    ASSERT_EQ(said.size(), 1u) << r.err;
    EXPECT_NE(said[0].find("DISPLAY"), std::string::npos) << said[0];
  }
}

// The package holds exactly what `cmake --install` installs under /usr and declares what the
// program needs at run time.
TEST_F(InstallTest, DebianPackageMatchesTheInstallAndDeclaresItsDependencies) {
  // The tools are looked for before anything is built; GTEST_SKIP returns from the test at the
  // first one missing.
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "dpkg-architecture"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  const fs::path out = dir / "deb";
  const Result made = RunCommand({WRENFOLD_SOURCE_DIR "/scripts/package", "--build-dir",
                                  WRENFOLD_BINARY_DIR, "--out", out.string()},
                                 dir);
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  const Result arch = RunCommand({"dpkg-architecture", "-qDEB_HOST_ARCH"}, dir);
  // On amd64 this is wrenfold_8.0_amd64.deb. at(0) throws when the tool printed nothing, which
  // fails the test instead of reading past an empty list.
  const fs::path deb = out / ("wrenfold_8.0_" + Lines(arch.out, Blank::Keep).at(0) + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << made.out;
  EXPECT_EQ(Lines(made.out, Blank::Keep).at(0), deb.string());

  const Result listing = RunCommand({"dpkg-deb", "--contents", deb.string()}, dir);
  ASSERT_EQ(listing.code, 0) << listing.err;
  std::set<std::string> packaged;
  for (const auto& line : Lines(listing.out, Blank::Keep)) {
    // The listing looks like that of tar: the first character is the kind of entry, "-" for a
    // regular file, and the path follows "./". So "./usr/bin/wrenfold" is stored as
    // "usr/bin/wrenfold", the form FilesUnder gives for the staged tree.
    if (line.empty() || line[0] != '-') continue;  // regular files only
    const auto at = line.find("./");
    if (at != std::string::npos) packaged.insert(line.substr(at + 2));
  }

  // DESTDIR puts the whole tree under stage, so the prefix can be the package's own /usr without
  // writing to the real one.
  const fs::path stage = dir / "stage";
  const Result installed =
      RunCommand({CMAKE_COMMAND, "--install", WRENFOLD_BINARY_DIR, "--prefix", "/usr"}, dir,
                 {{"DESTDIR", stage.string()}});
  ASSERT_EQ(installed.code, 0) << installed.err;
  std::set<std::string> expected;
  // Taken by value because the man page's name is changed before it goes into the set. The sets
  // are compared as a whole, so a file found on one side only fails the test.
  for (std::string f : FilesUnder(stage)) {
    if (f == "usr/share/man/man1/wrenfold.1") f += ".gz";  // Debian keeps man pages compressed
    expected.insert(f);
  }
  EXPECT_EQ(packaged, expected);

  const Result control =
      RunCommand({"dpkg-deb", "--field", deb.string(), "Package", "Version", "Depends"}, dir);
  ASSERT_EQ(control.code, 0) << control.err;
  EXPECT_NE(control.out.find("Package: wrenfold\n"), std::string::npos) << control.out;
  EXPECT_NE(control.out.find("Version: 8.0\n"), std::string::npos) << control.out;
  // Without a Depends field find gives npos and substr throws, which also fails the test.
  const std::string depends = control.out.substr(control.out.find("Depends: "));
  // The libraries are looked for with the start of a version bound, the fonts by name alone.
  for (const char* need :
       {"libsdl2-2.0-0 (>=", "libfreetype6 (>=", "libfontconfig1 (>=", "libutf8proc2 (>=",
        "libc6 (>=", "fonts-liberation", "fonts-dejavu-core", "fonts-terminus-otb"})
    EXPECT_NE(depends.find(need), std::string::npos) << need << " in " << depends;
}

}  // namespace
