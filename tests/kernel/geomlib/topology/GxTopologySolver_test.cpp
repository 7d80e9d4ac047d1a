#include "geomlib/topology/GxTopologySolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../section/GxSectionTestBodies.h"
#include "GxTestBreps.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::ContextPtr;
using gxtest::MakeContext;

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
  if (brep == nullptr) return nullptr;
  GxAxis2Placement frame;
  EXPECT_EQ(frame.SetOriginAndAxes(offset, {1, 0, 0}, {0, 1, 0}), kGxSuccess);
  EXPECT_EQ(brep->Transform(frame, nullptr), kGxSuccess);
  return brep;
}

// The distance of a point to the solid body (0 inside).
double DistanceToBody(Body body, const GxVector3d& offset, const GxVector3d& p) {
  const GxVector3d q = p - offset;
  switch (body) {
    case Body::Block: {
      const double dx = std::max({0.0, -q.x, q.x - 1}), dy = std::max({0.0, -q.y, q.y - 1}),
                   dz = std::max({0.0, -q.z, q.z - 1});
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    case Body::Cylinder: {
      const double dr = std::max(0.0, std::hypot(q.x, q.y) - 1), dz = std::max({0.0, -q.z, q.z - 2});
      return std::hypot(dr, dz);
    }
    case Body::Sphere: return std::max(0.0, q.Length() - 2);
  }
  return 0.0;
}

// Dense points on the body's boundary.
std::vector<GxVector3d> SampleBody(Body body, const GxVector3d& offset) {
  std::vector<GxVector3d> points;
  const int n = 60;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const double s = double(i) / n, t = double(j) / n;
      switch (body) {
        case Body::Block:
          for (int axis = 0; axis < 3; ++axis)
            for (double side : {0.0, 1.0}) {
              GxVector3d p{s, t, side};
              if (axis == 1) p = {s, side, t};
              if (axis == 2) p = {side, s, t};
              points.push_back(p + offset);
            }
          break;
        case Body::Cylinder: {
          const double a = 2 * pi * s;
          points.push_back(GxVector3d{std::cos(a), std::sin(a), 2 * t} + offset);
          points.push_back(GxVector3d{t * std::cos(a), t * std::sin(a), 0} + offset);
          points.push_back(GxVector3d{t * std::cos(a), t * std::sin(a), 2} + offset);
          break;
        }
        case Body::Sphere: {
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
  const GxTopology* topology = static_cast<const GxTopology*>(entity);
  GxVector3d p{0, 0, 0};
  if (topology->GetTypeId() == kGxClassVertex) return static_cast<const GxVertex*>(topology)->GetPoint();
  if (topology->GetTypeId() == kGxClassEdge) {
    EXPECT_EQ(static_cast<const GxEdge*>(topology)->GetCurve()->EvaluatePoint(GxSolutionParam(end, *at), &p),
              kGxSuccess);
    *at += 1;
    return p;
  }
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
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& s = solutions[i];
    ASSERT_EQ(s.curveCount, 2u) << name;
    EXPECT_EQ(static_cast<const GxTopology*>(s.curve1)->GetBrep(), a) << name;
    EXPECT_EQ(static_cast<const GxTopology*>(s.curve2)->GetBrep(), b) << name;
    uint32_t at = 0;
    const GxVector3d pa = PointOn(s.curve1, s.a, &at), pb = PointOn(s.curve2, s.a, &at);
    EXPECT_EQ(at, s.paramCount) << name;
    EXPECT_NEAR((pa - pb).Length(), s.a.value, 1e-6) << name;
  }
}

struct PairCase {
  const char* name;
  Body a;
  Body b;
  GxVector3d offsetB;
  uint32_t type;
  double expected;
};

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
    EXPECT_NEAR(solutions[0].a.value, c.expected, 1e-6) << c.name;
    ExpectRecordsConsistent(solutions, a, b, c.name);
    if (c.type == 3) {
      // No boundary point of B is nearer to A than the answer.
      double nearest = 1e300;
      for (const GxVector3d& p : SampleBody(c.b, c.offsetB))
        nearest = std::min(nearest, DistanceToBody(c.a, {0, 0, 0}, p));
      EXPECT_GE(nearest, c.expected - 1e-6) << c.name;
      EXPECT_LE(nearest, c.expected + 0.05) << c.name;
    }
    delete a;
    delete b;
  }
}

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
  EXPECT_EQ(solutions.GetCount(), 0u);
  delete a;
  delete touching;
  delete apart;
}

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
    EXPECT_EQ(s.curve2, nullptr) << c.name;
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
    counts[id == kGxClassVertex ? 0 : id == kGxClassEdge ? 1 : 2] += 1;
  }
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 3u);
  EXPECT_EQ(counts[2], 3u);
  delete brep;
}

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
  EXPECT_EQ(solutions[0].curve1, away);
  into->GetNaturalInterval(&interval);
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep, into, interval, 0, 0, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  ASSERT_EQ(solutions.GetCount(), 1u);
  const GxSolution& s = solutions[0];
  EXPECT_EQ(s.curve1, into);
  ASSERT_EQ(static_cast<const GxTopology*>(s.curve2)->GetTypeId(), kGxClassFace);
  ASSERT_EQ(s.paramCount, 3u);
  GxVector3d p;
  ASSERT_EQ(into->EvaluatePoint(s.a.t1, &p), kGxSuccess);
  EXPECT_LT((p - GxVector3d{0, 0.5, 0.5}).Length(), 1e-6);
  uint32_t at = 1;
  EXPECT_LT((PointOn(s.curve2, s.a, &at) - p).Length(), 1e-6);
  // Type 1 leaves the faces out, and the line meets no edge or vertex.
  ASSERT_EQ(GxTopologySolver::SolveCurveBrep(brep, into, interval, 1, 0, 1e-6, kGxNoBound, nullptr, solutions),
            kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 0u);
  for (GxCurve* c : kept) delete c;
  delete brep;
}

TEST(GxTopologySolver, BadRequestsAnswerAStatusAndRecordNothing) {
  auto context = MakeContext();
  GxBrep* a = MakeBody(context.get(), Body::Block, {0, 0, 0});
  GxBrep* b = MakeBody(context.get(), Body::Block, {3, 0, 0});
  std::vector<GxCurve*> kept;
  GxLine* line = gxtest::MakeKeptLine(context.get(), {3, 0.5, 0.5}, {5, 0.5, 0.5}, kept);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  const double direction[6] = {0, 0, 1, 1, 0, 0};
  using Query = std::function<GxStatus(GxSolutionArray&)>;
  struct BadCase {
    const char* name;
    Query query;
    GxStatus expected;
  };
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
      {"breps along a line", breps(a, b, 9, 1e-6), kGxNotAvailable},
      {"point across an axis", point(a, 10, {0, 0, 0}), kGxNotAvailable},
      {"curve across an axis", curve(13), kGxNotAvailable},
      {"negative tolerance", breps(a, b, 3, -1.0), kGxBadArgument},
      {"tolerance not a number", breps(a, b, 3, std::nan("")), kGxBadArgument},
      {"point not a number", point(a, 3, {std::nan(""), 0, 0}), kGxBadArgument},
      {"no brep A", breps(nullptr, b, 3, 1e-6), kGxOutOfMemory},
      {"no brep B", breps(a, nullptr, 3, 1e-6), kGxOutOfMemory},
      {"no brep for the point", point(nullptr, 3, {0, 0, 0}), kGxOutOfMemory},
  };
  for (const BadCase& c : cases) {
    GxSolutionArray solutions;
    EXPECT_EQ(c.query(solutions), c.expected) << c.name;
    EXPECT_EQ(solutions.GetCount(), 0u) << c.name;
  }
  // A B-rep being torn down is refused before anything is recorded.
  b->SetDropSingleCEntity(1);
  GxSolutionArray solutions;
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
  const double r3 = std::sqrt(3.0), inv3 = 1.0 / r3, chord = std::sqrt(4.0 - 0.25);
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
    const double direction[3] = {c.direction.x, c.direction.y, c.direction.z};
    GxSolutionArray solutions;
    ASSERT_EQ(GxTopologySolver::SolvePointBrep(brep, c.point, c.type, 0, 1e-6, kGxNoBound, direction, solutions),
              kGxSuccess)
        << c.name;
    const std::vector<double> values = DistinctValues(solutions);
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
    EXPECT_EQ(vertexHit, c.throughVertex) << c.name;
    delete brep;
  }
}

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

}  // namespace
