/*
 * Checks how an error code turns into a message: a generic text is looked up first, by part of the
 * code, and a format-specific text only when there is none. The message can be replaced by a
 * derived class, while the code stays in the base.
 */
#include "base/TError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TErrorTest, TextsOfCodes) {
  // 0x0500000A is cut to 0x0A and finds a generic text. 0xF00001A is cut to 26, which has none, so
  // the whole code is compared and found; 0xE00001A has the same low bits but matches no
  // format-specific code.
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "Success"},
      {1, "Can't open file"},
      {5, "Split Path Failure"},
      {14, "Not implemented"},
      {25, "Laola directory doesn't exists"},
      // Only the low 24 bits count for the generic texts.
      {0x0500000Au, "Index out of boundaries"},
      {0xFF00000Au, "Index out of boundaries"},
      {0xF000000u, "Success"},
      // Format-specific codes are reached once no generic text applies.
      {0xF00001Au, "This method does not support this version of the SolidWorks format."},
      {0xF00001Du, "Too much directories have been found."},
      {0xF00001Eu, "No directory has been found."},
      {0xF00001Fu, "Directory not found."},
      {0xF000020u, "No brep was found."},
      {0xF000027u, "No config data was found."},
      {26, "Unmanaged error code"},
      {0x1A, "Unmanaged error code"},
      {0xE00001Au, "Unmanaged error code"},
      {0xFFFFFFFFu, "Unmanaged error code"},
  };
  for (const Case& c : cases) EXPECT_STREQ(TError(c.code).GetMessage(), c.text) << std::hex << c.code;
}

TEST(TErrorTest, DefaultIsSuccessAndTextIsVirtual) {
  TError ok;
  EXPECT_EQ(ok.GetCode(), 0u);
  EXPECT_TRUE(ok.IsSuccess());
  EXPECT_FALSE(TError(TError::kSplitPathFailure).IsSuccess());

  struct Custom : TError {
    Custom() : TError(3) {}
    const char* GetMessage() const override { return "custom"; }
  };
  Custom custom;
  // The call goes through the base type, so the text shows which override runs.
  const TError& base = custom;
  EXPECT_STREQ(base.GetMessage(), "custom");
  EXPECT_EQ(base.GetCode(), 3u);
}

}  // namespace
