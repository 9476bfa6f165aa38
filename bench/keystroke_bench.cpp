// Single keystrokes in the definitions list, each handled and repainted, on a section of
// 100 lines and on one of 8,800 (a 64 KB file): moving the selection, a first letter, and
// opening and accepting an edit. The real program runs on the headless back-end; every key
// goes through its message loop as a desktop key does and the step ends when the program
// waits for input again, its windows painted. Neither column may grow with the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/figure_reporter.h"
#include "document/document.h"
#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "win/headless.h"

namespace {

constexpr int SHORT_LIST = 100;
constexpr int LONG_LIST = 8800;
constexpr size_t FILE_LIMIT = 65535;

// The first letter of the key of line i, a to y in turn, so that typing the letter of the
// line after the selection always moves one line down.
char FirstLetter(int line) {
  return static_cast<char>('a' + line % 25);
}

// One header, then lines of four letters, '=' and a digit.
std::string OneSection(int lines) {
  uint32_t state = 0x9E3779B9;
  auto below = [&state](uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  };
  std::string out = "[big]\n";
  for (int line = 0; line < lines; ++line) {
    out += FirstLetter(line);
    for (int i = 0; i < 3; ++i) out += static_cast<char>('a' + below(26));
    out += '=';
    out += static_cast<char>('0' + below(10));
    out += '\n';
  }
  return out;
}

std::filesystem::path g_dir;
std::map<int, std::string> g_paths;  // by number of lines

HWND Definitions() {
  return GetDlgItem(PanelWindow, IDC_DEFS);
}

int Selection() {
  return static_cast<int>(SendMessage(Definitions(), LB_GETCURSEL, 0, 0));
}

// The file of state.range(0) lines open, its section chosen, the definitions list focused
// and its first line selected.
bool Prepare(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  if (!DocumentLoaded || Document.count != static_cast<WORD>(lines + 1)) {
    lstrcpy(CurrentPath, g_paths[lines].c_str());
    SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  }
  HWND list = Definitions();
  if (!DocumentLoaded || SendMessage(list, LB_GETCOUNT, 0, 0) != lines) {
    state.SkipWithError("the program did not load the sample");
    return false;
  }
  SetFocus(list);
  headless::Key(VK_HOME);
  state.counters["lines"] = lines;
  return Selection() == 0;
}

// A key that moves the selection down, from the top again whenever it nears the end.
void MoveDown(benchmark::State& state, WORD key) {
  if (!Prepare(state)) return;
  const int last = static_cast<int>(state.range(0)) - 1;
  int before = 0;
  bool moved = true;
  for (auto _ : state) {
    headless::Key(key);
    state.PauseTiming();
    int now = Selection();
    moved = moved && now > before;
    if (now >= last - 40) {
      headless::Key(VK_HOME);
      now = Selection();
    }
    before = now;
    state.ResumeTiming();
  }
  if (!moved) state.SkipWithError("a key did not move the selection down");
}

void BM_Down(benchmark::State& state) {
  MoveDown(state, VK_DOWN);
}

void BM_PageDown(benchmark::State& state) {
  MoveDown(state, VK_NEXT);
}

// A key that jumps to one end, from the other end.
void Jump(benchmark::State& state, WORD from, WORD key, int expected) {
  if (!Prepare(state)) return;
  bool arrived = true;
  for (auto _ : state) {
    state.PauseTiming();
    headless::Key(from);
    state.ResumeTiming();
    headless::Key(key);
    state.PauseTiming();
    arrived = arrived && Selection() == expected;
    state.ResumeTiming();
  }
  if (!arrived) state.SkipWithError("the key did not reach the end of the list");
}

void BM_End(benchmark::State& state) {
  Jump(state, VK_HOME, VK_END, static_cast<int>(state.range(0)) - 1);
}

void BM_Home(benchmark::State& state) {
  Jump(state, VK_END, VK_HOME, 0);
}

// A pause in typing after which the list's search starts over.
constexpr unsigned TYPING_PAUSE = 1100;

// The first letter of the line after the selection: the list moves to that line.
void BM_FirstLetter(benchmark::State& state) {
  if (!Prepare(state)) return;
  const int last = static_cast<int>(state.range(0)) - 1;
  int selected = 0;
  bool followed = true;
  for (auto _ : state) {
    state.PauseTiming();
    headless::AdvanceTime(TYPING_PAUSE);  // the search starts over
    state.ResumeTiming();
    headless::Type(std::string(1, FirstLetter(selected + 1)));
    state.PauseTiming();
    followed = followed && Selection() == selected + 1;
    selected = Selection();
    if (selected >= last - 40) {
      headless::Key(VK_HOME);
      selected = Selection();
    }
    state.ResumeTiming();
  }
  if (!followed) state.SkipWithError("the letter did not select the next line");
}

// Enter on the last line opens the editor over it; Esc closes it again untimed.
void BM_OpenEdit(benchmark::State& state) {
  if (!Prepare(state)) return;
  headless::Key(VK_END);
  bool opened = true;
  for (auto _ : state) {
    headless::Key(VK_RETURN);
    state.PauseTiming();
    opened = opened && InPlaceEditor() != 0;
    headless::Key(VK_ESCAPE);
    state.ResumeTiming();
  }
  if (!opened) state.SkipWithError("Enter did not open the editor");
}

// Enter accepts a changed value of the last line: the line list, the list box and the
// window title take it.
void BM_AcceptEdit(benchmark::State& state) {
  if (!Prepare(state)) return;
  headless::Key(VK_END);
  const int last = static_cast<int>(state.range(0)) - 1;
  int digit = 0;
  bool accepted = true;
  for (auto _ : state) {
    state.PauseTiming();
    headless::Key(VK_RETURN);
    headless::Key(VK_END);
    headless::Key(VK_BACK);
    const std::string typed(1, static_cast<char>('0' + digit));
    headless::Type(typed);
    digit = (digit + 1) % 10;
    state.ResumeTiming();
    headless::Key(VK_RETURN);
    state.PauseTiming();
    char item[64] = "";
    SendMessage(Definitions(), LB_GETTEXT, static_cast<WPARAM>(last),
                reinterpret_cast<LPARAM>(item));
    const std::string text = item;
    accepted = accepted && InPlaceEditor() == 0 && !text.empty() && text.back() == typed[0];
    state.ResumeTiming();
  }
  if (!accepted) state.SkipWithError("Enter did not accept the changed line");
}

// Work that does not grow with the list: the long list's key within a quarter more than
// the short one's, which leaves room for the noise of a timed key.
constexpr double GROWTH_LIMIT = 1.25;

void Row(const FigureReporter& c, const char* what, const char* name) {
  auto shortRun = c.figures.find(std::string(name) + "/" + std::to_string(SHORT_LIST));
  auto longRun = c.figures.find(std::string(name) + "/" + std::to_string(LONG_LIST));
  if (shortRun == c.figures.end() || longRun == c.figures.end() || shortRun->second.seconds <= 0) {
    std::printf("  %-22s not measured\n", what);
    return;
  }
  const double shortSeconds = shortRun->second.seconds;
  const double longSeconds = longRun->second.seconds;
  const double ratio = longSeconds / shortSeconds;
  std::printf("  %-22s %9.1f us %9.1f us %7.2fx  (target <= %.2fx)  %s\n", what,
              shortSeconds * 1e6, longSeconds * 1e6, ratio, GROWTH_LIMIT,
              ratio <= GROWTH_LIMIT ? "met" : "MISSED");
}

// The fastest of the repetitions.
double Least(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace

#define KEY_BENCHMARK(name)                                                       \
  BENCHMARK(name)                                                                 \
      ->Arg(SHORT_LIST)                                                           \
      ->Arg(LONG_LIST)                                                            \
      ->Unit(benchmark::kMicrosecond)                                             \
      ->UseRealTime()                                                             \
      ->ComputeStatistics("min", Least)
KEY_BENCHMARK(BM_Down);
KEY_BENCHMARK(BM_PageDown);
KEY_BENCHMARK(BM_End);
KEY_BENCHMARK(BM_Home);
KEY_BENCHMARK(BM_FirstLetter);
KEY_BENCHMARK(BM_OpenEdit);
KEY_BENCHMARK(BM_AcceptEdit);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char pattern[] = "/tmp/wrenfold-key-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  setenv("WRENFOLD_WINDIR", pattern, 1);
  setenv("XDG_CONFIG_HOME", (g_dir / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_dir / "data").c_str(), 1);
  for (int lines : {SHORT_LIST, LONG_LIST}) {
    const std::string bytes = OneSection(lines);
    if (bytes.size() > FILE_LIMIT) std::abort();
    const std::filesystem::path path = g_dir / ("section_" + std::to_string(lines) + ".ini");
    std::ofstream(path, std::ios::binary) << bytes;
    g_paths[lines] = path.string();
  }

  // The fastest repetition: a busy machine only ever adds time to a key, so the least
  // time comes nearest to the key's own work.
  FigureReporter collector("min", true);
  headless::Run({g_paths[SHORT_LIST]}, WinMain, ProgramResources(),
                [&] { benchmark::RunSpecifiedBenchmarks(&collector); });
  benchmark::Shutdown();
  std::filesystem::remove_all(g_dir);

  std::printf("\nPer key in the definitions list, handled and repainted (the fastest repetition):\n");
  std::printf("  %-22s %12s %12s\n", "", "100 lines", "8,800 lines");
  Row(collector, "Down", "BM_Down");
  Row(collector, "PageDown", "BM_PageDown");
  Row(collector, "End (from the top)", "BM_End");
  Row(collector, "Home (from the end)", "BM_Home");
  Row(collector, "first letter", "BM_FirstLetter");
  Row(collector, "Enter: open an edit", "BM_OpenEdit");
  Row(collector, "Enter: accept it", "BM_AcceptEdit");
  return 0;
}
