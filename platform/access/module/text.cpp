// Edit fields and the help viewer's topic as text: its characters, the caret and the
// selection, in characters of the UTF-8 text whatever the control's code page.
#include <algorithm>
#include <string>

#include "access/module/module.h"
#include "win/user.h"

using namespace a11y::module;

// Implements ATK's text interface over a window. Reading methods get the window with WindowOf,
// fetch its text afresh through Utf8Text and count in characters; nothing is cached between calls,
// so offsets are worked out against the text of that moment. SelectionOf turns the control's
// selection into character offsets, and BytePosition goes the other way for text_set_selection.
// With no window, readers answer with zero, an empty string or null. The instance struct adds no
// fields, and its parent must stay first because GObject casts between the two.
struct WfText {
  WfObject parent;
};
struct WfTextClass {
  WfObjectClass parent;
};

namespace {

struct Selection {
  int start = 0, end = 0;  // characters
};

bool IsEdit(HWND hwnd) {
  return KindOf(hwnd) == Kind::Entry;
}

// Pass the same text that the caller will slice, so that offsets and characters agree. Windows
// other than edit fields get 0, 0: caret at the start and nothing selected.
Selection SelectionOf(HWND hwnd, const std::string& text) {
  if (!IsEdit(hwnd)) return {};
  // One reply carries both ends, start in the low word and end in the high word.
  const LRESULT sel = host->send(hwnd, EM_GETSEL, 0, 0);
  return {CharacterOffset(hwnd, text, LOWORD(static_cast<DWORD>(sel))),
          CharacterOffset(hwnd, text, HIWORD(static_cast<DWORD>(sel)))};
}

// Returns a new string that the caller frees with g_free. A negative end means the end of the
// text: for "añb", 1 and -1 give "ñb". End is settled before start is compared with it, so a start
// past the end gives an empty string.
gchar* Slice(const std::string& text, gint start, gint end) {
  const glong length = g_utf8_strlen(text.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_utf8_substring(text.c_str(), start, end);
}

gchar* text_get_text(AtkText* object, gint start, gint end) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  return Slice(hwnd ? Utf8Text(hwnd) : std::string(), start, end);
}

gint text_character_count(AtkText* object) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  return hwnd ? static_cast<gint>(g_utf8_strlen(Utf8Text(hwnd).c_str(), -1)) : 0;
}

gint text_caret_offset(AtkText* object) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  return hwnd ? SelectionOf(hwnd, Utf8Text(hwnd)).end : 0;
}

gunichar text_character_at(AtkText* object, gint offset) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  if (!hwnd) return 0;
  const std::string text = Utf8Text(hwnd);
  // The offset equal to the length is refused too, as no character stands there.
  if (offset < 0 || offset >= g_utf8_strlen(text.c_str(), -1)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), offset));
}

// Characters one by one; words between spaces; the rest (lines, sentences, paragraphs) the
// whole text, which is one line in an edit field.
gchar* text_string_at(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start,
                      gint* end) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  const std::string text = hwnd ? Utf8Text(hwnd) : std::string();
  const gint length = static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
  offset = std::clamp(offset, 0, length);
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    *start = offset;
    *end = std::min(offset + 1, length);
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    // For "ab  cd" and offset 1, s goes back to 0 and e runs over "b" to 2, then over the spaces
    // to 4, giving "ab  ". The bounds are tested before spaceAt, which must not be called at the
    // length or below 0.
    gint s = offset, e = offset;
    auto spaceAt = [&](gint i) {
      return g_unichar_isspace(g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), i)));
    };
    while (s > 0 && !spaceAt(s - 1)) --s;
    while (e < length && !spaceAt(e)) ++e;
    while (e < length && spaceAt(e)) ++e;
    *start = s;
    *end = e;
  } else {
    *start = 0;
    *end = length;
  }
  return Slice(text, *start, *end);
}

gint text_n_selections(AtkText* object) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  if (!hwnd) return 0;
  const Selection s = SelectionOf(hwnd, Utf8Text(hwnd));
  return s.start != s.end ? 1 : 0;
}

gchar* text_selection(AtkText* object, gint i, gint* start, gint* end) {
  *start = *end = 0;
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  if (!hwnd || i != 0) return nullptr;
  const std::string text = Utf8Text(hwnd);
  // The ends are put in order below because Slice would return an empty string for a reversed
  // pair.
  const Selection s = SelectionOf(hwnd, text);
  *start = std::min(s.start, s.end);
  *end = std::max(s.start, s.end);
  return Slice(text, *start, *end);
}

// Character offsets back to the control's byte positions.
int BytePosition(HWND hwnd, const std::string& text, gint offset) {
  const glong length = g_utf8_strlen(text.c_str(), -1);
  // Clamped first, since g_utf8_offset_to_pointer does not stop at the end of the string.
  offset = static_cast<gint>(std::clamp<glong>(offset, 0, length));
  // Only under UTF-8 (65001) do the two counts differ here: in "añb", offset 2 becomes byte 3;
  // otherwise it stays 2.
  if (host->codePage(hwnd) != 65001) return offset;
  return static_cast<int>(g_utf8_offset_to_pointer(text.c_str(), offset) - text.c_str());
}

gboolean text_set_selection(AtkText* object, gint i, gint start, gint end) {
  const HWND hwnd = WindowOf(ATK_OBJECT(object));
  if (!hwnd || i != 0 || !IsEdit(hwnd)) return FALSE;
  const std::string text = Utf8Text(hwnd);
  // Start and end are packed in the same word order that SelectionOf unpacks. TRUE reports only
  // that the message was handed to the host, not what the control did with it.
  host->later(hwnd, EM_SETSEL, 0,
              MAKELPARAM(BytePosition(hwnd, text, start), BytePosition(hwnd, text, end)));
  return TRUE;
}

// An empty selection places the caret, so the same refusals apply as for a selection.
gboolean text_set_caret(AtkText* object, gint offset) {
  return text_set_selection(object, 0, offset, offset);
}

void wf_text_iface_init(AtkTextIface* iface) {
  iface->get_text = text_get_text;
  iface->get_character_count = text_character_count;
  iface->get_caret_offset = text_caret_offset;
  iface->get_character_at_offset = text_character_at;
  iface->get_string_at_offset = text_string_at;
  iface->get_n_selections = text_n_selections;
  iface->get_selection = text_selection;
  iface->set_selection = text_set_selection;
  iface->set_caret_offset = text_set_caret;
}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(WfText, wf_text, wf_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, wf_text_iface_init))
static void wf_text_init(WfText*) {}
static void wf_text_class_init(WfTextClass*) {}
