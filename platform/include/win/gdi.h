// Drawing services: device contexts on a 32-bit framebuffer per top-level window.
#pragma once

#include "win/types.h"

// Stock objects
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Another name for the same object; selected for a shape, it leaves the inside unfilled.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
// Stock objects belong to the system, so callers select them without creating or deleting them.
HGDIOBJ GetStockObject(int index);

// Returns the object selected before. Callers keep it and select it again when done, as the
// viewer's PaintRow does with its pen.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// For objects the program created itself; select another object into the device context first.
BOOL DeleteObject(HGDIOBJ object);

// The caller owns the brush and deletes it, unlike the one from GetSysColorBrush.
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH GetSysColorBrush(int index);  // owned by the system; not to be deleted

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
HPEN CreatePen(int style, int width, COLORREF color);

// Fonts
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
// The Cyrillic character set of Windows, code page 1251.
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE OEM_CHARSET = 255;
struct LOGFONT {
  int lfHeight;
  int lfWidth;
  int lfEscapement;
  int lfOrientation;
  int lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Room for 31 characters and the closing zero.
  char lfFaceName[32];
};
HFONT CreateFontIndirect(const LOGFONT* font);

struct TEXTMETRIC {
  // The height of a line without extra spacing: tmAscent above the baseline plus tmDescent below
  // it.
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int tmOverhang;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Text 40 wide and 16 high gives 0x00100028. GetTextExtentPoint returns the same two sizes in a
// SIZE, without packing them into 16 bits each.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);  // width low, height high
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);

// Colours and text
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// When given, dx holds the advance from each character to the next, count entries in all; null
// uses the font's own widths.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx);

// DT_TOP and DT_LEFT are both zero: they are the defaults and cannot be tested for with &.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
// Vertical centring and DT_BOTTOM take effect only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
// Measures only: the rectangle is adjusted to the text and nothing is drawn.
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);  // returns the height

// Shapes
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
// Drawn by inverting, so a second call with the same rectangle removes it.
void DrawFocusRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveTo(HDC dc, int x, int y);
// Draws from the current position up to, but not including, the end point, which becomes the new
// position.
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Clipping and origin
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Returns a number for the saved state, to be handed to RestoreDC; that also undoes clipping,
// which IntersectClipRect can only narrow.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// Bitmaps
struct BITMAP {
  int bmType;
  int bmWidth;
  int bmHeight;
  // Bytes from one row to the next, which may include padding beyond the pixels.
  int bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void* bmBits;
};
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap has to be selected into the new context before drawing there; DeleteDC ends it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetObject(HGDIOBJ object, int size, void* out);

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
// SRCAND with a mask followed by SRCPAINT with the image is the usual way to draw a picture with
// transparent parts.
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// Unlike BitBlt it takes a source size too, and scales when the two sizes differ.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy,
                int sw, int sh, DWORD rop);

BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
