// Physical material kinds, material properties and the session's table
// of material properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMaterialsProperties.h"

namespace {

// Builds a material whose value i is first + step * i; Filled<QmMaterialFiber>(1) holds 1 to 13.
// kValueCount has to be a compile-time constant because it sizes the array.
template <class Kind>
QmCstPtr<QmMaterialPhysic> Filled(double first, double step = 1.0) {
  double values[Kind::kValueCount];
  for (uint32_t i = 0; i < Kind::kValueCount; ++i) values[i] = first + step * i;
  // The array ends with this function, so the material must copy the values in its constructor.
  return QmCstPtr<QmMaterialPhysic>(new Kind(values));
}

TEST(QmMaterialPhysic, KindsKeepTheirValuesThroughCopies) {
  const struct {
    QmCstPtr<QmMaterialPhysic> material;
    uint32_t count, type;
  } cases[] = {
      {Filled<QmMaterialFiber>(1), 13, 1001651},        {Filled<QmMaterialHoneyComb>(1), 6, 1001652},
      {Filled<QmMaterialOrthotropic2D>(1), 17, 1001653}, {Filled<QmMaterialOrthotropic3D>(1), 19, 1001654},
      {Filled<QmMaterialAnisotropic>(1), 12, 1001656},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.material->GetValueCount(), c.count);
    EXPECT_EQ(c.material->GetType(), c.type);
    EXPECT_TRUE(c.material->IsKindOf(1001650));
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(c.material->GetValue(i), 1.0 + i) << c.type;
    // An index past the end reads -1, the same as a value that was never set, so a caller who
    // needs to tell them apart has to check GetValueCount.
    EXPECT_EQ(c.material->GetValue(c.count), -1.0);
    QmCstPtr<QmMaterialPhysic> clone(c.material->Clone());
    // The clone is made through a base pointer and must still report the derived kind.
    EXPECT_EQ(clone->GetType(), c.type);
    EXPECT_NE(clone.Get(), c.material.Get());
    EXPECT_TRUE(clone->IsEqual(*c.material));
  }
  const QmMaterialOrthotropic3D unset;
  for (uint32_t i = 0; i < unset.kValueCount; ++i) EXPECT_EQ(unset.GetValue(i), -1.0);

  // The isotropic parameters 5 and 6 go after 7 and 8.
  const double isotropic[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const QmMaterialIsotropic iso(isotropic);
  // Reading by index follows the stored order, not the constructor's: the inputs at index 4 and 5
  // come back at 6 and 7, and GetValue(4) gives 7.
  const double stored[8] = {1, 2, 3, 4, 7, 8, 5, 6};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(iso.GetValue(i), stored[i]) << i;
}

TEST(QmMaterialPhysic, ValuesCompareWithinTheRelativeTolerance) {
  // What counts is the difference relative to the value: 1e-7 at 1e6 is 1e-13 and passes, 1e-5 at
  // 1e6 is 1e-11 and does not. NaN equals nothing, so two materials with the same NaN differ.
  const struct {
    const char* name;
    double value, other;
    bool equal;
  } cases[] = {
      {"5e-13 apart", 1.0, 1.0 + 5e-13, true},
      {"1e-7 at 1e6", 1e6, 1e6 + 1e-7, true},
      {"1e-5 at 1e6", 1e6, 1e6 + 1e-5, false},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    double a[8], b[8];
    for (int i = 0; i < 8; ++i) a[i] = b[i] = -1.0;
    // Just one value differs between the two materials, so the result depends on that pair alone.
    a[5] = c.value;
    b[5] = c.other;
    EXPECT_EQ(QmMaterialIsotropic(a).IsEqual(QmMaterialIsotropic(b)), c.equal) << c.name;
  }
  // Different kinds never compare equal, even with every value unset.
  const QmMaterialIsotropic isotropic;
  const QmMaterialOrthotropic2D orthotropic;
  EXPECT_FALSE(isotropic.IsEqual(orthotropic));
  EXPECT_FALSE(orthotropic.IsEqual(isotropic));
  EXPECT_FALSE(QmMaterialPhysic().IsEqual(isotropic));
  // The name takes no part in the comparison.
  QmMaterialIsotropic named;
  named.SetName(QmString(u"steel"));
  EXPECT_TRUE(named.IsEqual(isotropic));
}

TEST(QmMaterialProperties, EqualityAndCopies) {
  QmMaterialProperties a(7.8, QmString(u"steel"), Filled<QmMaterialIsotropic>(2));
  QmMaterialProperties b(7.8, QmString(u"steel"), Filled<QmMaterialIsotropic>(2));
  // The name is ignored here as well, whereas the text counts: "iron" against "steel" makes the
  // properties differ further down.
  b.SetName(QmString(u"named"));
  EXPECT_TRUE(a.IsEqual(b));
  const QmMaterialProperties withoutMaterial(7.8, QmString(u"steel"), QmCstPtr<QmMaterialPhysic>());
  // The check runs in both directions because the missing material may be on either side, and
  // neither may be dereferenced.
  EXPECT_FALSE(a.IsEqual(withoutMaterial));
  EXPECT_FALSE(withoutMaterial.IsEqual(a));
  EXPECT_TRUE(QmMaterialProperties(2.0).IsEqual(QmMaterialProperties(2.0 + 1e-13)));
  EXPECT_FALSE(QmMaterialProperties(2.0).IsEqual(QmMaterialProperties(2.1)));
  EXPECT_FALSE(a.IsEqual(QmMaterialProperties(7.8, QmString(u"iron"), Filled<QmMaterialIsotropic>(2))));
  EXPECT_FALSE(a.IsEqual(QmMaterialProperties(7.8, QmString(u"steel"), Filled<QmMaterialIsotropic>(3))));
  EXPECT_TRUE(QmMaterialProperties().IsEqual(QmMaterialProperties()));
  EXPECT_EQ(QmMaterialProperties().GetDensity(), -1.0);

  QmCstPtr<QmMaterialProperties> copy(a.Clone());
  EXPECT_TRUE(copy->IsEqual(a));
  // The clone has its own physical material, so a change to one of them cannot reach the other.
  EXPECT_NE(copy->GetMaterialPhysic().Get(), a.GetMaterialPhysic().Get());
  EXPECT_EQ(copy->GetText().Compare(u"steel"), 0);
  copy->SetText(QmString(u"other"));
  EXPECT_EQ(a.GetText().Compare(u"steel"), 0);
}

// AddMaterialProperties returns the index of the entry and empties the caller's pointer, whether
// the object was stored or an equal one was found.
TEST(QmMaterialsProperties, EqualPropertiesShareOneEntry) {
  QmMaterialsProperties table;
  QmCstPtr<QmMaterialProperties> first(new QmMaterialProperties(1.5));
  // The raw pointer is kept because the counted one is empty after the call, and the test still
  // has to recognise the stored object.
  QmMaterialProperties* kept = first.Get();
  EXPECT_EQ(table.AddMaterialProperties(first), 0);
  EXPECT_FALSE(first);
  EXPECT_EQ(table.GetAt(0), kept);
  QmCstPtr<QmMaterialProperties> again(new QmMaterialProperties(1.5));
  again->SetName(QmString(u"other name"));
  // Equal density is enough for a match despite the other name, so index 0 comes back and the
  // second object is not stored.
  EXPECT_EQ(table.AddMaterialProperties(again), 0);
  EXPECT_FALSE(again);
  EXPECT_EQ(table.GetCount(), 1u);
  QmCstPtr<QmMaterialProperties> none;
  EXPECT_THROW(table.AddMaterialProperties(none), QmStrongAssertFailed);

  QmCountedPtrArray<QmMaterialProperties> candidates;
  candidates.Append(new QmMaterialProperties(2.5));
  candidates.Append(new QmMaterialProperties(1.5));
  candidates.Append(new QmMaterialProperties(2.5));
  QmTArray<unsigned int> indices;
  // The first 2.5 is new and gets index 1, 1.5 matches entry 0, and the second 2.5 matches the
  // entry just added. The indices are 1, 0, 1 in the order of the candidates.
  ASSERT_EQ(table.AddMaterialsProperties(candidates, indices), 0u);
  ASSERT_EQ(indices.GetCount(), 3u);
  EXPECT_EQ(indices[0], 1u);
  EXPECT_EQ(indices[1], 0u);
  EXPECT_EQ(indices[2], 1u);
  EXPECT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(table.GetAt(0), kept);
  // The candidates keep their own references.
  EXPECT_EQ(candidates.GetAt(0)->GetReferenceCount(), 2u);
  // The third candidate matched the first one's entry, so the table holds no reference to it and
  // the count stays at 1.
  EXPECT_EQ(candidates.GetAt(2)->GetReferenceCount(), 1u);
}

TEST(QmMaterialsProperties, AFullTableAddsNothingMore) {
  // 65535 is the index that means "none": the table holds at most 65535
  // entries, still found by content.
  QmMaterialsProperties table;
  // The entries go straight into the array, without the search for an equal one that adding
  // through the table needs. The value i sits at index i.
  for (uint32_t i = 0; i < 0xFFFFu; ++i) table.m_apProperties.Append(new QmMaterialProperties(double(i)));
  QmCstPtr<QmMaterialProperties> known(new QmMaterialProperties(65534.0));
  // 65534 is the highest index that can be returned, and a full table must still find it.
  EXPECT_EQ(table.AddMaterialProperties(known), 65534);
  QmCstPtr<QmMaterialProperties> extra(new QmMaterialProperties(-5.0));
  // The refused object is taken from the caller as well: the pointer is empty although nothing was
  // stored.
  EXPECT_EQ(table.AddMaterialProperties(extra), 0xFFFF);
  EXPECT_FALSE(extra);
  EXPECT_EQ(table.GetCount(), 0xFFFFu);
}

}  // namespace
