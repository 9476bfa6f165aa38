// The ATK objects: one per window that an assistive technology asked about, one per list
// item asked about. Roles, names and states of every window class are decided here, from
// the window's class, style and state as the program's own records hold them.
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "access/module/module.h"
#include "win/user.h"

namespace a11y::module {
// Null until wrenfold_access_start sets it. The functions below call through it without a test, so
// it must be set before the bridge can ask for any object.
const AccessHost* host = nullptr;
}  // namespace a11y::module

using namespace a11y::module;

namespace {

std::string ClassOf(HWND hwnd) {
  char name[64];
  host->className(hwnd, name, sizeof name);
  return name;
}

// Compares ASCII letters without regard to case or locale, so "Button" and "BUTTON" are the same
// class.
bool Is(const std::string& a, const char* b) {
  return g_ascii_strcasecmp(a.c_str(), b) == 0;
}

// A control's text as read: without the & that marks its mnemonic.
std::string WithoutMnemonic(const std::string& text) {
  // "&Save" gives "Save", "A&&B" gives "A&B", and a lone & at the end is dropped. Going byte by
  // byte is fine in UTF-8, where & never occurs inside a longer character.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size())
      ++i;
    else if (text[i] == '&')
      continue;
    out += text[i];
  }
  return out;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  // The host returns the full count even when it writes fewer, so 70 children fill the 64 slots
  // and cause a second call with room for 70. Parent 0 asks for the top-level windows.
  std::vector<HWND> out(64);
  int n = parent ? host->children(parent, out.data(), static_cast<int>(out.size()))
                 : host->topLevels(out.data(), static_cast<int>(out.size()));
  if (n > static_cast<int>(out.size())) {
    out.resize(static_cast<size_t>(n));
    n = parent ? host->children(parent, out.data(), n) : host->topLevels(out.data(), n);
  }
  // The count can differ between the two calls; the smaller of count and room leaves only entries
  // that were written.
  out.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(out.size()))));
  return out;
}

// Top-level windows read as the application's: the visible ones.
std::vector<HWND> ShownTopLevels() {
  // The child numbers of the application come from this list, in the count, in ref_child and in
  // the index alike. A filter added in only one of them would make indices point at the wrong
  // window. Popup menu windows are left out because menus are read through their items.
  std::vector<HWND> out;
  for (HWND top : ChildrenOf(0)) {
    if (!(host->state(top) & a11y::kVisible)) continue;
    char name[16];
    host->className(top, name, sizeof name);
    if (g_ascii_strcasecmp(name, "#32768") != 0) out.push_back(top);
  }
  return out;
}

// The label a list, an edit field or a combo box is named by: the static text just before
// it in the tab order, as the dialogs lay them out.
HWND LabelOf(HWND hwnd) {
  const HWND parent = host->parent(hwnd);
  if (!parent) return 0;
  const std::vector<HWND> siblings = ChildrenOf(parent);
  // Starts at 1, since the first child has nothing before it. Only the direct neighbour counts: a
  // button between the label and the field leaves the field without a label.
  for (size_t i = 1; i < siblings.size(); ++i) {
    if (siblings[i] != hwnd) continue;
    const HWND before = siblings[i - 1];
    return KindOf(before) == Kind::Label ? before : 0;
  }
  return 0;
}

// The switch has no default, so a compiler that checks enum switches can point out a Kind added
// without a role.
AtkRole RoleOf(Kind kind) {
  switch (kind) {
    case Kind::Application:
      return ATK_ROLE_APPLICATION;
    case Kind::Frame:
      return ATK_ROLE_FRAME;
    case Kind::Dialog:
      return ATK_ROLE_DIALOG;
    case Kind::Alert:
      return ATK_ROLE_ALERT;
    case Kind::Panel:
      return ATK_ROLE_PANEL;
    case Kind::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case Kind::CheckBox:
      return ATK_ROLE_CHECK_BOX;
    case Kind::RadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case Kind::GroupBox:
      return ATK_ROLE_PANEL;
    case Kind::Label:
      return ATK_ROLE_LABEL;
    case Kind::Icon:
      return ATK_ROLE_ICON;
    case Kind::List:
      return ATK_ROLE_LIST;
    case Kind::Item:
      return ATK_ROLE_LIST_ITEM;
    case Kind::Part:
      return ATK_ROLE_PUSH_BUTTON;
    case Kind::Entry:
      return ATK_ROLE_ENTRY;
    case Kind::Combo:
      return ATK_ROLE_COMBO_BOX;
    case Kind::ToolBar:
      return ATK_ROLE_TOOL_BAR;
    case Kind::MenuBar:
      return ATK_ROLE_MENU_BAR;
    case Kind::Menu:
      return ATK_ROLE_MENU;
    case Kind::MenuItem:
      return ATK_ROLE_MENU_ITEM;
    case Kind::Separator:
      return ATK_ROLE_SEPARATOR;
    case Kind::Document:
      return ATK_ROLE_DOCUMENT_TEXT;
    case Kind::Other:
      return ATK_ROLE_FILLER;
  }
  return ATK_ROLE_UNKNOWN;
}

// An unchecked cast. It works because AtkObject is the first member of WfObject and WfObject the
// first member of the derived instances, and an interface pointer such as AtkAction is the same
// instance.
WfObject* Self(gpointer p) {
  return reinterpret_cast<WfObject*>(p);
}

// The window the object stands for, or 0 once it is gone.
HWND Live(gpointer p) {
  // Every answer about a window should start here: an assistive technology can keep an object long
  // after its window. The application gets 0 too, so callers test for that kind first where it
  // matters.
  WfObject* o = Self(p);
  if (o->defunct || o->kind == Kind::Application) return 0;
  if (!host->isWindow(o->hwnd)) return 0;
  return o->hwnd;
}

// The parts a window draws itself (a button bar's buttons).
int PartCount(HWND hwnd) {
  // Asks for parts 0, 1, 2 and so on until the window refuses one. The limit of 256 ends the loop
  // for a window that answers every index.
  ACCESSPART part{};
  int n = 0;
  while (n < 256 && host->send(hwnd, WM_GETACCESSPART, static_cast<WPARAM>(n),
                               reinterpret_cast<LPARAM>(&part)))
    ++n;
  return n;
}

bool Part(HWND hwnd, int index, ACCESSPART& part) {
  // Cleared first, so fields the window does not fill in read as zero.
  part = ACCESSPART{};
  return index >= 0 && host->send(hwnd, WM_GETACCESSPART, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(&part)) != 0;
}

std::string PartName(HWND hwnd, int index) {
  ACCESSPART part;
  if (!Part(hwnd, index, part)) return {};
  // The conversion reads up to a zero byte, and the name was filled in by the window, so the last
  // byte is forced to zero.
  part.name[sizeof part.name - 1] = 0;
  // A failed conversion returns null, which becomes an empty name; g_free accepts null as well.
  gchar* utf8 = g_convert(part.name, -1, "UTF-8", "CP1251", nullptr, nullptr, nullptr);
  std::string name = WithoutMnemonic(utf8 ? utf8 : "");
  g_free(utf8);
  return name;
}

// The items a list or a button bar has.
int ItemCount(HWND hwnd, Kind kind) {
  if (kind == Kind::ToolBar) return PartCount(hwnd);
  // An error comes back negative and counts as an empty list.
  const LRESULT n = host->send(hwnd, LB_GETCOUNT, 0, 0);
  return n > 0 ? static_cast<int>(n) : 0;
}

// Objects of these kinds hold the top-level window in hwnd, so what they are depends on menu and
// index. They have to be told apart before code that treats hwnd as the object's own window.
bool IsMenuKind(Kind kind) {
  return kind == Kind::MenuBar || kind == Kind::Menu || kind == Kind::MenuItem ||
         kind == Kind::Separator;
}

std::string MenuText(HMENU menu, int position) {
  char small[256];
  const int n = host->menuText(menu, position, small, sizeof small);
  // The host returns the whole length even when it cut the text, so the length is capped at the
  // 255 bytes that fit.
  return std::string(small, static_cast<size_t>(std::min<int>(n, sizeof small - 1)));
}

// An item's text is its name, then (after a tab or a backspace, which aligns it right) its
// accelerator.
std::string MenuName(const std::string& text) {
  // "&Open\tCtrl+O" gives "&Open". The & stays, because pressable_keybinding needs it;
  // wf_object_get_name takes it out. Without a separator the search gives npos and the whole text
  // is the name.
  return text.substr(0, text.find_first_of("\t\b"));
}
std::string MenuAccelerator(const std::string& text) {
  const size_t at = text.find_first_of("\t\b");
  if (at == std::string::npos) return {};
  // Skips a run of separators; if nothing follows them, there is no accelerator.
  const size_t start = text.find_first_not_of("\t\b", at);
  return start == std::string::npos ? std::string() : text.substr(start);
}

// A menu item's MF_ state; for an item that opens a menu, whose state's high byte counts the
// items of that menu, its own bits alone.
UINT MenuFlags(HMENU menu, int position) {
  const UINT flags = host->menuState(menu, position);
  // All bits set means there is no such item. It is passed on untouched, so that callers can
  // recognise it.
  if (flags == static_cast<UINT>(-1)) return flags;
  // An item opening a menu of eight has 8 in the high byte, which is 0x0800, the separator bit.
  // Masking with 0xFF removes the count, and MF_POPUP is then put back for ForMenuItem to go by.
  return host->subMenu(menu, position) ? (flags & 0xFF) | MF_POPUP : flags;
}

// The menu whose items are the object's children: the bar's, or an item's popup.
HMENU ChildMenu(const WfObject* o) {
  // The bar holds the menu it shows, while a Menu item holds the menu it sits in and has to look
  // up the one it opens. Plain items and separators have no children and give 0.
  if (o->kind == Kind::MenuBar) return o->menu;
  if (o->kind == Kind::Menu) return host->subMenu(o->menu, o->index);
  return 0;
}

// A window's children as read: a top-level window's menu bar comes first.
int MenuBarOffset(HWND hwnd) {
  // Counting, fetching and indexing children must all add this, or the index of a child would not
  // lead back to it.
  return host->barMenu(hwnd) ? 1 : 0;
}

// Each entry in these three maps owns the reference its object was made with; Defunct gives it up
// once the entry is erased.
std::unordered_map<HWND, AtkObject*> g_windows;
// Keyed by top-level window, menu and position; position -1 is the bar itself, which no item can
// have.
std::map<std::tuple<HWND, HMENU, int>, AtkObject*> g_menus;
// Ordered, so the items of one list lie side by side and ForgetItems can walk them as a range.
std::map<std::pair<HWND, int>, AtkObject*> g_items;
// In none of the maps, so ForgetAll leaves it alive.
AtkObject* g_root = nullptr;

}  // namespace

// ---- the base type: AtkObject and AtkComponent ----------------------------------------

static void wf_object_component_init(AtkComponentIface* iface);
G_DEFINE_TYPE_WITH_CODE(WfObject, wf_object, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, wf_object_component_init))

static const gchar* wf_object_get_name(AtkObject* object) {
  // The name is worked out anew at each call, so a changed text needs no update here. A window
  // that is gone gives an empty name.
  WfObject* o = Self(object);
  std::string name;
  if (o->kind == Kind::Application) {
    name = "Wrenfold";
  } else if (const HWND hwnd = Live(object)) {
    if (o->kind == Kind::Item) {
      name = Utf8Item(hwnd, o->index);
    } else if (o->kind == Kind::Part) {
      name = PartName(hwnd, o->index);
    } else if (o->kind == Kind::Menu || o->kind == Kind::MenuItem) {
      name = WithoutMnemonic(MenuName(MenuText(o->menu, o->index)));
    } else if (o->kind == Kind::MenuBar || o->kind == Kind::Separator) {
      name = "";
    } else if (o->kind == Kind::List || o->kind == Kind::Entry || o->kind == Kind::Combo) {
      // The text of these controls is their content, so the name comes from the label before them.
      // Only a combo box falls back on its own text when the label gives nothing.
      if (const HWND label = LabelOf(hwnd)) name = WithoutMnemonic(Utf8Text(label));
      if (name.empty() && o->kind == Kind::Combo) name = Utf8Text(hwnd);
    } else if (o->kind == Kind::Document) {
      const std::string text = Utf8Text(hwnd);
      // Without a line break the search gives npos, and the whole text is the name.
      name = text.substr(0, text.find('\n'));  // the topic's title
    } else if (o->kind == Kind::Label) {
      name = Utf8Text(hwnd);  // read as it stands: a message's & is its own
      if (!(host->style(hwnd) & SS_NOPREFIX) && o->kind == Kind::Label)
        name = WithoutMnemonic(name);
    } else if (o->kind == Kind::ToolBar) {
      name = "";
    } else {
      name = WithoutMnemonic(Utf8Text(hwnd));
    }
  }
  // ATK keeps the string the object returns; the object keeps its last one.
  g_free(object->name);
  // The returned pointer is good until the name of the same object is asked for again.
  object->name = g_strdup(name.c_str());
  return object->name;
}

static gint wf_object_get_n_children(AtkObject* object) {
  WfObject* o = Self(object);
  if (o->kind == Kind::Application) return static_cast<gint>(ShownTopLevels().size());
  const HWND hwnd = Live(object);
  // Items and parts share the hwnd of their list or bar; without this test they would report that
  // window's children as theirs.
  if (!hwnd || o->kind == Kind::Item || o->kind == Kind::Part) return 0;
  if (o->kind == Kind::List || o->kind == Kind::ToolBar) return ItemCount(hwnd, o->kind);
  if (IsMenuKind(o->kind)) {
    const HMENU menu = ChildMenu(o);
    // The host gives -1 for a menu that is gone, which must not get out as a child count.
    return menu ? std::max(0, host->menuCount(menu)) : 0;
  }
  // Hidden child windows count too, unlike top-level ones; the visible state tells them apart.
  return static_cast<gint>(ChildrenOf(hwnd).size()) + MenuBarOffset(hwnd);
}

static AtkObject* wf_object_ref_child(AtkObject* object, gint i) {
  WfObject* o = Self(object);
  AtkObject* child = nullptr;
  if (i < 0) return nullptr;
  if (o->kind == Kind::Application) {
    const std::vector<HWND> tops = ShownTopLevels();
    if (i < static_cast<gint>(tops.size())) child = ForWindow(tops[static_cast<size_t>(i)]);
  } else if (const HWND hwnd = Live(object)) {
    if (o->kind == Kind::List || o->kind == Kind::ToolBar) {
      child = ForItem(hwnd, i);
    } else if (IsMenuKind(o->kind)) {
      const HMENU menu = ChildMenu(o);
      if (menu && i < host->menuCount(menu)) child = ForMenuItem(hwnd, menu, i);
    } else if (o->kind != Kind::Item && o->kind != Kind::Part) {
      // With a menu bar, child 0 is the bar and child 3 is children[2]; without one, child 3 is
      // children[3].
      const int offset = MenuBarOffset(hwnd);
      const std::vector<HWND> children = ChildrenOf(hwnd);
      if (offset && i == 0) {
        child = ForMenuBar(hwnd);
      } else if (i - offset < static_cast<gint>(children.size())) {
        child = ForWindow(children[static_cast<size_t>(i - offset)]);
      }
    }
  }
  // The caller gets a reference of its own to release, while the cache keeps the one it has.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

static AtkObject* wf_object_get_parent(AtkObject* object) {
  WfObject* o = Self(object);
  if (o->kind == Kind::Application) return nullptr;
  const HWND hwnd = Live(object);
  if (!hwnd) return nullptr;
  // The hwnd of these kinds is the window that contains them, so it is the parent itself. The
  // result is borrowed from the cache, as get_parent adds no reference.
  if (o->kind == Kind::Item || o->kind == Kind::Part || o->kind == Kind::MenuBar)
    return ForWindow(hwnd);
  if (IsMenuKind(o->kind)) {
    if (o->menu == host->barMenu(hwnd)) return ForMenuBar(hwnd);
    // The popup item this menu opens from was made on the way down to this item.
    for (const auto& [key, object] : g_menus) {
      // A menu does not know what opens it, so the cached Menu items of this window are searched
      // for the one whose popup is this object's menu.
      const WfObject* p = Self(object);
      if (std::get<0>(key) == hwnd && p->kind == Kind::Menu && ChildMenu(p) == o->menu)
        return object;
    }
    // Reached when no cached item opens the menu, as when a focus event made this item directly
    // through ForMenuItem. The bar then stands in as parent.
    return ForMenuBar(hwnd);
  }
  const HWND parent = host->parent(hwnd);
  return parent ? ForWindow(parent) : Root();
}

static gint wf_object_get_index_in_parent(AtkObject* object) {
  WfObject* o = Self(object);
  const HWND hwnd = Live(object);
  if (!hwnd) return -1;
  if (o->kind == Kind::Item || o->kind == Kind::Part) return o->index;
  if (o->kind == Kind::MenuBar) return 0;
  if (IsMenuKind(o->kind)) return o->index;
  const HWND parent = host->parent(hwnd);
  // The same lists that ref_child picks from. A hidden top-level window is not among them and gets
  // -1.
  const std::vector<HWND> siblings = parent ? ChildrenOf(parent) : ShownTopLevels();
  // The second child window of a parent with a menu bar has index 2, because the bar takes 0.
  const int offset = parent ? MenuBarOffset(parent) : 0;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == hwnd) return static_cast<gint>(i) + offset;
  return -1;
}

static AtkStateSet* wf_object_ref_state_set(AtkObject* object) {
  // A new set at each call, which passes to the caller.
  AtkStateSet* set = atk_state_set_new();
  WfObject* o = Self(object);
  if (o->kind == Kind::Application) return set;
  const HWND hwnd = Live(object);
  if (!hwnd) {
    // Defunct stands alone: the other states would need a window to ask.
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const unsigned state = host->state(hwnd);
  const DWORD style = host->style(hwnd);
  if (IsMenuKind(o->kind)) {
    // Taken from the top-level window: whether the popup is open at the moment plays no part.
    if (state & a11y::kShowing) {
      atk_state_set_add_state(set, ATK_STATE_VISIBLE);
      atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    // The bar has index -1 and no item state to ask for, so it counts as enabled.
    const UINT flags = o->kind == Kind::MenuBar ? 0 : MenuFlags(o->menu, o->index);
    if (flags == static_cast<UINT>(-1)) {
      atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
      return set;
    }
    if (!(flags & (MF_GRAYED | MF_DISABLED))) {
      atk_state_set_add_state(set, ATK_STATE_ENABLED);
      atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (o->kind == Kind::MenuItem || o->kind == Kind::Menu)
      atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (flags & MF_CHECKED) {
      atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
      atk_state_set_add_state(set, ATK_STATE_CHECKED);
    }
    return set;
  }
  if (o->kind == Kind::Part) {
    ACCESSPART part;
    if (state & a11y::kShowing) {
      atk_state_set_add_state(set, ATK_STATE_VISIBLE);
      atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    // A part can be used only if both the bar and the part are enabled; the part is asked anew
    // because it may have changed since the object was made.
    if ((state & a11y::kEnabled) && Part(hwnd, o->index, part) && part.enabled) {
      atk_state_set_add_state(set, ATK_STATE_ENABLED);
      atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    return set;
  }
  if (o->kind == Kind::Item) {
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (state & a11y::kShowing) {
      atk_state_set_add_state(set, ATK_STATE_VISIBLE);
      atk_state_set_add_state(set, ATK_STATE_SHOWING);
    }
    if (state & a11y::kEnabled) {
      atk_state_set_add_state(set, ATK_STATE_ENABLED);
      atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // A multiple-selection list keeps a flag for each item, while other lists have one current
    // index. An error from LB_GETSEL is negative, so comparing with 0 leaves it out.
    const bool selected = (style & LBS_MULTIPLESEL)
                              ? host->send(hwnd, LB_GETSEL, static_cast<WPARAM>(o->index), 0) > 0
                              : host->send(hwnd, LB_GETCURSEL, 0, 0) == o->index;
    if (selected) atk_state_set_add_state(set, ATK_STATE_SELECTED);
    // The list window holds the focus, and its selected item passes for the focused one, which
    // agrees with what ItemSelected announces.
    if (selected && (state & a11y::kFocused)) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    return set;
  }
  if (state & a11y::kVisible) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  if (state & a11y::kShowing) atk_state_set_add_state(set, ATK_STATE_SHOWING);
  if (state & a11y::kEnabled) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (state & a11y::kFocused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  if (state & a11y::kActive) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
  switch (o->kind) {
    case Kind::PushButton:
    case Kind::List:
    case Kind::Combo:
    case Kind::ToolBar:
      atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
      break;
    case Kind::CheckBox:
    case Kind::RadioButton:
      atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
      atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
      if (host->send(hwnd, BM_GETCHECK, 0, 0) == 1) atk_state_set_add_state(set, ATK_STATE_CHECKED);
      // A three-state box answers 2 when it is neither on nor off; that is a state of its own, not
      // a checked one.
      if (host->send(hwnd, BM_GETCHECK, 0, 0) == 2)
        atk_state_set_add_state(set, ATK_STATE_INDETERMINATE);
      break;
    case Kind::Entry:
      atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
      if (!(style & ES_READONLY)) atk_state_set_add_state(set, ATK_STATE_EDITABLE);
      // A field gets exactly one of the two states.
      atk_state_set_add_state(
          set, (style & ES_MULTILINE) ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
      break;
    case Kind::Dialog:
    case Kind::Alert:
      atk_state_set_add_state(set, ATK_STATE_MODAL);
      break;
    default:
      break;
  }
  if (o->kind == Kind::Frame || o->kind == Kind::Dialog || o->kind == Kind::Alert) {
    if (style & WS_THICKFRAME) atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
  }
  return set;
}

static AtkRelationSet* wf_object_ref_relation_set(AtkObject* object) {
  // The base class hands out the set kept with the object, so a relation added here is still there
  // at the next call. That is why the target is looked for before it is added.
  AtkRelationSet* set = ATK_OBJECT_CLASS(wf_object_parent_class)->ref_relation_set(object);
  WfObject* o = Self(object);
  const HWND hwnd = Live(object);
  if (!hwnd || !(o->kind == Kind::List || o->kind == Kind::Entry || o->kind == Kind::Combo))
    return set;
  if (const HWND label = LabelOf(hwnd)) {
    if (AtkObject* target = ForWindow(label)) {
      if (!atk_relation_set_contains_target(set, ATK_RELATION_LABELLED_BY, target))
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY, target);
    }
  }
  return set;
}

// The values an object has until Make fills them in. Root sets only the kind, so the application
// keeps hwnd 0 and index -1.
static void wf_object_init(WfObject* o) {
  o->hwnd = 0;
  o->index = -1;
  o->menu = 0;
  o->kind = Kind::Other;
  o->defunct = false;
}

static void wf_object_class_init(WfObjectClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = wf_object_get_name;
  atk->get_n_children = wf_object_get_n_children;
  atk->ref_child = wf_object_ref_child;
  atk->get_parent = wf_object_get_parent;
  atk->get_index_in_parent = wf_object_get_index_in_parent;
  atk->ref_state_set = wf_object_ref_state_set;
  atk->ref_relation_set = wf_object_ref_relation_set;
}

static void wf_object_get_extents(AtkComponent* component, gint* x, gint* y, gint* width,
                                  gint* height, AtkCoordType) {
  *x = *y = *width = *height = 0;
  WfObject* o = Self(component);
  const HWND hwnd = Live(component);
  // The outputs are already zero, so an object whose window is gone gets an empty rectangle.
  if (!hwnd) return;
  RECT r{};
  host->screenRect(hwnd, &r);
  if (o->kind == Kind::Part) {
    ACCESSPART part;
    if (Part(hwnd, o->index, part)) {
      const int border = (host->style(hwnd) & WS_BORDER) ? 1 : 0;
      // Part rectangles are relative to the client area: a bar at 100 with a border and a part at
      // 4 puts the part at 105 on the screen. If the part cannot be read, the whole window's
      // rectangle stands.
      r = RECT{r.left + border + part.rect.left, r.top + border + part.rect.top,
               r.left + border + part.rect.right, r.top + border + part.rect.bottom};
    }
  } else if (o->kind == Kind::Item) {
    RECT item{};
    if (host->send(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(o->index),
                   reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
      // Client coordinates; the list's border is one pixel.
      const int border = (host->style(hwnd) & WS_BORDER) ? 1 : 0;
      r = RECT{r.left + border + item.left, r.top + border + item.top, r.left + border + item.right,
               r.top + border + item.bottom};
    }
  }
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

static void wf_object_component_init(AtkComponentIface* iface) {
  iface->get_extents = wf_object_get_extents;
}

// ---- kinds with interfaces of their own -----------------------------------------------

// Top-level windows: AtkWindow's signals (create, activate, deactivate, destroy).
struct WfWindow {
  WfObject parent;
};
struct WfWindowClass {
  WfObjectClass parent;
};
// Empty because the interface is wanted for its signals; it has no functions to fill in.
static void wf_window_iface_init(AtkWindowIface*) {}
G_DEFINE_TYPE_WITH_CODE(WfWindow, wf_window, wf_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, wf_window_iface_init))
static void wf_window_init(WfWindow*) {}
static void wf_window_class_init(WfWindowClass*) {}

// Buttons and list items: pressed as a click would.
struct WfPressable {
  // Used for buttons, list items, button bar parts and choosable menu items. Press and the
  // functions around it tell them apart by kind, as the instance adds nothing.
  WfObject parent;
};
struct WfPressableClass {
  WfObjectClass parent;
};

static gint pressable_n_actions(AtkAction*) {
  return 1;
}
static const gchar* pressable_action_name(AtkAction* action, gint i) {
  if (i != 0) return nullptr;
  return Self(action)->kind == Kind::Item ? "select" : "click";
}
static const gchar* pressable_action_description(AtkAction* action, gint i) {
  if (i != 0) return nullptr;
  return Self(action)->kind == Kind::Item ? "Selects the item" : "Presses the button";
}

static void Press(WfObject* o, HWND hwnd) {
  if (o->kind == Kind::MenuItem) {
    // What choosing the item in the menu sends.
    host->later(hwnd, WM_COMMAND, static_cast<WPARAM>(host->menuId(o->menu, o->index)), 0);
    return;
  }
  if (o->kind == Kind::Item) {
    host->clickItem(hwnd, o->index);
    return;
  }
  // The mouse's own messages, in the middle of the button.
  RECT r{};
  host->screenRect(hwnd, &r);
  // Mouse messages carry client coordinates, so the rectangle is moved to the origin: a button of
  // 80 by 24 is clicked at 40, 12. A part's rectangle is already relative to its bar and replaces
  // it.
  r = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  ACCESSPART part;
  if (o->kind == Kind::Part && Part(hwnd, o->index, part)) r = part.rect;
  const LPARAM middle = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Down before up: the button takes the pair as one click, and both wait in the queue like real
  // input.
  host->later(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  host->later(hwnd, WM_LBUTTONUP, 0, middle);
}

static gboolean pressable_do_action(AtkAction* action, gint i) {
  const HWND hwnd = Live(action);
  // A disabled window would ignore the mouse anyway; refusing here lets the caller know. TRUE
  // means that the press was handed on, not that its effect has been seen.
  if (i != 0 || !hwnd || !(host->state(hwnd) & a11y::kEnabled)) return FALSE;
  ACCESSPART part;
  // An enabled bar can hold disabled parts, so the part is asked for its own state as well.
  if (Self(action)->kind == Kind::Part && (!Part(hwnd, Self(action)->index, part) || !part.enabled))
    return FALSE;
  if (Self(action)->kind == Kind::MenuItem &&
      (MenuFlags(Self(action)->menu, Self(action)->index) & (MF_GRAYED | MF_DISABLED)))
    return FALSE;
  Press(Self(action), hwnd);
  return TRUE;
}

static const gchar* pressable_keybinding(AtkAction* action, gint i) {
  if (i != 0) return nullptr;
  WfObject* o = Self(action);
  const HWND hwnd = Live(action);
  if (!hwnd || o->kind == Kind::Item || o->kind == Kind::Part) return nullptr;
  // The function returns a bare pointer, so the text has to outlive the call; it holds until the
  // next call on the same thread.
  static thread_local std::string binding;
  if (o->kind == Kind::MenuItem) {
    // mnemonic;;accelerator, as toolkits give them: «&Сохранить\tCtrl+S».
    const std::string text = MenuName(MenuText(o->menu, o->index));
    std::string mnemonic, accelerator;
    // "&Open\tCtrl+Shift+O" gives "o;;<Control><Shift>O". A missing half stays empty, but the two
    // semicolons are always there.
    const size_t amp = text.find('&');
    if (amp != std::string::npos && amp + 1 < text.size()) {
      const gchar* key = text.c_str() + amp + 1;
      // g_utf8_next_char takes the whole character after the &, so a Cyrillic letter of two bytes
      // is not cut in half.
      gchar* letter = g_utf8_strdown(key, g_utf8_next_char(key) - key);
      mnemonic = letter;
      g_free(letter);
    }
    if (std::string keys = MenuAccelerator(MenuText(o->menu, o->index)); !keys.empty()) {
      for (const auto& [word, name] : {std::pair<const char*, const char*>{"Ctrl+", "<Control>"},
                                       {"Alt+", "<Alt>"},
                                       {"Alt-", "<Alt>"},
                                       {"Shift+", "<Shift>"}}) {
        // Ends because no replacement contains the word it replaces: "<Control>" has no "Ctrl+" in
        // it.
        for (size_t at; (at = keys.find(word)) != std::string::npos;)
          keys.replace(at, strlen(word), name);
      }
      accelerator = keys;
    }
    binding = mnemonic + ";;" + accelerator;
    return binding.c_str();
  }
  const std::string text = Utf8Text(hwnd);
  const size_t amp = text.find('&');
  // "Sa&ve" gives "<Alt>v". The first & decides: doubled it is a literal character and at the end
  // it marks nothing, so there is no key.
  if (amp == std::string::npos || amp + 1 >= text.size() || text[amp + 1] == '&') return nullptr;
  const gchar* key = text.c_str() + amp + 1;
  gchar* letter = g_utf8_strdown(key, g_utf8_next_char(key) - key);
  binding = std::string("<Alt>") + letter;
  g_free(letter);
  return binding.c_str();
}

static void wf_pressable_action_init(AtkActionIface* iface) {
  iface->get_n_actions = pressable_n_actions;
  iface->get_name = pressable_action_name;
  iface->get_description = pressable_action_description;
  iface->do_action = pressable_do_action;
  iface->get_keybinding = pressable_keybinding;
}
G_DEFINE_TYPE_WITH_CODE(WfPressable, wf_pressable, wf_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, wf_pressable_action_init))
static void wf_pressable_init(WfPressable*) {}
static void wf_pressable_class_init(WfPressableClass*) {}

// List boxes: their selection.
struct WfList {
  WfObject parent;
};
struct WfListClass {
  WfObjectClass parent;
};

static int Selected(HWND list) {
  const LRESULT sel = host->send(list, LB_GETCURSEL, 0, 0);
  // Turns every negative answer into -1, so callers need a single test for no selection.
  return sel >= 0 ? static_cast<int>(sel) : -1;
}
static gboolean list_add_selection(AtkSelection* selection, gint i) {
  const HWND hwnd = Live(selection);
  // Checked against the present count, as the caller's index may come from before the list
  // changed.
  if (!hwnd || i < 0 || i >= host->send(hwnd, LB_GETCOUNT, 0, 0)) return FALSE;
  host->clickItem(hwnd, i);
  return TRUE;
}
static AtkObject* list_ref_selection(AtkSelection* selection, gint i) {
  const HWND hwnd = Live(selection);
  // At most one selected item is reported through this interface, so 0 is the only valid index.
  if (!hwnd || i != 0 || Selected(hwnd) < 0) return nullptr;
  AtkObject* item = ForItem(hwnd, Selected(hwnd));
  return item ? ATK_OBJECT(g_object_ref(item)) : nullptr;
}
static gint list_selection_count(AtkSelection* selection) {
  const HWND hwnd = Live(selection);
  return hwnd && Selected(hwnd) >= 0 ? 1 : 0;
}
static gboolean list_is_child_selected(AtkSelection* selection, gint i) {
  const HWND hwnd = Live(selection);
  return hwnd && Selected(hwnd) == i;
}
static void wf_list_selection_init(AtkSelectionIface* iface) {
  iface->add_selection = list_add_selection;
  iface->ref_selection = list_ref_selection;
  iface->get_selection_count = list_selection_count;
  iface->is_child_selected = list_is_child_selected;
}
G_DEFINE_TYPE_WITH_CODE(WfList, wf_list, wf_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, wf_list_selection_init))
static void wf_list_init(WfList*) {}
static void wf_list_class_init(WfListClass*) {}

// ---- the cache ------------------------------------------------------------------------

namespace a11y::module {

// Worked out from class, style and state at each call, whereas an object keeps the kind it was
// made with. The order of the tests matters, as each one relies on those above it.
Kind KindOf(HWND hwnd) {
  const std::string cls = ClassOf(hwnd);
  const DWORD style = host->style(hwnd);
  const bool top = host->parent(hwnd) == 0;
  // Comes before the general test for top-level windows, since this class is used both for dialogs
  // and for panels inside them.
  if (Is(cls, "#32770")) {
    if (!top) return Kind::Panel;
    return (host->state(hwnd) & a11y::kMessageBox) ? Kind::Alert : Kind::Dialog;
  }
  if (Is(cls, "#32768")) return Kind::Other;  // a popup menu's window: read as its menu
  // From here on only child windows are left, so a top-level window of any other class is a frame.
  if (top) return Kind::Frame;
  if (Is(cls, "BUTTON")) {
    // The low four bits hold one button type as a number, not as separate flags, so they are
    // compared whole.
    switch (style & 0x0F) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return Kind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return Kind::RadioButton;
      case BS_GROUPBOX:
        return Kind::GroupBox;
      default:
        return Kind::PushButton;
    }
  }
  if (Is(cls, "STATIC")) return (style & 0x0F) == SS_ICON ? Kind::Icon : Kind::Label;
  if (Is(cls, "LISTBOX")) return Kind::List;
  if (Is(cls, "EDIT")) return Kind::Entry;
  if (Is(cls, "COMBOBOX")) return Kind::Combo;
  if (Is(cls, "WrenfoldHelpTopic")) return Kind::Document;
  // Matches part of the class name. Unlike Is, find heeds case, so both spellings are listed.
  if (cls.find("ButtonBar") != std::string::npos || cls.find("BUTTONBAR") != std::string::npos)
    return Kind::ToolBar;
  return Kind::Other;
}

HWND WindowOf(AtkObject* object) {
  return Live(object);
}
int ItemIndexOf(AtkObject* object) {
  WfObject* o = Self(object);
  return o->kind == Kind::Item && !o->defunct ? o->index : -1;
}

std::string Utf8Text(HWND hwnd) {
  char small[256];
  const int n = host->text(hwnd, small, sizeof small);
  // n is the whole length without the terminator: 255 bytes fit in the buffer, 256 need the second
  // call.
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  const int got = host->text(hwnd, big.data(), n + 1);
  // The text may have changed between the calls. A shorter one shrinks the string to got; a longer
  // one was cut by the host and stays at n.
  big.resize(static_cast<size_t>(std::min(got, n)));
  return big;
}

std::string Utf8Item(HWND list, int index) {
  char small[256];
  const int n = host->itemText(list, index, small, sizeof small);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  const int got = host->itemText(list, index, big.data(), n + 1);
  big.resize(static_cast<size_t>(std::min(got, n)));
  return big;
}

// Turns a byte position of the control into a character position in its UTF-8 text. With code page
// 1251 position 4 is character 4, limited to the text's length; with UTF-8 position 4 in "Файл" is
// character 2, as each letter takes two bytes.
int CharacterOffset(HWND hwnd, const std::string& utf8, int bytePosition) {
  if (bytePosition <= 0) return 0;
  if (host->codePage(hwnd) != 65001) {
    // One byte of 1251 is one character.
    return std::min<int>(bytePosition, static_cast<int>(g_utf8_strlen(utf8.c_str(), -1)));
  }
  // A position past the end is pulled back, so that the count does not read beyond the string.
  const size_t end = std::min(static_cast<size_t>(bytePosition), utf8.size());
  return static_cast<int>(g_utf8_strlen(utf8.c_str(), static_cast<gssize>(end)));
}

AtkObject* Root() {
  // Made on first use and kept from then on, since every top-level window names it as parent.
  if (!g_root) {
    g_root = ATK_OBJECT(g_object_new(wf_object_get_type(), nullptr));
    Self(g_root)->kind = Kind::Application;
    g_root->role = ATK_ROLE_APPLICATION;
  }
  return g_root;
}

// Returns an object with one reference, which the caller must hand to a cache. It leaves menu at
// 0, so those who make menu objects have to set it themselves.
static AtkObject* Make(GType type, HWND hwnd, int index, Kind kind) {
  AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
  WfObject* o = Self(object);
  o->hwnd = hwnd;
  o->index = index;
  o->kind = kind;
  object->role = RoleOf(kind);
  object->layer = ATK_LAYER_WIDGET;
  return object;
}

AtkObject* Cached(HWND hwnd) {
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second;
}

AtkObject* ForWindow(HWND hwnd) {
  if (AtkObject* object = Cached(hwnd)) {
    // An object may still be cached though its window is gone; it is turned defunct here and null
    // is returned below.
    if (host->isWindow(hwnd)) return object;
    Forget(hwnd);
  }
  if (!host->isWindow(hwnd)) return nullptr;
  const Kind kind = KindOf(hwnd);
  GType type = wf_object_get_type();
  // The type decides which ATK interfaces the object offers and cannot change later, so a kind
  // that needs actions, a selection or text must be listed here.
  switch (kind) {
    case Kind::Frame:
    case Kind::Dialog:
    case Kind::Alert:
      type = wf_window_get_type();
      break;
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
      type = wf_pressable_get_type();
      break;
    case Kind::List:
      type = wf_list_get_type();
      break;
    case Kind::Entry:
    case Kind::Document:
      type = wf_text_get_type();
      break;
    default:
      break;
  }
  AtkObject* object = Make(type, hwnd, -1, kind);
  g_windows[hwnd] = object;
  return object;
}

AtkObject* CachedItem(HWND list, int index) {
  auto it = g_items.find({list, index});
  return it == g_items.end() ? nullptr : it->second;
}

AtkObject* ForItem(HWND list, int index) {
  // A cached item is returned without a look at the list's count; the entries stay true because
  // Notify calls ForgetItems when the items change.
  if (AtkObject* object = CachedItem(list, index)) return object;
  if (!host->isWindow(list) || index < 0) return nullptr;
  const Kind kind = KindOf(list) == Kind::ToolBar ? Kind::Part : Kind::Item;
  if (index >= ItemCount(list, kind == Kind::Part ? Kind::ToolBar : Kind::List)) return nullptr;
  AtkObject* object = Make(wf_pressable_get_type(), list, index, kind);
  g_items[{list, index}] = object;
  return object;
}

AtkObject* ForMenuBar(HWND top) {
  const HMENU bar = host->barMenu(top);
  if (!bar) return nullptr;
  // The menu handle is part of the key, so a window given another bar gets a new object.
  auto it = g_menus.find({top, bar, -1});
  if (it != g_menus.end()) return it->second;
  AtkObject* object = Make(wf_object_get_type(), top, -1, Kind::MenuBar);
  Self(object)->menu = bar;
  g_menus[{top, bar, -1}] = object;
  return object;
}

static void Defunct(AtkObject* object) {
  // The flag goes first, so a listener that asks during the signal finds the object defunct, and
  // the reference goes last. Callers erase the cache entry beforehand, so the dying object can no
  // longer be looked up.
  Self(object)->defunct = true;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

AtkObject* ForMenuItem(HWND top, HMENU menu, int position) {
  // A menu that is gone has a count of -1, which every valid position reaches, so it gives null
  // too.
  if (!host->isWindow(top) || position < 0 || position >= host->menuCount(menu)) return nullptr;
  const UINT flags = MenuFlags(menu, position);
  const Kind kind = (flags & MF_POPUP)       ? Kind::Menu
                    : (flags & MF_SEPARATOR) ? Kind::Separator
                                             : Kind::MenuItem;
  auto it = g_menus.find({top, menu, position});
  if (it != g_menus.end()) {
    // The program may put a separator or a popup where a plain item was. An object cannot change
    // its type, so one of the wrong kind is retired and a new one made.
    if (Self(it->second)->kind == kind) return it->second;
    AtkObject* old = it->second;
    g_menus.erase(it);
    Defunct(old);
  }
  AtkObject* object = Make(kind == Kind::MenuItem ? wf_pressable_get_type() : wf_object_get_type(),
                           top, position, kind);
  Self(object)->menu = menu;
  g_menus[{top, menu, position}] = object;
  return object;
}

void ForgetItems(HWND list) {
  // Items start at 0, so searching from -1 finds the first entry of this list, or the next list's
  // if it has none.
  auto it = g_items.lower_bound({list, -1});
  while (it != g_items.end() && it->first.first == list) {
    AtkObject* object = it->second;
    // Erased before the signal goes out, and the iterator moves on to the entry that follows.
    it = g_items.erase(it);
    Defunct(object);
  }
}

void Forget(HWND hwnd) {
  // Everything inside goes with it, whether asked about or not.
  std::vector<HWND> going;
  // Handles are collected first and removed afterwards, since erasing would upset the loop over
  // the map. The walk begins at the window itself, so hwnd is found along with its descendants.
  for (const auto& [h, object] : g_windows) {
    for (HWND w = h; w; w = host->parent(w)) {
      if (w == hwnd) {
        going.push_back(h);
        break;
      }
    }
    // Also sweeps out windows that went unnoticed. A handle can then be listed twice; the lookup
    // below skips it the second time.
    if (!host->isWindow(h) && h != hwnd) going.push_back(h);
  }
  for (HWND h : going) {
    auto it = g_windows.find(h);
    if (it == g_windows.end()) continue;
    AtkObject* object = it->second;
    g_windows.erase(it);
    ForgetItems(h);
    Defunct(object);
  }
  for (auto m = g_menus.begin(); m != g_menus.end();) {
    // Menu objects stay only if they belong to another window that still exists.
    if (std::get<0>(m->first) != hwnd && host->isWindow(std::get<0>(m->first))) {
      ++m;
      continue;
    }
    AtkObject* object = m->second;
    m = g_menus.erase(m);
    Defunct(object);
  }
}

// Each pass removes at least the entry it started from, so the loops end. The later two catch
// items and menus whose window had no object of its own. Stop calls this before the bridge is shut
// down, while the defunct signals can still be passed on.
void ForgetAll() {
  while (!g_windows.empty()) Forget(g_windows.begin()->first);
  while (!g_items.empty()) ForgetItems(g_items.begin()->first.first);
  while (!g_menus.empty()) Forget(std::get<0>(g_menus.begin()->first));
}

}  // namespace a11y::module
