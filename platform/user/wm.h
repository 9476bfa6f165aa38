// The window manager's own records, shared by the files of user/ and by the parts of the
// layer built on it (controls, dialogs, menus). Programs never see this header.
//
// Geometry: a child's rect is in its parent's client coordinates; a top-level window's rect
// is in screen pixels and covers what the layer draws (the menu bar and the client area;
// the desktop's frame and caption lie outside). client is the client area in window
// coordinates. A top-level window owns the framebuffer that every DC inside it draws on;
// framebuffer pixel (0,0) is the top-level window's top-left corner.
//
// Non-client area: a top-level window's is the menu bar (menus::BarHeight); a child's is a
// one-pixel frame when it has WS_BORDER (drawn by DefWindowProc on WM_NCPAINT in
// COLOR_WINDOWFRAME). Scroll bars (WS_VSCROLL, WS_HSCROLL) are NOT non-client here: a
// control that wants one draws and hit-tests it inside its own client area.
//
// Z order: children are kept topmost first, and CreateWindow appends a new child at the
// bottom, so GW_CHILD / GW_HWNDNEXT walk the children in creation order (the dialog tab
// order). Top-level windows are kept topmost first as well.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/surface.h"
#include "win/user.h"

// Messages the public header does not name; the layer uses them between its own parts.
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;  // wParam hit-test code, lParam screen point
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;    // over the menu bar, likewise
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_QUEUESYNC = 0x0023;
constexpr int HTCLIENT = 1;
constexpr int HTMENU = 5;
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
// WM_ENTERIDLE wParam: what kind of modal loop is idle.
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr WPARAM MSGF_MENU = 2;
// The pseudo-window GetDesktopWindow returns: the whole screen, parent of top-levels.
constexpr HWND kDesktopWindow = 1;
// SetWindowPos insert-after values.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;

namespace wm {

struct WindowClass {
  std::string name;  // 1251; compared without regard to case
  ATOM atom = 0;
  UINT style = 0;
  WindowProcPtr proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;  // a brush, or a system colour index + 1
  std::string menuName;   // string menu name, or empty
  WORD menuId = 0;        // integer menu name, or 0
  std::vector<uint8_t> extra;
};

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> cls;
  WindowProcPtr proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  WORD id = 0;  // children: the control id; top-levels keep their menu with the menus part
  HINSTANCE instance = 0;
  HWND parent = 0;             // 0 for top-level windows
  HWND owner = 0;              // top-level windows only
  std::vector<HWND> children;  // topmost first
  RECT rect{};                 // parent client coordinates, or screen for top-levels
  RECT client{};               // client area in window coordinates
  std::string text;            // in the window's code page
  UINT codePage = 1251;        // CP_ANSI_1251, or CP_UTF8 for a control told so
  std::vector<uint8_t> extra;  // stored at twice the offset so that LONG_PTR fits

  // Painting.
  std::vector<RECT> update;  // client coordinates, disjoint
  bool erasePending = false;
  bool ncPending = false;
  bool redraw = true;  // WM_SETREDRAW
  bool inPaint = false;
  unsigned beginSerial = 0;  // counts BeginPaint calls
  int paintCount = 0;

  // Top-level windows only.
  std::unique_ptr<gdi::Framebuffer> fb;
  bool dirty = false;  // pixels not yet presented
  bool minimized = false;
  bool maximized = false;
  RECT normalRect{};  // the restored placement, screen
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  RECT refusedRect{};  // the last size sent back to the desktop after refusing its own

  int createState = 0;  // 0 creating, 1 alive, 2 being destroyed
};

// Lookup. Find returns null for 0, stale handles and the desktop.
Window* Find(HWND hwnd);
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);            // the top-level ancestor (the window itself for a top-level)
const std::vector<HWND>& TopLevels();  // topmost first
std::vector<HWND> AllWindows();
void BringToTop(HWND top);
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);

// The table itself and linking (user/ only). Windows enter and leave the table only through
// AddWindow and RemoveWindow, which keep Find's direct index in step.
std::map<HWND, std::unique_ptr<Window>>& Table();
void AddWindow(HWND hwnd, std::unique_ptr<Window> window);
void RemoveWindow(HWND hwnd);
HWND NewHandle();
void LinkWindow(Window* w);
void UnlinkWindow(Window* w);
std::vector<HWND>* SiblingList(Window* w);
ATOM AtomFor(std::string_view name);

// Geometry (user/ only): WM_NCCALCSIZE into w->client (true when its size changed),
// WM_GETMINMAXINFO with defaults, moving with WM_MOVE / WM_SIZE and repainting.
bool CalcClient(HWND hwnd);
MINMAXINFO QueryMinMax(HWND hwnd);
void ApplyRect(HWND hwnd, RECT rect, UINT swpFlags, bool fromDesktop);
void SetShowState(HWND hwnd, int state, bool fromDesktop);  // SW_SHOWNORMAL/MINIMIZED/MAXIMIZED
void DesktopResized(HWND top, int width, int height);
// The program has ended: its windows go, as Windows destroys a task's windows.
void DestroyAllWindows();
void ResetQueue();  // an ended program's messages and quit request are dropped
void DesktopMoved(HWND top, int x, int y);
HWND DeepestChildAt(HWND parent, POINT clientPoint, bool enabledOnly);

// Geometry helpers, in framebuffer pixels of the window's top-level.
POINT ClientOriginInFramebuffer(HWND hwnd);
POINT WindowOriginInFramebuffer(HWND hwnd);
// True when the window and all its ancestors are visible and the top-level is not minimised.
bool IsShowing(HWND hwnd);
// Recomputes the client area (WM_NCCALCSIZE), e.g. after the menu bar changed height;
// sends WM_SIZE when the client size changed and repaints the window.
void RecalcNonClient(HWND hwnd);

// Painting internals.
void InvalidateWindowArea(HWND hwnd, const RECT* clientRect, bool erase, bool children);
void InvalidateNonClient(HWND hwnd);
// Parent area a child covered (parent client coordinates): repaint what lies beneath.
void ExposeParentArea(HWND parent, const RECT& area, HWND except);
bool NeedsPaint(HWND hwnd);
// Framebuffer pixels a DC of the window may draw on (client area or whole window).
std::vector<RECT> VisibleRegion(HWND hwnd, bool client);
HWND FindWindowToPaint(HWND filter);  // parents come before their children
void PaintNonClientNow(HWND hwnd);
void PresentDirty();  // hands changed framebuffers to the back-end
void MarkDirty(HWND hwnd);
void ForgetPaintState(HWND hwnd);
const gdi::Framebuffer* TopFramebuffer(HWND top);

// Messages internals.
void RemoveMessagesFor(HWND hwnd);
void KillTimersFor(HWND hwnd);
// The next due timer in milliseconds from now (negative: none).
int MillisecondsToNextTimer();
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);
void SyncKeyState(const MSG& msg);  // the key state as of a message leaving the queue
void SetAsyncKey(WORD vk, bool down);
bool AsyncKeyDown(WORD vk);
void PostInput(const MSG& msg);  // input messages go through the one queue
DWORD MessageTime();             // now, in the back-end's milliseconds
DWORD LastMessageTime();         // time of the last message taken from the queue
void SetSyncKey(WORD vk, bool down);
// Runs action when the queue reaches it, in order with the input around it.
void PostAction(std::function<void()> action);
void SetCursorPosition(POINT screen);
POINT CursorPosition();
bool HasWork();  // a message, a paint or a due timer is waiting
int SendDepth();
WORD LastKeyDown();  // the last key pressed, as of the messages taken from the queue
void ForgetLastKeyDown();  // a key released after this is not the one pressed alone
HWND LastKeyDownTop();     // the top-level window that key went down in

// Focus and activation internals.
void WindowGoingAway(HWND hwnd);  // focus, activation and capture leave it (before WM_DESTROY)
void ActivateFromDesktop(HWND top);
void DeactivateFromDesktop(HWND top);
void ActivateNextTopLevel(HWND leaving);
void ClickActivate(HWND top);
void FocusLeavesDisabled(HWND hwnd);  // hwnd was just disabled: the focus moves on from it
void ForgetLastClick();  // the next press starts a new click, never a double click
void CaretWindowDestroyed(HWND hwnd);
bool CaretShownIn(HWND top);
bool ComposeCaret(HWND top, gdi::Framebuffer& fb);  // true when the caret was drawn on fb
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);

// System colour brushes for WM_ERASEBKGND and WM_CTLCOLOR defaults.
HBRUSH ClassBrush(const WindowClass& cls);

}  // namespace wm
