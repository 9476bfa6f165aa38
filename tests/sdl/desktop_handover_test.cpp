// What the desktop hands over in a real X server (Xvfb, no window manager). A file dragged
// from a file manager and dropped on the program's window: the test is the drag source and
// speaks the XDND protocol itself (enter, position, drop, the file list as text/uri-list over
// the XdndSelection, finished), as file managers do. The primary selection: text selected in
// the editor is what another client reads as PRIMARY, and a middle click in the editor pastes
// the text another client holds as PRIMARY.
#include <gtest/gtest.h>
#include <unistd.h>

// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// The atoms of the protocol.
struct Atoms {
  Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList, utf8,
      netName, targets, property;
  explicit Atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        actionCopy(XInternAtom(d, "XdndActionCopy", False)),
        uriList(XInternAtom(d, "text/uri-list", False)),
        utf8(XInternAtom(d, "UTF8_STRING", False)),
        netName(XInternAtom(d, "_NET_WM_NAME", False)),
        targets(XInternAtom(d, "TARGETS", False)),
        property(XInternAtom(d, "WRENFOLD_TEST_SELECTION", False)) {}
};

// A window's UTF-8 title ("" when it has none).
std::string Title(Display* d, const Atoms& a, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, a.netName, 0, 1024, False, a.utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

// The XDND version a window speaks, 0 when it takes no drops.
long AwareVersion(Display* d, const Atoms& a, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long version = 0;
  if (XGetWindowProperty(d, w, a.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 1) {
    version = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return version;
}

// Polls (a guard against a hang, not a measurement) until found returns true.
bool WaitFor(const std::function<bool()>& found) {
  for (int i = 0; i < 400; ++i) {
    if (found()) return true;
    usleep(25 * 1000);
  }
  return false;
}

// The top-level window whose title starts with prefix, 0 when none.
Window FindWindow(Display* d, const Atoms& a, const std::string& prefix) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      if (Title(d, a, children[i]).rfind(prefix, 0) == 0) found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

void SendClientMessage(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3,
                       long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  long l[5] = {l0, l1, l2, l3, l4};
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = l[i];
  XSendEvent(d, to, False, NoEventMask, &e);
  XFlush(d);
}

// Waits for an event for the source window that matches; false when none came.
bool NextEvent(Display* d, const std::function<bool(const XEvent&)>& wanted, XEvent* out) {
  return WaitFor([&] {
    while (XPending(d)) {
      XNextEvent(d, out);
      if (wanted(*out)) return true;
    }
    return false;
  });
}

// "file://" and the path, each byte outside the unreserved ones as %XX.
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

class DesktopHandover : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);  // for xdotool
    dir_ = fs::temp_directory_path() / ("wrenfold-handover-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    display_ = XOpenDisplay(xvfb_.Display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (pid_ > 0) EndChild(pid_);
    if (display_) XCloseDisplay(display_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Launch(const fs::path& file) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", xvfb_.Display().c_str(), 1);
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_WINDIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
      SuppressLibraryLeaks();
      Exec({WRENFOLD_PROGRAM, file.string()});
    }
  }

  Xvfb xvfb_;
  fs::path dir_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
};

TEST_F(DesktopHandover, AFileDroppedFromAFileManagerIsOpened) {
  const fs::path shown = dir_ / "shown.ini";
  const fs::path dropped = dir_ / "новый файл.conf";
  std::ofstream(shown, std::ios::binary) << "[shown]\nkey=1\n";
  std::ofstream(dropped, std::ios::binary) << "[dropped]\nkey=2\n";
  Launch(shown);
  Display* d = display_;
  const Atoms a(d);

  Window target = 0;
  ASSERT_TRUE(WaitFor([&] { return (target = FindWindow(d, a, "Wrenfold -shown.ini")) != 0; }))
      << "the program's window did not appear";
  // The window tells drag sources that it takes drops.
  long version = 0;
  ASSERT_TRUE(WaitFor([&] { return (version = AwareVersion(d, a, target)) != 0; }));
  EXPECT_GE(version, 3);

  // The source: a window of its own that owns the drag's selection.
  Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, a.selection, source, CurrentTime);
  ASSERT_EQ(XGetSelectionOwner(d, a.selection), source);

  const long speaks = std::min<long>(version, 5);
  SendClientMessage(d, target, a.enter, static_cast<long>(source), speaks << 24,
                    static_cast<long>(a.uriList), 0, 0);
  XWindowAttributes attributes;
  XGetWindowAttributes(d, target, &attributes);
  int rootX = 0, rootY = 0;
  Window child;
  XTranslateCoordinates(d, target, DefaultRootWindow(d), attributes.width / 2,
                        attributes.height / 2, &rootX, &rootY, &child);
  SendClientMessage(d, target, a.position, static_cast<long>(source), 0, (rootX << 16) | rootY,
                    CurrentTime, static_cast<long>(a.actionCopy));
  XEvent e;
  ASSERT_TRUE(NextEvent(
      d,
      [&](const XEvent& x) {
        return x.type == ClientMessage && x.xclient.message_type == a.status;
      },
      &e))
      << "no XdndStatus";
  EXPECT_EQ(static_cast<Window>(e.xclient.data.l[0]), target);
  EXPECT_TRUE(e.xclient.data.l[1] & 1) << "the drop is not accepted";

  SendClientMessage(d, target, a.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
  ASSERT_TRUE(NextEvent(
      d, [](const XEvent& x) { return x.type == SelectionRequest; }, &e))
      << "the program did not ask for the files";
  const XSelectionRequestEvent request = e.xselectionrequest;
  EXPECT_EQ(request.selection, a.selection);
  EXPECT_EQ(request.target, a.uriList);
  const std::string list = FileUri(dropped.string()) + "\r\n";
  XChangeProperty(d, request.requestor, request.property, a.uriList, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list.data()),
                  static_cast<int>(list.size()));
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.display = d;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = request.property;
  notify.xselection.time = request.time;
  XSendEvent(d, request.requestor, False, NoEventMask, &notify);
  XFlush(d);
  ASSERT_TRUE(NextEvent(
      d,
      [&](const XEvent& x) {
        return x.type == ClientMessage && x.xclient.message_type == a.finished;
      },
      &e))
      << "no XdndFinished";
  EXPECT_TRUE(e.xclient.data.l[1] & 1) << "the drop was not taken";

  // The dropped file is the one shown now.
  EXPECT_TRUE(WaitFor([&] { return Title(d, a, target) == "Wrenfold -новый файл.conf"; }))
      << Title(d, a, target);
  // Only the main window takes drops: a dialog of the program does not.
  Xdotool("windowfocus --sync " + std::to_string(target));
  Xdotool("key ctrl+o");
  Window dialog = 0;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindow(d, a, "Открыть файл .ini")) != 0; }))
      << "the Open dialog did not appear";
  EXPECT_EQ(AwareVersion(d, a, dialog), 0);
  EXPECT_NE(AwareVersion(d, a, target), 0);
  EndChild(pid_, SIGTERM);
  pid_ = -1;
  std::ifstream in(dropped, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "[dropped]\nkey=2\n");
}

// The text of PRIMARY as another client reads it; "" when nobody holds it or it did not come.
std::string ReadPrimary(Display* d, const Atoms& a, Window reader) {
  if (XGetSelectionOwner(d, XA_PRIMARY) == None) return "";
  XConvertSelection(d, XA_PRIMARY, a.utf8, a.property, reader, CurrentTime);
  XFlush(d);
  XEvent e;
  if (!NextEvent(
          d, [](const XEvent& x) { return x.type == SelectionNotify; }, &e) ||
      e.xselection.property == None)
    return "";
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, reader, a.property, 0, 4096, True, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data)
    text.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

// Where the window shows the selection colour (Windows' dark blue) lowest down: the editor's
// selection, below the sections list's selected header and the definitions list's label.
bool FindLowestSelection(Display* d, Window w, int* x, int* y) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes)) return false;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  auto selected = [&](int col, int row) {
    return (XGetPixel(image, col, row) & 0xFFFFFF) == 0x000080;
  };
  int bottom = -1;
  for (int row = attributes.height - 1; row >= 0 && bottom < 0; --row) {
    for (int col = 0; col < attributes.width; ++col) {
      if (selected(col, row)) {
        bottom = row;
        break;
      }
    }
  }
  bool found = false;
  if (bottom >= 0) {
    // Just above the band's lowest row, halfway along it.
    const int row = std::max(0, bottom - 2);
    int left = -1, right = -1;
    for (int col = 0; col < attributes.width; ++col) {
      if (!selected(col, row)) continue;
      if (left < 0) left = col;
      right = col;
    }
    found = left >= 0;
    *x = (left + right) / 2;
    *y = row;
  }
  XDestroyImage(image);
  return found;
}

TEST_F(DesktopHandover, ThePrimarySelectionGoesBothWays) {
  const fs::path file = dir_ / "shown.ini";
  std::ofstream(file, std::ios::binary) << "[s]\nkey=value one\n";
  Launch(file);
  Display* d = display_;
  const Atoms a(d);
  Window target = 0;
  ASSERT_TRUE(WaitFor([&] { return (target = FindWindow(d, a, "Wrenfold -shown.ini")) != 0; }))
      << "the program's window did not appear";
  const Window client = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const std::string id = std::to_string(target);
  ASSERT_TRUE(WaitFor([&] {
    XWindowAttributes w;
    return XGetWindowAttributes(d, target, &w) && w.map_state == IsViewable;
  }));
  Xdotool("windowfocus --sync " + id);
  // To the definitions list and its first line, open it, select the last word.
  Xdotool("key Tab Down Return End shift+Left shift+Left shift+Left");
  std::string primary;
  EXPECT_TRUE(WaitFor([&] { return (primary = ReadPrimary(d, a, client)) == "one"; }))
      << "PRIMARY holds \"" << primary << "\"";

  // Another client selects text; a middle click inside the editor's selection pastes it there.
  const std::string text = "new ";
  XSetSelectionOwner(d, XA_PRIMARY, client, CurrentTime);
  ASSERT_EQ(XGetSelectionOwner(d, XA_PRIMARY), client);
  int x = 0, y = 0;
  ASSERT_TRUE(FindLowestSelection(d, target, &x, &y)) << "no selection on show";
  Xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 2");
  XEvent e;
  ASSERT_TRUE(NextEvent(
      d, [](const XEvent& ev) { return ev.type == SelectionRequest; }, &e))
      << "the program did not ask for PRIMARY";
  const XSelectionRequestEvent request = e.xselectionrequest;
  EXPECT_EQ(request.selection, XA_PRIMARY);
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.display = d;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.time = request.time;
  notify.xselection.property = None;
  if (request.target == a.utf8 || request.target == XA_STRING) {
    XChangeProperty(d, request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    notify.xselection.property = request.property;
  }
  XSendEvent(d, request.requestor, False, NoEventMask, &notify);
  XFlush(d);
  // Accepted and saved: the value holds the text where the click was.
  Xdotool("key Return ctrl+s");
  std::string line;
  EXPECT_TRUE(WaitFor([&] {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    line = bytes;
    return bytes != "[s]\nkey=value one\n";
  })) << "nothing was saved";
  size_t at = line.find(text);
  ASSERT_NE(at, std::string::npos) << line;
  EXPECT_GT(at, std::string("[s]\nkey=value ").size()) << line;
  EXPECT_EQ(line.erase(at, text.size()), "[s]\nkey=value one\n");
}

}  // namespace
