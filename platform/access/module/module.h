// Inside the accessibility module: the ATK objects that stand for windows and list items.
#pragma once

#include <atk/atk.h>

#include <string>

#include "access/host.h"

namespace a11y::module {

extern const AccessHost* host;

// What a window is to an assistive technology, from its class and style.
enum class Kind {
  Application,
  Frame,
  Dialog,
  Alert,
  Panel,
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Label,
  Icon,
  List,
  Item,
  Entry,
  Combo,
  ToolBar,
  Part,
  MenuBar,
  Menu,
  MenuItem,
  Separator,
  Document,
  Other
};

struct Object;  // an AtkObject of ours

// The application: the root every top-level window hangs from.
AtkObject* Root();
// The object for a window, made on first use; null for a window that is gone. The cache
// holds the reference.
AtkObject* ForWindow(HWND hwnd);
AtkObject* Cached(HWND hwnd);  // the object only if made already
// A list's item, made on first use; null past the list's end.
AtkObject* ForItem(HWND list, int index);
AtkObject* CachedItem(HWND list, int index);
// A top-level window's menu bar, and an item of one of its menus.
AtkObject* ForMenuBar(HWND top);
AtkObject* ForMenuItem(HWND top, HMENU menu, int position);
// The window is going: its object and those of everything inside it turn defunct and leave
// the cache.
void Forget(HWND hwnd);
// A list's items changed: the objects made for them turn defunct.
void ForgetItems(HWND list);
void ForgetAll();

Kind KindOf(HWND hwnd);
HWND WindowOf(AtkObject* object);    // 0 for the application and for defunct objects
int ItemIndexOf(AtkObject* object);  // -1 unless a list item
std::string Utf8Text(HWND hwnd);
std::string Utf8Item(HWND list, int index);
int CharacterOffset(HWND hwnd, const std::string& utf8, int bytePosition);

}  // namespace a11y::module

// The instance every object of the module is: the window it stands for, and for a list item
// its index.
struct WfObject {
  AtkObject parent;
  HWND hwnd;
  int index;   // a list item's or a menu item's position; -1 for a window
  HMENU menu;  // a menu item's menu; the bar's own menu
  a11y::module::Kind kind;
  bool defunct;  // the window went: the object answers nothing any more
};
struct WfObjectClass {
  AtkObjectClass parent;
};
GType wf_object_get_type();
GType wf_text_get_type();
