// Sorting, type-ahead and find on the largest documents the program takes (64 KB): one
// section of about 8,800 short lines, 2,000 small sections, and lists of 8,800 items. The
// real program runs on the headless back-end; every benchmark runs from its script while it
// waits for input, and ends with the figures against one frame (16 ms) and 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/figure_reporter.h"
#include "document/document.h"
#include "document/find.h"
#include "document/sort.h"
#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "tests/document/sort_reference.h"
#include "win/headless.h"

namespace {

constexpr size_t FILE_LIMIT = 65535;

struct Random {
  uint32_t state = 0x9E3779B9;
  uint32_t Below(uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  }
  // Letters a to y: no word begins with z, which the last line of a long list keeps for
  // itself, so that typing z from the top tests every item before it matches.
  std::string Word(int letters) {
    std::string word;
    for (int i = 0; i < letters; ++i) word += static_cast<char>('a' + Below(25));
    return word;
  }
};

std::filesystem::path g_dir;
std::string g_oneSection, g_manySections, g_manyHeaders;

constexpr int LONG_LIST = 8800;

// One header, then 8,800 short definitions in random order: 65,126 bytes.
std::string OneSection() {
  Random random;
  std::string out = "[big]\n";
  for (int line = 0; line < LONG_LIST; ++line) {
    out += line + 1 == LONG_LIST ? "zzzz" : random.Word(line % 5 < 3 ? 4 : 5);
    out += '=';
    out += static_cast<char>('0' + random.Below(10));
    out += '\n';
  }
  return out;
}

// 2,000 sections in random order, each of a few definitions and now and then a comment.
std::string ManySections() {
  Random random;
  std::string out;
  for (int section = 0; section < 2000; ++section) {
    out += '[';
    out += random.Word(5);
    out += "]\n";
    if (random.Below(4) == 0) out += "; note\n";
    for (int line = 0; line < 3; ++line) {
      out += random.Word(3);
      out += '=';
      out += random.Word(2);
      out += '\n';
    }
  }
  return out;
}

// 8,800 headers and nothing else.
std::string ManyHeaders() {
  Random random;
  std::string out;
  for (int line = 0; line < LONG_LIST; ++line) {
    out += '[';
    out += line + 1 == LONG_LIST ? "zzzz" : random.Word(4);
    out += "]\n";
  }
  return out;
}

std::string WriteSample(const char* name, const std::string& bytes) {
  if (bytes.size() > FILE_LIMIT) std::abort();
  std::filesystem::path path = g_dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// The panel's open command on path, as when the user opens it.
bool Open(benchmark::State& state, const std::string& path) {
  lstrcpy(CurrentPath, path.c_str());
  SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  if (!DocumentLoaded) state.SkipWithError(("the program did not load " + path).c_str());
  return DocumentLoaded;
}

void SortInPanel(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    bool opened = Open(state, path);
    state.ResumeTiming();
    if (!opened) break;
    if (UINT result = SortSections(&Document, PanelWindow)) {
      state.SkipWithError(("the sort failed with message " + std::to_string(result)).c_str());
      break;
    }
  }
  state.counters["lines"] = Document.count;
}

// The ordering alone, by the program's sort or by placing line after line.
// The program's sort, on 1251 text as the samples are.
UINT SortLines1251(LineList* list) { return SortLineList(list, CP_ANSI_1251); }

template <UINT (*Sort)(LineList*)>
void OrderLines(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    bool opened = Open(state, path);
    state.ResumeTiming();
    if (!opened) break;
    if (Sort(&Document)) {
      state.SkipWithError("no memory for the sorted list");
      break;
    }
  }
}

void BM_SortOneSection(benchmark::State& state) {
  SortInPanel(state, g_oneSection);
}
void BM_SortManySections(benchmark::State& state) {
  SortInPanel(state, g_manySections);
}
void BM_OrderOneSection(benchmark::State& state) {
  OrderLines<SortLines1251>(state, g_oneSection);
}
void BM_OrderManySections(benchmark::State& state) {
  OrderLines<SortLines1251>(state, g_manySections);
}
void BM_PlaceLineByLineOneSection(benchmark::State& state) {
  OrderLines<InsertionSortLineList>(state, g_oneSection);
}
void BM_PlaceLineByLineManySections(benchmark::State& state) {
  OrderLines<InsertionSortLineList>(state, g_manySections);
}

// One keystroke in a list of the program, from its first item: a character that matches
// no item (every item is tested, then a beep) or only the last one (every item is tested,
// then the last is selected and the panel follows).
void Keystroke(benchmark::State& state, int listId, const std::string& path, bool match) {
  if (!Open(state, path)) return;
  HWND list = GetDlgItem(PanelWindow, listId);
  if (listId == IDC_DEFS) SendMessage(GetDlgItem(PanelWindow, IDC_SECTIONS), LB_SETCURSEL, 0, 0);
  SetFocus(list);
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  // No item begins with a digit.
  char typed = match ? 'z' : '9';
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SendMessage(list, WM_KEYDOWN, VK_HOME, 0);  // back to the top, and the search starts over
    state.ResumeTiming();
    SendMessage(list, WM_CHAR, static_cast<BYTE>(typed), 0);
    state.PauseTiming();
    found = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    state.ResumeTiming();
  }
  state.counters["items"] = count;
  if (match && found != count - 1)
    state.SkipWithError("the typed letter did not find the last item");
  if (!match && found != 0)
    state.SkipWithError("a letter that matches nothing moved the selection");
}

void BM_TypeAheadSectionsNoMatch(benchmark::State& state) {
  Keystroke(state, IDC_SECTIONS, g_manyHeaders, false);
}
void BM_TypeAheadSectionsMatch(benchmark::State& state) {
  Keystroke(state, IDC_SECTIONS, g_manyHeaders, true);
}
void BM_TypeAheadDefinitionsNoMatch(benchmark::State& state) {
  Keystroke(state, IDC_DEFS, g_oneSection, false);
}
void BM_TypeAheadDefinitionsMatch(benchmark::State& state) {
  Keystroke(state, IDC_DEFS, g_oneSection, true);
}

// Undo and redo of one step through the panel, as Ctrl+Z and Ctrl+Shift+Z run them: the
// lines put back or on, both lists shown again at the place of the change. The step is made
// once; each iteration times one of the two and does the other untimed.
enum class Step { Sort, DeleteLine };

void UndoRedo(benchmark::State& state, const std::string& path, Step step, bool timeRedo) {
  if (!Open(state, path)) return;
  const WORD loaded = Document.count;
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  SendMessage(sections, LB_SETCURSEL, 0, 0);
  FillDefinitionsList(PanelWindow);
  if (step == Step::Sort) {
    if (SortSections(&Document, PanelWindow)) {
      state.SkipWithError("the sort failed");
      return;
    }
  } else {
    // A line in the middle of the longest section.
    SetFocus(definitions);
    CurrentList = definitions;
    SendMessage(definitions, LB_SETCURSEL,
                static_cast<WPARAM>(SendMessage(definitions, LB_GETCOUNT, 0, 0) / 2), 0);
    DeleteLine(PanelWindow, 1);
  }
  const WORD changed = Document.count;
  bool inStep = true;
  for (auto _ : state) {
    if (timeRedo) {
      state.PauseTiming();
      UndoChange(PanelWindow, FALSE);
      state.ResumeTiming();
      UndoChange(PanelWindow, TRUE);
    } else {
      UndoChange(PanelWindow, FALSE);
      state.PauseTiming();
      inStep = inStep && Document.count == loaded;
      UndoChange(PanelWindow, TRUE);
      inStep = inStep && Document.count == changed;
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = loaded;
  if (!inStep) state.SkipWithError("undo or redo did not give the lines back");
}

void BM_UndoSortOneSection(benchmark::State& state) {
  UndoRedo(state, g_oneSection, Step::Sort, false);
}
void BM_RedoSortOneSection(benchmark::State& state) {
  UndoRedo(state, g_oneSection, Step::Sort, true);
}
void BM_UndoSortManySections(benchmark::State& state) {
  UndoRedo(state, g_manySections, Step::Sort, false);
}
void BM_RedoSortManySections(benchmark::State& state) {
  UndoRedo(state, g_manySections, Step::Sort, true);
}
void BM_UndoDeleteOneSection(benchmark::State& state) {
  UndoRedo(state, g_oneSection, Step::DeleteLine, false);
}
void BM_RedoDeleteOneSection(benchmark::State& state) {
  UndoRedo(state, g_oneSection, Step::DeleteLine, true);
}
void BM_UndoDeleteManySections(benchmark::State& state) {
  UndoRedo(state, g_manySections, Step::DeleteLine, false);
}
void BM_RedoDeleteManySections(benchmark::State& state) {
  UndoRedo(state, g_manySections, Step::DeleteLine, true);
}

// Find over the 8,800 lines of one section, for a text that no line holds: every line is
// looked through, round from the first line back to it. Its first character, '=', stands in
// every line, so that each line is compared beyond it too.
void FindNowhere(benchmark::State& state, bool matchCase) {
  if (!Open(state, g_oneSection)) return;
  const std::string pattern = AnsiFromUtf8("=ключ");
  int found = NO_LINE;
  for (auto _ : state) {
    found = FindLine(&Document, DocumentCodePage, pattern.c_str(), matchCase, false, 1);
    benchmark::DoNotOptimize(found);
  }
  state.counters["lines"] = Document.count;
  if (found != NO_LINE) state.SkipWithError("the text was found");
}

void BM_FindNotFound(benchmark::State& state) {
  FindNowhere(state, false);
}
void BM_FindNotFoundMatchCase(benchmark::State& state) {
  FindNowhere(state, true);
}

void Limit(const FigureReporter& c, const char* name, double limitSeconds) {
  auto it = c.figures.find(name);
  if (it == c.figures.end()) {
    std::printf("  %-34s not measured\n", name);
    return;
  }
  std::printf("  %-34s %9.3f ms  (limit %g ms)  %s\n", name, it->second.seconds * 1e3, limitSeconds * 1e3,
              it->second.seconds <= limitSeconds ? "met" : "MISSED");
}

}  // namespace

BENCHMARK(BM_SortOneSection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortManySections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderOneSection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderManySections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaceLineByLineOneSection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaceLineByLineManySections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoSortOneSection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedoSortOneSection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoSortManySections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedoSortManySections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoDeleteOneSection)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RedoDeleteOneSection)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UndoDeleteManySections)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RedoDeleteManySections)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAheadSectionsNoMatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAheadSectionsMatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAheadDefinitionsNoMatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeAheadDefinitionsMatch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FindNotFound)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FindNotFoundMatchCase)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char pattern[] = "/tmp/wrenfold-sort-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  setenv("WRENFOLD_WINDIR", pattern, 1);
  setenv("XDG_CONFIG_HOME", (g_dir / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_dir / "data").c_str(), 1);
  g_oneSection = WriteSample("one_section.ini", OneSection());
  g_manySections = WriteSample("many_sections.ini", ManySections());
  g_manyHeaders = WriteSample("many_headers.ini", ManyHeaders());

  FigureReporter collector("median", false);
  headless::Run({g_oneSection}, WinMain, ProgramResources(),
                [&] { benchmark::RunSpecifiedBenchmarks(&collector); });
  benchmark::Shutdown();
  std::filesystem::remove_all(g_dir);

  std::printf("\nPer sort (64 KB files; the panel's whole Sort):\n");
  Limit(collector, "BM_SortOneSection", 0.016);
  Limit(collector, "BM_SortManySections", 0.016);
  std::printf("Per undo and redo (the panel's whole Ctrl+Z and Ctrl+Shift+Z):\n");
  Limit(collector, "BM_UndoSortOneSection", 0.016);
  Limit(collector, "BM_RedoSortOneSection", 0.016);
  Limit(collector, "BM_UndoSortManySections", 0.016);
  Limit(collector, "BM_RedoSortManySections", 0.016);
  Limit(collector, "BM_UndoDeleteOneSection", 0.001);
  Limit(collector, "BM_RedoDeleteOneSection", 0.001);
  Limit(collector, "BM_UndoDeleteManySections", 0.001);
  Limit(collector, "BM_RedoDeleteManySections", 0.001);
  std::printf("Per keystroke:\n");
  Limit(collector, "BM_TypeAheadSectionsNoMatch", 0.001);
  Limit(collector, "BM_TypeAheadSectionsMatch", 0.001);
  Limit(collector, "BM_TypeAheadDefinitionsNoMatch", 0.001);
  Limit(collector, "BM_TypeAheadDefinitionsMatch", 0.001);
  std::printf("\nPer find (8,800 lines, a text no line holds):\n");
  Limit(collector, "BM_FindNotFound", 0.001);
  Limit(collector, "BM_FindNotFoundMatchCase", 0.001);
  return 0;
}
