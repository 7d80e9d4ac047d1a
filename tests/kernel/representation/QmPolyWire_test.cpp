/*
 * Checks point sets and polyline wires: how their storage grows, how polylines are laid out in the
 * wire data, and which tessellation a wire accepts or gives up. Points are built in memory by one
 * helper, appended to a set or to a wire's coordinate list, and then read back through counts,
 * indexes and boxes. A status of 0 means success. The other statuses are refusals, and most tests
 * also check what a refusal leaves behind.
 */
#include "representation/QmPolyWire.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/QmGraphics.h"
#include "qmkgeom/QmgLine.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmProductTessellation.h"

namespace {

// The wires write their points through the real coordinate accessor that
// the tessellation data registers.
class PolyWireWithCoordinates : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing registration shows up as
  // one clear failure.
  void SetUp() override { ASSERT_NE(RepresentationItemServices().coordinatesForWrite, nullptr); }
};

// Gives n points on the x axis, one unit apart: Points(2, 10) is x = 10 and 11. With n = 0 the
// array is empty.
QmTArray<QmgVector3d> Points(uint32_t n, double start) {
  QmTArray<QmgVector3d> points;
  for (uint32_t i = 0; i < n; ++i) points.Append(QmgVector3d(start + i, 0, 0));
  return points;
}

}  // namespace

TEST(QmPointSet, AddingPointsGrowsByTheArrayRule) {
  QmPointSet set;
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 61; ++i) {
    EXPECT_EQ(set.AddPoint(QmgVector3d(i, 0, 0)), 0u);
    // A capacity is recorded just when it changes, so the list holds the growth steps and not one
    // entry per point.
    if (capacities.empty() || capacities.back() != set.GetPoints().GetCapacity())
      capacities.push_back(set.GetPoints().GetCapacity());
  }
  // 61 points are just enough to see the step change: storage grows by 5 up to 60, and the 61st
  // point takes it to 66.
  const std::vector<uint32_t> expected = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 66};
  EXPECT_EQ(capacities, expected);
  // Several points at once: the storage grows once to exactly the count.
  QmPointSet other;
  other.AddPoint(QmgVector3d(1, 1, 1));
  EXPECT_EQ(other.AddPoints(Points(7, 0)), 0u);
  EXPECT_EQ(other.GetPoints().GetCount(), 8u);
  // One point plus seven gives 8. Growth in steps of five would have given 10, so this tells the
  // two ways of adding apart.
  EXPECT_EQ(other.GetPoints().GetCapacity(), 8u);
  EXPECT_EQ(other.AddPoints(QmTArray<QmgVector3d>()), 0u);
  EXPECT_EQ(other.GetPoints().GetCount(), 8u);
  // A copy has its own points and their box; no tessellation step.
  QmCstPtr<QmPointSet> copy(other.Clone());
  ASSERT_EQ(copy->GetPoints().GetCount(), 8u);
  EXPECT_NE(copy->GetPoints().GetData(), other.GetPoints().GetData());
  // Index 0 is the single point (1, 1, 1), so index 7 is the last of the seven added, at x = 6.
  EXPECT_EQ(copy->GetPoints()[7], QmgVector3d(6, 0, 0));
  QmgBox box;
  EXPECT_EQ(copy->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box.m_max.m_dX, 6.0);
  // An empty set still reports success. The box was filled by the copy just before, so an invalid
  // box here shows that it was reset.
  EXPECT_EQ(QmPointSet().ComputeBoundingBox(box, 0), 0u);
  EXPECT_FALSE(box.IsValid());
  QmProductTessellation job;
  EXPECT_EQ(copy->Tessellate(0, job), 0u);
}

TEST(QmPointSet, ConvertToPointNeedsExactlyOnePoint) {
  // The handle starts out filled so that the refusals below can show that they clear it.
  QmCstPtr<QmPoint> point(new QmPoint);
  QmPointSet empty;
  EXPECT_EQ(QmPointSet::ConvertToPoint(empty, point), 20u);
  EXPECT_FALSE(point);
  QmPointSet two(Points(2, 0));
  EXPECT_EQ(QmPointSet::ConvertToPoint(two, point), 20u);
  EXPECT_FALSE(point);

  QmPointSet one(Points(1, 4));
  one.GetOrCreateGraphics()->m_usLayer = 12;
  one.SetAdditionalGeometry();
  QmCoordinateSystem cs;
  one.SetCoordinateSystemPointer(&cs);
  ASSERT_EQ(QmPointSet::ConvertToPoint(one, point), 0u);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->GetReferenceCount(), 1u);
  ASSERT_NE(point->m_pCoordinates, nullptr);
  EXPECT_EQ(point->m_pCoordinates[0], 4.0);
  EXPECT_EQ(point->GetLayer(), 12u);
  // The graphics are duplicated with their layer, whereas the coordinate system below is the same
  // object in both items.
  EXPECT_NE(point->GetGraphics(), one.GetGraphics());
  EXPECT_TRUE(point->IsAdditionalGeometry());
  EXPECT_EQ(point->GetCoordinateSystem(), &cs);
}

TEST_F(PolyWireWithCoordinates, AddPolylineWritesTheImplicitPolylineOut) {
  QmPolyWire bare;
  EXPECT_EQ(QmPolyWire::AddPolyline(bare, Points(2, 0), false), 200u);

  QmPolyWire wire{QmCstPtr<Qm3DWireTessData>(new Qm3DWireTessData)};
  EXPECT_EQ(QmPolyWire::AddPolyline(wire, Points(3, 0), false), 0u);
  // A single polyline needs no index list: its three points are simply the nine coordinates in
  // order.
  EXPECT_EQ(wire.m_pWire->m_aWireIndexes.GetCount(), 0u);
  EXPECT_EQ(wire.m_pWire->GetNumberOfCoordinates(), 9u);
  EXPECT_EQ(QmPolyWire::AddPolyline(wire, Points(2, 10), true), 0u);
  // The second polyline forces the first to be written out too. Each run is a point count followed
  // by offsets into the coordinate array, counted in floats: 3 points at 0, 3, 6, then 2 points at
  // 9, 12.
  const std::vector<unsigned int> expected = {3, 0, 3, 6, 2, 9, 12};
  const QmTArray<unsigned int>& indexes = wire.m_pWire->m_aWireIndexes;
  EXPECT_EQ(std::vector<unsigned int>(indexes.GetData(), indexes.GetData() + indexes.GetCount()), expected);
  const QmTArray<float>& xyz = wire.m_pWire->GetCoordinatesForWrite();
  ASSERT_EQ(xyz.GetCount(), 15u);
  EXPECT_EQ(xyz.GetCapacity(), 15u);  // reserved exactly
  // Offset 12 is the x of the fifth point, the second one of Points(2, 10).
  EXPECT_EQ(xyz[12], 11.0f);
}

TEST_F(PolyWireWithCoordinates, CreateFromPointsAndCurves) {
  QmCstPtr<QmPolyWire> out;
  EXPECT_EQ(QmPolyWire::CreateFromPoints(QmTArray<QmgVector3d>(), out), 200u);
  EXPECT_FALSE(out);
  ASSERT_EQ(QmPolyWire::CreateFromPoints(Points(4, 1), out), 0u);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetReferenceCount(), 1u);
  ASSERT_NE(out->GetTessellation(), nullptr);
  EXPECT_EQ(out->m_pWire->GetNumberOfCoordinates(), 12u);
  EXPECT_EQ(out->m_pWire->m_aWireIndexes.GetCount(), 0u);
  EXPECT_TRUE(out->HasNoGeometry());

  QmgCountedPtr<QmgCurve> line;
  const QmgInterval unit(0.0, 1.0);
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(0, 2, 0), &line, &unit), 0u);
  // The line runs from y = 0 to y = 2 over the unit interval, so these parameters give y = 0, 1
  // and 2, found at offsets 1, 4 and 7.
  const double at[3] = {0.0, 0.5, 1.0};
  ASSERT_EQ(QmPolyWire::CreateFromCurve(*line, at, 3, out), 0u);
  const QmTArray<float>& xyz = out->m_pWire->GetCoordinatesForWrite();
  ASSERT_EQ(xyz.GetCount(), 9u);
  EXPECT_EQ(xyz[4], 1.0f);
  EXPECT_EQ(xyz[7], 2.0f);
}

TEST(QmPolyWire, TessellationKindsAndRemoval) {
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  QmCstPtr<Qm3DTessData> surface(new Qm3DTessData);
  QmPolyWire item{wire};
  EXPECT_EQ(wire->GetReferenceCount(), 2u);
  EXPECT_EQ(item.SetTessellation(surface.Get()), 200u);
  EXPECT_EQ(item.SetTessellation(nullptr), 200u);  // would leave no tessellation
  EXPECT_EQ(item.GetTessellation(), wire.Get());
  // A copy shares the wire; the source keeps it.
  QmCstPtr<QmPolyWire> copy(item.Clone());
  EXPECT_EQ(copy->GetTessellation(), wire.Get());
  // Held by the local handle, the item and the copy.
  EXPECT_EQ(wire->GetReferenceCount(), 3u);
  EXPECT_EQ(copy->RemoveTessellation(true), 0u);
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  EXPECT_EQ(item.GetTessellation(), wire.Get());
  // With a stored tessellation the computed one may go.
  item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmAnyTessData));
  // The same call was refused above, when the wire was the item's sole tessellation.
  EXPECT_EQ(item.SetTessellation(nullptr), 0u);
  EXPECT_EQ(item.GetTessellation(), nullptr);
  EXPECT_EQ(item.RemoveTessellation(false), 0u);
  QmgBox box;
  EXPECT_EQ(item.ComputeBoundingBox(box, 0), 0xFFFFFFFFu);
  QmProductTessellation job;
  EXPECT_EQ(item.Tessellate(0, job), 0u);
}
