// List box speed: adding many items, and repainting a list that holds many, on the headless
// back-end. Neither may grow with the number of items beyond those shown.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win/headless.h"
#include "win/platform.h"

namespace {

// Both handles are set by BenchWinMain anew in each headless::Run, so a script reads them only
// inside its own run, after headless::Idle.
HWND g_main = 0;
HWND g_list = 0;

// Destroying the window posts WM_QUIT, on which GetMessage returns 0 and the loop in BenchWinMain
// ends.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int BenchWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  // A class brush may be a system colour index plus one, which keeps index 0 apart from a null
  // brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "BenchMain";
  RegisterClass(&wc);
  g_main = CreateWindow("BenchMain", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, instance,
                        nullptr);
  g_list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
                        10, 10, 400, 400, g_main, static_cast<HMENU>(1), instance, nullptr);
  ShowWindow(g_main, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

std::vector<std::string> Texts(int n) {
  std::vector<std::string> texts;
  // 7919 is prime and does not divide the sizes used here, so each key number from 0 to n - 1
  // comes up exactly once, in scattered order: for n = 1000 they run 0, 919, 838. The product
  // stays within an int up to i = 271,181.
  for (int i = 0; i < n; ++i) texts.push_back("key" + std::to_string(i * 7919 % n) + "=value");
  return texts;
}

void Fill(HWND list, const std::vector<std::string>& texts) {
  // With redraw off, the additions are not each followed by a repaint; emptying the list first
  // makes every pass start from zero items.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

void BM_AddItems(benchmark::State& state, DWORD extraStyle) {
  const ResourceSet none{};
  auto texts = Texts(static_cast<int>(state.range(0)));
  headless::Run({"bench"}, BenchWinMain, &none, [&] {
    headless::Idle();
    // The list is created once, before the timed loop, with LBS_SORT or no extra style, so the two
    // benchmarks differ only in how items are placed.
    HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL |
                                                extraStyle,
                             420, 10, 200, 300, g_main, static_cast<HMENU>(2), 0, nullptr);
    for (auto _ : state) {
      Fill(list, texts);
      benchmark::DoNotOptimize(SendMessage(list, LB_GETCOUNT, 0, 0));
    }
    headless::Idle();
  });
  // Gives a rate per item, so that runs of 1,000 and 10,000 items compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AddItemsUnsorted(benchmark::State& state) { BM_AddItems(state, 0); }
void BM_AddItemsSorted(benchmark::State& state) { BM_AddItems(state, LBS_SORT); }

// A full repaint of the list, scrolled to the middle, holding n items.
void BM_RepaintFullList(benchmark::State& state) {
  const ResourceSet none{};
  auto texts = Texts(static_cast<int>(state.range(0)));
  headless::Run({"bench"}, BenchWinMain, &none, [&] {
    headless::Idle();
    Fill(g_list, texts);
    SendMessage(g_list, LB_SETTOPINDEX, static_cast<WPARAM>(state.range(0) / 2), 0);
    // Three rows below the top one, for 10,000 items row 5003 under 5000, so the repaint includes
    // a selected row.
    SendMessage(g_list, LB_SETCURSEL, static_cast<WPARAM>(state.range(0) / 2 + 3), 0);
    headless::Idle();
    for (auto _ : state) {
      InvalidateRect(g_list, nullptr, TRUE);
      // UpdateWindow paints at once instead of leaving it to the message loop, which keeps the
      // work inside the timed pass.
      UpdateWindow(g_list);
    }
    benchmark::DoNotOptimize(headless::PaintCount(g_list));
  });
}

}  // namespace

BENCHMARK(BM_AddItemsUnsorted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddItemsSorted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFullList)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Set before any benchmark calls headless::Run, and replaces a value already in the environment.
  setenv("WRENFOLD_BACKEND", "headless", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
