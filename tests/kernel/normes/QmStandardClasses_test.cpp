// Default construction of the drafting standards and their attributes,
// including the typed attributes whose kind chain leaves out
// QmStandardAttribWithName.
#include <gtest/gtest.h>

#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "normes/QmStandardsMap.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmStandardClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmNorme),
      QM_CLASS_CASE(QmStandard),
      QM_CLASS_CASE(QmStandardGeneral),
      QM_CLASS_CASE(QmStandardAttrib),
      QM_CLASS_CASE(QmStandardAttribWithName),
      QM_CLASS_CASE(QmStandardAttribDouble),
      QM_CLASS_CASE(QmStandardAttribFloat),
      QM_CLASS_CASE(QmStandardAttribInt),
      QM_CLASS_CASE(QmStandardAttribUInt),
      QM_CLASS_CASE(QmStandardAttribString),
      QM_CLASS_CASE(QmStandardAttribADouble),
      QM_CLASS_CASE(QmStandardAttribAInt),
      QM_CLASS_CASE(QmStandardsMap),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

// A string attribute's chain holds 1001580 at depth 1 and never meets 1001581, yet the object
// still has an m_sName. A kind check against 1001581 therefore cannot tell whether an attribute
// carries a name.
TEST(QmStandardClasses, TypedAttributesSkipTheNamedLevel) {
  QmStandardAttribString text;
  EXPECT_TRUE(text.IsKindOf(1001580));
  EXPECT_FALSE(text.IsKindOf(1001581));
  EXPECT_EQ(text.GetKindOfDepth(1001580), 1u);
  EXPECT_TRUE(text.m_sName.IsNull());
  EXPECT_TRUE(text.m_sValue.IsNull());
  QmStandardGeneral general;
  EXPECT_TRUE(general.m_sName.IsNull());
}

TEST(QmStandardClasses, CopiesShareTextsAndCopyArrays) {
  QmStandardAttribADouble values;
  values.m_sName = QmString(u"gaps");
  values.m_adValues.Append(1.5);
  values.m_adValues.Append(2.5);
  QmStandardAttribADouble copy(values);
  // The reference count belongs to the object and is not taken over from the source: a copy starts
  // at 0.
  EXPECT_EQ(copy.GetReferenceCount(), 0u);
  // EXPECT_EQ on two pointers compares addresses, so this holds only while both strings use one
  // text buffer. The array check below is the opposite: equal contents, separate storage.
  EXPECT_EQ(copy.m_sName.GetText(), values.m_sName.GetText());
  // Asserted rather than expected, because element 1 is read further down.
  ASSERT_EQ(copy.m_adValues.GetCount(), 2u);
  EXPECT_NE(copy.m_adValues.GetData(), values.m_adValues.GetData());
  EXPECT_EQ(copy.m_adValues[1], 2.5);
}

}  // namespace
