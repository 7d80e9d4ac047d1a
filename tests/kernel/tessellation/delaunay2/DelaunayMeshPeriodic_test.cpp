// Triangulation of periodic parameter planes (a cylinder closed in u or in
// v, a torus closed in both): the mesh has no seam and no hull across a
// closed direction, every triangle is positive where its shift bits place
// its corners, neighbours agree on the shift of their shared edge, every
// edge passes the empty-circle test in its own frame, and insertions keep
// all of that, also for points on the seam and at both ends of a period.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

using namespace qmdelaunay;

namespace {

struct UV {
  double u, v;
};

int Bit(uint8_t shift, uint8_t which) { return (shift & which) ? 1 : 0; }

struct PeriodicSummary {
  size_t triangles = 0, vertices = 0, edges = 0, hullEdges = 0;
  double area = 0.0;
};

// The checks every periodic mesh must pass; returns counts for the
// topology checks of the caller.
PeriodicSummary CheckPeriodicMesh(DelaunayMesh& mesh) {
  PeriodicSummary s;
  std::set<const DelaunayVertex*> used;
  size_t halfEdges = 0;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    ++s.triangles;
    for (int i = 0; i < 3; ++i) ASSERT_NE(t->m_corner[i], nullptr);
    for (const uint8_t bit : {kShiftU, kShiftV}) {
      EXPECT_FALSE((t->m_shift[0] & t->m_shift[1] & t->m_shift[2] & bit) != 0) << "bit on all three corners";
      const bool open = bit == kShiftU ? !mesh.stClosedU : !mesh.stClosedV;
      if (open) {
        EXPECT_EQ((t->m_shift[0] | t->m_shift[1] | t->m_shift[2]) & bit, 0);
      }
    }
    double c[3][2];
    for (int i = 0; i < 3; ++i) {
      mesh.CornerUV(t, i, c[i]);
      used.insert(t->m_corner[i]);
      // Stored vertices lie within one period.
      if (mesh.stClosedU) {
        EXPECT_GE(t->m_corner[i]->u, mesh.stDomain[0]);
        EXPECT_LT(t->m_corner[i]->u, mesh.stDomain[0] + mesh.stPeriodU);
      }
      if (mesh.stClosedV) {
        EXPECT_GE(t->m_corner[i]->v, mesh.stDomain[1]);
        EXPECT_LT(t->m_corner[i]->v, mesh.stDomain[1] + mesh.stPeriodV);
      }
    }
    EXPECT_GT(Orientation2d(c[0], c[1], c[2]), 0.0) << "triangle not counterclockwise in its frame";
    s.area += 0.5 * ((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]));
    for (int e = 0; e < 3; ++e) {
      ++halfEdges;
      const OrientedTriangle ot{t, e};
      const OrientedTriangle n = DelaunayMesh::Sym(ot);
      if (mesh.IsDummy(n.tri)) {
        ++s.hullEdges;
        continue;
      }
      ASSERT_FALSE(n.tri->m_bDead);
      EXPECT_EQ(DelaunayMesh::Sym(n).tri, t) << "neighbour link not mutual";
      ASSERT_EQ(DelaunayMesh::Org(n), DelaunayMesh::Dest(ot)) << "neighbour does not share the edge";
      ASSERT_EQ(DelaunayMesh::Dest(n), DelaunayMesh::Org(ot));
      // Both sides see the edge with the same relative shift.
      for (const uint8_t bit : {kShiftU, kShiftV})
        EXPECT_EQ(Bit(DelaunayMesh::DestShift(ot), bit) - Bit(DelaunayMesh::OrgShift(ot), bit),
                  Bit(DelaunayMesh::OrgShift(n), bit) - Bit(DelaunayMesh::DestShift(n), bit))
            << "the two sides of an edge disagree about the seam";
      if (DelaunayMesh::SegmentOf(ot) != nullptr) continue;
      // The far corner in this triangle's frame.
      double far[2];
      mesh.ApexUV(n, far);
      far[0] += (Bit(DelaunayMesh::OrgShift(ot), kShiftU) - Bit(DelaunayMesh::DestShift(n), kShiftU)) * mesh.stPeriodU;
      far[1] += (Bit(DelaunayMesh::OrgShift(ot), kShiftV) - Bit(DelaunayMesh::DestShift(n), kShiftV)) * mesh.stPeriodV;
      double o[2], d[2], a[2];
      mesh.OrgUV(ot, o);
      mesh.DestUV(ot, d);
      mesh.ApexUV(ot, a);
      EXPECT_LE(InCircle2d(o, d, a, far), 0.0) << "edge not locally Delaunay in its frame";
    }
  });
  s.vertices = used.size();
  s.edges = (halfEdges + s.hullEdges) / 2;
  size_t live = 0;
  mesh.ForEachLiveVertex([&](DelaunayVertex*) { ++live; });
  EXPECT_EQ(s.vertices, live) << "a vertex is in no triangle";
  return s;
}

DelaunayMesh* Periodic(DelaunayMesh& mesh, bool closedU, bool closedV, double pu = 1.0, double pv = 1.0) {
  mesh.stDomain[0] = 0.0;
  mesh.stDomain[1] = 0.0;
  mesh.stDomain[2] = pu;
  mesh.stDomain[3] = pv;
  mesh.SetPeriodic(closedU, pu, closedV, pv);
  return &mesh;
}

void Load(DelaunayMesh& mesh, const std::vector<UV>& p) {
  for (size_t i = 0; i < p.size(); ++i) mesh.NewVertex(p[i].u, p[i].v, p[i].u, p[i].v, 0.0, uint32_t(3 * i));
}

std::vector<UV> Random(size_t n, uint32_t seed, double pu = 1.0, double pv = 1.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  std::vector<UV> p(n);
  for (UV& q : p) q = {pu * d(rng), pv * d(rng)};
  return p;
}

std::vector<UV> Grid(int nu, int nv, double pu, double pv) {
  std::vector<UV> p;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) p.push_back({i * pu / nu, j * pv / nv});
  return p;
}

struct PeriodicCase {
  const char* name;
  bool closedU, closedV;
  double pu, pv;
  std::function<std::vector<UV>()> points;
};

const std::vector<PeriodicCase>& Cases() {
  const double tau = 6.283185307179586;
  static const std::vector<PeriodicCase> cases = {
      {"torus-random", true, true, 1.0, 1.0, [] { return Random(1500, 11); }},
      {"cylinder-u-random", true, false, 1.0, 1.0, [] { return Random(800, 12); }},
      {"cylinder-v-random", false, true, 1.0, 1.0, [] { return Random(800, 13); }},
      {"torus-grid", true, true, tau, tau, [tau] { return Grid(24, 16, tau, tau); }},
      {"cylinder-grid", true, false, tau, 1.0, [tau] { return Grid(32, 5, tau, 1.0); }},
      {"band-rows",  // two rows of a sphere band, unequally sampled
       true, false, tau, 2.0,
       [tau] {
         std::vector<UV> p;
         for (int i = 0; i < 40; ++i) p.push_back({i * tau / 40, 0.3});
         for (int i = 0; i < 27; ++i) p.push_back({i * tau / 27, 1.1});
         return p;
       }},
      {"seam-and-period-ends",  // on the seam, within rounding of its far side, one period off
       true, true, 1.0, 1.0,
       [] {
         std::vector<UV> p = Random(400, 14);
         for (int j = 0; j < 20; ++j) {
           p.push_back({0.0, j / 20.0});
           p.push_back({1.0 - 1e-9, j / 20.0 + 0.01});
           p.push_back({1.0, j / 20.0});  // the seam again: one period off u = 0
           p.push_back({j / 20.0 + 0.003, -1.0 + 1e-12});
           p.push_back({j / 20.0 + 0.007, 3.0 - 1e-3});
         }
         return p;
       }},
      {"long-period", true, true, 1000.0, 500.0, [] { return Random(600, 15, 1000.0, 500.0); }},
  };
  return cases;
}

TEST(DelaunayMeshPeriodic, PeriodicPointSetsGiveSeamlessDelaunayTriangulations) {
  for (const PeriodicCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    DelaunayMesh mesh;
    Periodic(mesh, c.closedU, c.closedV, c.pu, c.pv);
    Load(mesh, c.points());
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    EXPECT_EQ(mesh.stHullSize, 1u);
    const PeriodicSummary s = CheckPeriodicMesh(mesh);
    // A torus and an annulus both have Euler characteristic 0.
    EXPECT_EQ(long(s.vertices) - long(s.edges) + long(s.triangles), 0);
    if (c.closedU && c.closedV) {
      EXPECT_EQ(s.hullEdges, 0u);
      EXPECT_EQ(s.triangles, 2 * s.vertices);
      EXPECT_NEAR(s.area, c.pu * c.pv, 1e-9 * c.pu * c.pv);
    } else {
      EXPECT_GT(s.hullEdges, 0u);  // the two open ends of the cylinder
    }
  }
}

TEST(DelaunayMeshPeriodic, SamePlaceSearchLooksAcrossTheSeam) {
  // A vertex within rounding below the period's end is the same place as
  // one at its start, by either search (the cell index, or the scan with a
  // 3D tolerance); on an open plane it is not.
  struct Case {
    double stored, probe;
    bool closed, match;
  };
  const Case cases[] = {
      {1.0 - 1e-9, 0.0, true, true},  {0.0, 1.0 - 1e-9, true, true},  {1e-9, 1.0, true, true},
      {1.0 - 1e-9, 0.0, false, false}, {1.0 - 1e-3, 0.0, true, false}, {0.5, 0.5 + 1e-9, true, true},
  };
  for (const Case& c : cases)
    for (const bool scan : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.stored << " " << c.probe << (scan ? " scan" : " cells"));
      DelaunayMesh mesh;
      Periodic(mesh, c.closed, false);
      mesh.NewVertex(0.25, 0.5, 9, 9, 9, 0);
      DelaunayVertex* v = mesh.NewVertex(c.stored, 0.5, 0, 0, 0, 3);
      bool same = true;
      const double far = 1e-30;
      DelaunayVertex* found = nullptr;
      const uint32_t id = mesh.FindVertexNear(c.probe, 0.5, same, 5, 5, 5, &found, scan ? &far : nullptr);
      EXPECT_EQ(id, c.match ? v->m_id : 0u);
      EXPECT_EQ(found, c.match ? v : nullptr);
    }
}

TEST(DelaunayMeshPeriodic, SeamPointsThatMeetAfterWrappingAreOneVertex) {
  // u = 1 is u = 0 one period on, u = -1 + 0.25 is 0.25: the duplicates go.
  DelaunayMesh mesh;
  Periodic(mesh, true, false);
  std::vector<UV> p = Random(200, 21);
  const size_t unique = p.size() + 5;
  for (int j = 0; j < 5; ++j) {
    p.push_back({0.0, 0.1 + 0.2 * j});
    p.push_back({1.0, 0.1 + 0.2 * j});
    p.push_back({-2.0, 0.1 + 0.2 * j});
  }
  Load(mesh, p);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  size_t live = 0;
  mesh.ForEachLiveVertex([&](DelaunayVertex*) { ++live; });
  EXPECT_EQ(live, unique);
  CheckPeriodicMesh(mesh);
}

TEST(DelaunayMeshPeriodic, InsertionsAcrossTheSeamKeepTheMeshSeamlessAndDelaunay) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "torus" : "cylinder");
    DelaunayMesh mesh;
    Periodic(mesh, true, both);
    Load(mesh, Random(300, 31));
    ASSERT_EQ(mesh.TriangulateVertices(), 0);
    std::vector<UV> extra = Random(300, 32);
    if (!both)
      for (UV& q : extra) q.v = 0.2 + 0.6 * q.v;  // within the open direction's hull
    for (int j = 0; j < 30; ++j) {
      const double w = 0.05 + 0.03 * j;
      extra.push_back({0.0, w});          // on the seam
      extra.push_back({1.0 - 1e-10, w + 0.001});  // at the far end of the period
      extra.push_back({both ? w + 0.002 : 0.5 * w, both ? 1.0 - 1e-11 : 0.5 + 0.01 * j});
    }
    const size_t before = mesh.LiveTriangleCount();
    size_t inserted = 0;
    for (const UV& q : extra) {
      DelaunayVertex* v = mesh.NewVertex(q.u, q.v, q.u, q.v, 0.0, 0);
      v->u = mesh.WrapCoordinate(v->u, 0);
      v->v = mesh.WrapCoordinate(v->v, 1);
      OrientedTriangle t;
      mesh.PrepareLocate(v->UV(), t);
      const int r = mesh.InsertVertex(v, t);
      if (r == InsertDuplicate) {
        mesh.KillVertex(v);
        continue;
      }
      ASSERT_EQ(r, InsertSuccess);
      EXPECT_EQ(DelaunayMesh::Org(t), v);
      ++inserted;
    }
    EXPECT_EQ(mesh.LiveTriangleCount(), before + 2 * inserted) << "the mesh gained a hull or lost a triangle";
    const PeriodicSummary s = CheckPeriodicMesh(mesh);
    EXPECT_EQ(long(s.vertices) - long(s.edges) + long(s.triangles), 0);
    if (both) {
      EXPECT_NEAR(s.area, 1.0, 1e-9);
    }
  }
}

TEST(DelaunayMeshPeriodic, LocationFindsAVertexFromAnyOfItsCopies) {
  // Coordinates on a binary grid, so that a copy one period away wraps back
  // to exactly the vertex's coordinates.
  DelaunayMesh mesh;
  Periodic(mesh, true, true);
  std::vector<UV> p = Random(500, 41);
  for (UV& q : p) q = {std::ldexp(std::floor(std::ldexp(q.u, 20)), -20), std::ldexp(std::floor(std::ldexp(q.v, 20)), -20)};
  Load(mesh, p);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  std::vector<DelaunayVertex*> vertices;
  mesh.ForEachLiveVertex([&](DelaunayVertex* v) { vertices.push_back(v); });
  for (size_t i = 0; i < vertices.size(); i += 37) {
    DelaunayVertex* v = vertices[i];
    for (const UV shift : {UV{1.0, 0.0}, UV{-1.0, 0.0}, UV{0.0, 1.0}, UV{1.0, -1.0}, UV{0.0, 0.0}}) {
      const double q[2] = {v->u + shift.u, v->v + shift.v};
      OrientedTriangle t;
      mesh.PrepareLocate(q, t);
      ASSERT_EQ(mesh.DelaunayLocate(q, t), LocOnVertex);
      EXPECT_EQ(DelaunayMesh::Org(t), v);
      // An existing place is reported, not inserted.
      DelaunayVertex* copy = mesh.NewExtraVertex(v->u, v->v, 0, 0, 0, 0);
      mesh.PrepareLocate(q, t);
      EXPECT_EQ(mesh.InsertVertex(copy, t), InsertDuplicate);
      mesh.KillVertex(copy);
    }
  }
  CheckPeriodicMesh(mesh);
}

TEST(DelaunayMeshPeriodic, TooFewVerticesForThePeriodGiveAStatusOrAnException) {
  // Three vertices cannot cover a torus with triangles narrower than the
  // period: the triangulation reports it instead of building a bad mesh.
  for (const std::vector<UV>& p : {std::vector<UV>{{0.1, 0.1}, {0.6, 0.2}, {0.3, 0.7}},
                                   std::vector<UV>{{0.5, 0.5}, {0.5, 0.5}, {1.5, 0.5}, {0.5, 2.5}},
                                   std::vector<UV>{{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}, {0.5, 0.5}}}) {
    DelaunayMesh mesh;
    Periodic(mesh, true, true);
    Load(mesh, p);
    int status = 0;
    try {
      status = mesh.TriangulateVertices();
    } catch (const QmDelaunayException&) {
      status = -2;
    }
    if (status == 0) {
      const PeriodicSummary s = CheckPeriodicMesh(mesh);
      EXPECT_EQ(long(s.vertices) - long(s.edges) + long(s.triangles), 0);
    }
  }
  // A cylinder too short for its points is fine: it is open across v.
  DelaunayMesh mesh;
  Periodic(mesh, false, true, 1.0, 1e-3);
  Load(mesh, Random(50, 51, 1.0, 1e-3));
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  CheckPeriodicMesh(mesh);
}

TEST(DelaunayMeshPeriodic, AnOpenPlaneIsUnchangedBySettingNoPeriod) {
  // A period that is zero, negative or not finite leaves the direction open.
  for (const double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    DelaunayMesh mesh;
    Periodic(mesh, true, true, bad, bad);
    EXPECT_FALSE(mesh.IsPeriodic());
    EXPECT_EQ(mesh.WrapCoordinate(5.5, 0), 5.5);
  }
  DelaunayMesh mesh;
  Periodic(mesh, true, false, 2.0, 1.0);
  EXPECT_EQ(mesh.WrapCoordinate(2.0, 0), 0.0);
  EXPECT_EQ(mesh.WrapCoordinate(-0.5, 0), 1.5);
  EXPECT_EQ(mesh.WrapCoordinate(7.25, 0), 1.25);
  EXPECT_EQ(mesh.WrapCoordinate(7.25, 1), 7.25);
}

}  // namespace
