// A small program for the control tests: one top-level window that records the
// notifications its controls send, driven through the headless back-end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win/headless.h"
#include "win/platform.h"

namespace ctltest {

struct Note {
  HWND from;
  WORD id;
  WORD code;
};

// What the test window saw.
struct Record {
  HWND main = 0;
  std::vector<Note> notes;
  int ctlColorCalls = 0;
  WORD lastCtlColorType = 0xFFFF;
};
Record& Seen();

// Notifications with this code from this window.
int CountNotes(HWND from, WORD code);
void ClearNotes();

// Runs the test program: setup creates the controls inside the main window (client area
// 600 x 400), then script drives it.
void RunProgram(std::function<void(HWND main)> setup, std::function<void()> script);

HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, HWND parent, int id);

// The dialog font the tests use (8-point "MS Sans Serif").
HFONT DialogFont();

// Client size of a window.
SIZE ClientSize(HWND hwnd);

}  // namespace ctltest
