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

struct KeyPair {
  SDL_Scancode code;
  WORD vk;
};

// Keypad digits without Num Lock are the navigation keys printed beside them.
constexpr KeyPair kKeypadNavigation[] = {
    {SDL_SCANCODE_KP_0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_END},
    {SDL_SCANCODE_KP_2, VK_DOWN},        {SDL_SCANCODE_KP_3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_LEFT},        {SDL_SCANCODE_KP_5, kClear},
    {SDL_SCANCODE_KP_6, VK_RIGHT},       {SDL_SCANCODE_KP_7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_UP},          {SDL_SCANCODE_KP_9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DELETE},
};

constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_RETURN2, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_CAPSLOCK, kCapital},
    {SDL_SCANCODE_NUMLOCKCLEAR, kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kScroll},
    {SDL_SCANCODE_PAUSE, kPause},
    {SDL_SCANCODE_PRINTSCREEN, kSnapshot},
    {SDL_SCANCODE_KP_PLUS, kAdd},
    {SDL_SCANCODE_KP_MINUS, kSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, kMultiply},
    {SDL_SCANCODE_KP_DIVIDE, kDivide},
    {SDL_SCANCODE_SEMICOLON, kSemicolon},
    {SDL_SCANCODE_EQUALS, kEquals},
    {SDL_SCANCODE_COMMA, kComma},
    {SDL_SCANCODE_MINUS, kMinus},
    {SDL_SCANCODE_PERIOD, kPeriod},
    {SDL_SCANCODE_SLASH, kSlash},
    {SDL_SCANCODE_GRAVE, kGrave},
    {SDL_SCANCODE_LEFTBRACKET, kLeftBracket},
    {SDL_SCANCODE_BACKSLASH, kBackslash},
    {SDL_SCANCODE_RIGHTBRACKET, kRightBracket},
    {SDL_SCANCODE_APOSTROPHE, kApostrophe},
};

template <size_t N>
WORD Lookup(const KeyPair (&table)[N], SDL_Scancode code) {
  for (const KeyPair& k : table)
    if (k.code == code) return k.vk;
  return 0;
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
  const bool numLock = (key.mod & KMOD_NUM) != 0;
  if (numLock && code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return static_cast<WORD>(kNumpad0 + 1 + (code - SDL_SCANCODE_KP_1));
  if (numLock && code == SDL_SCANCODE_KP_0) return kNumpad0;
  if (numLock && code == SDL_SCANCODE_KP_PERIOD) return kDecimal;
  if (!numLock)
    if (WORD vk = Lookup(kKeypadNavigation, code)) return vk;
  // An Alt key the layout gives another meaning SDL has no name for, such as the Compose
  // key, is no Alt: let go, it would open the menu bar in the middle of a character.
  if ((code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT) && sym == SDLK_SCANCODE_MASK)
    return 0;
  return Lookup(kKeys, code);
}

}  // namespace sdl
