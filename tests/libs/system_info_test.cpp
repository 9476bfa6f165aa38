// UtilSystemInfo fills the two texts of the block with this machine's figures and leaves
// the rest of the block as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/util.h"

namespace {

TEST(UtilSystemInfo, FillsBothTextsInsideTheirPlaces) {
  std::vector<char> block(SYSTEM_INFO_SIZE, '\0');
  ASSERT_NE(UtilSystemInfo(0, 0, block.data()), 0);
  std::string memory = Utf8FromAnsi(block.data() + SYSTEM_INFO_TEXT1);
  std::string machine = Utf8FromAnsi(block.data() + SYSTEM_INFO_TEXT2);
  EXPECT_EQ(memory.rfind("Свободная память: ", 0), 0u) << memory;
  EXPECT_NE(memory.find(" МБ из "), std::string::npos) << memory;
  EXPECT_EQ(machine.rfind("Система: Linux ", 0), 0u) << machine;
  // Each text ends inside its own place; nothing before the first is written.
  EXPECT_LT(std::string(block.data() + SYSTEM_INFO_TEXT1).size(),
            static_cast<size_t>(SYSTEM_INFO_TEXT2 - SYSTEM_INFO_TEXT1));
  EXPECT_LT(std::string(block.data() + SYSTEM_INFO_TEXT2).size(),
            static_cast<size_t>(SYSTEM_INFO_SIZE - SYSTEM_INFO_TEXT2));
  for (int i = 0; i < SYSTEM_INFO_TEXT1; ++i) ASSERT_EQ(block[i], '\0') << i;
}

TEST(UtilSystemInfo, WithoutABlockReportsFailure) {
  EXPECT_EQ(UtilSystemInfo(0, 0, nullptr), 0);
}

}  // namespace
