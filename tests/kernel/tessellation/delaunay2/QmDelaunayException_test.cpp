/*
 * Checks that the exception keeps its message and crossing flag through copying, and that the
 * allocation failure helper throws this type with its own text.
 */
#include "tessellation/delaunay2/QmDelaunayException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QmDelaunayException, MessagesAndCrossingFlag) {
  // With a null message the exception reports a default text, ending in a newline.
  const QmDelaunayException plain(nullptr, false);
  EXPECT_EQ(std::u16string(plain.GetMessage()), u"Problem in face triangulation\n");
  EXPECT_FALSE(plain.IsCrossing());
  char16_t text[] = u"a %s %n format-looking text";
  const QmDelaunayException own(text, true);
  text[0] = u'X';  // the exception keeps its own copy
  const QmDelaunayException copy(own);
  EXPECT_EQ(std::u16string(copy.GetMessage()), u"a %s %n format-looking text");
  EXPECT_TRUE(copy.IsCrossing());
  copy.Print();  // printed as text, never used as a format
  try {
    ThrowDelaunayAllocationFailure();
    // Reached only if the call returns without throwing.
    FAIL();
  } catch (const QmDelaunayException& e) {
    EXPECT_FALSE(e.IsCrossing());
    EXPECT_EQ(std::u16string(e.GetMessage()), u"Memory allocation problem\n");
  }
}

}  // namespace
