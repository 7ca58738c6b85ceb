#include "lib/ocr/platform/cjk_spacing.h"

#include <gtest/gtest.h>

namespace glyphscan {
namespace {

TEST(CjkSpacingTest, RemovesOnlySpacesBetweenCjkCharacters) {
  EXPECT_EQ(withoutSpacesBetweenCjk("识 别 文 字"), "识别文字");
  EXPECT_EQ(withoutSpacesBetweenCjk("打开 PDF 文件"), "打开 PDF 文件");
  EXPECT_EQ(withoutSpacesBetweenCjk("Save changes"), "Save changes");
  EXPECT_EQ(withoutSpacesBetweenCjk("设置 ，完成"), "设置，完成");
  EXPECT_EQ(withoutSpacesBetweenCjk(""), "");
  // A byte that is no well-formed UTF-8 is kept, with the spaces around it.
  EXPECT_EQ(withoutSpacesBetweenCjk("识 \xff 别"), "识 \xff 别");
}

}  // namespace
}  // namespace glyphscan
