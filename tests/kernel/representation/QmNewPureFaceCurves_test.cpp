// Co-edge curves of the pure faces of a B-rep model, and the model's
// co-edge curve, on real bodies: the sample cube as it is and with one
// edge stripped of its 3D curve (its co-edges keeping B-spline UV curves),
// and a face on a B-spline surface for the sides of the parameter domain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QmSampleBodies.h"
#include "base/QmString.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmPureFaceCurveServices.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

double Dist(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// Create reports through an out parameter, so model starts null. The check is non-fatal because
// gtest's ASSERT macros cannot be used in a function that returns a value; after a failure the
// callers still go on with whatever handle comes back.
QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* model = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, 0, model), 0u);
  return QmCstPtr<QmBrepModel>(model);
}

// The handle is filled by GetPureFace and only checked with a non-fatal expectation. Callers
// dereference the result directly, so index has to name an existing face of the model.
QmCstPtr<QmNewPureFace> PureFace(QmBrepModel& model, uint32_t index) {
  QmCstPtr<QmNewPureFace> face;
  model.GetPureFace(face, index);
  EXPECT_TRUE(face);
  return face;
}

// No step of this chain is checked, so all three indices must exist. The table-driven tests call
// it only after the cases that expect a failure have been skipped.
QmCoEdge* CoEdgeOf(const QmBrepModel& model, uint32_t face, uint32_t loop, uint32_t coEdge) {
  return model.GetBrepData()->GetFace(face, nullptr, nullptr)->GetLoop(loop)->GetCoEdge(coEdge);
}

// The degree-1 B-spline form of a straight UV curve (same interval).
QmgCountedPtr<QmgCurve> BSplineOfLine(const QmgCurve& line) {
  // For a degree-1 spline the two end points of the line are also its two poles.
  QmgVector3d p[2];
  EXPECT_EQ(line.GetEndPoints(&p[0], &p[1]), 0u);
  const QmgInterval range = line.GetInterval();
  // Two knots of multiplicity 2 (degree + 1) clamp the spline to its poles: 2 + 2 = 4 knots for 2
  // poles of degree 1. With the line's own interval ends as knots, a parameter gives the same UV
  // point on both curves.
  const double knots[2] = {range.m_dMin, range.m_dMax};
  const uint32_t multiplicities[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> spline;
  EXPECT_EQ(QmgBSplineCurve::Create(p, 2, nullptr, knots, multiplicities, 2, 1, 2, 0, &spline), 0u);
  return QmgCountedPtr<QmgCurve>(spline.Get());
}

// The cube with the 3D curve of the edge of face 0, loop 0, co-edge 0
// removed; both co-edges of that edge get B-spline UV curves. start and
// end receive the removed curve's ends.
QmCstPtr<QmBrepModel> CubeWithoutOneEdgeCurve(QmgVector3d& start, QmgVector3d& end) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  QmCoEdge* coEdge = CoEdgeOf(*model, 0, 0, 0);
  QmEdge* edge = coEdge->GetEdge();
  // The ends must be read before the next statement removes the curve. They are in the edge
  // curve's own direction, which need not be the direction of a co-edge, so the tests compare them
  // with SameSegment.
  EXPECT_EQ(edge->GetCurve()->GetEndPoints(&start, &end), 0u);
  edge->SetCurve(nullptr);
  // Walks the co-edges that share this edge. The loop ends on a null neighbour as well as on a
  // return to the first co-edge, so it copes with an open chain and with a ring.
  for (QmCoEdge* c = coEdge; c != nullptr;) {
    c->SetUVCurveAndOrientation(BSplineOfLine(*c->GetUVCurve()).Get(), c->GetUVOrientation());
    // Advancing before the comparison lets the first co-edge be processed; testing c == coEdge at
    // the top would end the loop at once.
    c = c->GetNextNeighbour();
    if (c == coEdge) break;
  }
  return model;
}

// The ends of a curve item's curve over its interval.
void Ends(const QmCurve& item, QmgVector3d& a, QmgVector3d& b) {
  // A fatal assertion in here leaves only this helper, not the test that called it; a and b then
  // keep the values they had.
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(item);
  ASSERT_NE(record.m_pCurve, nullptr);
  QmgInterval range(record.m_dStart, record.m_dEnd);
  // An item may carry an empty interval, in which case the curve's own full interval supplies the
  // two parameters to evaluate.
  if (range.IsEmpty()) range = record.m_pCurve->GetInterval();
  ASSERT_EQ(record.m_pCurve->EvaluatePoint(range.m_dMin, &a), 0u);
  ASSERT_EQ(record.m_pCurve->EvaluatePoint(range.m_dMax, &b), 0u);
}

// True when the segments [a, b] and [p, q] are the same, in either sense.
bool SameSegment(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& p, const QmgVector3d& q) {
  // Only the ends are compared, within 1e-6 in model space; the course between them is not looked
  // at. A curve from (1,0,0) to (0,0,0) matches an edge from (0,0,0) to (1,0,0) through the second
  // half of the condition.
  return (Dist(a, p) < 1e-6 && Dist(b, q) < 1e-6) || (Dist(a, q) < 1e-6 && Dist(b, p) < 1e-6);
}

// For lists of raw curve pointers that the test has to release itself. Entries can be null, as for
// the stripped edge in the plain list. Setting the count to zero keeps released pointers out of
// reach and lets the same array be filled again.
void Drop(QmTArray<QmgCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) QmgCountedObject::Release(curves[i]);
  curves.m_uiCount = 0;
}

// The curve services are one shared table of function pointers that some tests overwrite. The
// fixture copies the table before a test and puts it back afterwards, also when a fatal assertion
// ends the test early, so a replaced entry does not reach the next test.
class QmNewPureFaceCurves : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = PureFaceCurveServices(); }
  void TearDown() override { PureFaceCurveServices() = m_saved; }
  QmPureFaceCurveServices m_saved;
};

}  // namespace

// Compares two queries on the same face: GetCoEdgeCurves leaves a null where the edge has no 3D
// curve, while GetCoEdge3DCurves has to fill that gap from the co-edge's UV curve.
TEST_F(QmNewPureFaceCurves, EveryCoEdgeGetsA3DCurve) {
  QmgVector3d start, end;
  QmCstPtr<QmBrepModel> model = CubeWithoutOneEdgeCurve(start, end);
  QmCstPtr<QmNewPureFace> face = PureFace(*model, 0);
  QmTArray<uint32_t> sizes;
  QmTArray<QmgCurve*> curves, uvCurves, plain;
  QmTArray<uint8_t> flags, plainFlags, uvFlags;
  ASSERT_EQ(face->GetCoEdgeCurves(sizes, plain, uvCurves, plainFlags, uvFlags, false), 0u);
  ASSERT_EQ(plain.GetCount(), 4u);
  EXPECT_EQ(plain[0], nullptr);  // the stripped edge
  // The UV curves alone, one per co-edge.
  {
    QmTArray<QmgCurve*> uvOnly;
    ASSERT_EQ(face->GetUVCurves(sizes, uvOnly, flags), 0u);
    ASSERT_EQ(uvOnly.GetCount(), 4u);
    // Co-edge 0 belongs to the stripped edge, so its UV curve is the B-spline put there by
    // CubeWithoutOneEdgeCurve.
    EXPECT_EQ(uvOnly[0]->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
    Drop(uvOnly);
  }

  ASSERT_EQ(face->GetCoEdge3DCurves(sizes, curves, flags, false), 0u);
  ASSERT_EQ(sizes.GetCount(), 1u);
  EXPECT_EQ(sizes[0], 4u);
  ASSERT_EQ(curves.GetCount(), 4u);
  ASSERT_EQ(flags.GetCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_NE(curves[i], nullptr);
    // The curves arrive with a count of zero, so nobody else holds them and the test has to
    // release them through Drop.
    EXPECT_EQ(curves[i]->GetReferenceCount(), 0u);
    // A curve computed from the UV curve runs in that curve's direction, so entry 0 takes the UV
    // orientation flag; the other three keep the flag of their edge curve.
    EXPECT_EQ(flags[i], i == 0 ? uvFlags[0] : plainFlags[i]);
  }
  // The computed curve runs along the stripped edge.
  QmgVector3d a, b;
  ASSERT_EQ(curves[0]->GetEndPoints(&a, &b), 0u);
  EXPECT_TRUE(SameSegment(a, b, start, end));

  // Scaled by the model's scale.
  const double two = 2.0;
  // The scale is set only now, so curves, and with it a and b, still hold unscaled geometry to
  // compare against.
  ASSERT_EQ(model->SetScale(&two), 0u);
  QmTArray<QmgCurve*> scaled;
  ASSERT_EQ(face->GetCoEdge3DCurves(sizes, scaled, flags, true), 0u);
  QmgVector3d sa, sb;
  ASSERT_EQ(scaled[0]->GetEndPoints(&sa, &sb), 0u);
  // Compared end by end and not with SameSegment: scaling must keep the direction. The factor acts
  // about the origin, so an end at (1,0,0) would move to (2,0,0).
  EXPECT_LT(Dist(sa, a * 2.0), 1e-9);
  EXPECT_LT(Dist(sb, b * 2.0), 1e-9);
  Drop(curves);
  Drop(scaled);
  Drop(plain);
  Drop(uvCurves);

  // A co-edge without 3D curve needs a B-spline UV curve.
  QmCoEdge* coEdge = CoEdgeOf(*model, 0, 0, 0);
  QmgCountedPtr<QmgCurve> line;
  // A plain line replaces the B-spline on co-edge 0, whose edge still has no 3D curve.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &line), 0u);
  coEdge->SetUVCurveAndOrientation(line.Get(), coEdge->GetUVOrientation());
  // One co-edge without a usable curve fails the whole call, although the other three still have
  // their edge curves.
  EXPECT_EQ(face->GetCoEdge3DCurves(sizes, curves, flags, false), 0xFFFFFFFFu);
  Drop(curves);
  // Without owner: no surface.
  const QmNewPureFace orphan;
  // The missing owner gives 200, a different status from the 0xFFFFFFFF of a curve that cannot be
  // made. The list was emptied just before, so the count check shows that nothing was added.
  EXPECT_EQ(orphan.GetCoEdge3DCurves(sizes, curves, flags, false), 200u);
  EXPECT_EQ(curves.GetCount(), 0u);
}

TEST_F(QmNewPureFaceCurves, BuildCoEdgeCurveOfALoop) {
  QmgVector3d start, end;
  QmCstPtr<QmBrepModel> model = CubeWithoutOneEdgeCurve(start, end);
  QmCstPtr<QmNewPureFace> face = PureFace(*model, 0);
  struct Case {
    const char* name;
    int32_t loop;
    int32_t coEdge;
    bool onSurface;
    uint32_t status;
    bool bridge = true;  // the registered 3D curve of a UV curve
  };
  // A copy by value, taken before the loop changes the table. Each pass sets the entry anew from
  // it, so the case with a null bridge does not affect the cases after it.
  const QmPureFaceCurveServices registered = PureFaceCurveServices();
  // Co-edge 2 still has its edge curve, while co-edge 0 is the stripped one and has to go through
  // its UV curve. Face 0 has one loop of four co-edges, so co-edge 4 is the first invalid index,
  // and loop 1, equal to the loop count, asks for a side of the parameter domain, which this plane
  // refuses.
  const Case cases[] = {
      {"edge curve", 0, 2, false, 0u},
      {"curve on the surface", 0, 0, true, 0u},
      {"the bridge's 3D curve", 0, 0, false, 0u},
      {"bridge not available", 0, 0, false, 0xFFFFFFFFu, false},
      {"negative loop", -1, 0, true, 0xFFFFFFFFu},
      {"negative co-edge", 0, -1, true, 0xFFFFFFFFu},
      {"co-edge past the loop", 0, 4, true, 0xFFFFFFFFu},
      {"domain side of a plane", 1, 0, true, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PureFaceCurveServices().computeCurveFromUVCurve = c.bridge ? registered.computeCurveFromUVCurve : nullptr;
    // A non-null dummy address, never dereferenced as a curve: a failing call has to reset out to
    // null. If it did not, the handle below would take the address of face for a curve item.
    QmCurve* out = reinterpret_cast<QmCurve*>(&face);
    EXPECT_EQ(face->BuildCoEdgeCurve(1e-3, c.loop, c.coEdge, c.onSurface, out), c.status);
    // The handle takes the item before the status is looked at, so it is released at the end of
    // the pass whichever way the checks go.
    QmCstPtr<QmCurve> item(out);
    if (c.status != 0) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    QmgVector3d a, b;
    Ends(*item, a, b);
    QmgVector3d p, q;
    const QmCoEdge* coEdge = CoEdgeOf(*model, 0, c.loop, c.coEdge);
    if (coEdge->GetEdge()->GetCurve() != nullptr) {
      ASSERT_EQ(coEdge->GetEdge()->GetCurve()->GetEndPoints(&p, &q), 0u);
      // A copy, not the edge's own curve.
      EXPECT_NE(QmCurve::GetCurveAndInterval(*item).m_pCurve, coEdge->GetEdge()->GetCurve());
    } else {
      p = start;
      q = end;
      // With onSurface the item keeps a curve-on-surface object and the bridge is not needed;
      // without it the bridge turns the UV curve into a 3D B-spline.
      EXPECT_EQ(QmCurve::GetCurveAndInterval(*item).m_pCurve->GetType(),
                static_cast<uint32_t>(c.onSurface ? kQmgTypeCurveOnSurface : kQmgTypeBSplineCurve));
    }
    EXPECT_TRUE(SameSegment(a, b, p, q));
  }
  // The bridge's 3D curve when it is there.
  PureFaceCurveServices().computeCurveFromUVCurve = [](const QmgSurface& surface, const QmgCurve& uv,
                                                       const QmgInterval& interval, const double* tolerance, double*,
                                                       QmgCountedPtr<QmgCurve>* out) {
    // The tolerance comes in as const, but ComputeCurveOnSurface takes the address of a modifiable
    // value, so it gets a local copy.
    double used = *tolerance;
    return surface.ComputeCurveOnSurface(&uv, &interval, &used, out);
  };
  QmCurve* out = nullptr;
  ASSERT_EQ(face->BuildCoEdgeCurve(1e-3, 0, 0, false, out), 0u);
  QmCstPtr<QmCurve> item(out);
  QmgVector3d a, b;
  Ends(*item, a, b);
  EXPECT_TRUE(SameSegment(a, b, start, end));
}

TEST_F(QmNewPureFaceCurves, BuildCoEdgeCurveOfADomainSide) {
  // The plane z = 0 over [0, 2] x [0, 1] in its exact B-spline form.
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // The domain's arguments are both minimums first, then both maximums: u from 0 to 2 and v from 0
  // to 1.
  ASSERT_EQ(plane->SetDomain(QmgDomain(0, 0, 2, 1)), 0u);
  QmgCountedPtr<QmgBSplineSurface> spline;
  ASSERT_EQ(plane->ConvertToNurbs(nullptr, nullptr, &spline), 0u);
  auto* create = BrepDataServices().createFromSurface;
  ASSERT_NE(create, nullptr);
  QmBrepData* body = create(*spline, nullptr, 0);
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = ModelOf(body);
  QmCstPtr<QmNewPureFace> face = PureFace(*model, 0);
  // BuildCoEdgeCurve reads a loop index equal to the loop count as the domain's sides, with the
  // co-edge index choosing the side. Taking the count from the body keeps the test right whether
  // or not the created face has loops.
  const int32_t loops = static_cast<int32_t>(body->GetFace(0, nullptr, nullptr)->GetNumberOfLoops());
  struct Case {
    int32_t side;
    QmgVector3d from, to;
  };
  // Side 0 is v at its minimum, 1 is u at its maximum, 2 is v at its maximum and 3 is u at its
  // minimum. SameSegment ignores the sense, so the table does not fix the direction in which a
  // side runs.
  const Case cases[] = {
      {0, {0, 0, 0}, {2, 0, 0}},
      {1, {2, 0, 0}, {2, 1, 0}},
      {2, {0, 1, 0}, {2, 1, 0}},
      {3, {0, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    QmCurve* out = nullptr;
    ASSERT_EQ(face->BuildCoEdgeCurve(1e-3, loops, c.side, false, out), 0u);
    QmCstPtr<QmCurve> item(out);
    ASSERT_TRUE(item);
    QmgVector3d a, b;
    Ends(*item, a, b);
    EXPECT_TRUE(SameSegment(a, b, c.from, c.to));
  }
  QmCurve* out = nullptr;
  // There are four sides, 0 to 3, so 4 is the first index that has to fail.
  EXPECT_EQ(face->BuildCoEdgeCurve(1e-3, loops, 4, false, out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
}

TEST_F(QmNewPureFaceCurves, CreateCoEdgeCurveNamesItsItem) {
  QmgVector3d start, end;
  QmCstPtr<QmBrepModel> model = CubeWithoutOneEdgeCurve(start, end);
  QmCstPtr<QmNewPureFace> face = PureFace(*model, 0);
  for (int32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    QmCurve* out = nullptr;
    ASSERT_EQ(face->CreateCoEdgeCurve(1e-3, 0, c, out), 0u);
    ASSERT_NE(out, nullptr);
    // This has to be checked before the handle below takes the item, because holding it raises the
    // count.
    EXPECT_EQ(out->GetReferenceCount(), 0u);
    QmCstPtr<QmCurve> item(out);
    // For c = 2 the name is "Edges 3d 2 Loop 0". Adding c to the character works for single digits
    // only, which is enough for the four co-edges of a cube face.
    const std::u16string expected = u"Edges 3d " + std::u16string(1, char16_t(u'0' + c)) + u" Loop 0";
    ASSERT_NE(item->GetName(), nullptr);
    EXPECT_EQ(std::u16string(item->GetName()), expected);
    QmgVector3d a, b;
    Ends(*item, a, b);
    if (c == 0) {
      EXPECT_TRUE(SameSegment(a, b, start, end));
    }
  }
  // A B-spline edge curve is replaced by its approximation; a tolerance
  // that is no number ends the attempts too.
  {
    QmEdge* edge = CoEdgeOf(*model, 0, 0, 1)->GetEdge();
    QmgVector3d p, q;
    ASSERT_EQ(edge->GetCurve()->GetEndPoints(&p, &q), 0u);
    // Inner poles at one and two thirds make the cubic run along the straight segment at constant
    // speed: between x = 0 and x = 3 the poles lie at 0, 1, 2 and 3. The expected ends therefore
    // stay those of the old edge curve.
    const QmgVector3d poles[4] = {p, p + (q - p) * (1.0 / 3.0), p + (q - p) * (2.0 / 3.0), q};
    const double knots[2] = {0.0, 1.0};
    const uint32_t multiplicities[2] = {4, 4};
    QmgCountedPtr<QmgBSplineCurve> cubic;
    ASSERT_EQ(QmgBSplineCurve::Create(poles, 4, nullptr, knots, multiplicities, 2, 3, 3, 0, &cubic), 0u);
    edge->SetCurve(cubic.Get());
    // The edge's interval has to follow the new curve's knots, 0 to 1; the former one belonged to
    // the curve just replaced.
    edge->SetInterval(QmgInterval(0.0, 1.0));
    for (const double tolerance : {1e-3, 0.1, std::nan("")}) {
      SCOPED_TRACE(tolerance);
      QmCurve* out = nullptr;
      const uint32_t status = face->CreateCoEdgeCurve(tolerance, 0, 1, out);
      QmCstPtr<QmCurve> item(out);
      if (std::isnan(tolerance)) {
        // For a NaN tolerance either outcome is accepted, as long as an item comes back exactly
        // when the status is 0. What matters is that the call returns at all.
        EXPECT_EQ(status == 0, item.Get() != nullptr);
        continue;
      }
      ASSERT_EQ(status, 0u);
      ASSERT_TRUE(item);
      const QmgCurve* curve = QmCurve::GetCurveAndInterval(*item).m_pCurve;
      EXPECT_NE(curve, cubic.Get());
      EXPECT_EQ(curve->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
      QmgVector3d a, b;
      Ends(*item, a, b);
      // The ends must agree within 1e-6 even for the tolerance of 0.1, so the approximation may
      // not move them by the amount it was granted.
      EXPECT_TRUE(SameSegment(a, b, p, q));
    }
  }
  QmCurve* out = nullptr;
  EXPECT_EQ(face->CreateCoEdgeCurve(1e-3, 0, 9, out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  const QmNewPureFace orphan;
  EXPECT_EQ(orphan.CreateCoEdgeCurve(1e-3, 0, 0, out), 200u);
}

TEST_F(QmNewPureFaceCurves, TheModelsCoEdgeCurve) {
  QmgVector3d start, end;
  QmCstPtr<QmBrepModel> model = CubeWithoutOneEdgeCurve(start, end);
  struct Case {
    const char* name;
    int32_t face, loop, coEdge;
    uint32_t status;
  };
  // The cube's faces are 0 to 5. Index 6, equal to the count, gets as far as looking for a face
  // and returns 200, while 7 and negative values are refused as out of range with 0xFFFFFFFF.
  const Case cases[] = {
      {"edge with a curve", 0, 0, 1, 0u},
      {"joined images of the stripped edge", 0, 0, 0, 0u},
      {"face past the count", 7, 0, 0, 0xFFFFFFFFu},
      {"the count itself has no face", 6, 0, 0, 200u},
      {"negative face", -1, 0, 0, 0xFFFFFFFFu},
      {"negative loop", 0, -1, 0, 0xFFFFFFFFu},
      {"loop past the count", 0, 1, 0, 0xFFFFFFFFu},
      {"co-edge past the count", 0, 0, 4, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCurve* out = reinterpret_cast<QmCurve*>(&model);
    // The null tolerance leaves the choice to the model; an explicit one is passed at the end of
    // this test.
    EXPECT_EQ(model->GetCoEdgeCurve(c.face, c.loop, c.coEdge, nullptr, out), c.status);
    QmCstPtr<QmCurve> item(out);
    if (c.status != 0) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    QmgVector3d a, b;
    Ends(*item, a, b);
    const QmCoEdge* coEdge = CoEdgeOf(*model, c.face, c.loop, c.coEdge);
    QmgVector3d p = start, q = end;
    if (coEdge->GetEdge()->GetCurve() != nullptr) {
      ASSERT_EQ(coEdge->GetEdge()->GetCurve()->GetEndPoints(&p, &q), 0u);
    } else {
      // The join of both faces' images: a 3D B-spline along the edge.
      const QmgCurve* joined = QmCurve::GetCurveAndInterval(*item).m_pCurve;
      EXPECT_EQ(joined->GetType(), static_cast<uint32_t>(kQmgTypeBSplineCurve));
      QmgVector3d mid;
      const QmgInterval range = joined->GetInterval();
      // SameSegment sees only the ends, so the middle is checked as well. On a straight edge
      // joined evenly, the middle parameter has to give the midpoint of start and end.
      ASSERT_EQ(joined->EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &mid), 0u);
      EXPECT_LT(Dist(mid, (start + end) * 0.5), 1e-6);
    }
    EXPECT_TRUE(SameSegment(a, b, p, q));
  }
  // An explicit tolerance is used as given.
  const double tolerance = 1e-4;
  QmCurve* out = nullptr;
  ASSERT_EQ(model->GetCoEdgeCurve(0, 0, 0, &tolerance, out), 0u);
  QmCstPtr<QmCurve> item(out);
  EXPECT_TRUE(item);
}

TEST_F(QmNewPureFaceCurves, WritingGoesThroughTheWriterModules) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  QmCstPtr<QmNewPureFace> face = PureFace(*model, 0);
  // No writer has been set by this test yet, and the call answers with -1.
  EXPECT_EQ(face->WriteByPlugin(nullptr), -1);
  PureFaceCurveServices().writeByPlugin = [](QmNewPureFace& f, QmModelFileWriterData*) {
    // The result depends on the face index, so 0 + 40 = 40 shows that the hook received this very
    // face and that its return value is passed on unchanged.
    return static_cast<int32_t>(f.m_iFaceIndex + 40);
  };
  EXPECT_EQ(face->WriteByPlugin(nullptr), 40);
}

TEST_F(QmNewPureFaceCurves, EveryFixtureBody) {
  // Every co-edge of every face of the sample bodies gets its 3D curve,
  // and the model's co-edge curve along it; the poles of the sphere have
  // no 3D curve and a straight UV curve, which gives no curve.
  struct Case {
    const char* name;
    // A function pointer and not a finished body, so each body is built in its own pass and handed
    // straight to the model that takes it.
    QmBrepData* (*create)();
  };
  const Case cases[] = {
      {"cube", &CreateSampleUnitCube},           {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},           {"torus", &CreateSampleTorus},
      {"face with hole", &CreateSampleFaceWithHole}, {"non-manifold", &CreateSampleNonManifoldBody},
      {"open shell", &CreateSampleOpenShell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = ModelOf(c.create());
    const QmBrepData& body = *model->GetBrepData();
    for (uint32_t f = 0; f < body.CountFaces(); ++f) {
      SCOPED_TRACE(f);
      const QmFace* face = body.GetFace(f, nullptr, nullptr);
      QmTArray<uint32_t> sizes;
      QmTArray<QmgCurve*> curves;
      QmTArray<uint8_t> flags;
      bool pole = false;
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        for (uint32_t k = 0; k < face->GetLoop(l)->GetCoEdgeCount(); ++k) {
          const QmCoEdge* coEdge = face->GetLoop(l)->GetCoEdge(k);
          const bool without3D = coEdge->GetEdge()->GetCurve() == nullptr;
          // One co-edge without a 3D edge curve is enough to mark the face, since the face-wide
          // query below then fails as a whole, while the query per co-edge fails for that co-edge
          // only.
          pole = pole || without3D;
          QmCurve* out = nullptr;
          const uint32_t status = model->GetCoEdgeCurve(static_cast<int32_t>(f), static_cast<int32_t>(l),
                                                        static_cast<int32_t>(k), nullptr, out);
          QmCstPtr<QmCurve> item(out);
          EXPECT_EQ(status, without3D ? 0xFFFFFFFFu : 0u);
          EXPECT_EQ(item.Get() != nullptr, status == 0);
        }
      }
      const uint32_t status = PureFace(*model, f)->GetCoEdge3DCurves(sizes, curves, flags, false);
      EXPECT_EQ(status, pole ? 0xFFFFFFFFu : 0u);
      if (status == 0) {
        uint32_t total = 0;
        // The curves of all loops lie in one flat list and sizes tells how many belong to each
        // loop; sizes of 4 and 1 would call for five curves.
        for (uint32_t i = 0; i < sizes.GetCount(); ++i) total += sizes[i];
        EXPECT_EQ(curves.GetCount(), total);
        for (uint32_t i = 0; i < curves.GetCount(); ++i) EXPECT_NE(curves[i], nullptr);
      }
      Drop(curves);
    }
  }
}

// The 3D curve of a UV curve beyond the parameter domain of a periodic
// surface comes from the topology's seam-aware construction: a curve
// across the seam ends on the surface points its UV ends map to, and one
// inside the domain needs none.
TEST_F(QmNewPureFaceCurves, UVCurvesBeyondAPeriodicDomainGetTheirSeamAwareCurve) {
  auto* periodic = PureFaceCurveServices().computeCurveOnPeriodicSurface;
  ASSERT_NE(periodic, nullptr);
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  QmgCountedPtr<QmgCurve> inside, across;
  // The cylinder's u runs in degrees with a period of 360. The first line, from 10 to 200, stays
  // inside one turn; the second, from 300 to 420, crosses the seam at 360.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(10, 1, 0), QmgVector3d(200, 1, 0), 2, &inside), 0u);
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(300, 1, 0), QmgVector3d(420, 1, 0), 2, &across), 0u);
  QmgCountedPtr<QmgCurve> out;
  // Status 0 with an empty handle means that no special curve is needed. A caller has to test the
  // handle and cannot rely on the status alone.
  EXPECT_EQ(periodic(*cylinder, true, false, *inside, 1e-6, &out), 0u);
  EXPECT_FALSE(out);
  ASSERT_EQ(periodic(*cylinder, true, false, *across, 1e-6, &out), 0u);
  ASSERT_TRUE(out);
  QmgVector3d a, b, sa, sb;
  ASSERT_EQ(out->GetEndPoints(&a, &b), 0u);
  ASSERT_EQ(cylinder->Evaluate(QmgVector2d(300, 1), &sa), 0u);
  // The far end at u = 420 is the same surface point as 420 - 360 = 60.
  ASSERT_EQ(cylinder->Evaluate(QmgVector2d(60, 1), &sb), 0u);
  // The ends are compared in order, so the curve must also run in the direction of its UV line.
  EXPECT_LT(Dist(a, sa), 1e-6);
  EXPECT_LT(Dist(b, sb), 1e-6);
  EXPECT_EQ(periodic(*cylinder, true, false, *across, 1e-6, nullptr), 200u);
}
