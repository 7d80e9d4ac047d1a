/*
 * Checks the conversion of a QmSet into a QmGeometricSet, first on single sets and then through a
 * model. Elements are sorted by kind into the result's lists as the same objects, while nested
 * sets are converted in their turn and the graphics are copied. A placement is carried over unless
 * it is the identity. The model walks from its root occurrence to the part and swaps the set for
 * its conversion at the same index. Reference counts are checked along the way, because the result
 * is handed out unheld and the old set must be let go.
 */
#include "product/QmSetConversion.h"

#include <gtest/gtest.h>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// A fatal failure in the set-up keeps the test body from running, so no test works on a kernel
// that did not start.
class SetConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Builds a shift along x with unit scales: 5 gives a real move, 0 the identity. The object comes
// back without a holder, so callers put it into a counted pointer at once.
QmCoordinateSystem* Placement(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  auto* cs = new QmCoordinateSystem();
  cs->SetTransformation(new QmCartesianTransformation3d(p, s, false));
  return cs;
}

}  // namespace

TEST_F(SetConversionTest, ElementsGoToTheirListsAndNestedSetsConvert) {
  QmCstPtr<QmSet> set = new QmSet();
  QmCstPtr<QmPoint> point = new QmPoint();
  QmCstPtr<QmCurve> curve = new QmCurve();
  QmCstPtr<QmSet> nested = new QmSet();
  QmCstPtr<QmPoint> nestedPoint = new QmPoint();
  QmCstPtr<QmCoordinateSystem> other = new QmCoordinateSystem();
  nested->m_aItems.Append(nestedPoint.Get());
  set->m_aItems.Append(point.Get());
  set->m_aItems.Append(curve.Get());
  set->m_aItems.Append(nested.Get());
  set->m_aItems.Append(other.Get());
  set->SetGraphics(new QmGraphics());
  // The layer serves as a mark: the result must show 7 on a graphics object of its own.
  set->GetGraphics()->m_usLayer = 7;
  QmCstPtr<QmCoordinateSystem> moved = Placement(5);
  set->SetCoordinateSystem(moved.Get());

  QmCstPtr<QmGeometricSet> result = ConvertSetToGeometricSet(set.Get());
  ASSERT_NE(result.Get(), nullptr);
  EXPECT_EQ(result->GetReferenceCount(), 1u);  // handed out with count 0
  EXPECT_EQ(result->GetType(), 1000054u);
  ASSERT_EQ(result->m_aPoints.GetCount(), 1u);
  EXPECT_EQ(result->m_aPoints.GetAt(0), point.Get());
  ASSERT_EQ(result->m_aCurves.GetCount(), 1u);
  EXPECT_EQ(result->m_aCurves.GetAt(0), curve.Get());
  ASSERT_EQ(result->m_aOtherItems.GetCount(), 2u);
  // The other items keep the order of the source: the nested set came before the coordinate
  // system, so its conversion is at index 0 and the coordinate system at 1.
  auto* inner = dynamic_cast<QmGeometricSet*>(result->m_aOtherItems.GetAt(0));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->m_aPoints.GetCount(), 1u);
  EXPECT_EQ(inner->m_aCurves.GetCount(), 0u);
  EXPECT_EQ(result->m_aOtherItems.GetAt(1), other.Get());
  ASSERT_NE(result->GetGraphics(), nullptr);
  EXPECT_NE(result->GetGraphics(), set->GetGraphics());
  EXPECT_EQ(result->GetGraphics()->m_usLayer, 7);
  ASSERT_NE(result->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(result->GetCoordinateSystem(), set->GetCoordinateSystem());  // the shared entry

  // A null set is accepted and gives null.
  EXPECT_EQ(ConvertSetToGeometricSet(nullptr), nullptr);
}

TEST_F(SetConversionTest, AnIdentityPlacementGivesNone) {
  QmCstPtr<QmSet> set = new QmSet();
  QmCstPtr<QmCoordinateSystem> identity = Placement(0);
  set->SetCoordinateSystemPointer(identity.Get());  // an identity placement stored as such
  QmCstPtr<QmGeometricSet> result = ConvertSetToGeometricSet(set.Get());
  EXPECT_EQ(result->GetCoordinateSystem(), nullptr);
  // Locals are destroyed in reverse order, so the identity would go before the set. The set's
  // pointer is therefore cleared while both still exist.
  set->SetCoordinateSystemPointer(nullptr);
}

TEST_F(SetConversionTest, TheModelReplacesItsSetsInPlace) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmPartDefinition> part = new QmPartDefinition();
  QmCstPtr<QmSet> set = new QmSet();
  // This point is held by nothing but the set, so it has to be taken over by the conversion before
  // the set lets go.
  set->m_aItems.Append(new QmPoint());
  QmCstPtr<QmCurve> keep = new QmCurve();
  part->AddRepresentationItem(keep.Get());
  part->AddRepresentationItem(set.Get());
  QmCstPtr<QmProductOccurrence> occurrence = new QmProductOccurrence();
  occurrence->SetPartDefinition(part.Get());
  model->AddRootOccurrence(occurrence.Get(), true);

  EXPECT_EQ(model->ConvertSetsToGeometricSets(), 0u);
  ASSERT_EQ(part->m_aRepresentationItems.GetCount(), 2u);
  EXPECT_EQ(part->m_aRepresentationItems.GetAt(0), keep.Get());
  auto* converted = dynamic_cast<QmGeometricSet*>(part->m_aRepresentationItems.GetAt(1));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->m_aPoints.GetCount(), 1u);
  // The part is the sole holder of the converted set; the conversion leaves no extra count behind.
  EXPECT_EQ(converted->GetReferenceCount(), 1u);
  EXPECT_EQ(set->GetReferenceCount(), 1u);  // only ours is left
}
