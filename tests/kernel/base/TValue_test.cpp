#include "base/TValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TValueTest, KindsAndCopies) {
  const TValue b(true), i(int32_t{-7}), l(int64_t{1} << 40), d(2.5), s(std::string("abc"));
  EXPECT_EQ(b.GetType(), TValue::kBoolean);
  EXPECT_TRUE(b.GetBoolean());
  EXPECT_EQ(i.GetType(), TValue::kInt32);
  EXPECT_EQ(i.GetInt32(), -7);
  EXPECT_EQ(l.GetType(), TValue::kInt64);
  EXPECT_EQ(l.GetInt64(), int64_t{1} << 40);
  EXPECT_EQ(d.GetType(), TValue::kDouble);
  EXPECT_DOUBLE_EQ(d.GetDouble(), 2.5);
  EXPECT_EQ(s.GetType(), TValue::kString);
  EXPECT_EQ(s.GetString(), "abc");
  EXPECT_EQ(i.GetString(), "");  // another kind reads as its zero
  EXPECT_EQ(s.GetInt32(), 0);
  EXPECT_EQ(TValue(static_cast<const char*>(nullptr)).GetString(), "");

  // Copies of strings are deep; the leak and double-free checkers watch
  // the destructors.
  TValue copy(s);
  EXPECT_EQ(copy.GetString(), "abc");
  EXPECT_NE(&copy.GetString(), &s.GetString());
  std::vector<TValue> values = {b, i, l, d, s, copy};
  values[1] = values[4];
  values[4] = values[2];
  values[5] = values[5];
  EXPECT_EQ(values[1].GetString(), "abc");
  EXPECT_EQ(values[4].GetInt64(), int64_t{1} << 40);
  EXPECT_EQ(values[5].GetString(), "abc");
}

}  // namespace
