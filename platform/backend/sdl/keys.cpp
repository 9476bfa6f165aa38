// Virtual keys follow the key's Latin meaning when the layout has one and its US
// position otherwise, so that Ctrl+O and Alt mnemonics work on a Cyrillic layout too.
#include "backend/sdl/keys.h"

#include "win/user.h"

namespace sdl {
namespace {

// Codes the public header does not name: keypad, locks and punctuation keys.
constexpr WORD kClear = 0x0C;
constexpr WORD kPause = 0x13;
constexpr WORD kCapital = 0x14;
constexpr WORD kSnapshot = 0x2C;
constexpr WORD kNumpad0 = 0x60;
constexpr WORD kMultiply = 0x6A;
constexpr WORD kAdd = 0x6B;
constexpr WORD kSubtract = 0x6D;
constexpr WORD kDecimal = 0x6E;
constexpr WORD kDivide = 0x6F;
constexpr WORD kF13 = 0x7C;
constexpr WORD kNumLock = 0x90;
constexpr WORD kScroll = 0x91;
constexpr WORD kSemicolon = 0xBA;
constexpr WORD kEquals = 0xBB;
constexpr WORD kComma = 0xBC;
constexpr WORD kMinus = 0xBD;
constexpr WORD kPeriod = 0xBE;
constexpr WORD kSlash = 0xBF;
constexpr WORD kGrave = 0xC0;
constexpr WORD kLeftBracket = 0xDB;
constexpr WORD kBackslash = 0xDC;
constexpr WORD kRightBracket = 0xDD;
constexpr WORD kApostrophe = 0xDE;

WORD KeypadKey(SDL_Scancode code, bool numLock) {
  if (code == SDL_SCANCODE_KP_ENTER) return VK_RETURN;
  if (code == SDL_SCANCODE_KP_PLUS) return kAdd;
  if (code == SDL_SCANCODE_KP_MINUS) return kSubtract;
  if (code == SDL_SCANCODE_KP_MULTIPLY) return kMultiply;
  if (code == SDL_SCANCODE_KP_DIVIDE) return kDivide;
  if (numLock) {
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
      return kNumpad0 + 1 + (code - SDL_SCANCODE_KP_1);
    if (code == SDL_SCANCODE_KP_0) return kNumpad0;
    if (code == SDL_SCANCODE_KP_PERIOD) return kDecimal;
    return 0;
  }
  switch (code) {
    case SDL_SCANCODE_KP_0: return VK_INSERT;
    case SDL_SCANCODE_KP_1: return VK_END;
    case SDL_SCANCODE_KP_2: return VK_DOWN;
    case SDL_SCANCODE_KP_3: return VK_NEXT;
    case SDL_SCANCODE_KP_4: return VK_LEFT;
    case SDL_SCANCODE_KP_5: return kClear;
    case SDL_SCANCODE_KP_6: return VK_RIGHT;
    case SDL_SCANCODE_KP_7: return VK_HOME;
    case SDL_SCANCODE_KP_8: return VK_UP;
    case SDL_SCANCODE_KP_9: return VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
    default: return 0;
  }
}

}  // namespace

WORD VirtualKeyFromSdl(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  const SDL_Scancode code = key.scancode;
  if (sym >= 'a' && sym <= 'z') return static_cast<WORD>('A' + (sym - 'a'));
  if (sym >= '0' && sym <= '9') return static_cast<WORD>(sym);
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<WORD>('A' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<WORD>('1' + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0) return '0';
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<WORD>(VK_F1 + (code - SDL_SCANCODE_F1));
  if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
    return static_cast<WORD>(kF13 + (code - SDL_SCANCODE_F13));
  if (code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PERIOD)
    return KeypadKey(code, (key.mod & KMOD_NUM) != 0);

  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_HELP: return VK_HELP;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_CAPSLOCK: return kCapital;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return kScroll;
    case SDL_SCANCODE_PAUSE: return kPause;
    case SDL_SCANCODE_PRINTSCREEN: return kSnapshot;
    case SDL_SCANCODE_SEMICOLON: return kSemicolon;
    case SDL_SCANCODE_EQUALS: return kEquals;
    case SDL_SCANCODE_COMMA: return kComma;
    case SDL_SCANCODE_MINUS: return kMinus;
    case SDL_SCANCODE_PERIOD: return kPeriod;
    case SDL_SCANCODE_SLASH: return kSlash;
    case SDL_SCANCODE_GRAVE: return kGrave;
    case SDL_SCANCODE_LEFTBRACKET: return kLeftBracket;
    case SDL_SCANCODE_BACKSLASH: return kBackslash;
    case SDL_SCANCODE_RIGHTBRACKET: return kRightBracket;
    case SDL_SCANCODE_APOSTROPHE: return kApostrophe;
    default: return 0;
  }
}

}  // namespace sdl
