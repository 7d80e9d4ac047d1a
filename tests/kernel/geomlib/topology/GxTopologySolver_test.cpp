/*
 * Checks the topology solver's answers for points, curves and B-reps against a solid body, by
 * comparing them with distances worked out by hand. A test builds its bodies in a fresh context,
 * runs a query into a solution array, compares the first record's value with the expected one and
 * then evaluates the records' parameters back into points to see that they really lie that far
 * apart. Closed distance formulas and dense boundary samples give a second opinion that does not
 * depend on the solver. The test deletes the bodies and curves it made, and the records point at
 * entities of those bodies, so the records must be read before the bodies go.
 */
#include "geomlib/topology/GxTopologySolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../section/GxSectionTestBodies.h"
#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::ContextPtr;
using gxtest::MakeContext;

// The shapes whose distance to a point has a closed form. MakeBody, DistanceToBody and SampleBody
// each switch over this type and must agree on size and position; a new shape needs a case in all
// three, or the solver is compared with the wrong solid.
enum class Body { Block, Cylinder, Sphere };

// The unit block at the origin, the cylinder of radius 1 over z in [0, 2]
// about the z axis, or the sphere of radius 2 about the origin; moved by
// the offset.
GxBrep* MakeBody(GxContext* context, Body body, const GxVector3d& offset) {
  GxBrep* brep = nullptr;
  switch (body) {
    case Body::Block: brep = gxtest::BuildBlock(context, 1, 1, 1).brep; break;
    case Body::Cylinder: brep = gxsection::BuildCylinder(context); break;
    case Body::Sphere: brep = gxsection::BuildSphere(context); break;
  }
  // Checked before the transform, which needs a body; callers assert on the null themselves so
  // that the message carries their case.
  if (brep == nullptr) return nullptr;
  GxAxis2Placement frame;
  // The axes stay those of the world, so the transform is a pure shift by the offset. It also runs
  // for a zero offset, so that bodies at the origin take the same path as moved ones. The caller
  // owns the result and deletes it.
  EXPECT_EQ(frame.SetOriginAndAxes(offset, {1, 0, 0}, {0, 1, 0}), kGxSuccess);
  EXPECT_EQ(brep->Transform(frame, nullptr), kGxSuccess);
  return brep;
}

// The distance of a point to the solid body (0 inside).
double DistanceToBody(Body body, const GxVector3d& offset, const GxVector3d& p) {
  // Moving the point back by the offset lets the formulas below treat each body as if it stood
  // where it was built.
  const GxVector3d q = p - offset;
  switch (body) {
    case Body::Block: {
      // Along one axis at most one of the two overshoots is positive, and both are negative
      // between the sides, where the 0 wins. For the point (2, 2, 0.5) this gives dx = 1, dy = 1,
      // dz = 0 and so sqrt(2), the distance to the edge x = y = 1.
      const double dx = std::max({0.0, -q.x, q.x - 1}), dy = std::max({0.0, -q.y, q.y - 1}),
                   dz = std::max({0.0, -q.z, q.z - 1});
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    case Body::Cylinder: {
      // The overshoot beyond the radius and the one beyond the caps are at right angles, so hypot
      // joins them. The point (1, 4, 3) against a cylinder moved by (1, 1, 0) becomes q = (0, 3,
      // 3): dr = 2, dz = 1, and the distance to the rim is sqrt(5).
      const double dr = std::max(0.0, std::hypot(q.x, q.y) - 1), dz = std::max({0.0, -q.z, q.z - 2});
      return std::hypot(dr, dz);
    }
    case Body::Sphere: return std::max(0.0, q.Length() - 2);
  }
  // Reached by no enumerator; it gives the function a value on the path after the switch.
  return 0.0;
}

// Dense points on the body's boundary.
std::vector<GxVector3d> SampleBody(Body body, const GxVector3d& offset) {
  std::vector<GxVector3d> points;
  // Both ends are included, so there are 61 x 61 parameter pairs. On the closed shapes s = 0 and s
  // = 1 give the same points; the duplicates do no harm because callers take a minimum or a
  // maximum. The grid can miss the exact nearest point, which is why those callers allow 0.05 on
  // one side.
  const int n = 60;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const double s = double(i) / n, t = double(j) / n;
      switch (body) {
        case Body::Block:
          // Each pair (s, t) lands on all six faces: axis 0 fixes z at the side, axis 1 fixes y
          // and axis 2 fixes x.
          for (int axis = 0; axis < 3; ++axis)
            for (double side : {0.0, 1.0}) {
              GxVector3d p{s, t, side};
              if (axis == 1) p = {s, side, t};
              if (axis == 2) p = {side, s, t};
              points.push_back(p + offset);
            }
          break;
        case Body::Cylinder: {
          // One pair serves three surfaces: s is the turn about the axis, while t is the height 2t
          // on the side and the radius on the two caps, whose centre is therefore sampled at t =
          // 0.
          const double a = 2 * pi * s;
          points.push_back(GxVector3d{std::cos(a), std::sin(a), 2 * t} + offset);
          points.push_back(GxVector3d{t * std::cos(a), t * std::sin(a), 0} + offset);
          points.push_back(GxVector3d{t * std::cos(a), t * std::sin(a), 2} + offset);
          break;
        }
        case Body::Sphere: {
          // The angle a goes round the z axis and b climbs from -pi/2 to pi/2, so t = 0 and t = 1
          // are the poles, where all values of s give one point.
          const double a = 2 * pi * s, b = pi * (t - 0.5);
          points.push_back(GxVector3d{2 * std::cos(b) * std::cos(a), 2 * std::cos(b) * std::sin(a), 2 * std::sin(b)} +
                           offset);
          break;
        }
      }
    }
  }
  return points;
}

// The point a record's parameters give on one of its entities; the
// parameters of the entity are read from index *at on.
GxVector3d PointOn(const void* entity, const GxSolutionEnd& end, uint32_t* at) {
  // The cast holds for topology entities alone. A record of a curve query carries the caller's
  // curve in curve1, and that pointer must be sorted out before it gets here, as PointOnSide does.
  const GxTopology* topology = static_cast<const GxTopology*>(entity);
  GxVector3d p{0, 0, 0};
  // A vertex has a fixed point and takes no parameters, so the index stays where it is. An edge
  // takes one and a face two, and callers compare the final index with the record's count.
  if (topology->GetTypeId() == kGxClassVertex) return static_cast<const GxVertex*>(topology)->GetPoint();
  if (topology->GetTypeId() == kGxClassEdge) {
    EXPECT_EQ(static_cast<const GxEdge*>(topology)->GetCurve()->EvaluatePoint(GxSolutionParam(end, *at), &p),
              kGxSuccess);
    *at += 1;
    return p;
  }
  // Whatever is neither a vertex nor an edge has to be a face, since the code below casts to one
  // and reads two parameters, u and then v.
  EXPECT_EQ(topology->GetTypeId(), kGxClassFace);
  const double u = GxSolutionParam(end, *at), v = GxSolutionParam(end, *at + 1);
  EXPECT_EQ(static_cast<const GxFace*>(topology)->GetSurface()->EvaluatePoint(u, v, &p), kGxSuccess);
  *at += 2;
  return p;
}

// Every record names an entity of A then one of B, and its parameters give
// two points at its value's distance.
void ExpectRecordsConsistent(const GxSolutionArray& solutions, const GxBrep* a, const GxBrep* b,
                             const std::string& name) {
  // An empty array passes without a single check, so a caller that expects records has to assert
  // their count first.
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    // Asserted before the casts because a record with one entity has a null curve2. In this helper
    // a failed ASSERT returns from the helper, not from the test that called it.
    ASSERT_EQ(s.curveCount, 2u) << name;
    EXPECT_EQ(static_cast<const GxTopology*>(s.curve1)->GetBrep(), a) << name;
    EXPECT_EQ(static_cast<const GxTopology*>(s.curve2)->GetBrep(), b) << name;
    // One index runs through both entities, so A's parameters come first and B's follow. For an
    // edge against a face, t is at 0 and u, v are at 1 and 2.
    uint32_t at = 0;
    const GxVector3d pa = PointOn(s.curve1, s.a, &at), pb = PointOn(s.curve2, s.a, &at);
    // Equality shows that the two entities used up the whole parameter block: 0 for two vertices,
    // 3 for an edge and a face, 4 for two faces.
    EXPECT_EQ(at, s.paramCount) << name;
    EXPECT_NEAR((pa - pb).Length(), s.a.value, 1e-6) << name;
  }
}

// One pair of bodies: A stands at the origin and B is moved by offsetB. Type 3 asks for the
// smallest distance and type 4 for the largest.
struct PairCase {
  const char* name;
  Body a;
  Body b;
  GxVector3d offsetB;
  uint32_t type;
  double expected;
};

// The expected values follow from the extents. A unit block and one moved by 3 in x leave the gap
// from x = 1 to x = 3, so 2; moved by (2, 2, 2) the gap is 1 along each axis, so sqrt(3). The
// cylinder's top at z = 2 and the bottom of the sphere about z = 5 at z = 3 are 1 apart. The
// farthest case joins a corner at x = 0 to one at x = 4 across the unit square: 16 + 1 + 1 = 18.
TEST(GxTopologySolver, DistancesBetweenBodiesAreTheAnalyticOnesAndNoSampleIsNearer) {
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const PairCase cases[] = {
      {"blocks face to face", Body::Block, Body::Block, {3, 0, 0}, 3, 2.0},
      {"blocks edge to edge", Body::Block, Body::Block, {2, 2, 0}, 3, r2},
      {"blocks corner to corner", Body::Block, Body::Block, {2, 2, 2}, 3, r3},
      {"blocks across overlapping faces", Body::Block, Body::Block, {0.5, 0.5, 2}, 3, 1.0},
      {"block and cylinder", Body::Block, Body::Cylinder, {4, 0.5, 0}, 3, 2.0},
      {"block and sphere", Body::Block, Body::Sphere, {5, 0.5, 0.5}, 3, 2.0},
      {"cylinder and sphere", Body::Cylinder, Body::Sphere, {0, 0, 5}, 3, 1.0},
      {"spheres", Body::Sphere, Body::Sphere, {6, 0, 0}, 3, 2.0},
      {"blocks farthest", Body::Block, Body::Block, {3, 0, 0}, 4, std::sqrt(18.0)},
  };
  for (const PairCase& c : cases) {
    auto context = MakeContext();
    GxBrep* a = MakeBody(context.get(), c.a, {0, 0, 0});
    GxBrep* b = MakeBody(context.get(), c.b, c.offsetB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolveBreps(a, b, c.type, 10, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess)
        << c.name;
    ASSERT_GT(solutions.GetCount(), 0u) << c.name;
    // The first record has to carry the best value; the records after it are checked just for
    // agreeing with their own points.
    EXPECT_NEAR(solutions[0].a.value, c.expected, 1e-6) << c.name;
    ExpectRecordsConsistent(solutions, a, b, c.name);
    if (c.type == 3) {
      // No boundary point of B is nearer to A than the answer.
      double nearest = 1e300;
      // The samples lie on B and are measured to A by formula, so nothing in this loop comes from
      // the solver.
      for (const GxVector3d& p : SampleBody(c.b, c.offsetB))
        nearest = std::min(nearest, DistanceToBody(c.a, {0, 0, 0}, p));
      // The two bounds do different work. A sample nearer than the expected value would prove that
      // value too large; a nearest sample well beyond it would suggest one too small, within the
      // 0.05 that the grid's spacing needs.
      EXPECT_GE(nearest, c.expected - 1e-6) << c.name;
      EXPECT_LE(nearest, c.expected + 0.05) << c.name;
    }
    // The bodies go while the context they were made in still lives; its owning pointer is
    // declared first in the loop body and frees it at the end of the pass.
    delete a;
    delete b;
  }
}

// With type 0 and a tolerance of 1e-6 the query asks for contacts. The touching block shares the
// plane x = 1 with A and is shifted by 0.25 in y and z, so the two faces overlap in [0.25, 1] x
// [0.25, 1] and meet in their interiors; the third block leaves a gap of 0.5.
TEST(GxTopologySolver, TouchingBodiesAreInContactAndSeparateOnesAreNot) {
  auto context = MakeContext();
  GxBrep* a = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxBrep* touching = MakeBody(context.get(), Body::Block, {1, 0.25, 0.25});
  GxBrep* apart = MakeBody(context.get(), Body::Block, {1.5, 0, 0});
  GxSolutionArray solutions;
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, touching, 0, 0, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  bool faceToFace = false;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    EXPECT_LE(s.a.value, 1e-5);
    // Edges and vertices that touch the other block may be recorded too, so the loop looks for at
    // least one pair of faces rather than demanding that each record be one.
    faceToFace = faceToFace || (static_cast<const GxTopology*>(s.curve1)->GetTypeId() == kGxClassFace &&
                                static_cast<const GxTopology*>(s.curve2)->GetTypeId() == kGxClassFace);
  }
  EXPECT_TRUE(faceToFace);
  ExpectRecordsConsistent(solutions, a, touching, "touching");
  // Only the faces are asked for with type 5.
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, touching, 5, 0, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess);
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    EXPECT_EQ(static_cast<const GxTopology*>(solutions[i].curve1)->GetTypeId(), kGxClassFace);
    EXPECT_EQ(static_cast<const GxTopology*>(solutions[i].curve2)->GetTypeId(), kGxClassFace);
  }
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, apart, 0, 0, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess);
  // The same array held records after the first query, so a count of 0 also shows that a query
  // replaces earlier results instead of adding to them.
  EXPECT_EQ(solutions.GetCount(), 0u);
  delete a;
  delete touching;
  delete apart;
}

// The table holds no distances: DistanceToBody supplies them. It does name the class of entity
// that should be nearest, which depends on where the point lies: over the middle of a face, (0.5,
// 0.5, 3), the face answers; diagonally off an edge, (2, 2, 0.5), the edge does; off a corner, (2,
// 2, 2), the vertex.
TEST(GxTopologySolver, APointIsMeasuredToTheNearestEntityOfEachBody) {
  struct PointCase {
    const char* name;
    Body body;
    GxVector3d offset;
    GxVector3d point;
    uint32_t kind;  // the class of the nearest entity
  };
  const PointCase cases[] = {
      {"block face", Body::Block, {0, 0, 0}, {0.5, 0.5, 3}, kGxClassFace},
      {"block edge", Body::Block, {0, 0, 0}, {2, 2, 0.5}, kGxClassEdge},
      {"block corner", Body::Block, {0, 0, 0}, {2, 2, 2}, kGxClassVertex},
      {"cylinder side", Body::Cylinder, {0, 0, 0}, {3, 0, 1}, kGxClassFace},
      {"cylinder rim", Body::Cylinder, {1, 1, 0}, {1, 4, 3}, kGxClassEdge},
      {"sphere", Body::Sphere, {1, 2, 3}, {1, 2, 8}, kGxClassFace},
  };
  for (const PointCase& c : cases) {
    auto context = MakeContext();
    GxBrep* brep = MakeBody(context.get(), c.body, c.offset);
    ASSERT_NE(brep, nullptr);
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, c.point, 3, 10, 1e-6, kGxNoBound, nullptr, solutions),
              kGxSuccess)
        << c.name;
    ASSERT_GT(solutions.GetCount(), 0u) << c.name;
    const GxSolution& s = solutions[0];
    EXPECT_NEAR(s.a.value, DistanceToBody(c.body, c.offset, c.point), 1e-6) << c.name;
    EXPECT_EQ(s.curveCount, 1u) << c.name;
    // The query point is no entity, so a point record fills curve1 alone, and its parameters
    // belong to that one entity.
    EXPECT_EQ(s.curve2, nullptr) << c.name;
    // The class is searched over all records, because the first one need not be of the expected
    // class when several entities answer at the same distance.
    bool kindFound = false;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      const GxSolution& r = solutions[i];
      uint32_t at = 0;
      EXPECT_NEAR((PointOn(r.curve1, r.a, &at) - c.point).Length(), r.a.value, 1e-6) << c.name;
      EXPECT_EQ(at, r.paramCount) << c.name;
      kindFound = kindFound || static_cast<const GxTopology*>(r.curve1)->GetTypeId() == c.kind;
    }
    EXPECT_TRUE(kindFound) << c.name;
    delete brep;
  }
}

// The corner (1, 1, 1) belongs to one vertex, three edges and three faces of the block. Type 0 has
// to report each of them once: merging the coincident contacts, or reporting one twice, would
// change the counts.
TEST(GxTopologySolver, APointOnAVertexTouchesItAndTheEntitiesAroundIt) {
  auto context = MakeContext();
  GxBrep* brep = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxSolutionArray solutions;
  ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, {1, 1, 1}, 0, 0, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  uint32_t counts[3] = {0, 0, 0};
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    EXPECT_LE(solutions[i].a.value, 1e-9);
    const uint32_t id = static_cast<const GxTopology*>(solutions[i].curve1)->GetTypeId();
    // Slot 0 counts vertices, slot 1 edges and slot 2 the rest, which for a block's records are
    // the faces.
    counts[id == kGxClassVertex ? 0 : id == kGxClassEdge ? 1 : 2] += 1;
  }
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 3u);
  EXPECT_EQ(counts[2], 3u);
  delete brep;
}

// Two lines at y = z = 0.5 are used. One runs from x = 3 to 5 and stays 2 away from the face x =
// 1. The other starts at x = -1 and ends inside the block at x = 0.5, so it crosses the face x = 0
// and no other.
TEST(GxTopologySolver, ACurveIsMeasuredAndMetWithTheFacesOnlyWhenAsked) {
  auto context = MakeContext();
  GxBrep* brep = MakeBody(context.get(), Body::Block, {0, 0, 0});
  std::vector<GxCurve*> kept;
  GxLine* away = gxtest::MakeKeptLine(context.get(), {3, 0.5, 0.5}, {5, 0.5, 0.5}, kept);
  GxLine* into = gxtest::MakeKeptLine(context.get(), {-1, 0.5, 0.5}, {0.5, 0.5, 0.5}, kept);
  GxExtent1d interval;
  GxSolutionArray solutions;
  away->GetNaturalInterval(&interval);
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep, away, interval, 3, 10, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  EXPECT_NEAR(solutions[0].a.value, 2.0, 1e-6);
  // The record holds the caller's own curve pointer, not a copy. It is no topology entity, so it
  // must not be passed to PointOn.
  EXPECT_EQ(solutions[0].curve1, away);
  into->GetNaturalInterval(&interval);
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep, into, interval, 0, 0, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  // The segment ends inside the solid, so it meets the boundary once; an end lying in the interior
  // does not count as a contact.
  ASSERT_EQ(solutions.GetCount(), 1u);
  const GxSolution& s = solutions[0];
  EXPECT_EQ(s.curve1, into);
  ASSERT_EQ(static_cast<const GxTopology*>(s.curve2)->GetTypeId(), kGxClassFace);
  // One parameter on the line followed by the face's u and v.
  ASSERT_EQ(s.paramCount, 3u);
  GxVector3d p;
  ASSERT_EQ(into->EvaluatePoint(s.a.t1, &p), kGxSuccess);
  EXPECT_LT((p - GxVector3d{0, 0.5, 0.5}).Length(), 1e-6);
  // Index 0 is the line's parameter, read above as t1, so the face's pair starts at 1.
  uint32_t at = 1;
  EXPECT_LT((PointOn(s.curve2, s.a, &at) - p).Length(), 1e-6);
  // Type 1 leaves the faces out, and the line meets no edge or vertex.
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep, into, interval, 1, 0, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 0u);
  for (GxCurve* c : kept) delete c;
  delete brep;
}

// Each request is wrong in one respect and must yield its own status with an empty result. A type
// that a query does not offer gives kGxDegenerate, unusable data gives kGxBadArgument and a null
// B-rep gives kGxOutOfMemory. Which types are offered depends on the query: type 1 is refused here
// for points and pairs, yet a curve accepts it, and type 8 is refused for curves and pairs, yet a
// point accepts it.
TEST(GxTopologySolver, BadRequestsAnswerAStatusAndRecordNothing) {
  auto context = MakeContext();
  GxBrep* a = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxBrep* b = MakeBody(context.get(), Body::Block, {3, 0, 0});
  std::vector<GxCurve*> kept;
  GxLine* line = gxtest::MakeKeptLine(context.get(), {3, 0.5, 0.5}, {5, 0.5, 0.5}, kept);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  // The axis z followed by the reference x. Both are usable, so the cases that pass this array
  // can't fail because of the directions.
  const double direction[6] = {0, 0, 1, 1, 0, 0};
  using Query = std::function<GxStatus(GxSolutionArray&)>;
  struct BadCase {
    const char* name;
    Query query;
    GxStatus expected;
  };
  // The returned query copies what it needs, since x, y, type and tolerance are parameters of this
  // call and are gone by the time the table's loop runs the query. The curve and point makers
  // below do the same.
  auto breps = [&](GxBrep* x, GxBrep* y, uint32_t type, double tolerance) {
    return [=](GxSolutionArray& s) {
      return GxTopologySolver::SolveBreps(x, y, type, 10, tolerance, kGxNoBound, direction, s);
    };
  };
  auto curve = [&](uint32_t type) {
    return [=](GxSolutionArray& s) {
      return GxTopologySolver::SolveCurveBrep(a, line, interval, type, 10, 1e-6, kGxNoBound, direction, s);
    };
  };
  auto point = [&](GxBrep* x, uint32_t type, GxVector3d p) {
    return [=](GxSolutionArray& s) {
      return GxTopologySolver::SolvePointBrep(x, p, type, 10, 1e-6, kGxNoBound, direction, s);
    };
  };
  const BadCase cases[] = {
      {"breps type 2", breps(a, b, 2, 1e-6), kGxDegenerate},
      {"breps type 6", breps(a, b, 6, 1e-6), kGxDegenerate},
      {"breps type 8", breps(a, b, 8, 1e-6), kGxDegenerate},
      {"breps type 1", breps(a, b, 1, 1e-6), kGxDegenerate},
      {"breps type 15", breps(a, b, 15, 1e-6), kGxDegenerate},
      {"curve type 7", curve(7), kGxDegenerate},
      {"curve type 8", curve(8), kGxDegenerate},
      {"point type 1", point(a, 1, {0, 0, 0}), kGxDegenerate},
      {"point type 6", point(a, 6, {0, 0, 0}), kGxDegenerate},
      {"breps across an axis, no directions", [&](GxSolutionArray& s) {
         return GxTopologySolver::SolveBreps(a, b, 11, 10, 1e-6, kGxNoBound, nullptr, s);
       },
       kGxBadArgument},
      {"point across an axis, reference along it", [&](GxSolutionArray& s) {
         // The reference (0, 0, -2) is parallel to the axis (0, 0, 1), so nothing of it is left
         // across the axis and it fixes no direction in that plane.
         const double along[6] = {0, 0, 1, 0, 0, -2};
         return GxTopologySolver::SolvePointBrep(a, {0, 0, 0}, 10, 10, 1e-6, kGxNoBound, along, s);
       },
       kGxBadArgument},
      {"curve across an axis, zero axis", [&](GxSolutionArray& s) {
         // Type 13 measures across the axis without a reference, so three numbers are enough here;
         // a zero axis defines no plane to measure in.
         const double zero[3] = {0, 0, 0};
         return GxTopologySolver::SolveCurveBrep(a, line, interval, 13, 10, 1e-6, kGxNoBound, zero, s);
       },
       kGxBadArgument},
      {"negative tolerance", breps(a, b, 3, -1.0), kGxBadArgument},
      {"tolerance not a number", breps(a, b, 3, std::nan("")), kGxBadArgument},
      {"point not a number", point(a, 3, {std::nan(""), 0, 0}), kGxBadArgument},
      {"no brep A", breps(nullptr, b, 3, 1e-6), kGxOutOfMemory},
      {"no brep B", breps(a, nullptr, 3, 1e-6), kGxOutOfMemory},
      {"no brep for the point", point(nullptr, 3, {0, 0, 0}), kGxOutOfMemory},
  };
  for (const BadCase& c : cases) {
    // A fresh array for each case ties the count of 0 to that case's refusal.
    GxSolutionArray solutions;
    EXPECT_EQ(c.query(solutions), c.expected) << c.name;
    EXPECT_EQ(solutions.GetCount(), 0u) << c.name;
  }
  // A B-rep being torn down is refused before anything is recorded.
  b->SetDropSingleCEntity(1);
  GxSolutionArray solutions;
  // The flag is set on b alone, so the first call shows that the second operand of a pair is
  // checked too, and the next one that a point query checks its single B-rep.
  EXPECT_EQ(breps(a, b, 3, 1e-6)(solutions), kGxBadArgument);
  EXPECT_EQ(point(b, 3, {0, 0, 0})(solutions), kGxBadArgument);
  EXPECT_EQ(solutions.GetCount(), 0u);
  b->SetDropSingleCEntity(0);
  // A null curve or an empty interval.
  EXPECT_EQ(GxTopologySolver::SolveCurveBrep(a, nullptr, interval, 3, 10, 1e-6, kGxNoBound, nullptr, solutions),
            kGxBadArgument);
  EXPECT_EQ(GxTopologySolver::SolveCurveBrep(a, line, GxExtent1d{}, 3, 10, 1e-6, kGxNoBound, nullptr, solutions),
            kGxBadArgument);
  for (GxCurve* c : kept) delete c;
  delete a;
  delete b;
}

// The distinct values of the records, in order.
std::vector<double> DistinctValues(const GxSolutionArray& solutions) {
  std::vector<double> values;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) values.push_back(solutions[i].a.value);
  // Sorting lets one pass compare each value with the last one kept. A ray through a corner hits
  // the vertex and the entities around it at the same parameter; those records collapse into one
  // value, while values more than 1e-6 apart stay separate.
  std::sort(values.begin(), values.end());
  std::vector<double> distinct;
  for (double v : values)
    if (distinct.empty() || v - distinct.back() > 1e-6) distinct.push_back(v);
  return distinct;
}

// The ray keeps its first hits, the line its hits of the smallest signed
// parameter (the farthest behind the point, else the nearest ahead).
TEST(GxTopologySolver, HitsAlongARayOrALineFromAPointAreTheAnalyticOnes) {
  struct LineCase {
    const char* name;
    Body body;
    GxVector3d point;
    GxVector3d direction;
    uint32_t type;
    std::vector<double> expected;  // the parameter of the kept hits (none: no hit)
    bool throughVertex;
  };
  // The value chord is half the length of the sphere's chord at x = 0.5: sqrt(2^2 - 0.5^2), about
  // 1.936. From z = -5 the ray enters at 5 - chord, about 3.064; from z = 5 the line's farthest
  // hit behind is at -5 - chord, about -6.936.
  const double r3 = std::sqrt(3.0), inv3 = 1.0 / r3, chord = std::sqrt(4.0 - 0.25);
  // Type 8 is the ray and type 9 the whole line. From z = 0.75 inside the block the line along z
  // meets the top at 0.25 and the bottom at -0.75, and type 9 keeps -0.75. From y = -5 the
  // cylinder's side is met at 4 and 6; nothing lies behind, so both types keep 4.
  const LineCase cases[] = {
      {"block through two faces", Body::Block, {0.5, 0.5, -1}, {0, 0, 1}, 8, {1.0}, false},
      {"block from inside", Body::Block, {0.5, 0.25, 0.5}, {0, 0, 1}, 8, {0.5}, false},
      {"block behind the ray", Body::Block, {0.5, 0.5, 3}, {0, 0, 1}, 8, {}, false},
      {"block corner to corner", Body::Block, {-1, -1, -1}, {inv3, inv3, inv3}, 8, {r3}, true},
      {"cylinder across its side", Body::Cylinder, {0, -5, 1}, {0, 1, 0}, 8, {4.0}, false},
      {"cylinder along its axis", Body::Cylinder, {0.5, 0, -1}, {0, 0, 1}, 8, {1.0}, false},
      {"sphere off centre", Body::Sphere, {0.5, 0, -5}, {0, 0, 1}, 8, {5 - chord}, false},
      {"sphere missed", Body::Sphere, {3, 0, -5}, {0, 0, 1}, 8, {}, false},
      {"block line from inside", Body::Block, {0.5, 0.25, 0.75}, {0, 0, 1}, 9, {-0.75}, false},
      {"sphere line from outside", Body::Sphere, {0.5, 0, 5}, {0, 0, 1}, 9, {-5 - chord}, false},
      {"cylinder line ahead only", Body::Cylinder, {0, -5, 1}, {0, 1, 0}, 9, {4.0}, false},
  };
  for (const LineCase& c : cases) {
    auto context = MakeContext();
    GxBrep* brep = MakeBody(context.get(), c.body, {0, 0, 0});
    ASSERT_NE(brep, nullptr);
    // The line types take a single direction of three numbers. The directions in the table have
    // unit length, so a parameter along the line is also a distance.
    const double direction[3] = {c.direction.x, c.direction.y, c.direction.z};
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, c.point, c.type, 0, 1e-6, kGxNoBound, direction, solutions),
              kGxSuccess)
        << c.name;
    const std::vector<double> values = DistinctValues(solutions);
    // The sizes are asserted before the loop indexes both vectors. For a miss both are empty and
    // the loops below have nothing to check.
    ASSERT_EQ(values.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.expected[i], 1e-6) << c.name;
    bool vertexHit = false;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      // Each hit lies on its entity at its parameter along the line.
      const GxSolution& r = solutions[i];
      EXPECT_EQ(r.curveCount, 1u) << c.name;
      uint32_t at = 0;
      const GxVector3d hit = c.point + r.a.value * c.direction;
      EXPECT_LT((PointOn(r.curve1, r.a, &at) - hit).Length(), 1e-6) << c.name;
      EXPECT_EQ(at, r.paramCount) << c.name;
      vertexHit = vertexHit || static_cast<const GxTopology*>(r.curve1)->GetTypeId() == kGxClassVertex;
    }
    // Compared for equality so that it works both ways: the diagonal has to report the vertex it
    // passes through, and the other lines must report none.
    EXPECT_EQ(vertexHit, c.throughVertex) << c.name;
    delete brep;
  }
}

TEST(GxTopologySolver, ARayHitsAFaceOnlyInsideItsLoops) {
  // A face alone on its surface: the holed sheet [0, 4]^2 with the hole
  // [1, 3]^2, and the cylinder's caps, disks in square boxes; without
  // parameter curves (the faces' classification answers) and with them
  // (their sampled loops do).
  struct RayCase {
    const char* name;
    bool sheet;
    GxVector3d point;
    std::vector<double> expected;  // the parameter of the first hit (none: no hit)
  };
  // The points are chosen to sit between a face's box and its loops. (1.05, 2.95) is inside the
  // hole by 0.05 on two sides. (0.3, 0.4) has radius 0.5 and hits the cap at z = 2, 3 below z = 5.
  // (0.95, 0.95) lies in the cap's square box, but its radius is about 1.34, beyond the disk.
  const RayCase cases[] = {
      {"through the sheet", true, {2, 0.5, 5}, {5.0}},
      {"through the hole", true, {2, 2, 5}, {}},
      {"through the hole near its corner", true, {1.05, 2.95, 5}, {}},
      {"through the cap", false, {0.3, 0.4, 5}, {3.0}},
      {"through the caps' boxes beside the disks", false, {0.95, 0.95, 5}, {}},
  };
  for (const bool curves : {false, true})
  for (const RayCase& c : cases) {
    SCOPED_TRACE(curves ? "with parameter curves" : "without parameter curves");
    auto context = MakeContext();
    // An empty BuiltBrep stands in when the case wants the cylinder; its null B-rep is never
    // chosen by the next line.
    const gxtest::BuiltBrep sheet = c.sheet ? gxtest::BuildSheetWithHole(context.get()) : gxtest::BuiltBrep{};
    GxBrep* brep = c.sheet ? sheet.brep : MakeBody(context.get(), Body::Cylinder, {0, 0, 0});
    ASSERT_NE(brep, nullptr) << c.name;
    uint32_t failed = 0;
    if (curves) {
      EXPECT_EQ(brep->ComputeFaceCurvesOnSurface(&failed), kGxSuccess) << c.name;
    }
    // In the pass without curves the count keeps its initial 0 and this holds trivially; with
    // curves it shows that none of the faces failed to get its parameter curves.
    EXPECT_EQ(failed, 0u) << c.name;
    const double down[3] = {0, 0, -1};
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, c.point, 8, 0, 1e-6, kGxNoBound, down, solutions), kGxSuccess)
        << c.name;
    const std::vector<double> values = DistinctValues(solutions);
    // The values were copied out before this point, so the records, whose entities die here, are
    // no longer needed. Deleting ahead of the assertion also frees the B-rep when the assertion
    // fails.
    delete brep;
    ASSERT_EQ(values.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.expected[i], 1e-6) << c.name;
  }
}

// A null pointer, a zero vector and one with a component that is not a number each leave the line
// undefined. Both line types have to refuse them before recording a hit, although the point lies
// where a ray along z would meet the block.
TEST(GxTopologySolver, TheLineTypesNeedADirection) {
  auto context = MakeContext();
  GxBrep* brep = MakeBody(context.get(), Body::Block, {0, 0, 0});
  const double zero[3] = {0, 0, 0}, notANumber[3] = {0, std::nan(""), 1};
  for (uint32_t type : {8u, 9u}) {
    for (const double* direction : {static_cast<const double*>(nullptr), zero, notANumber}) {
      GxSolutionArray solutions;
      EXPECT_EQ(GxTopologySolver::SolvePointBrep(brep, {0.5, 0.5, -1}, type, 0, 1e-6, kGxNoBound, direction,
                                                 solutions),
                kGxBadArgument)
          << type;
      EXPECT_EQ(solutions.GetCount(), 0u);
    }
  }
  delete brep;
}

// The two blocks share the whole face x = 1, so its corners, edges and faces all touch and give
// plenty of records. The first query, with 0 as the maximum, proves there are more than 3; without
// that, a count of 3 in the second would say nothing about the limit.
TEST(GxTopologySolver, TheMaximumNumberOfSolutionsIsKept) {
  auto context = MakeContext();
  GxBrep* a = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxBrep* b = MakeBody(context.get(), Body::Block, {1, 0, 0});
  GxSolutionArray solutions;
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, b, 0, 0, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 3u);
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, b, 0, 3, 1e-6, kGxNoBound, nullptr, solutions), kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 3u);
  delete a;
  delete b;
}

// The part of d across the axis.
GxVector3d Across(const GxVector3d& d, const GxVector3d& axis) { return Cross(Cross(axis, d), axis); }

// The point a record's parameter block gives on one side: a topology
// entity, or the caller's curve.
GxVector3d PointOnSide(const void* entity, const GxCurve* callerCurve, const GxSolutionEnd& end, uint32_t* at) {
  // The comparison by address comes first because a plain curve must not be cast to a topology
  // entity. When the query has no caller's curve the pointer is null, and an entity of a B-rep
  // goes on to PointOn.
  if (entity == callerCurve) {
    GxVector3d p{0, 0, 0};
    EXPECT_EQ(callerCurve->EvaluatePoint(GxSolutionParam(end, *at), &p), kGxSuccess);
    *at += 1;
    return p;
  }
  return PointOn(entity, end, at);
}

// Across an axis the three queries answer the analytic distances: blocks
// (their faces flat, the answers at vertices and edges or, for the
// smallest, where one lies over the other seen along the axis), cylinders
// and spheres (the answers on their silhouettes); every record's points
// give its value.
TEST(GxTopologySolver, DistancesAcrossAnAxisAreTheAnalyticOnes) {
  // Selects which of the three solver calls a case runs, and with it which fields of the case
  // count.
  enum class Query { Point, Curve, Breps };
  struct AxisCase {
    const char* name;
    Query query;
    Body body;            // the B-rep (B of the pair), at the origin for a point or a curve
    GxVector3d offset;    // of B for a pair (A then is a unit block at the origin)
    Body bodyA;
    GxVector3d p, q;      // the point, or the curve's ends
    uint32_t type;
    GxVector3d axis, reference;
    double expected;
  };
  // The zero reference goes with types 13 and 14, which measure in every direction across the
  // axis; types 10 to 12 measure along a reference and get a usable one.
  const GxVector3d z{0, 0, 1}, x{1, 0, 0}, y{0, 1, 0}, noRef{0, 0, 0};
  // From (3, 0.5) the farthest corners seen along z are at x = 0, half a unit aside: 3^2 + 0.5^2.
  // Seen along x, the cylinder's silhouettes are y = +-1, and their lower ends are 5 below the
  // point (0, 0, 5) and 1 aside: 25 + 1.
  const double farBlock = std::sqrt(9.0 + 0.25), farCylinder = std::sqrt(26.0);
  // Types 13 and 14 are the smallest and largest distances across the axis; 11 and 12 are the same
  // measured along the reference, and 10 keeps the smallest signed value. Take the point at y = 3
  // and the block over y in [0, 1]: from the point, the block's sides are at -2 and -3 along +y.
  // So 11 gives 2, 12 gives 3 and 10 gives -3; with the reference turned to -y the values are 2
  // and 3, and 10 gives 2.
  const AxisCase cases[] = {
      {"point beside a block, nearest", Query::Point, Body::Block, {}, Body::Block, {3, 0.5, 0.5}, {}, 13, z, noRef,
       2.0},
      {"point beside a block, farthest", Query::Point, Body::Block, {}, Body::Block, {3, 0.5, 0.5}, {}, 14, z, noRef,
       farBlock},
      {"point over a block", Query::Point, Body::Block, {}, Body::Block, {0.5, 0.5, 5}, {}, 13, z, noRef, 0.0},
      {"point over a block, farthest", Query::Point, Body::Block, {}, Body::Block, {0.5, 0.5, 5}, {}, 14, z, noRef,
       std::sqrt(0.5)},
      {"point beside a cylinder", Query::Point, Body::Cylinder, {}, Body::Block, {3, 0, 1}, {}, 13, z, noRef, 2.0},
      {"point beside a cylinder, farthest", Query::Point, Body::Cylinder, {}, Body::Block, {3, 0, 1}, {}, 14, z, noRef,
       4.0},
      {"cylinder across its axis", Query::Point, Body::Cylinder, {}, Body::Block, {0, 0, 5}, {}, 13, x, noRef, 3.0},
      {"cylinder across its axis, farthest", Query::Point, Body::Cylinder, {}, Body::Block, {0, 0, 5}, {}, 14, x,
       noRef, farCylinder},
      {"point beside a sphere", Query::Point, Body::Sphere, {}, Body::Block, {5, 0, 0}, {}, 13, z, noRef, 3.0},
      {"point beside a sphere, farthest", Query::Point, Body::Sphere, {}, Body::Block, {5, 0, 0}, {}, 14, z, noRef,
       7.0},
      {"block in the plane, smallest", Query::Point, Body::Block, {}, Body::Block, {0.5, 3, 0.5}, {}, 11, z, y, 2.0},
      {"block in the plane, largest", Query::Point, Body::Block, {}, Body::Block, {0.5, 3, 0.5}, {}, 12, z, y, 3.0},
      {"block in the plane, signed", Query::Point, Body::Block, {}, Body::Block, {0.5, 3, 0.5}, {}, 10, z, y, -3.0},
      {"block in the plane, signed against", Query::Point, Body::Block, {}, Body::Block, {0.5, 3, 0.5}, {}, 10, z,
       {0, -1, 0}, 2.0},
      {"sphere in the plane, smallest", Query::Point, Body::Sphere, {}, Body::Block, {0, 5, 0}, {}, 11, z, y, 3.0},
      {"sphere in the plane, largest", Query::Point, Body::Sphere, {}, Body::Block, {0, 5, 0}, {}, 12, z, y, 7.0},
      {"sphere in the plane, signed", Query::Point, Body::Sphere, {}, Body::Block, {0, 5, 0}, {}, 10, z, y, -7.0},
      {"sphere in the plane, signed against", Query::Point, Body::Sphere, {}, Body::Block, {0, 5, 0}, {}, 10, z,
       {0, -1, 0}, 3.0},
      {"segment beside a block", Query::Curve, Body::Block, {}, Body::Block, {3, -1, 0.5}, {3, 2, 0.5}, 13, z, noRef,
       2.0},
      {"segment beside a block, farthest", Query::Curve, Body::Block, {}, Body::Block, {3, -1, 0.5}, {3, 2, 0.5}, 14,
       z, noRef, std::sqrt(13.0)},
      {"segment over a block", Query::Curve, Body::Block, {}, Body::Block, {0.4, 0.5, 3}, {0.6, 0.5, 3}, 13, z, noRef,
       0.0},
      {"segment beside a sphere", Query::Curve, Body::Sphere, {}, Body::Block, {5, -1, 0}, {5, 1, 0}, 13, z, noRef,
       3.0},
      {"segment beside a sphere, farthest", Query::Curve, Body::Sphere, {}, Body::Block, {5, -1, 0}, {5, 1, 0}, 14, z,
       noRef, std::sqrt(26.0) + 2.0},
      {"segment and block in the plane", Query::Curve, Body::Block, {}, Body::Block, {-1, 3, 0.5}, {2, 3, 0.5}, 11, z,
       y, 2.0},
      {"blocks", Query::Breps, Body::Block, {3, 0, 5}, Body::Block, {}, {}, 13, z, noRef, 2.0},
      {"blocks, farthest", Query::Breps, Body::Block, {3, 0, 5}, Body::Block, {}, {}, 14, z, noRef, std::sqrt(17.0)},
      {"blocks one over the other", Query::Breps, Body::Block, {0.25, 0.25, 3}, Body::Block, {}, {}, 13, z, noRef,
       0.0},
      {"blocks in the plane, smallest", Query::Breps, Body::Block, {0, 3, 0}, Body::Block, {}, {}, 11, z, y, 2.0},
      {"blocks in the plane, largest", Query::Breps, Body::Block, {0, 3, 0}, Body::Block, {}, {}, 12, z, y, 4.0},
      {"blocks in the plane, signed", Query::Breps, Body::Block, {0, 3, 0}, Body::Block, {}, {}, 10, z, y, 2.0},
      {"blocks in the plane, signed against", Query::Breps, Body::Block, {0, 3, 0}, Body::Block, {}, {}, 10, z,
       {0, -1, 0}, -4.0},
      {"block and sphere", Query::Breps, Body::Sphere, {5, 0.5, 7}, Body::Block, {}, {}, 13, z, noRef, 2.0},
      {"spheres", Query::Breps, Body::Sphere, {6, 0, 3}, Body::Sphere, {}, {}, 13, z, noRef, 2.0},
      {"spheres, farthest", Query::Breps, Body::Sphere, {6, 0, 3}, Body::Sphere, {}, {}, 14, z, noRef, 10.0},
  };
  for (const AxisCase& c : cases) {
    auto context = MakeContext();
    GxBrep* brep = MakeBody(context.get(), c.body, c.query == Query::Breps ? c.offset : GxVector3d{0, 0, 0});
    ASSERT_NE(brep, nullptr) << c.name;
    GxBrep* brepA = c.query == Query::Breps ? MakeBody(context.get(), c.bodyA, {0, 0, 0}) : nullptr;
    std::vector<GxCurve*> kept;
    GxLine* line = c.query == Query::Curve ? gxtest::MakeKeptLine(context.get(), c.p, c.q, kept) : nullptr;
    GxExtent1d interval;
    if (line != nullptr) line->GetNaturalInterval(&interval);
    // All six numbers are passed for each type, including those that use the axis alone.
    const double data[6] = {c.axis.x, c.axis.y, c.axis.z, c.reference.x, c.reference.y, c.reference.z};
    GxSolutionArray solutions;
    GxStatus status = kGxSuccess;
    switch (c.query) {
      case Query::Point:
        status = GxTopologySolver::SolvePointBrep(brep, c.p, c.type, 10, 1e-6, kGxNoBound, data, solutions);
        break;
      case Query::Curve:
        status =
            GxTopologySolver::SolveCurveBrep(brep, line, interval, c.type, 10, 1e-6, kGxNoBound, data, solutions);
        break;
      case Query::Breps:
        status = GxTopologySolver::SolveBreps(brepA, brep, c.type, 10, 1e-6, kGxNoBound, data, solutions);
        break;
    }
    ASSERT_EQ(status, kGxSuccess) << c.name;
    ASSERT_GT(solutions.GetCount(), 0u) << c.name;
    EXPECT_NEAR(solutions[0].a.value, c.expected, 1e-4) << c.name;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      // The record's two points are as far apart across the axis as its
      // value says, signed by the reference for type 10 (from A's to B's).
      const GxSolution& r = solutions[i];
      uint32_t at = 0;
      // A point record names the body's entity alone, so the other end of the distance is the
      // query point itself.
      GxVector3d pa = c.p, pb;
      if (c.query == Query::Point) {
        pb = PointOn(r.curve1, r.a, &at);
      } else {
        pa = PointOnSide(r.curve1, line, r.a, &at);
        pb = PointOnSide(r.curve2, line, r.a, &at);
      }
      EXPECT_EQ(at, r.paramCount) << c.name;
      // Across(d, axis) works out to d * |axis|^2 - axis * Dot(axis, d), which is the true
      // perpendicular part only for an axis of unit length, as the table's are. Any offset along
      // the axis drops out, so blocks at different heights can be 0 apart.
      const GxVector3d w = Across(pb - pa, c.axis);
      EXPECT_NEAR(w.Length(), std::fabs(r.a.value), 1e-4) << c.name;
      // The sign is left alone near 0, where rounding decides it. Otherwise w and the value must
      // agree: for w = (0, -3, 0) with the reference +y the dot product is -3, the value is -3 and
      // their product is positive.
      if (c.type == 10 && std::fabs(r.a.value) > 1e-6) {
        EXPECT_GT(Dot(w, c.reference) * r.a.value, 0.0) << c.name;
      }
    }
    // Samples of the body give a distance to one fixed point, so this check is limited to point
    // queries, and to the two types that need no reference.
    if (c.query == Query::Point && c.type >= 13) {
      // No boundary point of the body lies nearer (13) or farther (14)
      // across the axis, and the densest samples come close.
      double best = c.type == 13 ? 1e300 : 0.0;
      for (const GxVector3d& q : SampleBody(c.body, {0, 0, 0})) {
        const double d = Across(c.p - q, c.axis).Length();
        best = c.type == 13 ? std::min(best, d) : std::max(best, d);
      }
      // The side without slack changes with the type: no sample may be nearer than a minimum or
      // farther than a maximum. The last check then holds the samples within 0.05 of the answer
      // from both sides.
      if (c.type == 13) {
        EXPECT_GE(best, c.expected - 1e-6) << c.name;
      } else {
        EXPECT_LE(best, c.expected + 1e-6) << c.name;
      }
      EXPECT_NEAR(best, c.expected, 0.05) << c.name;
    }
    for (GxCurve* k : kept) delete k;
    delete brep;
    // Null for point and curve cases, where delete does nothing.
    delete brepA;
  }
}

// Along a line through the operands the signed parameter of B's point
// from A's is kept smallest: between blocks, and for a segment (its
// start's line with the faces as well).
TEST(GxTopologySolver, HitsAlongALineBetweenBodiesAreTheAnalyticOnes) {
  // A fills z in [0, 1] and the upper block z in [3, 4], with overlapping outlines seen along z.
  // Measured from A to B along +z the differences run from 3 - 1 = 2 to 4 - 0 = 4. Turning the
  // line round makes them -2 to -4, so the smallest signed value becomes -4, the farthest pair.
  auto context = MakeContext();
  GxBrep* a = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxBrep* above = MakeBody(context.get(), Body::Block, {0.25, 0.25, 3});
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  GxSolutionArray solutions;
  // B lies 2 above A along +z; along -z its farthest points are 4 behind.
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, above, 9, 0, 1e-6, kGxNoBound, up, solutions), kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  EXPECT_NEAR(solutions[0].a.value, 2.0, 1e-6);
  ExpectRecordsConsistent(solutions, a, above, "along +z");
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    uint32_t at = 0;
    const GxSolution& r = solutions[i];
    const GxVector3d pa = PointOn(r.curve1, r.a, &at), pb = PointOn(r.curve2, r.a, &at);
    // Holds because the direction is the unit vector +z, so the parameter is the difference in
    // height, signed from A to B.
    EXPECT_NEAR(pb.z - pa.z, r.a.value, 1e-6);
  }
  ASSERT_EQ(GxTopologySolver::SolveBreps(a, above, 9, 0, 1e-6, kGxNoBound, down, solutions), kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  EXPECT_NEAR(solutions[0].a.value, -4.0, 1e-6);
  // A segment over the block: its start's line meets the top face 2 below.
  std::vector<GxCurve*> kept;
  // Straight down from the start (0.5, 0.5, 3) the line meets the top at 2 and the bottom at 3;
  // the smaller one is kept.
  GxLine* segment = gxtest::MakeKeptLine(context.get(), {0.5, 0.5, 3}, {0.7, 0.5, 3}, kept);
  GxExtent1d interval;
  segment->GetNaturalInterval(&interval);
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(a, segment, interval, 9, 0, 1e-6, kGxNoBound, down, solutions),
            kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  EXPECT_NEAR(solutions[0].a.value, 2.0, 1e-6);
  bool startRecord = false;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& r = solutions[i];
    EXPECT_EQ(r.curve1, segment);
    // Three parameters are the curve's one and a face's u and v, so records against an edge or a
    // vertex are passed over here.
    if (r.paramCount == 3 && static_cast<const GxTopology*>(r.curve2)->GetTypeId() == kGxClassFace) {
      startRecord = true;
      EXPECT_DOUBLE_EQ(r.a.t1, interval.m_dMin);
      uint32_t at = 1;
      // The face's parameters begin after the curve's own. Going down by the value from the start
      // gives the height 3 - 2 = 1, on the block's top.
      EXPECT_LT((PointOn(r.curve2, r.a, &at) - GxVector3d{0.5, 0.5, 3 - r.a.value}).Length(), 1e-6);
    }
  }
  EXPECT_TRUE(startRecord);
  for (GxCurve* k : kept) delete k;
  delete a;
  delete above;
}

// Along a line curved faces are met where the other operand, moved along
// the line, first touches them: a block's face or a segment under a
// sphere or beside a cylinder, either way along the line. Every record's
// two points lie on one line along the direction, their parameter apart.
TEST(GxTopologySolver, AlongALineCurvedFacesAreMetWhereTheyFirstTouch) {
  // One pair measured along a line. With segment set, a curve is the first operand and the body
  // the second; otherwise the unit block at the origin is the first, so a positive value means
  // that the body lies ahead along the direction.
  struct LineCase {
    const char* name;
    Body body;
    GxVector3d offset;
    bool segment;  // a curve against the body, else the unit block at the origin
    GxVector3d p, q;  // the segment's ends, or the centre of an arc and none
    GxVector3d direction;
    double expected;
  };
  const LineCase cases[] = {
      // The block's top rises 3 to the sphere's bottom; its bottom is 8
      // below the sphere's top along -z.
      {"block under a sphere", Body::Sphere, {0.5, 0.5, 6}, false, {}, {}, {0, 0, 1}, 3.0},
      {"block under a sphere, downwards", Body::Sphere, {0.5, 0.5, 6}, false, {}, {}, {0, 0, -1}, -8.0},
      // The block's side x = 1 meets the cylinder's side at x = 3.
      {"block beside a cylinder", Body::Cylinder, {4, 0.5, -0.5}, false, {}, {}, {1, 0, 0}, 2.0},
      {"segment under a sphere", Body::Sphere, {0.5, 0.5, 6}, true, {-1, 0.5, 1}, {2, 0.5, 1}, {0, 0, 1}, 3.0},
      {"segment beside a cylinder", Body::Cylinder, {0, 0, 0}, true, {-3, -0.5, 1}, {-3, 0.5, 1}, {1, 0, 0}, 2.0},
      // Down onto the sphere's top.
      {"segment over a sphere", Body::Sphere, {0, 0, 0}, true, {-1, 0.2, 5}, {1, 0.2, 5}, {0, 0, -1},
       5.0 - std::sqrt(4.0 - 0.04)},
      // A half circle of radius 1 in the plane y = 0.5 bulging up to 1
      // under the block's bottom, which it meets at its top.
      {"arc under a block", Body::Block, {0, 0, 0}, true, {0.5, 0.5, -2}, {}, {0, 0, 1}, 1.0},
  };
  for (const LineCase& c : cases) {
    auto context = MakeContext();
    GxBrep* body = MakeBody(context.get(), c.body, c.offset);
    ASSERT_NE(body, nullptr) << c.name;
    GxBrep* block = c.segment ? nullptr : MakeBody(context.get(), Body::Block, {0, 0, 0});
    std::vector<GxCurve*> kept;
    GxCurve* line = nullptr;
    // A curve case against a block means the arc, so p is its centre and q is unused. With the
    // axes x and z and a range of 180 degrees it runs from (1.5, 0.5, -2) over its top (0.5, 0.5,
    // -1) to (-0.5, 0.5, -2), which leaves 1 up to the block's bottom at z = 0. A straight segment
    // against a block would need a mark of its own.
    if (c.segment && c.body == Body::Block) {
      line = new (context.get()) GxEllipse(c.p, {1, 0, 0}, {0, 0, 1}, GxExtent1d{0.0, 180.0}, 1.0, 1.0, 3);
      kept.push_back(line);
    } else if (c.segment) {
      line = gxtest::MakeKeptLine(context.get(), c.p, c.q, kept);
    }
    GxExtent1d interval;
    if (line != nullptr) line->GetNaturalInterval(&interval);
    const double data[3] = {c.direction.x, c.direction.y, c.direction.z};
    GxSolutionArray solutions;
    const GxStatus status =
        c.segment ? GxTopologySolver::SolveCurveBrep(body, line, interval, 9, 10, 1e-6, kGxNoBound, data, solutions)
                  : GxTopologySolver::SolveBreps(block, body, 9, 10, 1e-6, kGxNoBound, data, solutions);
    ASSERT_EQ(status, kGxSuccess) << c.name;
    ASSERT_GT(solutions.GetCount(), 0u) << c.name;
    EXPECT_NEAR(solutions[0].a.value, c.expected, 1e-5) << c.name;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      const GxSolution& r = solutions[i];
      uint32_t at = 0;
      const GxVector3d pa = c.segment ? PointOnSide(r.curve1, line, r.a, &at) : PointOn(r.curve1, r.a, &at);
      const GxVector3d pb = c.segment ? PointOnSide(r.curve2, line, r.a, &at) : PointOn(r.curve2, r.a, &at);
      EXPECT_EQ(at, r.paramCount) << c.name;
      // The two checks split the vector between the points: its part along the direction must
      // equal the signed value, and its part across must vanish. A pair that merely has the right
      // distance, but is not in line, fails the second.
      EXPECT_NEAR(Dot(pb - pa, c.direction), r.a.value, 1e-5) << c.name;
      EXPECT_LT(Across(pb - pa, c.direction).Length(), 1e-5) << c.name;
    }
    for (GxCurve* k : kept) delete k;
    delete body;
    delete block;
  }
}

// The silhouettes of a face are traced once and then copied from the
// surface's memo; faces that are flat have none.
TEST(GxTopologySolver, FaceSilhouettesAreKeptAsAMemoOfTheirFace) {
  auto context = MakeContext();
  GxBrep* sphere = MakeBody(context.get(), Body::Sphere, {0, 0, 0});
  GxBrep* block = MakeBody(context.get(), Body::Block, {0, 0, 0});
  ASSERT_NE(sphere, nullptr);
  GxFace* face = gxtest::NthChild<GxFace>(sphere->GetFaceList(), 0);
  ASSERT_NE(face, nullptr);
  const GxVector3d z{0, 0, 1};
  // The arrays receive curves that the caller owns and has to delete; the calls for the same face
  // are kept in separate arrays so that their pointers can be compared.
  GxTA<GxCurve*> curves, uvCurves, again, uvAgain;
  ASSERT_EQ(GxTopologySolver::GetFaceSilhouettes(face, z, 1e-6, curves, uvCurves), kGxSuccess);
  ASSERT_GT(curves.GetCount(), 0u);
  ASSERT_EQ(curves.GetCount(), uvCurves.GetCount());
  // The equator: every point at radius 2 in the plane z = 0, and its uv
  // image on it.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    GxExtent1d range;
    curves[i]->GetNaturalInterval(&range);
    // Nine samples, both ends included. The same t goes into the 3D curve and its parameter curve,
    // so the two must run in step and not merely cover the same points.
    for (int k = 0; k <= 8; ++k) {
      const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * k / 8;
      GxVector3d p, uv, s;
      ASSERT_EQ(curves[i]->EvaluatePoint(t, &p), kGxSuccess);
      ASSERT_EQ(uvCurves[i]->EvaluatePoint(t, &uv), kGxSuccess);
      ASSERT_EQ(face->GetSurface()->EvaluatePoint(uv.x, uv.y, &s), kGxSuccess);
      EXPECT_NEAR(p.z, 0.0, 1e-4);
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-4);
      EXPECT_LT((s - p).Length(), 1e-4);
    }
  }
  ASSERT_EQ(GxTopologySolver::GetFaceSilhouettes(face, z, 1e-6, again, uvAgain), kGxSuccess);
  EXPECT_EQ(again.GetCount(), curves.GetCount());
  // A second call must hand out new curves even when it answers from the memo. The loop below
  // deletes both sets, so a shared pointer would be freed twice.
  for (uint32_t i = 0; i < again.GetCount(); ++i) EXPECT_NE(again[i], curves[i]);
  for (GxTA<GxCurve*>* set : {&curves, &uvCurves, &again, &uvAgain})
    for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
  GxFace* flat = gxtest::NthChild<GxFace>(block->GetFaceList(), 0);
  // The arrays still list the curves deleted above, so the count of 0 also requires the call to
  // clear what it was given.
  ASSERT_EQ(GxTopologySolver::GetFaceSilhouettes(flat, z, 1e-6, curves, uvCurves), kGxSuccess);
  EXPECT_EQ(curves.GetCount(), 0u);
  EXPECT_EQ(GxTopologySolver::GetFaceSilhouettes(nullptr, z, 1e-6, curves, uvCurves), kGxOutOfMemory);
  delete sphere;
  delete block;
}

// Faces that share a surface keep silhouettes of their own: a helix splits
// the cylinder face in two, and each face's silhouettes seen across the
// axis lie in that face.
TEST(GxTopologySolver, FacesSharingASurfaceEachKeepTheirOwnSilhouettes) {
  auto context = MakeContext();
  gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({built.brep, kGxSuccess});
  ASSERT_NE(face, nullptr);
  gxtest::CylinderHelix diagonal;
  // A failed ASSERT inside the helper ends just the helper. This wrapper ends the test as well,
  // before a helix that was never made is used.
  ASSERT_NO_FATAL_FAILURE(gxtest::MakeHelixAcross(context.get(), built, diagonal));
  GxBSplineCurve* uvLine = diagonal.uvLine;
  GxBSplineCurve* helix = diagonal.helix;
  const GxExtent1d helixInterval = diagonal.interval;
  GxEdge* edge = nullptr;
  GxLoop* loop = nullptr;
  GxFace* made = nullptr;
  ASSERT_EQ(built.brep->MakeEdgeInFace(face, gxtest::VertexAt(*built.brep, {1, 0, 0}),
                                       gxtest::VertexAt(*built.brep, {1, 0, 2}), helix, uvLine, helixInterval.m_dMin,
                                       helixInterval.m_dMax, 1, 1e-6, 0, &edge, &loop, &made),
            kGxSuccess);
  // Clears the flag that MakeHelixAcross set for the insertion; while it is set, the solver's
  // point and pair queries answer kGxBadArgument for the B-rep.
  built.brep->SetDropSingleCEntity(0);
  ASSERT_NE(made, nullptr);
  // The premise of the test: were the surfaces different, a memo kept per surface could not mix up
  // the two faces.
  ASSERT_EQ(face->GetSurface(), made->GetSurface());
  // Seen along x the cylinder's silhouettes are its lines at 90 and 270 degrees. The diagonal from
  // (0, 0) to (360, 2) crosses them at heights 0.5 and 1.5, so each face holds a different piece
  // of each. At 90 degrees the pieces are [0, 0.5] and [0.5, 2]; their midpoints, 0.25 and 1.25,
  // lie well inside their own faces, and a piece taken from the wrong face would be found outside.
  const GxVector3d across{1, 0, 0};
  for (GxFace* f : {face, made}) {
    GxTA<GxCurve*> curves, uvCurves;
    ASSERT_EQ(GxTopologySolver::GetFaceSilhouettes(f, across, 1e-6, curves, uvCurves), kGxSuccess);
    EXPECT_GT(curves.GetCount(), 0u);
    for (uint32_t i = 0; i < curves.GetCount(); ++i) {
      GxExtent1d range;
      curves[i]->GetNaturalInterval(&range);
      GxVector3d mid;
      ASSERT_EQ(curves[i]->EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &mid), kGxSuccess);
      // On the lines y = +-1 of the cylinder, and in the face.
      EXPECT_NEAR(std::fabs(mid.y), 1.0, 1e-4);
      GxClassRecord record;
      ASSERT_EQ(f->ClassifyPoint(mid, 1e-5, 1, &record), kGxSuccess);
      EXPECT_NE(record.m_uiKind, kGxClassUnclassified) << (f == face ? "first face" : "second face");
    }
    for (GxTA<GxCurve*>* set : {&curves, &uvCurves})
      for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
  }
  delete built.brep;
}

// A face on the half of a cylinder over [0, 180] degrees, without loops:
// its parameter box alone bounds it.
GxBrep* BuildLooplessHalfCylinder(GxContext* context) {
  // The maker is driven in a fixed order: B-rep, shells, face, the face's surface, then the ends
  // from the face outwards. No loop is opened between the surface and the end of the face. The
  // caller deletes the result.
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context, 1e-6);
  EXPECT_NE(brep, nullptr);
  EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
  EXPECT_NE(maker.MakeFace(1), nullptr);
  auto* cylinder = new (context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, 0, 360, 2.0, 0, 0, 0);
  EXPECT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  const GxExtent2d natural = cylinder->GetNaturalUVDomain();
  // The middle of the natural u range replaces its upper end, so the face covers the first half
  // turn, where y >= 0, over the full height. The surface itself remains the whole cylinder, so
  // the surface and the face differ.
  const GxExtent2d half(natural.UMin(), natural.VMin(), 0.5 * (natural.UMin() + natural.UMax()), natural.VMax());
  EXPECT_EQ(maker.SetFaceSurface(cylinder, half), kGxSuccess);
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  return brep;
}

// A face cut from its surface by its parameter box: its silhouettes lie
// in it, 3D curve and parameter curve alike (seen along the cylinder's
// axis every point is one, and the box's sides are traced), and across
// the axis it is measured where it lies, not where the rest of its
// surface would be (the whole rim seen along the axis once answered 0 for
// a point over the missing half). Faces without loops on surfaces
// straight in a direction are met at all (their boundary has no box).
TEST(GxTopologySolver, AFaceCutByItsBoxIsMeasuredOnlyWhereItLies) {
  auto context = MakeContext();
  GxBrep* brep = BuildLooplessHalfCylinder(context.get());
  ASSERT_NE(brep, nullptr);
  GxFace* face = gxtest::NthChild<GxFace>(brep->GetFaceList(), 0);
  ASSERT_NE(face, nullptr);
  // Along z the view runs along the straight lines of the surface, and along x it runs across
  // them. In the second view the whole cylinder would show lines at y = 1 and y = -1, of which
  // just the first belongs to this face.
  for (const GxVector3d& axis : {GxVector3d{0, 0, 1}, GxVector3d{1, 0, 0}}) {
    GxTA<GxCurve*> curves, uvCurves;
    ASSERT_EQ(GxTopologySolver::GetFaceSilhouettes(face, axis, 1e-6, curves, uvCurves), kGxSuccess);
    ASSERT_GT(curves.GetCount(), 0u);
    ASSERT_EQ(curves.GetCount(), uvCurves.GetCount());
    for (uint32_t i = 0; i < curves.GetCount(); ++i) {
      GxExtent1d range;
      curves[i]->GetNaturalInterval(&range);
      for (int k = 0; k <= 8; ++k) {
        const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * k / 8;
        GxVector3d p, uv, s;
        ASSERT_EQ(curves[i]->EvaluatePoint(t, &p), kGxSuccess);
        ASSERT_EQ(uvCurves[i]->EvaluatePoint(t, &uv), kGxSuccess);
        ASSERT_EQ(face->GetSurface()->EvaluatePoint(uv.x, uv.y, &s), kGxSuccess);
        EXPECT_LT((s - p).Length(), 1e-4) << i << " at " << t;
        // The half that is there has y >= 0, so a negative y would be a piece of silhouette from
        // the missing half.
        EXPECT_GE(p.y, -1e-6) << i << " at " << t;
      }
    }
    for (GxTA<GxCurve*>* set : {&curves, &uvCurves})
      for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
  }
  struct Case {
    GxVector3d p;
    uint32_t type;
    double expected;
  };
  const double z[3] = {0, 0, 1};
  // For points with x = 0 and y below 0 the nearest places on the half are its straight sides
  // through (1, 0) and (-1, 0): from y = -1 that is sqrt(1 + 1), from y = -2 sqrt(1 + 4). Type 3
  // gives the same sqrt(5) because z = 1 is within the height. From y = 0.5 and y = 3 the nearest
  // place is (0, 1), at 0.5 and 2.
  const Case cases[] = {
      {{0, -1, 1}, 13, std::sqrt(2.0)},   // over the missing half's rim
      {{0, -2, 1}, 13, std::sqrt(5.0)},
      {{0, 0.5, 1}, 13, 0.5},
      {{0, -2, 1}, 3, std::sqrt(5.0)},
      {{0, 3, 1}, 3, 2.0},
  };
  for (const Case& c : cases) {
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, c.p, c.type, 10, 1e-6, kGxNoBound, z, solutions), kGxSuccess);
    ASSERT_GT(solutions.GetCount(), 0u) << c.p.y << " type " << c.type;
    EXPECT_NEAR(solutions[0].a.value, c.expected, 1e-5) << c.p.y << " type " << c.type;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      uint32_t at = 0;
      const GxVector3d q = PointOn(solutions[i].curve1, solutions[i].a, &at);
      const GxVector3d d = q - c.p;
      // Type 13 leaves out the difference in height, as a view along z does, while type 3 measures
      // in full space.
      EXPECT_NEAR(c.type == 13 ? Across(d, {0, 0, 1}).Length() : d.Length(), solutions[i].a.value, 1e-5);
    }
  }
  delete brep;

  // A plane face without loops.
  GxFace* flat = nullptr;
  GxPlane* plane = nullptr;
  // The sheet covers [0, 2] x [0, 1] at z = 0. The point (4, 0.5, 1) is 2 beyond its side x = 2
  // and 1 above it, hence sqrt(5). The nearest point lies on the border of the box, where this
  // face has no edge to answer for it.
  GxBrep* sheet = gxtest::BuildLooplessPlaneFace(context.get(), GxExtent2d(0, 0, 2, 1), &flat, &plane);
  ASSERT_NE(sheet, nullptr);
  GxSolutionArray solutions;
  ASSERT_EQ(GxTopologySolver::SolvePointBrep(sheet, {4, 0.5, 1}, 3, 10, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  ASSERT_GT(solutions.GetCount(), 0u);
  EXPECT_NEAR(solutions[0].a.value, std::sqrt(5.0), 1e-6);
  delete sheet;
}

}  // namespace
