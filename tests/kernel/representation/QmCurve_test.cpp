/*
 * Checks curve items against the library's real wire bodies and edges, together with the
 * direction, point and legacy composite items that stand beside them. An item reaches its curve
 * through an edge in a body, so the tests compare three identities: the body, the edge and the
 * curve object. Setting, copying or dropping a curve shows which of the three is replaced and
 * which item the body names as its owner. Two global service tables are shared by all of this, so
 * the fixture saves them before a test and puts them back afterwards. Statuses are plain numbers,
 * with 0 for success.
 */
#include "representation/QmCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ItemVisitRecorder.h"
#include "accessor/ZRVQVisitor.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgLine.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmDirection.h"
#include "representation/QmOldCompositeCurve.h"
#include "representation/QmPoint.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "topology/QmBrepDataServices.h"

namespace {

// Curve items over the library's own wire bodies and edges; the tables
// come back as they were after each test.
class QmCurveWithBodies : public ::testing::Test {
 protected:
  // GoogleTest runs this even when a fatal ASSERT ended the test early, so a table entry replaced
  // by one test cannot reach the next. The accessors return references, which is why assigning to
  // the call writes the shared table itself.
  void TearDown() override {
    CurveBodyServices() = m_saved;
    BrepDataServices() = m_savedTopology;
  }
  // The edge the item's body holds.
  static QmWireEdge* EdgeOf(const QmCurve& item) {
    // The lookup goes through the service table and dereferences the body, so an item without a
    // body has to be answered with null first.
    return item.GetBody() != nullptr ? CurveBodyServices().getWireEdge(*item.GetBody()) : nullptr;
  }
  // Both copies are taken by member initialisers. GoogleTest builds a new fixture for each test,
  // so they hold the state from before the test body ran.
  QmCurveBodyServices m_saved = CurveBodyServices();
  QmBrepDataServices m_savedTopology = BrepDataServices();
};

// The point of the item's curve at the end of its interval.
QmgVector3d EndPoint(const QmCurve& item) {
  QmgVector3d p;
  EXPECT_NE(item.GetCurve(), nullptr);
  // EXPECT_NE records a failure but does not leave the function, so this second check is what
  // prevents a null dereference.
  if (item.GetCurve() != nullptr) {
    EXPECT_EQ(item.GetCurve()->EvaluatePoint(item.GetInterval().m_dMax, &p), 0u);
  }
  return p;
}

// The line starts at the origin with x, y, z as its direction and is limited to parameters 0 to 1,
// so Line(1, 0, 0) ends at (1, 0, 0). The counted pointer returned must stay in scope while a test
// uses the raw pointer from Get().
QmgCountedPtr<QmgCurve> Line(double x, double y, double z) {
  QmgCountedPtr<QmgCurve> line;
  const QmgInterval unit(0.0, 1.0);
  EXPECT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(x, y, z), &line, &unit), 0u);
  return line;
}

class Visitor : public ZRVQVisitor {};

}  // namespace

TEST_F(QmCurveWithBodies, ACurveItemWithoutCurveHasNoBody) {
  QmCurve item(nullptr, nullptr);
  EXPECT_EQ(item.GetBody(), nullptr);
  EXPECT_TRUE(item.HasNoGeometry());
  EXPECT_EQ(item.GetCurve(), nullptr);
  EXPECT_EQ(item.GetScale(), 1.0);
  // The maximum lies below the minimum, which marks an interval with nothing in it. Code that
  // reads the bounds must not assume they are ordered.
  EXPECT_EQ(item.GetInterval(), QmgInterval(1.0, -1.0));
  EXPECT_FALSE(item.IsTrimmed());
  EXPECT_FALSE(item.IsComposite());
  const double scale = 2.0;
  EXPECT_EQ(item.SetScale(&scale), 200u);
  EXPECT_EQ(item.ScaleGeometry(2.0), 200u);
  const QmCartesianTransformation3d t;
  EXPECT_EQ(item.TransformGeometry(t, 0.0), 200u);
  EXPECT_EQ(item.RestrictCurveToInterval(), 200u);
  QmgBox box;
  // Clearing the trace first ensures that the entry read below was written by the bounding box
  // call and not by an earlier one.
  QmKGeomClearTrace();
  EXPECT_EQ(item.ComputeBoundingBox(box, 0), 200u);
  EXPECT_TRUE(box.IsEmpty());
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));  // the missing curve is traced
  EXPECT_EQ(last.status, 200u);
  QmTArray<QmBody*> bodies;
  // Collecting from an item without a body is a success that adds nothing, unlike the geometry
  // operations above, which answer 200.
  EXPECT_EQ(item.CollectGeometry(bodies), 0u);
  EXPECT_EQ(bodies.GetCount(), 0u);
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(item);
  EXPECT_EQ(record.m_pCurve, nullptr);
  EXPECT_EQ(record.m_dStart, 1.0);
  EXPECT_EQ(record.m_dEnd, -1.0);
  EXPECT_EQ(GetCurveRecordContextScale(record), 1.0);
}

TEST_F(QmCurveWithBodies, SettingCurves) {
  QmgCountedPtr<QmgCurve> a = Line(1, 0, 0);
  QmgCountedPtr<QmgCurve> b = Line(0, 1, 0);
  QmCurve item;
  // The first curve set on an empty item also creates its body; later calls reuse that body and
  // change only what it holds.
  EXPECT_EQ(item.SetCurve(a.Get()), 0u);
  ASSERT_NE(item.GetBody(), nullptr);
  QmSingleWireBody* body = item.GetBody();
  EXPECT_EQ(item.GetCurve(), a.Get());
  EXPECT_FALSE(item.HasNoGeometry());
  QmWireEdge* edge = EdgeOf(item);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(item.SetCurve(a.Get()), 0u);  // the same curve: nothing
  EXPECT_EQ(EdgeOf(item), edge);
  EXPECT_EQ(item.SetCurve(b.Get()), 0u);  // a new edge in the same body
  EXPECT_EQ(item.GetBody(), body);
  EXPECT_NE(EdgeOf(item), edge);
  EXPECT_EQ(item.GetCurve(), b.Get());
  QmTArray<QmBody*> bodies;
  item.CollectGeometry(bodies);
  ASSERT_EQ(bodies.GetCount(), 1u);
  EXPECT_EQ(bodies[0], body);
  // Null is a valid argument here: it removes the body along with the curve and still reports
  // success.
  EXPECT_EQ(item.SetCurve(nullptr), 0u);
  EXPECT_EQ(item.GetBody(), nullptr);
}

TEST_F(QmCurveWithBodies, CreateRestrictsToTheInterval) {
  QmgCountedPtr<QmgCurve> line = Line(1, 0, 0);
  // A non-null starting value shows that Create clears the output even when it fails. The pointer
  // is never dereferenced.
  QmCurve* out = reinterpret_cast<QmCurve*>(1);
  EXPECT_EQ(QmCurve::Create(nullptr, nullptr, nullptr, out), 200u);
  EXPECT_EQ(out, nullptr);
  // The line covers 0 to 1, so an interval starting at -1 cannot be met and Create fails instead
  // of clamping it to 0 to 0.5.
  const QmgInterval outside(-1.0, 0.5);
  EXPECT_EQ(QmCurve::Create(line.Get(), &outside, nullptr, out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  const QmgInterval inside(0.25, 0.5);
  ASSERT_EQ(QmCurve::Create(line.Get(), &inside, nullptr, out), 0u);
  ASSERT_NE(out, nullptr);
  // A new item arrives with no references, so it needs a counted pointer straight away; this one
  // takes the first reference.
  QmCstPtr<QmCurve> held(out);
  EXPECT_EQ(held->GetReferenceCount(), 1u);  // handed out with count 0
  EXPECT_EQ(held->GetInterval(), inside);
  EXPECT_TRUE(held->IsTrimmed());
  QmCurve* whole = nullptr;
  ASSERT_EQ(QmCurve::Create(line.Get(), nullptr, nullptr, whole), 0u);
  QmCstPtr<QmCurve> heldWhole(whole);
  EXPECT_FALSE(whole->IsTrimmed());
  EXPECT_EQ(whole->GetInterval(), QmgInterval(0.0, 1.0));
}

TEST_F(QmCurveWithBodies, CopyHasItsOwnBodyAndNoTessellation) {
  QmgCountedPtr<QmgCurve> line = Line(1, 0, 0);
  QmCstPtr<QmCurve> source(new QmCurve(line.Get(), nullptr));
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  EXPECT_EQ(source->SetTessellation(wire.Get()), 0u);
  QmCstPtr<QmCurve> copy(source->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetType(), 1000052u);
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  ASSERT_NE(copy->GetBody(), nullptr);
  EXPECT_NE(copy->GetBody(), source->GetBody());
  // The copied body must name the copy as its owner, not the source it was cloned from.
  EXPECT_EQ(copy->GetBody()->GetOwner(), copy.Get());
  EXPECT_NE(EdgeOf(*copy), EdgeOf(*source));
  // The copied body holds a copy of the curve.
  EXPECT_NE(copy->GetCurve(), line.Get());
  EXPECT_EQ(EndPoint(*copy), QmgVector3d(1, 0, 0));
  EXPECT_EQ(source->GetCurve(), line.Get());
  // The source is unchanged.
  EXPECT_EQ(source->GetTessellation(), wire.Get());
  EXPECT_NE(source->GetBody()->GetOwner(), copy.Get());
}

// Every way an item gets a body of its own makes the item the body's owner;
// letting the body go clears the link.
TEST_F(QmCurveWithBodies, ItemsOwnTheBodiesTheyMake) {
  QmgCountedPtr<QmgCurve> line = Line(1, 0, 0);
  QmCstPtr<QmCurve> made(new QmCurve(line.Get(), nullptr));
  ASSERT_NE(made->GetBody(), nullptr);
  EXPECT_EQ(made->GetBody()->GetOwner(), made.Get());

  QmCurve* created = nullptr;
  ASSERT_EQ(QmCurve::Create(line.Get(), nullptr, nullptr, created), 0u);
  QmCstPtr<QmCurve> heldCreated(created);
  EXPECT_EQ(created->GetBody()->GetOwner(), created);

  QmCstPtr<QmCurve> empty(new QmCurve);
  ASSERT_EQ(empty->SetCurve(line.Get()), 0u);
  ASSERT_NE(empty->GetBody(), nullptr);
  EXPECT_EQ(empty->GetBody()->GetOwner(), empty.Get());

  // This extra reference keeps the body alive after the item lets it go, so its owner link can
  // still be read.
  QmCstPtr<QmSingleWireBody> kept(empty->GetBody());
  ASSERT_EQ(empty->SetCurve(nullptr), 0u);
  EXPECT_EQ(empty->GetBody(), nullptr);
  EXPECT_EQ(kept->GetOwner(), nullptr);
  kept = made->GetBody();
  // Dropping the only reference destroys the item while the body lives on. Its destruction has to
  // clear the owner link, or the body would point at a deleted item.
  made = nullptr;
  EXPECT_EQ(kept->GetOwner(), nullptr);
}

TEST_F(QmCurveWithBodies, OnlyWireTessellationsAreKept) {
  QmCurve item;
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  QmCstPtr<Qm3DTessData> surface(new Qm3DTessData);
  EXPECT_EQ(item.SetTessellation(wire.Get()), 0u);
  // Setting the same tessellation again must not add a reference: the count stays at 2, one for
  // the test and one for the item.
  EXPECT_EQ(item.SetTessellation(wire.Get()), 0u);
  EXPECT_EQ(wire->GetReferenceCount(), 2u);
  // A refused tessellation leaves the earlier one in place, so a 200 here does not mean the item
  // is now without one.
  EXPECT_EQ(item.SetTessellation(surface.Get()), 200u);
  EXPECT_EQ(item.GetTessellation(), wire.Get());
  EXPECT_EQ(item.SetTessellation(nullptr), 0u);
  EXPECT_EQ(item.GetTessellation(), nullptr);
  EXPECT_EQ(wire->GetReferenceCount(), 1u);
}

TEST_F(QmCurveWithBodies, ScaleGeometryBackToOneDoesNothing) {
  QmgCountedPtr<QmgCurve> line = Line(1, 0, 0);
  QmCurve item(line.Get(), nullptr);
  ASSERT_NE(item.GetBody(), nullptr);
  // Setting the scale on the body changes only the number. The end point is still (1, 0, 0) below,
  // so scale and geometry are separate until ScaleGeometry combines them.
  ASSERT_EQ(item.GetBody()->SetScale(4.0), 0u);
  ASSERT_EQ(item.GetScale(), 4.0);
  auto end = [&item] { return EndPoint(item); };
  EXPECT_EQ(item.ScaleGeometry(0.25), 0u);  // 4 x 0.25: nothing to do
  EXPECT_EQ(item.GetScale(), 4.0);
  EXPECT_EQ(end(), QmgVector3d(1, 0, 0));
  // 4 x 0.5: the body's geometry is scaled by 2.
  EXPECT_EQ(item.ScaleGeometry(0.5), 0u);
  EXPECT_EQ(end(), QmgVector3d(2, 0, 0));
}

TEST_F(QmCurveWithBodies, DirectionWithoutCurvePassesThroughTheOrigin) {
  const double v[3] = {0, 0, 2};
  QmDirection direction(v, nullptr, nullptr);
  QmgCurve* curve = direction.GetCurve();
  ASSERT_NE(curve, nullptr);
  QmgVector3d p;
  ASSERT_EQ(curve->EvaluatePoint(0.0, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(0, 0, 0));
  // The vector's length is kept, not normalised: parameter 1 lies at origin plus vector, here 2
  // along z.
  ASSERT_EQ(curve->EvaluatePoint(1.0, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(0, 0, 2));

  // The buffer comes from malloc because the item keeps this very pointer instead of copying the
  // three values, and the test does not free it.
  auto* origin = static_cast<double*>(std::malloc(3 * sizeof(double)));
  origin[0] = 1;
  origin[1] = 2;
  origin[2] = 3;
  const double w[3] = {1, 0, 0};
  EXPECT_EQ(direction.SetDirection(w, origin), 0u);
  EXPECT_EQ(direction.m_pOrigin, origin);
  // Origin (1, 2, 3) plus 1 times (1, 0, 0) gives (2, 2, 3), so the new origin reached the curve
  // as well as the member.
  ASSERT_EQ(direction.GetCurve()->EvaluatePoint(1.0, &p), 0u);
  EXPECT_EQ(p, QmgVector3d(2, 2, 3));
  // A copy has its own origin buffer with the same values.
  QmCstPtr<QmDirection> copy(direction.Clone());
  ASSERT_NE(copy->m_pOrigin, nullptr);
  EXPECT_NE(copy->m_pOrigin, origin);
  EXPECT_EQ(copy->m_pOrigin[1], 2.0);
  EXPECT_EQ(copy->m_adDirection[0], 1.0);
  EXPECT_EQ(copy->GetType(), 1000064u);
  // A null direction makes no line: the line's status, the curve kept.
  QmgCurve* before = direction.GetCurve();
  const double zero[3] = {0, 0, 0};
  EXPECT_NE(direction.SetDirection(zero, nullptr), 0u);
  // Comparing pointers shows that the earlier curve object itself survives the failed call, not an
  // equal replacement.
  EXPECT_EQ(direction.GetCurve(), before);
}

TEST(QmPoint, CopyHasItsOwnBuffer) {
  auto* xyz = static_cast<double*>(std::malloc(3 * sizeof(double)));
  xyz[0] = 1;
  xyz[1] = 2;
  xyz[2] = 3;
  QmPoint point(xyz);
  QmCstPtr<QmPoint> copy(point.Clone());
  ASSERT_NE(copy->m_pCoordinates, nullptr);
  EXPECT_NE(copy->m_pCoordinates, xyz);
  EXPECT_EQ(copy->m_pCoordinates[2], 3.0);
  // The source is a temporary that is gone after this statement, so the clone must stand alone;
  // null coordinates stay null in it.
  QmCstPtr<QmPoint> empty(QmPoint().Clone());
  EXPECT_EQ(empty->m_pCoordinates, nullptr);
  // The box of a point is the point; without a point it is empty.
  QmgBox box;
  EXPECT_EQ(point.ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(xyz[0], 2, 3, xyz[0], 2, 3));
  // The same box variable still holds the first point's result, so this also shows that a point
  // without coordinates resets the box while reporting success.
  EXPECT_EQ(empty->ComputeBoundingBox(box, 0), 0u);
  EXPECT_FALSE(box.IsValid());
}

TEST(QmCurve, AcceptStopsWhenEnterCurveFails) {
  using itemtest::In;
  using itemtest::Out;
  // Counting single steps, instead of comparing the whole list, keeps the test independent of
  // other visits the item may make.
  auto count = [](const itemtest::ItemVisitRecorder& v, itemtest::ItemVisit step) {
    return std::count(v.visits.begin(), v.visits.end(), step);
  };
  QmCstPtr<QmCurve> curve(new QmCurve);
  QmCstPtr<QmPoint> point(new QmPoint);
  {
    itemtest::ItemVisitRecorder visitor;
    EXPECT_EQ(curve->Accept(visitor), 0u);
    EXPECT_EQ(count(visitor, In(QmItemVisitKind::RepresentationItem)), 1);
    EXPECT_EQ(count(visitor, Out(QmItemVisitKind::RepresentationItem)), 1);
    EXPECT_EQ(count(visitor, In(QmItemVisitKind::Curve)), 1);
    EXPECT_EQ(count(visitor, Out(QmItemVisitKind::Curve)), 1);
  }
  itemtest::ItemVisitRecorder visitor;
  // Only entering a curve answers 5. Accept must hand that exact status back and skip the matching
  // leave call.
  visitor.answer = [](const itemtest::ItemVisit& v) { return v == In(QmItemVisitKind::Curve) ? 5u : 0u; };
  EXPECT_EQ(curve->Accept(visitor), 5u);
  EXPECT_EQ(count(visitor, In(QmItemVisitKind::Curve)), 1);
  EXPECT_EQ(count(visitor, Out(QmItemVisitKind::Curve)), 0);  // no leave-curve call
  visitor.visits.clear();
  // The visitor would still answer 5 for a curve, but a point never enters that step, so its visit
  // completes.
  EXPECT_EQ(point->Accept(visitor), 0u);
  EXPECT_EQ(count(visitor, In(QmItemVisitKind::Point)), 1);
  EXPECT_EQ(count(visitor, Out(QmItemVisitKind::Point)), 1);
}

TEST_F(QmCurveWithBodies, TheLegacyCompositeCurveKeepsItsClass) {
  QmgCountedPtr<QmgCurve> line = Line(1, 0, 0);
  QmOldCompositeCurve item(line.Get(), nullptr);
  EXPECT_EQ(item.GetType(), 1000060u);
  // 1000052 is the type a plain curve item reports, so the legacy class still passes wherever code
  // tests for a curve.
  EXPECT_TRUE(item.IsKindOf(1000052));
  // The clone is held as a plain QmCurve, so the type number checked below is what proves the
  // legacy class was kept.
  QmCstPtr<QmCurve> copy(item.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetType(), 1000060u);
  EXPECT_EQ(EndPoint(*copy), QmgVector3d(1, 0, 0));
  EXPECT_NE(copy->GetBody(), item.GetBody());
}
