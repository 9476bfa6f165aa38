// wsprintf: the conversions the program uses, widths, flags, and the output limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win/platform.h"

namespace {

TEST(Wsprintf, Conversions) {
  char out[1100];
  struct Case {
    std::string got;
    const char* expected;
  };
  auto f = [&](auto... args) {
    int n = wsprintf(out, args...);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return std::string(out);
  };
  const Case cases[] = {
      {f("[%s]", "boot"), "[boot]"},
      {f("%s", static_cast<LPCSTR>(nullptr)), "(null)"},
      {f("%5s|%-5s|%.2s", "ab", "cd", "xyz"), "   ab|cd   |xy"},
      {f("%d %d %d", 0, -42, 32767), "0 -42 32767"},
      {f("%i", 7), "7"},
      {f("%5d|%-5d|%05d|%-05d", 42, 42, -42, 42), "   42|42   |-0042|42   "},
      {f("%u", 65535u), "65535"},
      {f("%ld %lu", static_cast<LONG>(-100000), static_cast<DWORD>(4000000000u)),
       "-100000 4000000000"},
      {f("%x %X %04x %lx", 0xbeefu, 0xbeefu, 0xau, static_cast<DWORD>(0xdeadbeef)),
       "beef BEEF 000a deadbeef"},
      {f("%c%c", 'o', 0xE6), "o\xE6"},
      {f("100%% %q"), "100% %q"},
      {f("%"), "%"},
      {f("%.3d", 5), "005"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Wsprintf, OutputStopsAt1024Bytes) {
  std::string big(2000, 'x');
  std::string out(1500, '#');
  EXPECT_EQ(wsprintf(out.data(), "%s%s", big.c_str(), "tail"), 1023);
  EXPECT_EQ(out[1023], 0);
  EXPECT_EQ(out[1024], '#');
  EXPECT_EQ(wsprintf(out.data(), "%2000d", 1), 1023);
  EXPECT_EQ(out[1024], '#');
}

TEST(Wsprintf, CurrentPathInAMessage) {
  char out[512];
  std::string format = AnsiFromUtf8("Сохранить изменения в %s?");
  std::string path = AnsiFromUtf8("/home/u/настройки/win.ini");
  wsprintf(out, format.c_str(), path.c_str());
  EXPECT_EQ(Utf8FromAnsi(out), "Сохранить изменения в /home/u/настройки/win.ini?");
}

}  // namespace
