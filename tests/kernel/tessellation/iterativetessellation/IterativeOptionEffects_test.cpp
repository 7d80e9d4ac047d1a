// What the iterative tessellator's options do to the mesh: one row per
// option, the same body meshed with and without it and the property the
// option names measured on both; the grid mode over the sample bodies; and
// the extras of the output (loops as stripes, texture coordinates).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "core/QmGraphics.h"
#include "tessellation/QmStripe.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"
#include "tessellation/iterativetessellation/TessellateBodyIterative.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

namespace {

using itertest::Measure;
using TessRun = itertest::Run;
using itertest::Tessellate;
using O = IterativeTessellationOptions;

// Gives the thread's options record back after the test.
class IterativeOptionEffects : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = *GetIterativeTessellationOptions(); }
  void TearDown() override { *GetIterativeTessellationOptions() = m_saved; }
  // A run with the thread's record set to the options (a record that
  // differs from the environment's is used as it stands).
  TessRun With(const O& options, QmBrepData& body, double chord, double angle, uint32_t flags = 0x80) {
    *GetIterativeTessellationOptions() = options;
    TessRun r = Tessellate(body, chord, angle, flags);
    *GetIterativeTessellationOptions() = m_saved;
    return r;
  }
  O m_saved;
};

bool Watertight(const TessRun& r) {
  const auto edges = itertest::DirectedEdges(r);
  for (const auto& [e, count] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1) return false;
  }
  return !edges.empty();
}

void ExpectClean(const TessRun& r, const std::string& name, bool closed) {
  ASSERT_EQ(r.status, 0u) << name;
  itertest::ExpectMeshedWithinChord(r, name);
  if (closed) {
    EXPECT_TRUE(Watertight(r)) << name;
  }
}

double LongestEdge(const TessRun& r) {
  double longest = 0.0;
  for (const auto& [e, count] : itertest::DirectedEdges(r))
    longest = std::max(longest, std::sqrt((r.Point(e.first) - r.Point(e.second)).SquaredLength()));
  return longest;
}

uint32_t PointCount(const TessRun& r) { return r.pool->GetCoordinates()->GetCount() / 3; }

// Every stripe point of every face's loops.
std::vector<QmgVector3d> StripePoints(const TessRun& r) {
  std::vector<QmgVector3d> out;
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    for (uint32_t l = 0; face != nullptr && l < face->m_aLoops.m_uiCount; ++l) {
      const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[l];
      for (uint32_t s = 0; s < loop.GetCount(); ++s) {
        const QmStripe& stripe = loop.GetStripe(s);
        for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount(); ++k)
          out.push_back(r.Point(static_cast<uint32_t>(stripe.m_aIndexes[k])));
      }
    }
  }
  return out;
}

// The largest angle (degrees) between the normals of two triangles of one
// face that share an edge.
double LargestNeighbourTurn(const TessRun& r) {
  double largest = 0.0;
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    if (face == nullptr) continue;
    std::map<std::pair<uint32_t, uint32_t>, QmgVector3d> normalOf;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      const QmgVector3d P[3] = {r.Point(tri.m_aVertices[0].m_uiPoint), r.Point(tri.m_aVertices[1].m_uiPoint),
                                r.Point(tri.m_aVertices[2].m_uiPoint)};
      QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
      n = n * (1.0 / std::sqrt(n.SquaredLength()));
      for (int k = 0; k < 3; ++k) {
        const uint32_t a = tri.m_aVertices[k].m_uiPoint, b = tri.m_aVertices[(k + 1) % 3].m_uiPoint;
        const auto other = normalOf.find({b, a});
        if (other != normalOf.end())
          largest = std::max(largest, std::acos(std::clamp(other->second.Dot(n), -1.0, 1.0)) * 180.0 / M_PI);
        normalOf[{a, b}] = n;
      }
    }
  }
  return largest;
}

// The directions (in 3D, up to sign) of the mesh edges of a plane face
// that run along neither of the face's two sides: the cell diagonals.
size_t DiagonalDirections(const TessRun& r) {
  size_t most = 0;
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    if (face == nullptr) continue;
    std::set<std::tuple<long, long, long>> directions;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      for (int k = 0; k < 3; ++k) {
        QmgVector3d d = r.Point(tri.m_aVertices[(k + 1) % 3].m_uiPoint) - r.Point(tri.m_aVertices[k].m_uiPoint);
        // The unit cube's faces: a diagonal has two non-zero components.
        const int nonZero = (std::fabs(d.m_dX) > 1e-6) + (std::fabs(d.m_dY) > 1e-6) + (std::fabs(d.m_dZ) > 1e-6);
        if (nonZero < 2) continue;
        const double l = std::sqrt(d.SquaredLength());
        d = d * (1.0 / l);
        const double c[3] = {d.m_dX, d.m_dY, d.m_dZ};
        const double sign = c[0] < -1e-9 || (std::fabs(c[0]) <= 1e-9 && (c[1] < -1e-9 || (std::fabs(c[1]) <= 1e-9 && c[2] < 0)))
                                ? -1.0 : 1.0;
        // Same sign pattern of the two components: one diagonal of a cell.
        directions.insert({std::lround(sign * c[0] > 1e-6 ? 1 : sign * c[0] < -1e-6 ? -1 : 0),
                           std::lround(sign * c[1] > 1e-6 ? 1 : sign * c[1] < -1e-6 ? -1 : 0),
                           std::lround(sign * c[2] > 1e-6 ? 1 : sign * c[2] < -1e-6 ? -1 : 0)});
      }
    }
    most = std::max(most, directions.size());
  }
  return most;
}

// How far the loop points at the cylinder's circles (z = 0 and z = 2) lie
// from the circle of radius 1.
double CircleDeparture(const TessRun& r) {
  double worst = 0.0;
  for (const QmgVector3d& p : StripePoints(r))
    if (std::fabs(p.m_dZ) < 1e-9 || std::fabs(p.m_dZ - 2.0) < 1e-9)
      worst = std::max(worst, std::fabs(std::hypot(p.m_dX, p.m_dY) - 1.0));
  return worst;
}

O GridOptions() {
  O o;
  o.GridMode = true;
  return o;
}

TEST_F(IterativeOptionEffects, EachOptionChangesTheMeshAsItsNameSays) {
  struct Row {
    const char* option;
    QmBrepData* (*body)();
    double chord, angle;
    O base;                       // the run without the option
    std::function<void(O&)> on;   // switches the option on (or off)
    std::function<double(const TessRun&)> measure;
    std::function<bool(double with, double without)> expected;
    const char* property;
    bool closed;
  };
  const auto gridWithPoints = [] {
    O o = GridOptions();
    o.InsertEdgeTessPointsOnGrid = true;
    return o;
  };
  const auto allFacesFirst = [&] {
    O o = gridWithPoints();
    o.FaceByFace = false;
    return o;
  };
  const Row rows[] = {
      {"GridMode", CreateSampleSphere, 0.01, 40.0, O(), [](O& o) { o.GridMode = true; },
       [](const TessRun& r) {
         // Distinct heights against points: on a grid many points share
         // the height of their v line.
         std::set<long long> heights;
         for (uint32_t i = 0; i < PointCount(r); ++i) heights.insert(std::llround(r.Point(3 * i).m_dZ * 1e5));
         return static_cast<double>(heights.size()) / PointCount(r);
       },
       [](double with, double without) { return with < 0.2 && without > 2.0 * with; }, "share of distinct heights",
       true},
      {"PreferedSquareTrianglesOrientation", CreateSampleUnitCube, 0.01, 40.0,
       [&] {
         O o = gridWithPoints();
         o.MaxGridSegmentLength = 0.15;
         return o;
       }(),
       [](O& o) { o.PreferedSquareTrianglesOrientation = true; }, [](const TessRun& r) { return 1.0 * DiagonalDirections(r); },
       [](double with, double without) { return with == 1.0 && without >= 1.0; }, "diagonal directions per face",
       true},
      {"MaxGridSegmentLength", CreateSampleUnitCube, 0.01, 40.0, gridWithPoints(),
       [](O& o) { o.MaxGridSegmentLength = 0.2; }, LongestEdge,
       [](double with, double without) { return with <= 0.2 * std::sqrt(2.0) + 1e-6 && without >= 1.0; },
       "longest mesh edge", true},
      {"GridAngleCriteria", CreateSampleTorus, 0.1, 10.0, GridOptions(), [](O& o) { o.GridAngleCriteria = true; },
       [](const TessRun& r) { return Measure(r).worstAngle; },
       [](double with, double without) { return with <= 10.0 && without > 15.0; },
       "angle between triangle and surface normals", true},
      {"GridTriangleAngleCriteria", CreateSampleTorus, 0.1, 10.0, GridOptions(),
       [](O& o) { o.GridTriangleAngleCriteria = true; }, LargestNeighbourTurn,
       // Cells are not split below the chord tolerance, so a turn a
       // little above the angle may stay.
       [](double with, double without) { return with <= 15.0 && without > 2.0 * with; },
       "turn between neighbouring triangles", true},
      {"GridDistanceCriteria", CreateSampleTorus, 0.01, 40.0, GridOptions(),
       [](O& o) { o.GridDistanceCriteria = true; }, [](const TessRun& r) { return 1.0 * PointCount(r); },
       [](double with, double without) { return with >= without; }, "points", true},
      {"InsertEdgeTessPointsOnGrid", CreateSampleUnitCube, 0.01, 40.0,
       [] {
         O o = GridOptions();
         o.MaxGridSegmentLength = 0.25;
         return o;
       }(),
       [](O& o) { o.InsertEdgeTessPointsOnGrid = true; }, [](const TessRun& r) { return 1.0 * StripePoints(r).size(); },
       // 6 faces x 4 sides x 2 ends without; every side cut at its grid lines with.
       [](double with, double without) { return without == 48.0 && with >= 48.0 + 24 * 3; }, "loop points",
       true},
      // The grid lines of the end discs cross the circles (those of the
      // lateral face run through the circles' points).
      {"PointOnEdgeChords", CreateSampleCylinder, 0.01, 40.0,
       [&] {
         O o = allFacesFirst();
         o.MaxGridSegmentLength = 0.3;
         o.PointOnEdgeChords = false;
         return o;
       }(),
       [](O& o) { o.PointOnEdgeChords = true; }, CircleDeparture,
       [](double with, double without) { return without < 1e-6 && with > 1e-6; }, "loop points off the circles",
       true},
      {"RemoveNoMoreUsefulEdgeTessPoints", CreateSampleCylinder, 0.3, 5.0, allFacesFirst(),
       [](O& o) { o.RemoveNoMoreUsefulEdgeTessPoints = true; },
       [](const TessRun& r) { return 1.0 * StripePoints(r).size(); },
       [](double with, double without) { return with < without; }, "loop points", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.option);
    QmCstPtr<QmBrepData> body(row.body());
    O with = row.base;
    row.on(with);
    const TessRun a = With(with, *body, row.chord, row.angle);
    const TessRun b = With(row.base, *body, row.chord, row.angle);
    ExpectClean(a, std::string(row.option) + " on", row.closed);
    ExpectClean(b, std::string(row.option) + " off", row.closed);
    const double mWith = row.measure(a), mWithout = row.measure(b);
    EXPECT_TRUE(row.expected(mWith, mWithout)) << row.property << ": " << mWith << " with, " << mWithout << " without";
  }
}

TEST_F(IterativeOptionEffects, AllFacesFirstKeepsAFailedFaceAsAnEmptyTessellation) {
  for (const bool faceByFace : {true, false}) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmTArray<QmFace*> faces;
    cube->GetFaces(faces, nullptr);
    QmLoop* loop = faces[0]->GetLoop(0);
    QmCstPtr<QmCoEdge> kept(loop->GetCoEdge(3));
    loop->RemoveChild(kept.Get());
    O o;
    o.FaceByFace = faceByFace;
    QmGraphicParameters request;
    const TessRun r = With(o, *cube, 0.01, 40.0);
    ASSERT_EQ(r.status, 0u);
    EXPECT_EQ(r.faceStatus[0], kIterativeFaceOpenBoundary);
    const QmSolidFaceTessData* failed = r.Face(0);
    if (faceByFace) {
      EXPECT_EQ(failed, nullptr);
    } else {
      ASSERT_NE(failed, nullptr);
      EXPECT_EQ(failed->m_aTriangles.GetCount(), 0u);
    }
    for (uint32_t i = 1; i < faces.GetCount(); ++i) {
      ASSERT_NE(r.Face(i), nullptr) << i;
      EXPECT_GT(r.Face(i)->m_aTriangles.GetCount(), 0u) << i;
    }
  }
}

// The grid preset of request flag 0x1000 (its longest segment from the
// request) and grid mode with every criterion, over the sample bodies.
TEST_F(IterativeOptionEffects, GridModeMeshesTheSampleBodiesWithinTheCriteria) {
  const std::set<std::string> closed = {"block", "cylinder", "sphere", "torus"};
  O every = GridOptions();
  every.GridAngleCriteria = every.GridDistanceCriteria = every.GridTriangleAngleCriteria = true;
  every.InsertEdgeTessPointsOnGrid = every.PreferedSquareTrianglesOrientation = true;
  every.RemoveNoMoreUsefulEdgeTessPoints = true;
  every.FaceByFace = false;
  for (const tesstest::NamedBody& named : tesstest::SampleBodies()) {
    QmBrepData& body = *named.m_pBody;
    const double diagonal = itertest::BodyDiagonal(body);
    for (const double divisor : {100.0, 400.0}) {
      const double chord = diagonal / divisor;
      // The preset, through the request.
      {
        TessRun r;
        r.chord = chord, r.angle = 30.0;
        r.faces = new QmArrayOfTessData;
        r.pool = new QmNormalizedPoolOfPoints;
        r.faces->SetPoolOfPoints(r.pool.Get());
        QmGraphicParameters request;
        request.m_dChordHeight = chord;
        request.m_dAngle = 30.0;
        request.m_uiFlags = kQmIterativeGridPresetFlag;
        request.m_dSecondChordValue = diagonal / 8.0;
        r.status = TessellateBodyIterative(request, *r.faces, body, *r.pool, nullptr, nullptr, &r.faceStatus);
        body.GetFaces(r.bodyFaces, &r.orientations);
        ExpectClean(r, named.m_sName + " preset", closed.count(named.m_sName) != 0);
        EXPECT_LE(LongestEdge(r), diagonal / 8.0 * std::sqrt(2.0) * 1.0001) << named.m_sName;
      }
      ExpectClean(With(every, body, chord, 30.0), named.m_sName + " every criterion",
                  closed.count(named.m_sName) != 0);
    }
  }
}

// A written face carries its face's graphics; a face without keeps none.
TEST_F(IterativeOptionEffects, WrittenFacesTakeTheirFacesGraphics) {
  for (const bool faceByFace : {true, false}) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmTArray<QmFace*> faces;
    cube->GetFaces(faces, nullptr);
    auto* graphics = new QmGraphics();
    graphics->m_usStyle = 7;
    graphics->m_usBehaviour = 0x21;
    graphics->m_uiCADIdentifier = 11;
    graphics->m_uiCADPersistentIdentifier = 12;
    graphics->m_uiPRCUniqueIdentifier = 13;
    faces[2]->SetGraphics(graphics);
    O o;
    o.FaceByFace = faceByFace;
    const TessRun r = With(o, *cube, 0.01, 40.0);
    ASSERT_EQ(r.status, 0u);
    const QmSolidFaceTessData* styled = r.Face(2);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->m_usStyle, 7);
    EXPECT_EQ(styled->m_usBehaviour, 0x21);
    EXPECT_EQ(styled->m_auiIdentifiers[0], 11u);
    EXPECT_EQ(styled->m_auiIdentifiers[1], 12u);
    EXPECT_EQ(styled->m_auiIdentifiers[2], 13u);
    ASSERT_NE(r.Face(0), nullptr);
    EXPECT_EQ(r.Face(0)->m_usStyle, QmSolidFaceTessData::kNoStyle);
  }
}

// A chord height far below the body's size: the grid stops at its node
// and point bounds, in bounded time, with every option that adds points;
// the faces keep the mesh made within the bounds and the request is
// reported as not met.
TEST_F(IterativeOptionEffects, ATinyChordHeightOnTheGridStaysWithinTheBounds) {
  O every = GridOptions();
  every.GridAngleCriteria = every.GridDistanceCriteria = every.GridTriangleAngleCriteria = true;
  every.InsertEdgeTessPointsOnGrid = true;
  every.MaxGridSegmentLength = 1e-6;
  for (const bool faceByFace : {true, false}) {
    every.FaceByFace = faceByFace;
    QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
    const auto start = std::chrono::steady_clock::now();
    const TessRun r = With(every, *sphere, 1e-6, 1.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, kIterativeBodyShortOfChord);
    EXPECT_GT(PointCount(r), 0u);
    EXPECT_LE(PointCount(r), 4 * kIterativeMaxEdgePoints + 2 * kIterativeMaxFacePoints);
    EXPECT_LT(seconds, 120.0);
  }
}

// The loops of every written face: one array of stripes per loop, one
// stripe per co-edge; consecutive stripes meet, the last meets the first,
// and every stripe segment is an edge of the face's triangles.
TEST_F(IterativeOptionEffects, LoopsAreWrittenAsChainedStripesAlongTheMeshBoundary) {
  for (const bool grid : {false, true}) {
    for (const tesstest::NamedBody& named : tesstest::SampleBodies()) {
      SCOPED_TRACE(named.m_sName + (grid ? " grid" : ""));
      O o;
      o.GridMode = grid;
      o.InsertEdgeTessPointsOnGrid = grid;
      const TessRun r = With(o, *named.m_pBody, itertest::BodyDiagonal(*named.m_pBody) / 200.0, 30.0);
      ASSERT_EQ(r.status, 0u);
      for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
        const QmSolidFaceTessData* face = r.Face(f);
        if (face == nullptr) continue;
        const QmFace& topo = *r.bodyFaces[f];
        ASSERT_EQ(face->m_aLoops.m_uiCount, topo.GetNumberOfLoops());
        ASSERT_EQ(face->m_aLoopFlags.GetCount(), topo.GetNumberOfLoops());
        std::set<std::pair<uint32_t, uint32_t>> edges;
        for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
          for (int k = 0; k < 3; ++k) {
            const uint32_t a = face->m_aTriangles[t].m_aVertices[k].m_uiPoint;
            const uint32_t b = face->m_aTriangles[t].m_aVertices[(k + 1) % 3].m_uiPoint;
            edges.insert({std::min(a, b), std::max(a, b)});
          }
        for (uint32_t l = 0; l < face->m_aLoops.m_uiCount; ++l) {
          EXPECT_EQ(face->m_aLoopFlags[l], 1);
          const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[l];
          ASSERT_EQ(loop.GetCount(), topo.GetLoop(l)->GetCoEdgeCount());
          for (uint32_t s = 0; s < loop.GetCount(); ++s) {
            const QmStripe& stripe = loop.GetStripe(s);
            const QmStripe& next = loop.GetStripe((s + 1) % loop.GetCount());
            ASSERT_GE(stripe.m_aIndexes.GetCount(), 2u);
            EXPECT_EQ(stripe.m_aParameters.GetCount(), 2 * stripe.m_aIndexes.GetCount());
            EXPECT_EQ(stripe.m_aIndexes[stripe.m_aIndexes.GetCount() - 1], next.m_aIndexes[0]) << "loop " << l;
            for (uint32_t k = 0; k + 1 < stripe.m_aIndexes.GetCount(); ++k) {
              const uint32_t a = static_cast<uint32_t>(stripe.m_aIndexes[k]);
              const uint32_t b = static_cast<uint32_t>(stripe.m_aIndexes[k + 1]);
              if (a != b) {
                EXPECT_EQ(edges.count({std::min(a, b), std::max(a, b)}), 1u) << "face " << f;
              }
            }
          }
        }
      }
    }
  }
}

// Texture coordinates: per corner, the offset of a (u, v) pair on which the
// face's surface gives the corner's point.
TEST_F(IterativeOptionEffects, TextureCoordinatesGiveEachCornerItsSurfacePosition) {
  for (const bool grid : {false, true}) {
    for (const tesstest::NamedBody& named : tesstest::SampleBodies()) {
      SCOPED_TRACE(named.m_sName + (grid ? " grid" : ""));
      O o;
      o.GridMode = grid;
      *GetIterativeTessellationOptions() = o;
      QmBrepData& body = *named.m_pBody;
      QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
      QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
      faces->SetPoolOfPoints(pool.Get());
      QmGraphicParameters request;
      request.m_dChordHeight = itertest::BodyDiagonal(body) / 100.0;
      request.m_dAngle = 30.0;
      request.m_uiFlags = 0x80;
      QmTArray<float> uv;
      std::vector<QmTArray<uint32_t>> indexes;
      ASSERT_EQ(TessellateBodyIterative(request, *faces, body, *pool, &uv, &indexes), 0u);
      *GetIterativeTessellationOptions() = m_saved;
      QmTArray<QmFace*> topo;
      body.GetFaces(topo, nullptr);
      ASSERT_EQ(indexes.size(), topo.GetCount());
      const QmTArray<float>& c = *pool->GetCoordinates();
      std::set<uint32_t> allUsed;
      for (uint32_t f = 0; f < faces->GetCount(); ++f) {
        const auto* face = dynamic_cast<const QmSolidFaceTessData*>(faces->GetAt(f));
        if (face == nullptr) continue;
        ASSERT_EQ(indexes[f].GetCount(), 3 * face->m_aTriangles.GetCount());
        std::set<uint32_t> used;
        for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
          for (int k = 0; k < 3; ++k) {
            const uint32_t at = indexes[f][3 * t + static_cast<uint32_t>(k)];
            ASSERT_LT(at + 1, uv.GetCount());
            used.insert(at);
            QmgVector3d s;
            ASSERT_EQ(topo[f]->GetSurface()->EvaluatePoint(QmgVector2d(uv[at], uv[at + 1]), &s), 0u);
            const uint32_t p = face->m_aTriangles[t].m_aVertices[k].m_uiPoint;
            const QmgVector3d q(c[p], c[p + 1], c[p + 2]);
            // Float parameters: a small slack.
            EXPECT_LT(std::sqrt((s - q).SquaredLength()), 1e-4) << "face " << f;
          }
        allUsed.insert(used.begin(), used.end());
      }
      // Each pair written once and used: no pair without a corner.
      EXPECT_EQ(uv.GetCount(), 2 * allUsed.size());
      for (const uint32_t at : allUsed) EXPECT_EQ(at % 2, 0u);
    }
  }
}

// The diagonal rule of the face mesh: with it, every rectangle of a grid is
// split from its minimum corner to its maximum corner whatever order its
// corners are inserted in. Without it the four cocircular corners are
// still split by one diagonal whatever the order (the in-circle test's
// tie-break depends on the points, not on their order).
TEST(IterativeFaceMeshDiagonals, RectanglesAreSplitFromTheMinimumToTheMaximumCorner) {
  const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const bool prefer : {false, true}) {
    std::set<int> slopes;
    for (const auto& order : orders) {
      IterativeFaceMesh mesh;
      mesh.SetPreferMinMaxDiagonal(prefer);
      mesh.Start(-1.0, -1.0, 3.0, 2.0);
      const double corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
      for (const int k : order) {
        IterativeMeshVertex v;
        v.x = v.u = corners[k][0], v.y = v.v = corners[k][1];
        ASSERT_GE(mesh.AddVertex(v), 0);
      }
      // The diagonal: the edge between two real vertices that differ in
      // both coordinates.
      for (const IterativeMeshTriangle& t : mesh.Triangles()) {
        if (!t.alive) continue;
        for (int k = 0; k < 3; ++k) {
          const int a = t.v[k], b = t.v[(k + 1) % 3];
          if (mesh.IsSuperVertex(a) || mesh.IsSuperVertex(b)) continue;
          const IterativeMeshVertex &A = mesh.Vertices()[static_cast<size_t>(a)], &B = mesh.Vertices()[static_cast<size_t>(b)];
          if (A.x != B.x && A.y != B.y) slopes.insert((A.x - B.x) * (A.y - B.y) > 0 ? 1 : -1);
        }
      }
      EXPECT_TRUE(mesh.CheckLinks());
    }
    if (prefer) {
      EXPECT_EQ(slopes, std::set<int>{1});
    } else {
      EXPECT_EQ(slopes.size(), 1u) << "without the rule the order must not decide either";
    }
  }
}

// Points of a regular grid, where every cell's four corners and many wider
// quadruples lie on one circle, give one triangulation whatever order they
// are inserted in: the same triangles, named by their corners' positions.
TEST(IterativeFaceMeshDiagonals, CocircularPointsGiveOneMeshWhateverTheInsertionOrder) {
  std::vector<std::array<double, 2>> grid;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i) grid.push_back({0.5 * i, 0.5 * j});
  const auto meshOf = [&](const std::vector<size_t>& order) {
    IterativeFaceMesh mesh;
    mesh.Start(-1.0, -1.0, 4.0, 3.0);
    for (const size_t k : order) {
      IterativeMeshVertex v;
      v.x = v.u = grid[k][0], v.y = v.v = grid[k][1];
      EXPECT_GE(mesh.AddVertex(v), 0);
    }
    EXPECT_TRUE(mesh.CheckLinks());
    std::set<std::array<double, 6>> triangles;
    for (const IterativeMeshTriangle& t : mesh.Triangles()) {
      if (!t.alive || mesh.IsSuperVertex(t.v[0]) || mesh.IsSuperVertex(t.v[1]) || mesh.IsSuperVertex(t.v[2]))
        continue;
      std::array<std::array<double, 2>, 3> corners;
      for (int k = 0; k < 3; ++k) {
        const IterativeMeshVertex& V = mesh.Vertices()[static_cast<size_t>(t.v[k])];
        corners[static_cast<size_t>(k)] = {V.x, V.y};
      }
      std::sort(corners.begin(), corners.end());
      triangles.insert({corners[0][0], corners[0][1], corners[1][0], corners[1][1], corners[2][0], corners[2][1]});
    }
    return triangles;
  };
  std::vector<size_t> order(grid.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto reference = meshOf(order);
  // Six columns by four rows: every cell split in two.
  EXPECT_EQ(reference.size(), 2u * 5u * 3u);
  std::vector<std::vector<size_t>> orders;
  orders.emplace_back(order.rbegin(), order.rend());
  for (const uint32_t seed : {7u, 1234u, 99991u}) {
    std::vector<size_t> shuffled = order;
    uint32_t state = seed;
    for (size_t i = shuffled.size(); i > 1; --i) {
      state = state * 1664525u + 1013904223u;
      std::swap(shuffled[i - 1], shuffled[(state >> 8) % i]);
    }
    orders.push_back(shuffled);
  }
  for (size_t o = 0; o < orders.size(); ++o) EXPECT_EQ(meshOf(orders[o]), reference) << "order " << o;
}

}  // namespace
