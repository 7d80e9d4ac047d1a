// Construction geometry of feature trees: copies of the linked items, once
// along each branch, direction axes and placed copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "extract/QmFeatureExtraction.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureDirection.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmPoint.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

// The coordinates are allocated with malloc and handed over with the item; nothing in these tests
// frees them. The origin of a direction further down is allocated the same way.
QmPoint* NewPoint(double x, double y, double z) {
  auto* c = static_cast<double*>(std::malloc(3 * sizeof(double)));
  c[0] = x;
  c[1] = y;
  c[2] = z;
  return new QmPoint(c);
}

// Wraps a feature so that it can be a child in the tree. The new parameter is returned as a bare
// pointer, to be passed to InsertParameter or put in a holder when several copies refer to it.
QmFeatureParameterSingle* Single(QmFeature* child) {
  auto* p = new QmFeatureParameterSingle;
  p->m_pEntity = child;
  return p;
}

// Here 0xFFFFFFFF means failure, while InsertParameter is expected to return that very value when
// called with position -1. A failed ASSERT in this helper ends the helper, not the test that
// called it.
void Link(QmFeature& feature, QmPRCAllBase* entity) {
  ASSERT_NE(feature.AddEntityItemLink(new QmFeatureLinkedItem(entity, nullptr)), 0xFFFFFFFFu);
}

// Gives each test a fresh kernel, array and request. The kernel is declared first and so destroyed
// last, after the array and its items. The request points to the array, and it also carries the
// list of visited entities from one call to the next within a test.
class FeatureExtractionTest : public testing::Test {
 protected:
  QmKernelStarter kernel;
  QmExtractedItems out;
  QmFeatureExtractParameters request;
  FeatureExtractionTest() { request.m_pResults = &out; }
  // Reduces the results to their x coordinates in array order, so that one comparison checks
  // count, order and identity. Anything that is not a point becomes -1, which no point in these
  // tests has as its x.
  std::vector<double> X() const {
    std::vector<double> xs;
    for (uint32_t i = 0; i < out.GetCount(); ++i) {
      const QmRepresentationItem* item = out.GetAt(i);
      xs.push_back(item->IsKindOf(qm::ident::QmPoint::id) ? static_cast<const QmPoint*>(item)->m_pCoordinates[0] : -1.0);
    }
    return xs;
  }
};

TEST_F(FeatureExtractionTest, EachEntityOnceAlongABranchAndOncePerSiblingBranch) {
  QmCstPtr<QmPoint> p(NewPoint(1, 0, 0)), q(NewPoint(2, 0, 0)), r(NewPoint(3, 0, 0));
  QmCstPtr<QmFeature> root(new QmFeature), child(new QmFeature), left(new QmFeature), right(new QmFeature);
  Link(*root, p.Get());
  Link(*child, p.Get());
  Link(*child, q.Get());
  Link(*left, r.Get());
  Link(*right, r.Get());
  ASSERT_EQ(root->InsertParameter(Single(child.Get()), -1), 0xFFFFFFFFu);
  ASSERT_EQ(root->InsertParameter(Single(left.Get()), -1), 0xFFFFFFFFu);
  ASSERT_EQ(root->InsertParameter(Single(right.Get()), -1), 0xFFFFFFFFu);
  // An item already in the array stays in front.
  out.Append(NewPoint(9, 0, 0));
  ASSERT_EQ(ExtractFeatureParameters(*root, request), 0u);
  // The root gives 1. The child skips p, already met on its branch, and gives 2. The siblings left
  // and right each give 3, because what one of them has visited does not count for the other.
  EXPECT_EQ(X(), (std::vector<double>{9, 1, 2, 3, 3}));
  // Copies, not the items themselves.
  EXPECT_NE(out.GetAt(1), p.Get());
  // An entity the request knows already is not extracted; mode 2 gives
  // nothing; no array is refused.
  out.Clear();
  // With p marked beforehand both its links are skipped. Points 2 and 3 appear again, so the first
  // run left no marks for them in the request.
  AddVisitedEntity(request, p.Get());
  ASSERT_EQ(ExtractFeatureParameters(*root, request), 0u);
  EXPECT_EQ(X(), (std::vector<double>{2, 3, 3}));
  // The test has to empty the array itself: feature extraction appends to what it finds, as the
  // leading 9 above shows.
  out.Clear();
  request.m_iLevel = 2;
  ASSERT_EQ(ExtractFeatureParameters(*root, request), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
  request.m_pResults = nullptr;
  EXPECT_EQ(ExtractFeatureParameters(*root, request), kQmExtractWrongItem);
}

TEST_F(FeatureExtractionTest, AFeaturesOwnCallWalksItsTree) {
  QmCstPtr<QmPoint> p(NewPoint(1, 0, 0)), q(NewPoint(2, 0, 0));
  QmCstPtr<QmFeature> root(new QmFeature), child(new QmFeature);
  Link(*root, p.Get());
  Link(*child, q.Get());
  ASSERT_EQ(root->InsertParameter(Single(child.Get()), -1), 0xFFFFFFFFu);
  // The member call is expected to go down into child features as well, and to refuse a missing
  // array in the same way as the free function.
  ASSERT_EQ(root->ExtractParameters(request), 0u);
  EXPECT_EQ(X(), (std::vector<double>{1, 2}));
  request.m_pResults = nullptr;
  EXPECT_EQ(root->ExtractParameters(request), kQmExtractWrongItem);
}

TEST_F(FeatureExtractionTest, ADirectionGivesItsAxis) {
  struct Case {
    QmgVector3d vector;
    const double* origin;
    QmgVector3d start, end;
  };
  const double one[3] = {1, 1, 1};
  // Without an origin the axis runs from zero to 100 times the vector: (0,0,100). With one it runs
  // from the origin to the vector taken as a point, so the second case ends at (0,0,2) and not at
  // (1,1,1) + (0,0,2) = (1,1,3).
  const Case cases[] = {{{0, 0, 1}, nullptr, {0, 0, 0}, {0, 0, 100}}, {{0, 0, 2}, one, {1, 1, 1}, {0, 0, 2}}};
  for (const Case& c : cases) {
    QmCstPtr<QmDirection> direction(new QmDirection);
    direction->m_adDirection[0] = c.vector.m_dX;
    direction->m_adDirection[1] = c.vector.m_dY;
    direction->m_adDirection[2] = c.vector.m_dZ;
    if (c.origin != nullptr) {
      direction->m_pOrigin = static_cast<double*>(std::malloc(3 * sizeof(double)));
      for (int k = 0; k < 3; ++k) direction->m_pOrigin[k] = c.origin[k];
    }
    QmCstPtr<QmFeatureDirection> feature(new QmFeatureDirection);
    Link(*feature, direction.Get());
    out.Clear();
    // The request is shared by both cases, so its visited list is reset together with the array;
    // the count of 1 then belongs to this case alone.
    request.m_aEntities.Clear();
    ASSERT_EQ(ExtractFeatureParameters(*feature, request), 0u);
    ASSERT_EQ(out.GetCount(), 1u);
    EXPECT_EQ(std::u16string(out.GetAt(0)->GetName()), u"Axis");
    const QmgCurve* curve = static_cast<QmCurve*>(out.GetAt(0))->GetCurve();
    const QmgInterval i = curve->GetInterval();
    QmgVector3d a, b;
    curve->Evaluate(i.m_dMin, 5e-9, 0, &a);
    curve->Evaluate(i.m_dMax, 5e-9, 0, &b);
    EXPECT_NEAR(std::sqrt((a - c.start).SquaredLength()), 0.0, 1e-9);
    EXPECT_NEAR(std::sqrt((b - c.end).SquaredLength()), 0.0, 1e-9);
  }
}

TEST_F(FeatureExtractionTest, ACopyParameterPlacesTheCopiesOfWhatItsFeaturesGive) {
  QmCstPtr<QmPoint> p(NewPoint(1, 0, 0));
  QmCstPtr<QmFeature> source(new QmFeature), root(new QmFeature);
  Link(*source, p.Get());
  // The source feature is no child of the root; it is reached only through the parameter that the
  // copy refers to.
  QmCstPtr<QmFeatureParameterSingle> copied(Single(source.Get()));
  auto* copy = new QmFeatureParameterCopy;
  copy->m_pCopiedParameter = copied.Get();
  QmgAxis2Placement shift;
  shift.m_origin = QmgVector3d(10, 0, 0);
  copy->m_pTransformation = new QmCartesianTransformation3d(shift, false, 1.0);
  ASSERT_EQ(root->InsertParameter(copy, -1), 0xFFFFFFFFu);
  ASSERT_EQ(ExtractFeatureParameters(*root, request), 0u);
  ASSERT_EQ(out.GetCount(), 1u);
  // The point item itself is not moved: its placement is.
  QmCstPtr<QmRepresentationItem> placed(out.GetAt(0));
  ASSERT_NE(placed->GetCoordinateSystem(), nullptr);
  QmMatrix m;
  ASSERT_EQ(placed->GetCoordinateSystem()->GetGlobalMatrix(m), 0);
  QmgVector3d moved;
  // The matrix of the item's coordinate system is applied to the point's stored coordinates: 1 +
  // 10 = 11 in x, with y unchanged.
  m.TransformPoint(QmgVector3d(1, 0, 0), moved);
  EXPECT_NEAR(moved.m_dX, 11.0, 1e-12);
  EXPECT_NEAR(moved.m_dY, 0.0, 1e-12);
}

// A copy parameter for the parameter, moved by (dx, 0, 0).
QmFeatureParameterCopy* Shifted(QmFeatureParameter* copied, double dx) {
  auto* copy = new QmFeatureParameterCopy;
  // The same parameter may be given to several copies, which is how the tests below place one
  // feature at different positions.
  copy->m_pCopiedParameter = copied;
  QmgAxis2Placement shift;
  shift.m_origin = QmgVector3d(dx, 0, 0);
  copy->m_pTransformation = new QmCartesianTransformation3d(shift, false, 1.0);
  return copy;
}

TEST_F(FeatureExtractionTest, ASharedFeatureGivesItsItemsOncePerPlacement) {
  QmCstPtr<QmPoint> p(NewPoint(1, 0, 0));
  QmCstPtr<QmFeature> child(new QmFeature), root(new QmFeature);
  Link(*child, p.Get());
  // The same feature is listed twice at the same placement, so its second visit must add nothing.
  std::vector<QmFeature*> twice{child.Get(), child.Get()};
  root->InsertParameter(new QmFeatureParameterArray(twice.data(), 2, 0), -1);
  QmCstPtr<QmFeatureParameterSingle> copied(Single(child.Get()));
  root->InsertParameter(Shifted(copied.Get(), 10), -1);
  root->InsertParameter(Shifted(copied.Get(), 20), -1);
  ASSERT_EQ(ExtractFeatureParameters(*root, request), 0u);
  // The child is reached four times but gives three items: the two visits in place count once, and
  // the shifts by 10 and by 20 count once each. What has been visited is therefore told apart by
  // placement, not by entity alone.
  EXPECT_EQ(out.GetCount(), 3u) << "the point in place, and once at each of the two placements";
}

TEST_F(FeatureExtractionTest, TreesThatLeadBackOrMultiplyPastTheBoundFailAndLeaveTheArray) {
  // Each of 20 features places the next one twice: 2^20 features to walk.
  std::vector<QmCstPtr<QmFeature>> chain;
  for (int i = 0; i < 20; ++i) chain.emplace_back(new QmFeature);
  // Keeps the wrapped parameters in holders, since the two copies made from each one refer to the
  // same object.
  std::vector<QmCstPtr<QmFeatureParameter>> held;
  // The 19 links double the paths each time, so the last feature is reached 2^19 = 524288 times
  // and the whole walk covers 2^20 - 1 features. None of them has a linked item, so it is the walk
  // that must hit the bound, not the number of results.
  for (int i = 0; i + 1 < 20; ++i) {
    held.emplace_back(Single(chain[i + 1].Get()));
    chain[i]->InsertParameter(Shifted(held.back().Get(), 1), -1);
    chain[i]->InsertParameter(Shifted(held.back().Get(), 2), -1);
  }
  // A feature placed by a copy of its own parameter.
  QmCstPtr<QmFeature> looping(new QmFeature);
  QmCstPtr<QmFeatureParameterSingle> self(Single(looping.Get()));
  looping->InsertParameter(Shifted(self.Get(), 1), -1);

  for (QmFeature* root : {chain[0].Get(), looping.Get()}) {
    out.Clear();
    // An item placed in the array beforehand shows that a failed walk leaves earlier contents
    // alone.
    out.Append(NewPoint(5, 0, 0));
    EXPECT_EQ(ExtractFeatureParameters(*root, request), 0xFFFFFFFFu);
    EXPECT_EQ(X(), std::vector<double>{5.0});
  }
  // The feature holds the copy, the copy refers to the parameter, and the parameter refers back to
  // the feature. Counted references in such a ring never reach zero by themselves, so the ring is
  // opened by hand before the holders go.
  looping->m_apParameters.clear();
}

}  // namespace
