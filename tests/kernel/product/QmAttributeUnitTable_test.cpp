// The session's table of attribute units: an equal unit is found, a new
// one appended once; the table grows past its first block and empties with
// the session.
#include <gtest/gtest.h>

#include "base/QmString.h"
#include "core/QmModellerAttributeUnit.h"
#include "product/QmAttributeUnitTable.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

namespace {

QmModellerAttributeUnit Unit(const char16_t* name, int32_t physical, double prefix, int8_t exponent) {
  QmModellerAttributeUnit unit;
  unit.m_sName = QmString(name);
  unit.AddBasicUnit(physical, prefix, QmString(u""), exponent);
  return unit;
}

class QmAttributeUnitTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

}  // namespace

TEST_F(QmAttributeUnitTableTest, EqualUnitsAreFoundNewOnesAddedOnce) {
  QmStepSession& session = *GetGlobalSession();
  const uint32_t before = QmAttributeUnitTable::GetCount(session);
  const QmModellerAttributeUnit newton = Unit(u"force", 24, 1.0, 1);
  const uint32_t n = QmAttributeUnitTable::FindOrAdd(session, newton);
  ASSERT_NE(n, QmAttributeUnitTable::kNotAdded);
  EXPECT_EQ(QmAttributeUnitTable::FindOrAdd(session, Unit(u"force", 24, 1.0, 1)), n) << "an equal unit";
  // Each field of the unit tells units apart.
  const QmModellerAttributeUnit others[] = {
      Unit(u"force2", 24, 1.0, 1), Unit(u"force", 21, 1.0, 1), Unit(u"force", 24, 1000.0, 1),
      Unit(u"force", 24, 1.0, -1)};
  uint32_t expected = n + 1;
  for (const QmModellerAttributeUnit& other : others) EXPECT_EQ(QmAttributeUnitTable::FindOrAdd(session, other), expected++);
  EXPECT_EQ(QmAttributeUnitTable::GetCount(session), before + 5);
  ASSERT_NE(QmAttributeUnitTable::Get(session, n), nullptr);
  EXPECT_TRUE(*QmAttributeUnitTable::Get(session, n) == newton);
  EXPECT_NE(QmAttributeUnitTable::Get(session, n), &newton) << "the session keeps its own copy";
  EXPECT_EQ(QmAttributeUnitTable::Get(session, before + 5), nullptr);
  // Past the first blocks the units already there keep their indexes.
  for (int i = 0; i < 60; ++i) QmAttributeUnitTable::FindOrAdd(session, Unit(u"grown", i % 37, 1.0 + i, 1));
  EXPECT_EQ(QmAttributeUnitTable::GetCount(session), before + 65);
  EXPECT_EQ(QmAttributeUnitTable::FindOrAdd(session, newton), n);
  // Values may now name the units.
  QmSingleModellerAttribute value;
  value.SetReal(2.0);
  value.SetUnit(static_cast<uint16_t>(n));
  uint16_t unit = 0;
  EXPECT_TRUE(value.GetUnit(unit));
  EXPECT_EQ(unit, n);
}

TEST_F(QmAttributeUnitTableTest, ResetEmptiesTheTable) {
  QmStepSession& session = *GetGlobalSession();
  QmAttributeUnitTable::FindOrAdd(session, Unit(u"length", 21, 0.001, 1));
  ASSERT_NE(QmAttributeUnitTable::GetCount(session), 0u);
  ASSERT_EQ(session.Reset(), 0u);
  EXPECT_EQ(QmAttributeUnitTable::GetCount(session), 0u);
  EXPECT_EQ(QmAttributeUnitTable::FindOrAdd(session, Unit(u"length", 21, 0.001, 1)), 0u);
}
