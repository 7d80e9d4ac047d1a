// The triangle entities of poly B-rep data and the per-entity queries of the
// data: triangle lists, normals, boxes, point location, line hits, outline
// curves, neighbours, entity numbering, styles, transformations and the
// extraction of picked entities as items.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmTriangleEntityExtraction.h"
#include "tessellation/QmTriangleEntityGeometry.h"
#include "transformation/QmMatrix.h"

namespace {

using PB = QmPolyBrepData;
using V = QmgVector3d;

// The tests address point k by its float offset 3 k, which relies on the points being stored one
// after the other in the order given.
QmCstPtr<QmNormalizedPoolOfPoints> Pool(const std::vector<V>& points) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (const V& p : points) pool->AddPoint(p);
  return pool;
}

template <class E>
E MakeRun(std::initializer_list<int> points) {
  // Runs with normals take (point offset, normal index) pairs, the others point offsets alone. The
  // branch not taken is discarded at compile time, so E needs only the members of its own kind.
  // Normal 100 + p is a marker that shows which vertex it came with; the pool holds no such
  // normal.
  E e;
  for (int p : points) {
    if constexpr (std::is_same_v<E, QmTriangleFan> || std::is_same_v<E, QmTriangleStripe>)
      e.AddVertex(3 * p, 100 + p);
    else
      e.m_aIndexes.Append(3 * p);
  }
  return e;
}

// Turns the float offsets back into point numbers and leaves the normals out.
std::vector<std::array<int, 3>> Points(const QmObjectArray<QmPolyBrepTriangle>& t) {
  std::vector<std::array<int, 3>> out;
  for (uint32_t i = 0; i < t.GetCount(); ++i)
    out.push_back({t[i].m_aVertices[0].m_iFirst / 3, t[i].m_aVertices[1].m_iFirst / 3, t[i].m_aVertices[2].m_iFirst / 3});
  return out;
}

// Two unit squares side by side: points 0 to 3 form the first, and 4 and 5 extend it to x = 2.
const std::vector<V> kSquare = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0), V(2, 0, 0), V(2, 1, 0)};

TEST(QmTriangleEntities, FansAndStripsGiveTheirTrianglesInOrientation) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool(kSquare);
  QmObjectArray<QmPolyBrepTriangle> out;
  // Every triangle starts at the first vertex, so n vertices give n - 2 triangles.
  ASSERT_EQ(qmpoly::ToTriangles(MakeRun<QmTriangleFan>({0, 1, 2, 3, 4}), out), 0u);
  EXPECT_EQ(Points(out), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
  EXPECT_EQ(out[1].m_aVertices[1].m_iSecond, 102);  // normal indexes travel
  // The second triangle comes as (3, 2, 1) instead of (1, 2, 3), since a strip turns over at each
  // step and the swap keeps all of them facing the same way. The output is replaced, not extended:
  // there are three triangles again, not six.
  ASSERT_EQ(qmpoly::ToTriangles(MakeRun<QmTriangleStripe>({0, 1, 2, 3, 4}), out), 0u);
  EXPECT_EQ(Points(out), (std::vector<std::array<int, 3>>{{0, 1, 2}, {3, 2, 1}, {2, 3, 4}}));
  // No vertex: -1, output kept; two vertices: empty.
  EXPECT_EQ(qmpoly::ToTriangles(QmTriangleFan(), out), 0xFFFFFFFFu);
  EXPECT_EQ(out.GetCount(), 3u);
  // Unlike a run without vertices, one that is too short succeeds and clears the output.
  EXPECT_EQ(qmpoly::ToTriangles(MakeRun<QmTriangleFan>({0, 1}), out), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
  // One-normal strips compute every record's normal from its points; both
  // triangles of (0,0,0) (1,0,0) (0,1,0) (1,1,0) face +z.
  QmObjectArray<QmPolyBrepTriangleNoNormal> records;
  // The second record is (3, 2, 1), from (1,1,0) to (0,1,0) and (1,0,0), whose cross product is
  // +z. In the order (1, 2, 3) it would be -z.
  ASSERT_EQ(qmpoly::ToTriangles(MakeRun<QmTriangleStripeNoNormal>({0, 1, 2, 3}), *pool, records), 0u);
  ASSERT_EQ(records.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(records[i].m_afNormal[2], 1.0f);
}

TEST(QmTriangleEntities, NormalsOfRecordsAndOfEntitySlots) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool({V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(0, 1, 0)});
  QmPolyBrepTriangleNoNormal collinear;
  collinear.m_aiPoints[0] = 0, collinear.m_aiPoints[1] = 3, collinear.m_aiPoints[2] = 6;
  EXPECT_EQ(qmpoly::ComputeMissingTriangleNormal(collinear, *pool), 0xFFFFFFFFu);
  // The second call shows that a failure leaves no normal behind that would then pass for a stored
  // one.
  EXPECT_EQ(qmpoly::ComputeMissingTriangleNormal(collinear, *pool), 0xFFFFFFFFu);
  QmPolyBrepTriangleNoNormal stored = collinear;
  // Any computation from these collinear points would fail, so the 0 returned below means that the
  // stored normal was accepted without one.
  stored.m_afNormal[2] = 1.0f;  // set: kept as it is
  EXPECT_EQ(qmpoly::ComputeMissingTriangleNormal(stored, *pool), 0u);
  EXPECT_FLOAT_EQ(stored.m_afNormal[2], 1.0f);

  // Each slot takes three floats, so slot 2 needs floats 6 to 8 and eight floats are one short.
  auto fan = MakeRun<QmTriangleFanNoNormal>({0, 1, 3, 2});
  for (int i = 0; i < 8; ++i) fan.m_aNormals.Append(0.0f);
  EXPECT_EQ(qmpoly::ComputeTriangleNormal(fan, *pool, 2), 0xFFFFFFFFu);  // 8 floats: slot 2 missing
  fan.m_aNormals.Append(0.0f);
  // Slot 1 is the triangle of points 0, 3 and 2 in the pool, and its normal is written in place to
  // floats 3 to 5. The cross product of (0,1,0) and (2,0,0) is (0,0,-2), which gives -1 in float 5
  // once normalized.
  EXPECT_EQ(qmpoly::ComputeTriangleNormal(fan, *pool, 1), 0u);
  EXPECT_FLOAT_EQ(fan.m_aNormals[5], -1.0f);  // (0, 1, 3 -> 0, (0,1,0), (2,0,0)): -z
}

TEST(QmTriangleEntities, PointLocationAndLineHits) {
  const V a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  struct Case {
    V p;
    bool inside;
  };
  // Corners and sides count as inside. (0.6, 0.6) lies beyond the slanted side, as 0.6 + 0.6 > 1.
  // A point slightly off the plane is accepted, one 5 above it is not.
  const Case cases[] = {{V(0.25, 0.25, 0), true}, {V(1, 0, 0), true},       {V(0.5, 0, 0), true},
                        {V(1.5, 0, 0), false},    {V(0.6, 0.6, 0), false},  {V(0.25, 0.25, 0.001), true},
                        {V(0.25, 0.25, 5), false}};
  for (const Case& k : cases) EXPECT_EQ(qmpoly::ContainsPoint(a, b, c, k.p), k.inside) << k.p.m_dX << " " << k.p.m_dZ;

  // A fan folded so that a vertical line meets it twice, at z = 2 and z = 1
  // from the line point (0.2, 0.2, 3) looking down; the nearer wins, also
  // behind the line point.
  QmCstPtr<QmNormalizedPoolOfPoints> pool =
      Pool({V(0, 0, 1), V(1, 0, 1), V(0, 1, 1), V(0, 0, 2), V(1, 0, 2), V(0, 1, 2)});
  QmTriangleFan two = MakeRun<QmTriangleFan>({0, 1, 2});
  QmgVector3d hit;
  ASSERT_EQ(qmpoly::IntersectLine(two, *pool, V(0.2, 0.2, 3), V(0, 0, -1), 1e-9, hit), 1u);
  EXPECT_DOUBLE_EQ(hit.m_dZ, 1.0);
  // The line is a full line: a hit behind its point counts.
  ASSERT_EQ(qmpoly::IntersectLine(two, *pool, V(0.2, 0.2, 3), V(0, 0, 1), 1e-9, hit), 1u);
  EXPECT_DOUBLE_EQ(hit.m_dZ, 1.0);
  // This line lies in the plane of the triangle and runs along one of its sides, yet it gives no
  // hit.
  EXPECT_EQ(qmpoly::IntersectLine(two, *pool, V(0, 0, 1), V(1, 0, 0), 1e-9, hit), 0u);  // parallel
}

TEST(QmTriangleEntities, NumberedOutlineEdgesAndNeighbours) {
  // The last point is 0.000001 from the first, far less than the 0.001 given to the data below, so
  // the two count as one place.
  QmCstPtr<QmNormalizedPoolOfPoints> pool =
      Pool({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0), V(0, 2, 0), V(1, 2, 0), V(0.000001, 0, 0)});
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  QmPolyBrepTriangle t;
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = {3 * k, 0};
  data->m_aTriangles.Append(t);
  data->m_aFans.Append(MakeRun<QmTriangleFan>({0, 1, 3, 6}));           // entity 1: closes on a copy of its apex
  data->m_aStripes.Append(MakeRun<QmTriangleStripe>({0, 1, 2, 3, 4, 5}));  // entity 2
  // Entities are numbered through the arrays kind by kind: the triangle is 0, the fan 1 and the
  // strip 2. The flags are updated once the arrays are filled.
  data->UpdateEntityFlags();
  // Gives the ends of an outline edge by evaluating its curve at both bounds of its interval. On a
  // failure the status is returned and the two points keep their old values.
  auto ends = [&](int entity, uint32_t edge, V& from, V& to) {
    QmgCountedPtr<QmgCurve> curve;
    // The third argument selects no single triangle, so the edge number refers to the outline of
    // the whole entity.
    const uint32_t status = qmpoly::CreateEdgeCurve(*data, entity, 0xFFFFFFFFu, edge, curve);
    if (status == 0) {
      const QmgInterval range = curve->GetInterval();
      curve->Evaluate(range.m_dMin, 0.0, 0, &from);
      curve->Evaluate(range.m_dMax, 0.0, 0, &to);
    }
    return status;
  };
  V from, to;
  EXPECT_EQ(ends(0, 3, from, to), 0xFFFFFFFFu);
  // Edge k of a triangle runs from vertex k to the next one, so edge 2 returns from vertex 2 to
  // vertex 0. There is no edge 3.
  ASSERT_EQ(ends(0, 2, from, to), 0u);
  EXPECT_EQ(from, V(0, 1, 0));
  EXPECT_EQ(to, V(0, 0, 0));
  // Were the repeated apex taken as a vertex of its own, the edge would start at (0.000001, 0, 0).
  ASSERT_EQ(ends(1, 2, from, to), 0u);  // last spoke from the vertex before the repeated apex
  EXPECT_EQ(from, V(1, 1, 0));
  // The side passes through the even vertices 0, 2 and 4 as one curve, so its ends are two units
  // apart. A strip has four outline edges, two caps and two sides, and number 4 is refused.
  ASSERT_EQ(ends(2, 1, from, to), 0u);  // strip side a-c-e
  EXPECT_EQ(from, V(0, 0, 0));
  EXPECT_EQ(to, V(0, 2, 0));
  ASSERT_EQ(ends(2, 2, from, to), 0u);  // end cap e-f
  EXPECT_EQ(from, V(0, 2, 0));
  EXPECT_EQ(to, V(1, 2, 0));
  EXPECT_EQ(ends(2, 4, from, to), 0xFFFFFFFFu);
  EXPECT_EQ(ends(3, 0, from, to), 0xFFFFFFFFu);

  QmObjectArray<QmPolyBrepTriangle> pair;
  QmPolyBrepTriangle first, second;
  // The triangles share the side between offsets 3 and 6, which is edge 1 of the first and edge 0
  // of the second.
  const int p1[3] = {0, 3, 6}, p2[3] = {6, 3, 9};
  for (int k = 0; k < 3; ++k) first.m_aVertices[k] = {p1[k], 0}, second.m_aVertices[k] = {p2[k], 0};
  pair.Append(first), pair.Append(second);
  QmTArray<uint32_t> neighbours;
  qmpoly::ComputeTriangleNeighbours(pair, neighbours);
  // Entry 3 t + e holds the triangle across edge e of triangle t, and the triangle count, here 2,
  // means that there is none. Entry 1 therefore names triangle 1 and entry 3 names triangle 0.
  const uint32_t expected[6] = {2, 1, 2, 0, 2, 2};
  ASSERT_EQ(neighbours.GetCount(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(neighbours[i], expected[i]) << i;
}

TEST(QmPolyBrepDataEntities, NumberingStylesBoxesAndTriangles) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool(kSquare);
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  for (int i = 0; i < 2; ++i) {
    QmPolyFace face;
    face.m_aLoops.Resize(1);
    // The corners go round the square; in the order 0, 1, 2, 3 the loop would cross itself.
    for (int p : {0, 1, 3, 2}) face.m_aLoops[0].Append({3 * p, 0});
    data->m_aPolyFaces.Append(face);
  }
  for (int i = 0; i < 3; ++i) data->m_aFans.Append(MakeRun<QmTriangleFan>({0, 1, 3, 2, 5, 4}));
  data->UpdateEntityFlags();
  uint8_t kind = 0;
  uint32_t index = 0;
  // The result is a kind and an index within that kind's array. The two polygons come first, so
  // entity 2 is fan 0 and entity 4 is fan 2; 5 is past the end.
  ASSERT_EQ(data->LocateEntity(2, kind, index), 0u);
  EXPECT_EQ(kind, PB::kFans);
  EXPECT_EQ(index, 0u);
  ASSERT_EQ(data->LocateEntity(4, kind, index), 0u);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(data->LocateEntity(5, kind, index), 0xFFFFFFFFu);
  // Each polygon counts as one here although it has four corners, and a fan of six vertices as
  // four, which gives 14. GetEntityTriangles below splits the same polygon into two.
  EXPECT_EQ(data->GetNumberOfTriangles(), 2u + 3u * 4u);

  QmObjectArray<QmPolyBrepStyleRange> ranges;
  // A range holds its first and last entity, both included, and then the style. Entity 4 is in two
  // ranges and gets 7 from the earlier one.
  ranges.Append({3, 5, 7});
  ranges.Append({4, 4, 9});
  ranges.Append({0, 0, PB::kNoStyle});
  const struct {
    int entity;
    // -1 stands for a null result, which comes from kNoStyle as well as from an entity in no
    // range. Entity 5 gets a style although the data ends at 4, because only the ranges are looked
    // at.
    int style;
  } styles[] = {{2, -1}, {3, 7}, {4, 7}, {5, 7}, {0, -1}, {6, -1}};
  for (const auto& s : styles) {
    QmGraphics* g = PB::CreateGraphicsForEntity(ranges, s.entity);
    EXPECT_EQ(g != nullptr ? g->m_usStyle : -1, s.style) << s.entity;
    // The graphics object belongs to the caller; deleting a null one does nothing.
    delete g;
  }

  QmObjectArray<QmPolyBrepTriangle> triangles;
  QmObjectArray<QmPolyBrepTriangleNoNormal> others;
  // Triangles with normal indexes go to the first list, those without to the second. The list is
  // replaced by each call: four for the fan, then two for the polygon.
  ASSERT_EQ(data->GetEntityTriangles(3, triangles, others), 0u);
  EXPECT_EQ(triangles.GetCount(), 4u);
  EXPECT_EQ(others.GetCount(), 0u);
  ASSERT_EQ(data->GetEntityTriangles(0, triangles, others), 0u);
  EXPECT_EQ(triangles.GetCount(), 2u);

  QmTArray<int> list;
  // No entity has the number 99. The call reports the failure but still computes the box of entity
  // 1, and the boxes keep the positions of the list.
  list.Append(1), list.Append(99);
  QmObjectArray<QmgBox> boxes;
  EXPECT_EQ(data->ComputeBoxesOfEntities(list, boxes, nullptr), 0xFFFFFFFFu);
  ASSERT_EQ(boxes.GetCount(), 2u);
  EXPECT_TRUE(boxes[0].IsValid());
  EXPECT_FALSE(boxes[1].IsValid());
  QmgBox all;
  // The polygons end at x = 1, so the 2 shows that the fans were included.
  ASSERT_EQ(data->ComputeEntitiesBoundingBox(all, nullptr), 0u);
  EXPECT_EQ(all.m_max, V(2, 1, 0));

  // An array filled after the flags were updated is left out of the copy.
  data->m_aTriangles.Append(QmPolyBrepTriangle{});
  QmPolyBrepData* copy = nullptr;
  ASSERT_EQ(data->CloneWithPoolCopy(copy), 0u);
  // The copy arrives as a raw pointer and is held here so that it is released at the end of the
  // test.
  QmCstPtr<PB> held(copy);
  EXPECT_EQ(copy->m_aTriangles.GetCount(), 0u);
  EXPECT_EQ(copy->m_aFans.GetCount(), 3u);
  EXPECT_NE(copy->GetPoolOfPoints(), data->GetPoolOfPoints());
  // This count does include the late triangle: 2 + 3 + 1 = 6. It goes by the arrays, while the
  // copy goes by the flags.
  EXPECT_EQ(data->GetNumberOfEntities(), 6u);
}

TEST(QmPolyBrepDataEntities, TransformationsAndRayHits) {
  // The first three points span the plane x = 0. No entity uses the fourth, at floats 9 to 11,
  // which serves to follow the transformations.
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool({V(0, 0, 0), V(0, 1, 0), V(0, 0, 1), V(1, 0, 0)});
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  QmPolyBrepTriangleNoNormal t;
  t.m_aiPoints[0] = 0, t.m_aiPoints[1] = 3, t.m_aiPoints[2] = 6;
  t.m_afNormal[0] = 1.0f;
  data->m_aTrianglesNoNormal.Append(t);
  auto fan = MakeRun<QmTriangleFanNoNormal>({0, 1, 2});
  // Three slots of zeros, for TransformScaled to fill in.
  for (int i = 0; i < 9; ++i) fan.m_aNormals.Append(0.0f);
  data->m_aFansNoNormal.Append(fan);
  data->UpdateEntityFlags();

  ASSERT_EQ(data->ScaleCoordinates(2, 1, 1), 0u);
  EXPECT_FLOAT_EQ(pool->GetCoordinates()->GetData()[9], 2.0f);
  EXPECT_FLOAT_EQ(data->m_aTrianglesNoNormal[0].m_afNormal[0], 1.0f);  // normals untouched
  // Undoes the first scaling, so the transformation below starts from (1,0,0) again.
  ASSERT_EQ(data->ScaleCoordinates(0.5, 1, 1), 0u);

  QmgAxis2Placement placement;
  // A quarter turn about z takes x to y and y to -x. The factor 2 applies before the shift:
  // (1,0,0) becomes (0,2,0) and then (0,2,5), with the origin's 5 not doubled.
  placement.m_xAxis = V(0, 1, 0), placement.m_yAxis = V(-1, 0, 0), placement.m_zAxis = V(0, 0, 1);
  placement.m_origin = V(0, 0, 5);
  ASSERT_EQ(data->TransformScaled(placement, 2.0), 0u);
  EXPECT_FLOAT_EQ(pool->GetCoordinates()->GetData()[9], 0.0f);   // (1,0,0) -> (0,2,5)
  EXPECT_FLOAT_EQ(pool->GetCoordinates()->GetData()[10], 2.0f);
  EXPECT_FLOAT_EQ(pool->GetCoordinates()->GetData()[11], 5.0f);
  // The normal turns with the points from +x to +y but keeps length 1 despite the factor 2.
  EXPECT_NEAR(data->m_aTrianglesNoNormal[0].m_afNormal[1], 1.0f, 1e-6);
  // Every slot of the fan holds the normal of its plane.
  const QmTArray<float>& n = data->m_aFansNoNormal[0].m_aNormals;
  ASSERT_EQ(n.GetCount(), 9u);
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(std::fabs(n[3 * s + 1]), 1.0f, 1e-6) << s;

  // The triangle now lies in the plane y = 0 from (0,0,5); a ray through a
  // translation by (10, 0, 0) hits it at x = 10 in the caller's frame.
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
  const QmMatrix shift(m);
  QmgVector3d hit, normal;
  // In the data's own frame the corners are (0,0,5), (-2,0,5) and (0,0,7), and the ray starts at
  // (-0.5, 3, 5.5), a quarter of the way along both sides from the first corner. The hit is
  // returned in the shifted frame, hence 9.5.
  ASSERT_TRUE(data->IntersectEntityWithRay(0, V(9.5, 3, 5.5), V(0, -1, 0), &shift, hit, &normal));
  EXPECT_NEAR(hit.m_dX, 9.5, 1e-9);
  EXPECT_NEAR(hit.m_dY, 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(normal.m_dY), 1.0, 1e-6);
  // Passing no normal is allowed. The ray misses here, and below entity 7 does not exist; both
  // return false.
  EXPECT_FALSE(data->IntersectEntityWithRay(0, V(50, 3, 5.5), V(0, -1, 0), &shift, hit, nullptr));
  EXPECT_FALSE(data->IntersectEntityWithRay(7, V(9.5, 3, 5.5), V(0, -1, 0), &shift, hit, nullptr));
}

TEST(QmPolyBrepDataEntities, PickedEntitiesBecomeItems) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool(kSquare);
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  QmPolyFaceNoNormal face;
  face.m_aLoops.Resize(1);
  for (int p : {0, 4, 5, 2}) face.m_aLoops[0].Append(3 * p);
  // The order of the appends does not matter, since the numbers follow the kinds: fans, then
  // strips, then polygons without normals.
  data->m_aPolyFacesNoNormal.Append(face);                         // entity 2
  data->m_aStripes.Append(MakeRun<QmTriangleStripe>({0, 1, 2, 3}));    // entity 1
  data->m_aFans.Append(MakeRun<QmTriangleFan>({0, 1, 3, 2}));          // entity 0
  data->UpdateEntityFlags();
  QmCountedPtrArray<QmRepresentationItem> items;
  // One pick serves all the steps below, each changing only some fields, so the steps depend on
  // their order.
  QmPolyBrepPick pick;
  pick.m_uiEntity = 0;
  ASSERT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0u);
  EXPECT_EQ(items.GetCount(), 2u);  // one triangle model per fan triangle
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    EXPECT_TRUE(items.GetAt(i)->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()));
  pick.m_uiEntity = 1;
  // Asks for the whole strip as one model instead of one per triangle. The single item also shows
  // that the two from the fan were replaced.
  pick.m_ucWholeRun = 1;
  ASSERT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0u);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_TRUE(items.GetAt(0)->IsKindOf(qm::ident::TypeOf<qm::ident::QmPolyBrepModel>()));
  pick.m_uiEntity = 2;
  // The whole-entity model above left the data's points in place.
  EXPECT_TRUE(data->HasValidIndexes());
  // The whole-run flag is still set, yet a polygon gives a single QmBrepModel.
  ASSERT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0u);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_TRUE(items.GetAt(0)->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>()));
  // For a polygon the sub-entity is the loop, so this names edge 1 of loop 0 and the item is a
  // curve.
  pick.m_uiEdge = 1;
  pick.m_uiSubEntity = 0;
  ASSERT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0u);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_TRUE(items.GetAt(0)->IsKindOf(qm::ident::TypeOf<qm::ident::QmCurve>()));
  pick.m_uiEdge = 0xFFFFFFFFu;  // a loop without an edge
  EXPECT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0xFFFFFFFFu);
  pick.m_uiEntity = 0xFFFFFFFFu;
  // A pick without an entity fails and leaves the list empty.
  EXPECT_EQ(data->ExtractEntityGeometry(pick, nullptr, items), 0xFFFFFFFFu);
  EXPECT_EQ(items.GetCount(), 0u);
}

}  // namespace

namespace {

TEST(QmPolyBrepDataEntities, PlacementOnAnEntity) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)});
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  QmPolyBrepTriangle t;
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = {3 * k, 0};
  data->m_aTriangles.Append(t);
  data->m_aStripes.Append(MakeRun<QmTriangleStripe>({0, 1, 2, 3}));
  data->UpdateEntityFlags();
  QmgTransformation frame;
  // For a single triangle the point becomes the origin as given, even though (5,5,5) is off its
  // plane. The x axis follows the edge from vertex 0 to vertex 1, and y lies in the plane towards
  // vertex 2.
  ASSERT_EQ(data->ComputeEntityPlacement(V(5, 5, 5), 0, frame), 0u);
  EXPECT_EQ(frame.GetPlacement().m_origin, V(5, 5, 5));
  EXPECT_EQ(frame.GetPlacement().m_xAxis, V(1, 0, 0));
  EXPECT_EQ(frame.GetPlacement().m_yAxis, V(0, 1, 0));
  // On the strip: its second triangle (3, 2, 1) holds (0.9, 0.9, 0).
  ASSERT_EQ(data->ComputeEntityPlacement(V(0.9, 0.9, 0), 1, frame), 0u);
  EXPECT_NEAR(frame.GetPlacement().m_xAxis.m_dX, -1.0, 1e-12);
  // No triangle of the strip contains this point, so there is no frame to give. Below, entity 2 is
  // past the two that exist.
  EXPECT_EQ(data->ComputeEntityPlacement(V(5, 5, 0), 1, frame), 0xFFFFFFFFu);
  EXPECT_EQ(data->ComputeEntityPlacement(V(0, 0, 0), 2, frame), 0xFFFFFFFFu);
}

}  // namespace
