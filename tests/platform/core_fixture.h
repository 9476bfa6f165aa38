// A small program for the window manager tests: windows of a recording class, a plain
// message loop, and the headless driver around it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win/headless.h"
#include "win/platform.h"

namespace coretest {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the recording windows received, in order.
std::vector<Seen>& Log();
void ClearLog();
// The messages of the log that are one of these, in order, as (window, message) pairs.
std::vector<std::pair<HWND, UINT>> Only(std::initializer_list<UINT> messages);
std::vector<Seen> OfMessage(UINT message);

// A handler runs before the default: return true to stop there, with *result.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;
void SetHandler(Handler handler);

// The recording classes: "CoreRec" (CS_HREDRAW | CS_VREDRAW, white) and "CoreDbl"
// (with CS_DBLCLKS). Registered by RunProgram before setup runs.
constexpr const char* kRecordClass = "CoreRec";
constexpr const char* kDoubleClickClass = "CoreDbl";
HINSTANCE Instance();

// Runs a program whose WinMain calls setup and then pumps messages until WM_QUIT, while
// script drives it. Returns WinMain's exit code (the WM_QUIT code).
int RunProgram(std::function<void()> setup, std::function<void()> script);

// A visible top-level recording window and a visible child of it.
HWND TopLevel(const char* title, int x = 40, int y = 40, int w = 300, int h = 200,
              const char* cls = kRecordClass);
HWND ChildOf(HWND parent, int id, int x, int y, int w, int h, DWORD extraStyle = 0,
             const char* cls = kRecordClass);

}  // namespace coretest
