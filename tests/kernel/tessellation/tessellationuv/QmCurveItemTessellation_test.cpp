/*
 * Tests how a curve item is turned into wire tessellation, from the lowest call up to the one a
 * product tessellation job makes. ComputeCurveItemTessellation leaves its wire in the graphic
 * parameters, ConvertCurveItemTessellation puts a PRC wire on the item, and TessellateCurveItem
 * picks the result by the job's form number. The tests build a curve, wrap it in an item that has
 * a tolerance context, run one of these calls and then inspect the item, the job or the point
 * pool. Status 0 means success throughout, and the failure tests also check that nothing was left
 * behind.
 */
#include "tessellation/tessellationuv/QmCurveItemTessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/tessellation/PlacedCompositeSample.h"

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmCurve.h"
#include "topology/QmSingleWireBody.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/tessellationi/QmTessellationHook.h"
#include "tessellation/QmWireframeTessData.h"
#include "topology/QmTopoContext.h"

namespace {

// Gives each item fixed tolerances, so results don't depend on the tessellator's current settings.
// The scale goes in twice, as the fourth tolerance value and as m_dScale, and the two have to stay
// equal.
QmCstPtr<QmTopoContext> Context(double scale) {
  QmCstPtr<QmTopoContext> c(new QmTopoContext);
  const double values[4] = {1e-6, 1e-6, 1e-3, scale};
  c->SetTolerances(values);
  c->m_dScale = scale;
  c->m_dGranularity = 1e-6;
  c->m_dSmallestFaceThickness = 1e-3;
  c->m_ucTolerancesSet = 1;
  return c;
}

// Create hands back a raw pointer through its last argument, which is wrapped at once in a counted
// pointer for the caller. The tests hold their own counted pointer to the context for as long as
// they use the item.
QmCstPtr<QmCurve> Item(QmgCurve* curve, QmTopoContext* context) {
  QmCurve* out = nullptr;
  EXPECT_EQ(QmCurve::Create(curve, nullptr, context, out), 0u);
  return QmCstPtr<QmCurve>(out);
}

// The cast is unchecked, but a null result stays null, so callers test the pointer before reading
// it. It is borrowed from p and must not be used after p drops its result.
const QmWireframeTessData* Wire(const QmGraphicParameters& p) {
  return static_cast<const QmWireframeTessData*>(p.m_pPreviousResult.Get());
}

// Saves the tessellator settings before each test and puts granularity and smallest face thickness
// back afterwards, so a change made during one test can't shift the point counts or tolerances of
// the next.
class CurveItemTessellation : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = TessellatorSettings(); }
  void TearDown() override {
    SetTessGranularity(m_saved.m_dGranularity);
    SetTessSmallestFaceThickness(m_saved.m_dSmallestFaceThickness);
  }
  QmTessellatorSettings m_saved;
};

TEST_F(CurveItemTessellation, CircleChordDerivedFromTheBoxAndScaledPoints) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    QmgCountedPtr<QmgCurve> circle;
    // The default placement puts the circle around the origin in the xy plane, which is why the
    // checks below can use hypot(x, y) as the radius.
    ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 10.0, &circle), 0u);
    QmCstPtr<QmTopoContext> context = Context(scale);
    QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
    QmgBox box;
    ASSERT_EQ(ComputeCurveItemBoundingBox(*item, box), 0u);
    EXPECT_NEAR(box.m_max.m_dX, 10.0 * scale, 1e-9);
    QmGraphicParameters p;
    // A chord height of 0 asks the call to derive one and write it back into p, where it is read
    // below.
    p.m_dChordHeight = 0.0;
    ASSERT_EQ(ComputeCurveItemTessellation(*item, p), 0u);
    // The diagonal of the item's box over the divisor, in curve units.
    const double diagonal = std::sqrt((box.m_max - box.m_min).SquaredLength());
    // The box is in scaled units, so the scale has to be divided out again. For radius 10 the box
    // is 20 by 20 and its diagonal about 28.28, giving 28.28 / 600 = 0.0471. At scale 2 the
    // diagonal is 56.57, and 56.57 / 600 / 2 gives the same 0.0471.
    EXPECT_NEAR(p.m_dChordHeight, diagonal / 600.0 / scale, 1e-12);
    const QmWireframeTessData* wire = Wire(p);
    ASSERT_NE(wire, nullptr);
    // A single wire carries no start index at all; the list is filled only when there are several
    // wires, as in the composite test below.
    EXPECT_EQ(wire->m_aWireIndexes.GetCount(), 0u);
    const QmTArray<float>& xyz = *wire->GetPoolOfPoints()->GetCoordinates();
    ASSERT_GT(xyz.GetCount(), 12u);
    // Coordinates are a flat x, y, z list. Writing the bound as k + 2 < count keeps the unsigned
    // arithmetic from wrapping on a short list, which count - 2 would not. The pool holds floats,
    // hence a tolerance much wider than the one for the box.
    for (uint32_t k = 0; k + 2 < xyz.GetCount(); k += 3)
      EXPECT_NEAR(std::hypot(xyz[k], xyz[k + 1]), 10.0 * scale, 1e-4 * scale);
  }
}

TEST_F(CurveItemTessellation, CompositeMembersGiveOneWireEachInTheirSense) {
  QmgCountedPtr<QmgCurve> a;
  QmgCountedPtr<QmgCurve> b;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &a), 0u);
  // This line runs from (1, 1) to (1, 0) and is used against its direction, so the composite goes
  // (0, 0), (1, 0), (1, 1) without a gap.
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 1, 0), QmgVector3d(1, 0, 0), 3, &b), 0u);
  QmgCurve* parts[2] = {a.Get(), b.Get()};
  const bool senses[2] = {true, false};
  QmgCountedPtr<QmgCurve> composite;
  QmgCountedPtr<QmgCompositeCurve> made;
  ASSERT_EQ(QmgCompositeCurve::Create(parts, senses, 2, &made), 0u);
  composite = made.Get();
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(composite.Get(), context.Get());
  QmGraphicParameters p;
  p.m_dChordHeight = 0.01;
  ASSERT_EQ(ComputeCurveItemTessellation(*item, p), 0u);
  const QmWireframeTessData* wire = Wire(p);
  ASSERT_NE(wire, nullptr);
  ASSERT_EQ(wire->m_aWireIndexes.GetCount(), 2u);
  EXPECT_EQ(wire->m_aWireIndexes[0], 0u);
  // Starts count points, not coordinates: the second wire begins at point 2, whose x is xyz[6].
  // The shared corner (1, 0) is stored once for each member, which makes four points and 12
  // floats.
  EXPECT_EQ(wire->m_aWireIndexes[1], 2u);
  const QmTArray<float>& xyz = *wire->GetPoolOfPoints()->GetCoordinates();
  ASSERT_EQ(xyz.GetCount(), 12u);
  // The reversed member is written last point first: (1, 0) then (1, 1).
  EXPECT_EQ(xyz[6], 1.0f);
  EXPECT_EQ(xyz[7], 0.0f);
  EXPECT_EQ(xyz[10], 1.0f);
}

TEST_F(CurveItemTessellation, ChordThatCannotBeDerivedFails) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle), 0u);
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
  struct Case {
    const char* what;
    uint32_t flags;
    double absolute;
    double divisor;
  };
  // Flag 0x200 makes the absolute chord height the source. Without it the divisor is used and the
  // absolute value ignored, so the last two cases fail although their 0.5 would be usable.
  const Case cases[] = {{"absolute chord of 0", 0x200, 0.0, 600.0},
                        {"negative absolute chord", 0x200, -1.0, 600.0},
                        {"divisor 0", 0, 0.5, 0.0},
                        {"NaN divisor", 0, 0.5, std::nan("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmGraphicParameters p;
    p.m_dChordHeight = 0.0;
    p.m_uiFlags = c.flags;
    p.m_dAbsoluteChordHeight = c.absolute;
    p.m_dDivisor = c.divisor;
    EXPECT_EQ(ComputeCurveItemTessellation(*item, p), 0xFFFFFFFFu);
    // A failed derivation must leave the input as it was: the chord height is still 0 and no
    // partial result is attached.
    EXPECT_EQ(p.m_dChordHeight, 0.0);
    EXPECT_EQ(p.m_pPreviousResult.Get(), nullptr);
  }
  // An item without curve.
  QmCurve empty;
  QmGraphicParameters p;
  EXPECT_EQ(ComputeCurveItemTessellation(empty, p), 0xFFFFFFFFu);
  QmgBox box;
  // A missing curve is reported with a different code by each call, so a caller should compare
  // with 0 and not with one particular failure value.
  EXPECT_EQ(ComputeCurveItemBoundingBox(empty, box), 200u);
}

}  // namespace

namespace {

TEST_F(CurveItemTessellation, ConversionComputesThePRCWireTessellationOnce) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 3.0, &circle), 0u);
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = 0.01;
  request.m_oParameters.m_uiFlags = 0;
  ASSERT_EQ(ConvertCurveItemTessellation(*item, request), 0u);
  // The flags went in as 0, so bit 0 was set by the conversion itself.
  EXPECT_EQ(request.m_oParameters.m_uiFlags & 1u, 1u);
  const QmBaseTessData* first = item->GetTessellation();
  ASSERT_NE(first, nullptr);
  QmTArray<float> points;
  QmTArray<unsigned int> lengths;
  static_cast<Qm3DWireTessData*>(item->GetTessellation())->GetPolylines(points, lengths);
  ASSERT_EQ(lengths.GetCount(), 1u);
  // A loose lower bound: with radius 3 and chord height 0.01 a segment may span about 0.163
  // radians, so a full circle needs roughly 39 of them.
  EXPECT_GT(lengths[0], 4u);
  for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) EXPECT_NEAR(std::hypot(points[k], points[k + 1]), 3.0, 1e-5);
  // Kept on the next call.
  ASSERT_EQ(ConvertCurveItemTessellation(*item, request), 0u);
  EXPECT_EQ(item->GetTessellation(), first);
}

}  // namespace

namespace {

// The hook's calls while a test runs (the default hook restored after).
int g_hookCalls = 0;
// The hook is a plain function pointer and can't carry state, so the count lives in a namespace
// variable that each case resets.
int NotingHook(void*, void*) {
  ++g_hookCalls;
  return 0;
}

TEST_F(CurveItemTessellation, TessellateDeliversTheFormTheJobAsksFor) {
  const struct {
    const char* what;
    uint32_t form;
    bool stored, wire, hook;
  } cases[] = {
      {"stored form", 0, true, false, false},
      {"computed form to the hook", 1, false, false, true},
      {"PRC form", 2, false, true, false},
      {"unknown form", 7, false, false, false},
  };
  // Every case gets a new item and job, because a tessellation left on the item would be reused by
  // the next call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCountedPtr<QmgCurve> circle;
    ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &circle), 0u);
    QmCstPtr<QmTopoContext> context = Context(1.0);
    QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
    QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
    job->m_uiTessellationForm = c.form;
    job->m_oSettings.m_oParameters.m_dChordHeight = 0.01;
    g_hookCalls = 0;
    SetTessellationHook(&NotingHook);
    // Through the item, as a part tessellation reaches it.
    EXPECT_EQ(item->Tessellate(0, *job), 0u);
    // The hook is taken out before the checks, so an ASSERT that leaves the test early can't leave
    // it installed for later tests.
    SetTessellationHook(nullptr);
    EXPECT_EQ(item->GetStoredTessellation() != nullptr, c.stored);
    // Only the stored form is listed in the job's entities.
    EXPECT_EQ(job->m_aEntities.m_uiCount, c.stored ? 1u : 0u);
    EXPECT_EQ(item->GetTessellation() != nullptr, c.wire);
    EXPECT_EQ(g_hookCalls, c.hook ? 1 : 0);
    EXPECT_NE(item->GetBody()->GetWireEdge(), nullptr) << "mode 0 keeps the geometry";
    if (c.stored) {
      // The stored points lie on the circle (one wire: no starts).
      auto* stored = static_cast<QmStoredWCalcTessData*>(item->GetStoredTessellation());
      ASSERT_TRUE(stored->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredWCalcTessData>()));
      EXPECT_EQ(stored->m_aWireIndexes.GetCount(), 0u);
      const float* xyz = stored->GetCoordinates();
      const uint32_t n = stored->GetNumberOfCoordinates();
      ASSERT_NE(xyz, nullptr);
      // The count is in floats, so this asks for more than four points.
      ASSERT_GT(n, 12u);
      for (uint32_t k = 0; k + 2 < n; k += 3) EXPECT_NEAR(std::hypot(xyz[k], xyz[k + 1]), 2.0, 1e-4);
    }
  }
}

// The steps build on each other: each call starts from what the previous one left on the item, so
// their order matters.
TEST_F(CurveItemTessellation, TessellateKeepsWhatTheItemHasUnlessForced) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &circle), 0u);
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
  QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
  job->m_oSettings.m_oParameters.m_dChordHeight = 0.01;
  ASSERT_EQ(TessellateCurveItem(*item, 0, *job), 0u);
  QmAnyTessData* first = item->GetStoredTessellation();
  ASSERT_NE(first, nullptr);
  // Again without force: the same stored tessellation, listed once more.
  ASSERT_EQ(TessellateCurveItem(*item, 0, *job), 0u);
  EXPECT_EQ(item->GetStoredTessellation(), first);
  EXPECT_EQ(job->m_aEntities.m_uiCount, 2u);
  // Forced: a new one.
  ASSERT_EQ(TessellateCurveItem(*item, 1, *job), 0u);
  EXPECT_NE(item->GetStoredTessellation(), first);
  EXPECT_EQ(job->m_aEntities.m_uiCount, 3u);
  // The PRC form converts the stored one and drops it.
  job->m_uiTessellationForm = 2;
  ASSERT_EQ(TessellateCurveItem(*item, 0, *job), 0u);
  EXPECT_EQ(item->GetStoredTessellation(), nullptr);
  ASSERT_NE(item->GetTessellation(), nullptr);
  // With a PRC wire tessellation nothing more is computed, and a mode of
  // 2 drops the geometry: no later tessellation can compute.
  job->m_oSettings.m_uiOptions = 2;
  ASSERT_EQ(TessellateCurveItem(*item, 0, *job), 0u);
  EXPECT_EQ(item->GetBody()->GetWireEdge(), nullptr);
  job->m_uiTessellationForm = 0;
  // Force with form 0 needs a new computation from the wire edge, which is gone, so the call fails
  // and does not fall back on the PRC wire.
  EXPECT_NE(TessellateCurveItem(*item, 1, *job), 0u);
}

TEST_F(CurveItemTessellation, TessellateReportsAChordThatCannotBeDerived) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 2.0, &circle), 0u);
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(circle.Get(), context.Get());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Every form the job can ask for, the PRC form (2) among them: no
  // tessellation, a failure, and a release level of 2 drops nothing.
  for (uint32_t form : {0u, 1u, 2u}) {
    // NaN has its own case because every ordered comparison with it is false, so a plain test for
    // divisor <= 0 would let it through.
    for (double divisor : {0.0, -3.0, nan}) {
      SCOPED_TRACE(testing::Message() << "form " << form << ", divisor " << divisor);
      QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
      job->m_uiTessellationForm = form;
      job->m_oSettings.m_oParameters.m_dChordHeight = 0.0;
      job->m_oSettings.m_oParameters.m_dDivisor = divisor;
      job->m_oSettings.m_uiOptions = 2;
      // One item serves all nine combinations, which works only because a failure leaves it
      // untouched. Options 2 would drop the wire edge after a success, so the geometry check below
      // would notice.
      EXPECT_NE(TessellateCurveItem(*item, 0, *job), 0u);
      EXPECT_NE(item->Tessellate(0, *job), 0u) << "through the item";
      EXPECT_EQ(item->GetStoredTessellation(), nullptr);
      EXPECT_EQ(item->GetTessellation(), nullptr);
      EXPECT_EQ(job->m_aEntities.m_uiCount, 0u);
      EXPECT_NE(item->GetBody()->GetWireEdge(), nullptr) << "a failure drops nothing";
    }
  }
}

}  // namespace

namespace {

// A composite with a placement of its own whose arc member has its own
// placement too: every point of the item's wire lies on the curve within
// the chord height, and the wire starts and ends at the curve's ends.
TEST_F(CurveItemTessellation, TessellationPointsLieOnTheCurve) {
  QmgCountedPtr<QmgCurve> composite = tesstest::PlacedComposite(3);
  ASSERT_TRUE(composite);
  QmCstPtr<QmTopoContext> context = Context(1.0);
  QmCstPtr<QmCurve> item = Item(composite.Get(), context.Get());
  QmGraphicParameters p;
  p.m_dChordHeight = 0.001;
  ASSERT_EQ(ComputeCurveItemTessellation(*item, p), 0u);
  const QmWireframeTessData* wire = Wire(p);
  ASSERT_NE(wire, nullptr);
  const QmTArray<float>& xyz = *wire->GetPoolOfPoints()->GetCoordinates();
  ASSERT_GE(xyz.GetCount(), 12u);
  double farthest = 0.0;
  for (uint32_t k = 0; k + 2 < xyz.GetCount(); k += 3)
    farthest = std::fmax(farthest, tesstest::DistanceToCurve(*composite, QmgVector3d(xyz[k], xyz[k + 1], xyz[k + 2])));
  // Only the wire's points are measured, not the segments between them, so the bound covers float
  // rounding and placement errors and is tighter than the chord height of 0.001.
  EXPECT_LE(farthest, 1e-4);
  QmgVector3d start, end;
  ASSERT_EQ(composite->EvaluatePoint(composite->GetInterval().m_dMin, &start), 0u);
  ASSERT_EQ(composite->EvaluatePoint(composite->GetInterval().m_dMax, &end), 0u);
  const uint32_t n = xyz.GetCount();
  EXPECT_NEAR(xyz[0], start.m_dX, 1e-4);
  EXPECT_NEAR(xyz[1], start.m_dY, 1e-4);
  // The last point's x and y sit at n - 3 and n - 2; the count of at least 12 checked above keeps
  // these from wrapping. Its z is covered by the distance check.
  EXPECT_NEAR(xyz[n - 3], end.m_dX, 1e-4);
  EXPECT_NEAR(xyz[n - 2], end.m_dY, 1e-4);
}

}  // namespace
