// The entries readers leave on a product information: their overrides and
// kind, what a copy shares, when two entries are equal, and the entries
// the creation functions make.
#include "product/QmProductInformationEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphic/QmMaterialGeneric.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// Each call makes a new object, so two results with the same x still differ as pointers; an
// equality that holds between them has to come from their values.
QmCstPtr<QmTransformation3d> Moved(double x) {
  QmgAxis2Placement placement;
  placement.m_origin.m_dX = x;
  return QmCstPtr<QmTransformation3d>(new QmCartesianTransformation3d(placement, false, 1.0));
}

TEST(QmProductInformationEntry, DefaultsCopiesAndEquality) {
  const QmProductInformationEntry base;
  EXPECT_EQ(base.m_usLayer, 65535u);
  EXPECT_EQ(base.m_usShowFlags, 1u);
  EXPECT_EQ(base.m_uiKind, QmProductInformationEntry::kDisplayOverride);
  EXPECT_FALSE(base.m_bMark);
  EXPECT_TRUE(base == QmProductInformationEntry(base));

  // Each field on its own makes two entries differ.
  const std::vector<std::function<void(QmProductInformationEntry&)>> changes = {
      [](QmProductInformationEntry& e) { e.m_usLayer = 3; },
      [](QmProductInformationEntry& e) { e.m_usShowFlags = 0; },
      [](QmProductInformationEntry& e) { e.m_uiKind = QmProductInformationEntry::kMarkupInView; },
      [](QmProductInformationEntry& e) { e.m_bMark = true; },
      [](QmProductInformationEntry& e) { e.m_aTexts.emplace_back(u"12"); },
      [](QmProductInformationEntry& e) { e.m_pMaterial = new QmMaterialGeneric; },
      [](QmProductInformationEntry& e) { e.m_pLocation = Moved(0.0); },
  };
  // Every round starts from a fresh copy of base, so changes never add up and a failure's index
  // names one lambda: 0 is the layer, 6 the location. Index 6 also shows that a location with no
  // shift is not equal to having none.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    QmProductInformationEntry changed(base);
    changes[i](changed);
    EXPECT_FALSE(base == changed) << i;
    // Checked in both directions, because a comparison that looks at only one side's pointer or
    // text count could pass one way and fail the other.
    EXPECT_FALSE(changed == base) << i;
  }

  // Texts compare by content; locations within 1e-12.
  QmProductInformationEntry a;
  QmProductInformationEntry b;
  a.m_aTexts.emplace_back(u"bolt");
  // Going through a temporary string gives this text a different buffer from the literal above, so
  // comparing addresses would not find the two equal.
  b.m_aTexts.emplace_back(std::u16string(u"bolt").c_str());
  a.m_pLocation = Moved(1.0);
  // 1e-14 is about 45 steps of a double at 1.0, so the two values really differ yet stay inside
  // the tolerance; the 1.001 below is off by 1e-3, far outside it.
  b.m_pLocation = Moved(1.0 + 1e-14);
  EXPECT_TRUE(a == b);
  b.m_pLocation = Moved(1.001);
  EXPECT_FALSE(a == b);

  // A copy shares the material and the location.
  a.m_pMaterial = new QmMaterialGeneric;
  const QmProductInformationEntry copy(a);
  // Addresses are compared here since == would also accept a deep copy.
  EXPECT_EQ(copy.m_pMaterial.Get(), a.m_pMaterial.Get());
  EXPECT_EQ(copy.m_pLocation.Get(), a.m_pLocation.Get());
  // Clone hands back a raw pointer that the caller must delete, hence the unique_ptr.
  std::unique_ptr<QmProductInformationEntry> clone(a.Clone());
  EXPECT_TRUE(*clone == a);
}

TEST(QmProductInformationEntry, CreatedEntriesAreMatesOfTheirArguments) {
  // This handle keeps the location alive while its raw pointer is passed in and compared below.
  QmCstPtr<QmTransformation3d> location = Moved(2.0);
  std::unique_ptr<QmProductInformationEntry> made(
      QmProductInformationEntry::Create({QmString(u"a"), QmString(u"b")}, location.Get()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_uiKind, QmProductInformationEntry::kMatesAndFlexible);
  EXPECT_EQ(made->m_aTexts.size(), 2u);
  EXPECT_EQ(made->m_pLocation.Get(), location.Get());

  std::unique_ptr<QmProductInformationEntry> fromTexts(
      QmProductInformationEntry::CreateFromArguments(std::vector<TString>{TString("x"), TString(u"y")}));
  ASSERT_NE(fromTexts, nullptr);
  // Must stop the test on a wrong count, as elements 0 and 1 are read next.
  ASSERT_EQ(fromTexts->m_aTexts.size(), 2u);
  EXPECT_EQ(fromTexts->m_aTexts[0].Compare(u"x"), 0);
  EXPECT_EQ(fromTexts->m_aTexts[1].Compare(u"y"), 0);
  EXPECT_EQ(fromTexts->m_pLocation, nullptr);
  EXPECT_EQ(fromTexts->m_uiKind, QmProductInformationEntry::kMatesAndFlexible);

  // Comparing addresses demands one shared marker object, not just equal text on each call.
  EXPECT_EQ(&QmProductInformationEntry::GetNewArgMarker(), &QmProductInformationEntry::GetNewArgMarker());
  EXPECT_EQ(QmProductInformationEntry::GetNewArgMarker().Compare(u"NewArg"), 0);
}

}  // namespace
