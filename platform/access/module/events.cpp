// The program's notifications as ATK signals, which the bridge sends on as AT-SPI events.
// Only objects an assistive technology has seen get signals; the others are made when it
// asks.
#include "access/module/events.h"

#include <string>
#include <unordered_map>

#include "access/module/module.h"
#include "win/user.h"

namespace a11y::module {
namespace {

// ForgetItems may drop the cache's reference while this object still counts as focused; the extra
// reference keeps the pointer valid until SetFocused, Going or Reannounce lets it go.
AtkObject* g_focused = nullptr;  // a reference of its own
// A bare handle that may outlive its window, so the foreground case asks isWindow before it uses
// the old value.
HWND g_active = 0;
// The text each edit field had when last told, to tell insertions from deletions.
std::unordered_map<HWND, std::string> g_texts;

// AtkWindow's own signals, which only windows of the desktop have.
void WindowSignal(AtkObject* object, const char* name) {
  // GLib logs a warning when a type lacks the named signal. A popup menu's window is top-level
  // too, but KindOf makes it Other, whose plain type has no AtkWindow interface, so it is passed
  // over here.
  if (ATK_IS_WINDOW(object)) g_signal_emit_by_name(object, name);
}

// Moves the announced focus: the old object loses the state before the new one gains it, and
// repeating the same object says nothing. Null just clears the focus. Going and Reannounce reset
// g_focused themselves, without a signal for the old object.
void SetFocused(AtkObject* object) {
  if (object == g_focused) return;
  if (g_focused) {
    atk_object_notify_state_change(g_focused, ATK_STATE_FOCUSED, FALSE);
    g_object_unref(g_focused);
  }
  g_focused = object ? ATK_OBJECT(g_object_ref(object)) : nullptr;
  if (g_focused) atk_object_notify_state_change(g_focused, ATK_STATE_FOCUSED, TRUE);
}

// The list's selected item, announced as a screen reader expects it when the arrows move.
void ItemSelected(HWND list, int index) {
  // ForWindow rather than Cached: a focused list must be announced even if nobody has asked for
  // its object yet.
  AtkObject* listObject = ForWindow(list);
  if (!listObject) return;
  g_signal_emit_by_name(listObject, "selection-changed");
  // Index -1 means that no item is selected now: the list has reported the change and there is no
  // item to name.
  if (index < 0) return;
  AtkObject* item = ForItem(list, index);
  if (!item) return;
  atk_object_notify_state_change(item, ATK_STATE_SELECTED, TRUE);
  // The focus follows the selection only in the list that has it; elsewhere the item is reported
  // as selected and the user's place stays put.
  if (GetFocusOf(list)) {
    g_signal_emit_by_name(listObject, "active-descendant-changed", item);
    SetFocused(item);
  }
}

// Which characters changed between two texts: the common start and end stay.
void TextChanged(HWND hwnd, AtkObject* object) {
  const std::string now = Utf8Text(hwnd);
  auto it = g_texts.find(hwnd);
  // The first text seen is only a baseline: with nothing to compare it with, no signal goes out.
  if (it == g_texts.end()) {
    g_texts.emplace(hwnd, now);
    return;
  }
  // This refers into the map, so the entry may be overwritten only after both signals have been
  // worked out from it.
  const std::string& before = it->second;
  // From "cat" to "cut" head is 1 and tail is 1, giving a deletion and an insertion of one
  // character at 1. Bytes are compared, so head can stop inside a character: D0 B9 turning into D0
  // BA stops at 1, and the second loop steps back to 0 so that the whole letter counts as changed.
  size_t head = 0;
  while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
  while (head > 0 && (static_cast<unsigned char>(now[head]) & 0xC0) == 0x80) --head;
  // Leaving head out of the limit keeps the two common parts from overlapping: from "aa" to "aaa"
  // head is 2, tail stays 0, and one character is inserted at 2.
  size_t tail = 0;
  while (tail < before.size() - head && tail < now.size() - head &&
         before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  while (tail > 0 && (static_cast<unsigned char>(now[now.size() - tail]) & 0xC0) == 0x80) --tail;
  // ATK counts characters, not bytes. The position serves both signals, because the text before
  // head is the same in both versions.
  const gint at = static_cast<gint>(g_utf8_strlen(now.c_str(), static_cast<gssize>(head)));
  const size_t removedBytes = before.size() - head - tail;
  const size_t insertedBytes = now.size() - head - tail;
  if (removedBytes) {
    const gint n =
        static_cast<gint>(g_utf8_strlen(before.c_str() + head, static_cast<gssize>(removedBytes)));
    g_signal_emit_by_name(object, "text-changed::delete", at, n);
  }
  if (insertedBytes) {
    const gint n =
        static_cast<gint>(g_utf8_strlen(now.c_str() + head, static_cast<gssize>(insertedBytes)));
    g_signal_emit_by_name(object, "text-changed::insert", at, n);
  }
  it->second = now;
}

// EM_GETSEL packs the start in the low word and the end in the high word, counted in bytes of the
// control's code page: 0x00050002 is 2 to 5. CharacterOffset turns both into characters, and the
// end is reported as the caret.
void CaretMoved(HWND hwnd, AtkObject* object) {
  const std::string text = Utf8Text(hwnd);
  const LRESULT sel = host->send(hwnd, EM_GETSEL, 0, 0);
  const int start = CharacterOffset(hwnd, text, LOWORD(static_cast<DWORD>(sel)));
  const int end = CharacterOffset(hwnd, text, HIWORD(static_cast<DWORD>(sel)));
  g_signal_emit_by_name(object, "text-caret-moved", end);
  if (start != end) g_signal_emit_by_name(object, "text-selection-changed");
}

// Sends the present state without comparing it with an earlier one. A three-state box that answers
// 2 is told as not checked here; wf_object_ref_state_set reports it as indeterminate.
void StateChanged(HWND hwnd, AtkObject* object) {
  const unsigned state = host->state(hwnd);
  atk_object_notify_state_change(object, ATK_STATE_ENABLED, (state & a11y::kEnabled) != 0);
  atk_object_notify_state_change(object, ATK_STATE_SENSITIVE, (state & a11y::kEnabled) != 0);
  const Kind kind = KindOf(hwnd);
  if (kind == Kind::CheckBox || kind == Kind::RadioButton) {
    atk_object_notify_state_change(object, ATK_STATE_CHECKED,
                                   host->send(hwnd, BM_GETCHECK, 0, 0) == 1);
  }
}

void ChildAdded(HWND hwnd) {
  const HWND parent = host->parent(hwnd);
  // A parent whose object was never made has no listener, so the new child is left until someone
  // asks for it.
  AtkObject* parentObject = parent ? Cached(parent) : Root();
  if (!parentObject) return;
  AtkObject* object = ForWindow(hwnd);
  if (!object) return;
  g_signal_emit_by_name(parentObject, "children-changed::add",
                        atk_object_get_index_in_parent(object), object);
}

void Going(HWND hwnd) {
  AtkObject* object = Cached(hwnd);
  g_texts.erase(hwnd);
  // For a focused list item WindowOf gives the list, so the walk upwards finds hwnd when the list,
  // its dialog or any other ancestor is going.
  if (g_focused && WindowOf(g_focused) != 0) {
    for (HWND w = WindowOf(g_focused); w; w = host->parent(w)) {
      if (w == hwnd) {
        g_object_unref(g_focused);
        g_focused = nullptr;
        break;
      }
    }
  }
  if (!object) return;
  const HWND parent = host->parent(hwnd);
  AtkObject* parentObject = parent ? Cached(parent) : Root();
  if (!parent) WindowSignal(object, "destroy");
  // The index has to be read and the signal sent before Forget, which turns the object defunct; a
  // defunct object answers -1.
  if (parentObject) {
    g_signal_emit_by_name(parentObject, "children-changed::remove",
                          atk_object_get_index_in_parent(object), object);
  }
  Forget(hwnd);
}

}  // namespace

void Reannounce() {
  const HWND focus = host->focus();
  HWND top = focus;
  while (top && host->parent(top)) top = host->parent(top);
  if (!top) return;
  // With no earlier active window on record, the foreground case sends no deactivation first.
  g_active = 0;
  Notify(EVENT_SYSTEM_FOREGROUND, top, OBJID_WINDOW, CHILDID_SELF);
  // SetFocused ignores an object that is already focused, so the record is dropped to have the
  // focus announced again.
  if (g_focused) {
    g_object_unref(g_focused);
    g_focused = nullptr;
  }
  if (focus) Notify(EVENT_OBJECT_FOCUS, focus, OBJID_CLIENT, CHILDID_SELF);
}

bool GetFocusOf(HWND hwnd) {
  return (host->state(hwnd) & a11y::kFocused) != 0;
}

// Items come in idChild counted from 1, with 0 for the window itself, so idChild 3 is index 2.
// Most cases use Cached, which keeps objects nobody asked for from being made.
void Notify(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  // This holds for destruction as well: the event has to arrive while the handle still counts as a
  // window, or the cached objects stay.
  if (!host->isWindow(hwnd)) return;
  switch (event) {
    case EVENT_OBJECT_CREATE:
      if (idChild > 0) {
        // An insertion shifts the items after it, so objects cached by index would stand for the
        // wrong ones.
        ForgetItems(hwnd);
        if (AtkObject* list = Cached(hwnd)) {
          if (AtkObject* item = ForItem(hwnd, idChild - 1))
            g_signal_emit_by_name(list, "children-changed::add", idChild - 1, item);
        }
      } else if (host->parent(hwnd) && Cached(host->parent(hwnd))) {
        // Top-level windows appear once shown, when what they are is settled.
        ChildAdded(hwnd);
      }
      break;
    case EVENT_OBJECT_DESTROY:
      if (idChild > 0) {
        // The item is looked up and announced before ForgetItems, which drops the cache's
        // reference to it.
        AtkObject* list = Cached(hwnd);
        AtkObject* item = CachedItem(hwnd, idChild - 1);
        if (list && item)
          g_signal_emit_by_name(list, "children-changed::remove", idChild - 1, item);
        ForgetItems(hwnd);
      } else {
        Going(hwnd);
      }
      break;
    case EVENT_OBJECT_REORDER:
      ForgetItems(hwnd);
      if (AtkObject* list = Cached(hwnd)) g_signal_emit_by_name(list, "visible-data-changed");
      break;
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE: {
      const bool shown = event == EVENT_OBJECT_SHOW;
      if (!host->parent(hwnd)) {
        // A top-level window appears in the application's children as it is shown.
        if (AtkObject* object = ForWindow(hwnd)) {
          g_signal_emit_by_name(Root(),
                                shown ? "children-changed::add" : "children-changed::remove",
                                atk_object_get_index_in_parent(object), object);
          atk_object_notify_state_change(object, ATK_STATE_VISIBLE, shown);
          atk_object_notify_state_change(object, ATK_STATE_SHOWING, shown);
          if (shown) WindowSignal(object, "create");
        }
      } else if (AtkObject* object = Cached(hwnd)) {
        atk_object_notify_state_change(object, ATK_STATE_VISIBLE, shown);
        atk_object_notify_state_change(object, ATK_STATE_SHOWING, shown);
      }
      break;
    }
    case EVENT_SYSTEM_FOREGROUND: {
      if (g_active && g_active != hwnd && host->isWindow(g_active)) {
        if (AtkObject* before = Cached(g_active)) {
          atk_object_notify_state_change(before, ATK_STATE_ACTIVE, FALSE);
          WindowSignal(before, "deactivate");
        }
      }
      g_active = hwnd;
      if (AtkObject* object = ForWindow(hwnd)) {
        atk_object_notify_state_change(object, ATK_STATE_ACTIVE, TRUE);
        WindowSignal(object, "activate");
      }
      break;
    }
    case EVENT_OBJECT_FOCUS: {
      if (idObject == OBJID_MENU) {
        // The item the menu highlights is where the user is.
        const DWORD packed = static_cast<DWORD>(idChild);
        // The low word is the position counted from 1 and the high word is the menu: 0x00250003 is
        // menu 0x25, position 2. A low word of 0 gives -1, for which ForMenuItem returns null, and
        // the focus stays.
        const int position = static_cast<int>(LOWORD(packed)) - 1;
        if (AtkObject* item = ForMenuItem(hwnd, static_cast<HMENU>(HIWORD(packed)), position)) {
          atk_object_notify_state_change(item, ATK_STATE_SELECTED, TRUE);
          SetFocused(item);
        }
        break;
      }
      AtkObject* object = ForWindow(hwnd);
      if (!object) break;
      SetFocused(object);
      // A fresh baseline, so the first edit after this is compared with the text the user found on
      // arrival.
      if (KindOf(hwnd) == Kind::Entry) g_texts[hwnd] = Utf8Text(hwnd);
      // The list gets the focus first, then ItemSelected passes it on to the selected item, if
      // there is one.
      if (KindOf(hwnd) == Kind::List) {
        const LRESULT sel = host->send(hwnd, LB_GETCURSEL, 0, 0);
        if (sel >= 0) ItemSelected(hwnd, static_cast<int>(sel));
      }
      break;
    }
    case EVENT_SYSTEM_MENUEND:
      // The focus is back where the menu found it.
      if (const HWND focus = host->focus()) SetFocused(ForWindow(focus));
      break;
    case EVENT_OBJECT_SELECTION:
      // ItemSelected would make the list's object, so a list that is neither known nor focused is
      // skipped.
      if (Cached(hwnd) || GetFocusOf(hwnd)) ItemSelected(hwnd, idChild - 1);
      break;
    case EVENT_OBJECT_STATECHANGE:
      if (AtkObject* object = Cached(hwnd)) StateChanged(hwnd, object);
      break;
    case EVENT_OBJECT_NAMECHANGE:
      if (AtkObject* object = Cached(hwnd)) {
        // A document takes both paths: its text changed, and so may its name, which is its first
        // line. An edit field is named by its label, so a new text leaves its name alone.
        if (KindOf(hwnd) == Kind::Document) TextChanged(hwnd, object);
        if (KindOf(hwnd) == Kind::Entry) {
          TextChanged(hwnd, object);
        } else {
          g_object_notify(G_OBJECT(object), "accessible-name");
        }
      }
      break;
    case EVENT_OBJECT_VALUECHANGE:
      if (AtkObject* object = Cached(hwnd)) TextChanged(hwnd, object);
      break;
    case EVENT_OBJECT_LOCATIONCHANGE:
      if (idObject == OBJID_CARET) {
        if (AtkObject* object = Cached(hwnd)) {
          if (KindOf(hwnd) == Kind::Entry) CaretMoved(hwnd, object);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace a11y::module
