// Basic types of the Windows-like platform: 16-bit handles, Win16 parameter packing,
// and the records that several services share.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;  // message numbers and ids fit in 16 bits
using BOOL = int;
using LONG_PTR = intptr_t;  // wide enough for a procedure address
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

using LPSTR = char*;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles are 16-bit values from the layer's handle tables; 0 is none.
using HANDLE = uint16_t;
using HWND = uint16_t;
using HMENU = uint16_t;
using HINSTANCE = uint16_t;
using HGLOBAL = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HBRUSH = uint16_t;
using HPEN = uint16_t;
using HFONT = uint16_t;
using HBITMAP = uint16_t;
using HICON = uint16_t;
using HCURSOR = uint16_t;
using HACCEL = uint16_t;
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

#define CALLBACK
#define WINAPI

using WindowProcPtr = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DialogProcPtr = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TimerProcPtr = void (*)(HWND, UINT, UINT, DWORD);
using HookProcPtr = UINT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (static_cast<DWORD>(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return c & 0xFF; }
constexpr BYTE GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr BYTE GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// Resource names: small integers or strings, as in Windows.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

struct POINT {
  int x;
  int y;
};

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct SIZE {
  int cx;
  int cy;
};
