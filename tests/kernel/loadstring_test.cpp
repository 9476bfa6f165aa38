// LoadString over an instance's resources: 1251 bytes, buffer sizes and truncation.
#include <gtest/gtest.h>

#include <cstring>

#include "win/platform.h"

namespace {

constexpr HINSTANCE kInstance = 0x51;

const StringResource kStrings[] = {
    {10, "Wrenfold"},
    {11, "Ошибка"},
    {12, ""},
};

const ResourceSet kSet = {kStrings, 3, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

class LoadStringTest : public ::testing::Test {
 protected:
  void SetUp() override { SetInstanceResources(kInstance, &kSet); }
  void TearDown() override { SetInstanceResources(kInstance, nullptr); }
};

TEST_F(LoadStringTest, CyrillicTextArrivesIn1251) {
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(LoadString(kInstance, 11, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "\xCE\xF8\xE8\xE1\xEA\xE0");
  EXPECT_EQ(buffer[7], '#');
}

TEST_F(LoadStringTest, TruncatesAtTheBuffer) {
  struct Case {
    UINT id;
    int size;
    int copied;
    const char* text;
  };
  const Case cases[] = {
      {10, 9, 8, "Wrenfold"},     {10, 8, 7, "Wrenfol"}, {10, 2, 1, "W"}, {10, 1, 0, ""},
      {11, 4, 3, "\xCE\xF8\xE8"}, {12, 10, 0, ""},       {13, 10, 0, ""},  // no such string
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadString(kInstance, c.id, buffer, c.size), c.copied) << c.id << "/" << c.size;
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
  char untouched = '#';
  EXPECT_EQ(LoadString(kInstance, 10, &untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

TEST_F(LoadStringTest, OtherInstancesHaveNoStrings) {
  char buffer[16] = "x";
  EXPECT_EQ(LoadString(kInstance + 1, 10, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetInstanceResources(kInstance), &kSet);
  EXPECT_EQ(GetInstanceResources(kInstance + 1), nullptr);
}

TEST(ResourceNames, IdsAndNamesCompare) {
  EXPECT_TRUE(ResourceNameEquals(MAKEINTRESOURCE(10), MAKEINTRESOURCE(10)));
  EXPECT_FALSE(ResourceNameEquals(MAKEINTRESOURCE(10), MAKEINTRESOURCE(11)));
  EXPECT_TRUE(ResourceNameEquals("ACCEL", "accel"));
  EXPECT_FALSE(ResourceNameEquals("ACCEL", "ACCELS"));
  EXPECT_FALSE(ResourceNameEquals("ACCEL", MAKEINTRESOURCE(10)));
}

}  // namespace
