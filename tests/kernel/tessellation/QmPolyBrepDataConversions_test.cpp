// Poly B-rep data made from tessellations and turned back into stored
// tessellation, into B-rep faces and into a wireframe: triangles kept with
// their points, winding and styles; bodies that pass the topology checks;
// boundary and non-manifold edges found; bad input refused with 200.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"

namespace {

namespace id = qm::ident;
using PB = QmPolyBrepData;

// One triangle as its three corner points in winding order (rotated to
// start at the smallest corner, which keeps the winding) and its style.
using Corner = std::array<float, 3>;
using Tri = std::tuple<Corner, Corner, Corner, uint16_t>;

Tri MakeTri(const float* p[3], uint16_t style) {
  Corner c[3];
  for (int k = 0; k < 3; ++k) c[k] = {p[k][0], p[k][1], p[k][2]};
  // Only a rotation is applied, so a triangle and its mirror image stay different: corners B, C, A
  // become A, B, C, while C, B, A become A, C, B. Corners compare by x, then y, then z.
  int first = 0;
  for (int k = 1; k < 3; ++k)
    if (c[k] < c[first]) first = k;
  return Tri{c[first], c[(first + 1) % 3], c[(first + 2) % 3], style};
}

// Every untextured triangle of a stored surface tessellation with the
// first style of its face, sorted.
std::vector<Tri> TrianglesOf(QmStoredSTessData& stored) {
  std::vector<Tri> out;
  uint32_t faceCount = 0;
  const QmStoredFaceTessData* faces = stored.GetFaces(&faceCount);
  const float* xyz = stored.GetCoordinatesForWrite().GetData();
  const uint32_t* indexes = stored.GetTriangulatedIndexes();
  for (uint32_t f = 0; faces != nullptr && f < faceCount; ++f) {
    const QmStoredFaceTessData& face = faces[f];
    // A face without styles is given kNoStyle, so that the style takes part in the comparison in
    // every case.
    const uint16_t style = face.m_aStyles.GetCount() != 0 ? face.m_aStyles[0] : PB::kNoStyle;
    qmstored::ForEachEntity(face, 0x00EE, [&](const qmstored::FacePrimitive& e) {
      const uint32_t* base = indexes + face.m_uiTriangulatedStart + e.firstEntry;
      for (uint32_t t = 0; t < qmstored::TrianglesOfEntity(e); ++t) {
        uint32_t v[3];
        // Gives vertex numbers within the entity, whatever its layout; PointEntry then finds the
        // entry with that vertex's point offset, which counts floats in xyz.
        qmstored::TriangleVertices(e, t, v);
        const float* p[3];
        for (int k = 0; k < 3; ++k) p[k] = xyz + base[e.PointEntry(v[k])];
        out.push_back(MakeTri(p, style));
      }
      return true;
    });
  }
  // A conversion may change the order of faces and entities. Sorted lists compare as sets that
  // still count duplicates, so a lost or doubled triangle shows.
  std::sort(out.begin(), out.end());
  return out;
}

// The data back into a stored tessellation, one face per entity with the
// entity's style.
std::vector<Tri> RoundTrip(QmPolyBrepData* made) {
  // The reference count is kept in the object itself, so this second holder can stand beside the
  // caller's without releasing the data twice.
  QmCstPtr<QmPolyBrepData> data(made);
  QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> back(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  EXPECT_EQ(back->SetFromPolyBrepData(data), 0);
  EXPECT_EQ(back->FlushPolyBrepData(), 0);
  return TrianglesOf(*back);
}

// The stored surface tessellations of a corpus file's items.
std::vector<QmCstPtr<QmStoredSTessData>> CorpusTessellations(const std::string& path) {
  std::vector<QmCstPtr<QmStoredSTessData>> out;
  QmModelFile model;
  QmInfoLoadFile info;
  info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/" + path).c_str());
  // A file that does not load gives an empty list, not a failure; the caller's lower bounds on the
  // number of meshes catch a corpus that is mostly absent.
  if (PrcLoad(info, model) != 0) return out;
  tesstest::ForEachPart(model, [&](QmPartDefinition& part) {
    for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
      // An item can have no stored tessellation, or one of another kind, so the pointer and the
      // kind are checked before the cast.
      QmAnyTessData* stored = part.m_aRepresentationItems.GetAt(i)->GetStoredTessellation();
      if (stored != nullptr && stored->IsKindOf(id::TypeOf<id::QmStoredSTessData>()))
        out.push_back(QmCstPtr<QmStoredSTessData>(static_cast<QmStoredSTessData*>(stored)));
    }
  });
  // The list holds references, so the tessellations outlive the model, which is destroyed on
  // return.
  return out;
}

class QmPolyBrepCorpus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_kernel.Started()); }
  tesstest::KernelScope m_kernel;
};

const char* const kCorpus[] = {"prc/mesh_triangles.prc",         "prc/mesh_vertex_colours.prc",
                               "prc/large_mesh.prc",             "prc/colours_transparency.prc",
                               "prc/closed_solid_compressed.prc", "prc/sphere_analytic.prc",
                               "prc-nanoprc/cube_triangles.prc",  "prc-nanoprc/sphere_triangles.prc",
                               "prc-nanoprc/torus_triangles.prc", "prc-nanoprc/teapot_compressed.prc"};

uint32_t NonDegenerate(const std::vector<Tri>& triangles) {
  // Two corners are equal when all three floats are. Such a triangle has no area and gets no face
  // in the body, so this count, not the number of triangles, is what the faces are held against.
  uint32_t n = 0;
  for (const Tri& t : triangles)
    if (std::get<0>(t) != std::get<1>(t) && std::get<1>(t) != std::get<2>(t) && std::get<0>(t) != std::get<2>(t)) ++n;
  return n;
}

// Whether the triangles form an oriented surface: no edge (by corner
// points) run twice the same way nor used by more than two triangles. The
// body of such a mesh must pass the topology checks; a mesh wound
// inconsistently gives a body whose co-edge rings say so.
bool IsOrientedSurface(const std::vector<Tri>& triangles) {
  std::map<std::pair<Corner, Corner>, int> directed;
  std::map<std::pair<Corner, Corner>, int> undirected;
  for (const Tri& t : triangles) {
    const Corner c[3] = {std::get<0>(t), std::get<1>(t), std::get<2>(t)};
    // A degenerate triangle gets no face, so its edges must not count.
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
    for (int k = 0; k < 3; ++k) {
      const Corner& a = c[k];
      const Corner& b = c[(k + 1) % 3];
      // Neighbours with the same winding run their shared edge once as a to b and once as b to a,
      // so each direction is met once. Meeting one direction twice means that one of them is
      // turned over, or that a third triangle uses the edge.
      if (++directed[{a, b}] > 1) return false;
      if (++undirected[{std::min(a, b), std::max(a, b)}] > 2) return false;
    }
  }
  return true;
}

uint32_t FacesOf(QmBrepData& body, bool& closed) {
  uint32_t faces = 0;
  // Starts as true and stays so only while each shell is closed. A body without shells therefore
  // reads as closed with 0 faces, so the flag says something only together with the count.
  closed = true;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      faces += connex->GetShell(s)->GetNumberOfFaces();
      closed = closed && connex->GetShell(s)->IsClosed();
    }
  }
  return faces;
}

TEST_F(QmPolyBrepCorpus, StoredTessellationRoundTripKeepsEveryTriangleAndGivesAValidBody) {
  uint32_t meshes = 0, checked = 0;
  for (const char* file : kCorpus) {
    SCOPED_TRACE(file);
    for (const auto& stored : CorpusTessellations(file)) {
      const std::vector<Tri> source = TrianglesOf(*stored);
      if (source.empty()) continue;
      ++meshes;
      QmPolyBrepData* data = nullptr;
      ASSERT_EQ(PB::CreateFromStoredTessData(*stored, 0.001, data), 0u);
      ASSERT_NE(data, nullptr);
      QmCstPtr<QmPolyBrepData> hold(data);
      EXPECT_EQ(data->GetNumberOfTriangles(), source.size());
      QmBrepData* made = nullptr;
      ASSERT_EQ(data->CreateBrepData(made), 0u);
      QmCstPtr<QmBrepData> body(made);
      bool closed = false;
      EXPECT_EQ(FacesOf(*body, closed), NonDegenerate(source));
      if (IsOrientedSurface(source)) {
        EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
        ++checked;
      }
      // The stored form takes the pool's arrays over: last.
      EXPECT_EQ(RoundTrip(data), source);
    }
  }
  // Without these bounds the test would pass when files fail to load or hold no oriented mesh.
  EXPECT_GT(meshes, 3u);
  EXPECT_GT(checked, 3u);
}

TEST(QmPolyBrepSampleCubes, EveryLayoutRoundTripsAndClosesItsShell) {
  const uint16_t kinds[] = {kQmTessTriangle,          kQmTessTriangleFan,          kQmTessTriangleStripe,
                            kQmTessTriangleOneNormal, kQmTessTriangleFanOneNormal, kQmTessTriangleStripeOneNormal};
  for (const bool single : {true, false})
    for (const uint16_t kind : kinds) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " single " << single);
      QmCstPtr<Qm3DTessData> cube;
      Qm3DTessData::MakeSampleCube(cube, single, kind, 0xFFFF, false);
      QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
      ASSERT_EQ(stored->FromBaseTessData(*cube), 0);
      const std::vector<Tri> source = TrianglesOf(*stored);
      // Six sides of two triangles; the same number is expected whatever layout stores them.
      ASSERT_EQ(source.size(), 12u);
      QmPolyBrepData* data = nullptr;
      ASSERT_EQ(PB::CreateFromStoredTessData(*stored, 0.001, data), 0u);
      QmCstPtr<QmPolyBrepData> hold(data);
      QmBrepData* made = nullptr;
      ASSERT_EQ(data->CreateBrepData(made), 0u);
      QmCstPtr<QmBrepData> body(made);
      bool closed = false;
      EXPECT_EQ(FacesOf(*body, closed), 12u);
      // Each edge of the cube and each diagonal is shared by two triangles, so no boundary is
      // left.
      EXPECT_TRUE(closed);
      EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
      EXPECT_EQ(RoundTrip(data), source);
    }
}

// ---- small data built by hand ------------------------------------------------

QmCstPtr<QmNormalizedPoolOfPoints> Pool(const std::vector<std::array<float, 3>>& points) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (const auto& p : points) {
    // Point i starts at float offset 3 * i, and the normal added with it at the same offset in the
    // normals, so one offset can serve for both. The normal is +z whatever the surface.
    pool->AddPoint(p[0], p[1], p[2]);
    for (float v : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(v);
  }
  return pool;
}

// Takes point numbers and stores float offsets: Triangle(2, 1, 3) gets the points at 6, 3 and 9.
// The three vertices share the normal at 0, so the pool must have at least one.
QmPolyBrepTriangle Triangle(int a, int b, int c) {
  QmPolyBrepTriangle t;
  const int p[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = QmPolyFaceIndexPair{3 * p[k], 0};
  return t;
}

// A strip of quads nx by ny in the plane z = 0 without the quad (hx, hy),
// as triangles, plus optional fins on the edge from point (fx, 0) to
// (fx, 1), each a triangle to its own apex above the plane.
struct Strip {
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<int, 3>> triangles;
};
Strip StripWithHole(int nx, int ny, int hx, int hy, int fins) {
  Strip s;
  // Points are numbered row by row with nx + 1 to a row: for nx = 5, at(2, 1) is 1 * 6 + 2 = 8.
  auto at = [&](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s.points.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // A hole of (-1, -1) matches no quad and leaves the strip whole.
      if (i == hx && j == hy) continue;
      // Both triangles turn counter-clockwise seen from +z. The first runs the diagonal from (i +
      // 1, j + 1) to (i, j) and the second the other way, as neighbours in one oriented surface
      // must.
      s.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  for (int f = 0; f < fins; ++f) {
    // Each apex has its own height, so no two fins share it. With nx of at least 2, the edge from
    // (1, 0) to (1, 1) already belongs to two triangles of the strip; one fin makes three, two
    // make four.
    s.points.push_back({1.0f, 0.5f, static_cast<float>(f + 1)});
    s.triangles.push_back({at(1, 0), at(1, 1), static_cast<int>(s.points.size()) - 1});
  }
  return s;
}

using EdgeKey = std::pair<int, int>;
// The edges used by n triangles, for every n, counted independently.
std::map<EdgeKey, int> EdgeUse(const Strip& s) {
  std::map<EdgeKey, int> use;
  for (const auto& t : s.triangles)
    for (int k = 0; k < 3; ++k) {
      // Keys are float offsets with the smaller first, so both directions of an edge fall under
      // one key and match those of BodyEdgeUse.
      const int a = 3 * t[k], b = 3 * t[(k + 1) % 3];
      ++use[{std::min(a, b), std::max(a, b)}];
    }
  return use;
}

// The co-edge count of each edge of the body, keyed by the float indexes
// of its end points (read back from the vertex coordinates).
std::map<EdgeKey, int> BodyEdgeUse(QmBrepData& body, const Strip& s) {
  // Exact comparison is enough because the coordinates here are whole numbers and 0.5, which float
  // and double both hold exactly. An unknown point gives -1, a key that EdgeUse never makes, so it
  // shows as a difference.
  auto indexOf = [&](const QmgVector3d& p) {
    for (size_t i = 0; i < s.points.size(); ++i)
      if (p == QmgVector3d(s.points[i][0], s.points[i][1], s.points[i][2])) return 3 * static_cast<int>(i);
    return -1;
  };
  std::map<const QmEdge*, int> rings;
  std::map<const QmEdge*, EdgeKey> keys;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t sh = 0; sh < connex->GetNumberOfShells(); ++sh) {
      QmShell* shell = connex->GetShell(sh);
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        QmFace* face = shell->GetFace(f);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          QmLoop* loop = face->GetLoop(l);
          for (uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e) {
            const QmEdge* edge = loop->GetCoEdge(e)->GetEdge();
            ++rings[edge];
            QmgVector3d pa, pb;
            const int a = indexOf(edge->GetStartVertex()->GetPoint(pa));
            const int b = indexOf(edge->GetEndVertex()->GetPoint(pb));
            keys[edge] = {std::min(a, b), std::max(a, b)};
          }
        }
      }
    }
  }
  std::map<EdgeKey, int> use;
  // Edge objects between the same two points add up, so the result is a count per pair of points,
  // as in EdgeUse.
  for (const auto& [edge, n] : rings) use[keys[edge]] += n;
  return use;
}

TEST(QmPolyBrepEdgeTable, FindsEveryBoundaryAndNonManifoldEdgeOfAStripWithAHole) {
  struct Case {
    const char* what;
    int nx, ny, hx, hy, fins;
  };
  const Case cases[] = {{"strip 4 x 1, no hole", 4, 1, -1, -1, 0},
                        {"strip 5 x 3 with a hole in the middle", 5, 3, 2, 1, 0},
                        {"strip with a hole and one fin", 5, 3, 2, 1, 1},
                        {"strip with a hole and two fins on one edge", 5, 3, 2, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Strip s = StripWithHole(c.nx, c.ny, c.hx, c.hy, c.fins);
    QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool(s.points);
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
    for (const auto& t : s.triangles) data->m_aTriangles.Append(Triangle(t[0], t[1], t[2]));
    data->UpdateEntityFlags();
    QmBrepData* made = nullptr;
    ASSERT_EQ(data->CreateBrepData(made), 0u);
    QmCstPtr<QmBrepData> body(made);
    const std::map<EdgeKey, int> expected = EdgeUse(s);
    const std::map<EdgeKey, int> found = BodyEdgeUse(*body, s);
    EXPECT_EQ(found, expected);
    int boundary = 0, nonManifold = 0;
    for (const auto& [edge, n] : found) boundary += n == 1, nonManifold += n > 2;
    if (c.hx >= 0) {
      // The outer rim has 2 * (nx + ny) edges and the hole four: 16 + 4 = 20 for 5 x 3. It is a
      // lower bound because each fin adds two free edges of its own, giving 22 with one fin and 24
      // with two.
      EXPECT_GE(boundary, 2 * (c.nx + c.ny) + 4);
    }
    // The fins stand on one edge, so two of them still make a single non-manifold edge, with four
    // triangles.
    EXPECT_EQ(nonManifold, c.fins > 0 ? 1 : 0);
    bool closed = true;
    FacesOf(*body, closed);
    EXPECT_FALSE(closed);
  }
}

TEST(QmPolyBrepConversions, StylesTravelToFacesAndWireframeHasOneCurvePerEdge) {
  // Two triangles sharing the edge 3-6, and a closed tetrahedron.
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}});
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
  data->m_aTriangles.Append(Triangle(0, 1, 2));
  data->m_aTriangles.Append(Triangle(2, 1, 3));
  data->UpdateEntityFlags();
  // The range covers entity 0 alone and gives it style 4; the second triangle's face is expected
  // to have no graphics at all.
  data->m_aStyleRanges.Append(QmPolyBrepStyleRange{0, 0, 4});
  QmBrepData* made = nullptr;
  ASSERT_EQ(data->CreateBrepData(made), 0u);
  QmCstPtr<QmBrepData> body(made);
  QmShell* shell = body->GetConnexArray().m_pData[0]->GetShell(0);
  ASSERT_EQ(shell->GetNumberOfFaces(), 2u);
  ASSERT_NE(shell->GetFace(0)->GetGraphics(), nullptr);
  EXPECT_EQ(shell->GetFace(0)->GetGraphics()->m_usStyle, 4u);
  EXPECT_EQ(shell->GetFace(1)->GetGraphics(), nullptr);
  QmCstPtr<QmGeometricSet> wires(data->CreateWireframeSet());
  ASSERT_TRUE(wires);
  // Two triangles have six sides, and the shared one gives a single curve: 5.
  EXPECT_EQ(wires->GetNumberOfGeometricEntities(), 5u);

  QmCstPtr<QmPolyBrepData> tetra(new QmPolyBrepData(pool.Get(), 0.001));
  // The four faces turn outwards, so each of the six edges is run once each way: 0 to 2 in the
  // first face and 2 to 0 in the last. Four triangles with three sides each, shared in pairs, give
  // the 6 curves below.
  for (const auto& t : std::vector<std::array<int, 3>>{{0, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 0, 4}})
    tetra->m_aTriangles.Append(Triangle(t[0], t[1], t[2]));
  tetra->UpdateEntityFlags();
  ASSERT_EQ(tetra->CreateBrepData(made), 0u);
  QmCstPtr<QmBrepData> solid(made);
  bool closed = false;
  EXPECT_EQ(FacesOf(*solid, closed), 4u);
  EXPECT_TRUE(closed);
  EXPECT_EQ(solid->CheckConsistency(0, nullptr), 0u);
  QmCstPtr<QmGeometricSet> tetraWires(tetra->CreateWireframeSet());
  ASSERT_TRUE(tetraWires);
  EXPECT_EQ(tetraWires->GetNumberOfGeometricEntities(), 6u);
}

TEST(QmPolyBrepConversions, WireframeMergesCoincidentPointsFirst) {
  // Two triangles that touch through distinct point indexes with equal
  // coordinates: one curve for the shared edge after the merge; a fan and a
  // strip give their outlines only.
  QmCstPtr<QmNormalizedPoolOfPoints> pool =
      Pool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
  data->m_aTriangles.Append(Triangle(0, 1, 2));
  // Points 5 and 4 repeat 2 and 1, so this is the triangle 2, 1, 3. Without the merge the six
  // sides would give 6 curves.
  data->m_aTriangles.Append(Triangle(5, 4, 3));
  data->UpdateEntityFlags();
  QmCstPtr<QmGeometricSet> wires(data->CreateWireframeSet());
  ASSERT_TRUE(wires);
  EXPECT_EQ(wires->GetNumberOfGeometricEntities(), 5u);

  QmCstPtr<QmPolyBrepData> runs(new QmPolyBrepData(pool.Get(), 0.001));
  QmTriangleFan fan;
  // The fan is 0, 1, 3 and 0, 3, 2; its inner diagonal 0-3 is not part of the outline.
  for (int p : {0, 1, 3, 2}) fan.AddVertex(3 * p, 0);
  runs->m_aFans.Append(fan);  // outline of 4 edges
  QmTriangleStripe strip;
  for (int p : {0, 1, 2, 3}) strip.AddVertex(3 * p, 0);
  runs->m_aStripes.Append(strip);  // its outline 0-1, 1-3, 3-2, 2-0: all met already
  runs->UpdateEntityFlags();
  QmCstPtr<QmGeometricSet> outline(runs->CreateWireframeSet());
  ASSERT_TRUE(outline);
  // The two runs are split along different diagonals, 0-3 and 1-2; drawing either would raise the
  // count above 4.
  EXPECT_EQ(outline->GetNumberOfGeometricEntities(), 4u);
}

TEST(QmPolyBrepConversions, WireframeMergesPointsWithinTheTolerance) {
  // Two triangles touching through distinct points, at tolerance 0.001:
  // equal points, and points 2e-4 and 3e-4 apart on either side of a
  // multiple of the tolerance. One curve for the shared edge each time.
  struct Row {
    const char* name;
    float a, b;  // the x of the second triangle's copies of (0, 0, 0) and (1, 0, 0)
  };
  // In steps of 0.001, rounded to the nearest, 0.0006 gives 1 and 0.0004 gives 0, while 1.0004
  // gives 1000 and 1.0007 gives 1001. Merging by rounded cells alone would keep the second row's
  // points apart and leave 6 curves.
  const Row rows[] = {{"equal points", 0.0006f, 1.0004f}, {"points apart across cells", 0.0004f, 1.0007f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmNormalizedPoolOfPoints> pool =
        Pool({{0.0006f, 0, 0}, {1.0004f, 0, 0}, {0, 1, 0}, {row.a, 0, 0}, {row.b, 0, 0}, {0.5f, -1, 0}});
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
    data->m_aTriangles.Append(Triangle(0, 1, 2));
    data->m_aTriangles.Append(Triangle(4, 3, 5));
    data->UpdateEntityFlags();
    QmCstPtr<QmGeometricSet> wires(data->CreateWireframeSet());
    ASSERT_TRUE(wires);
    EXPECT_EQ(wires->GetNumberOfGeometricEntities(), 5u);
  }
}

TEST(QmPolyBrepConversions, ComputedArrayKeepsOnlyThePointsInUse) {
  QmCstPtr<QmArrayOfTessData> array(new QmArrayOfTessData);
  std::vector<std::array<float, 3>> points;
  for (int i = 0; i < 100; ++i) points.push_back({static_cast<float>(i), static_cast<float>(i % 7), 0.0f});
  QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool(points);
  array->SetPoolOfPoints(pool.Get());
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  // Float offsets: the triangles use the points 10, 1, 20, 30 and 90, five out of 100.
  const uint32_t used[][3] = {{30, 3, 60}, {60, 3, 90}, {270, 90, 3}};
  for (const auto& t : used) {
    QmFaceTriangle tri;
    for (int k = 0; k < 3; ++k) tri.m_aVertices[k] = QmFaceVertex{t[k], t[k]};
    face->m_aTriangles.Append(tri);
  }
  array->Add(face.Get());
  QmCstPtr<QmPolyBrepData> data;
  ASSERT_EQ(PB::CreateFromArrayOfTessData(*array, data), 0u);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetPoolOfPoints()->GetNumberOfPoints(), 5u);
  ASSERT_EQ(data->m_aTriangles.GetCount(), 3u);
  // Points keep their order: 3 (point 1) becomes 0, 30 (point 10) 3, ...
  EXPECT_EQ(data->m_aTriangles[0].m_aVertices[0].m_iFirst, 3);
  EXPECT_EQ(data->m_aTriangles[0].m_aVertices[1].m_iFirst, 0);
  // The kept offsets 3, 30, 60, 90 and 270 become 0, 3, 6, 9 and 12. Float 12 is thus the x of the
  // old point 90.
  EXPECT_FLOAT_EQ(data->GetPoolOfPoints()->GetCoordinates()->GetData()[12], 90.0f);
}

TEST(QmPolyBrepConversions, ComputedFacesKeepTheTrianglesOfTheirStrips) {
  // A face of one triangle and a strip of 4 vertices, and one of the strip
  // alone: every triangle comes over, turned the strip's way.
  struct Row {
    const char* name;
    bool triangle;
    uint32_t expected;
  };
  const Row rows[] = {{"triangle and strip", true, 3u}, {"strip alone", false, 2u}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmArrayOfTessData> array(new QmArrayOfTessData);
    QmCstPtr<QmNormalizedPoolOfPoints> pool = Pool({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}});
    array->SetPoolOfPoints(pool.Get());
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
    if (row.triangle) {
      QmFaceTriangle tri;
      // Points 1, 4 and 3, counter-clockwise, so the check below holds for it as for the strip.
      const uint32_t t[3] = {3, 12, 9};
      for (int k = 0; k < 3; ++k) tri.m_aVertices[k] = QmFaceVertex{t[k], t[k]};
      face->m_aTriangles.Append(tri);
    }
    // Four strip vertices give two triangles, 0, 1, 2 and then 1, 2, 3 with two corners swapped.
    // In plain order the second would turn clockwise and fail the sign check below.
    const QmFaceVertex strip[4] = {{0, 0}, {3, 3}, {6, 6}, {9, 9}};
    face->AddTriangleStrip(strip, 4);
    array->Add(face.Get());
    QmCstPtr<QmPolyBrepData> data;
    ASSERT_EQ(PB::CreateFromArrayOfTessData(*array, data), 0u);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->m_aTriangles.GetCount(), row.expected);
    // Every triangle turns counter-clockwise seen from +z.
    const float* xyz = data->GetPoolOfPoints()->GetCoordinates()->GetData();
    for (uint32_t i = 0; i < data->m_aTriangles.GetCount(); ++i) {
      const auto& v = data->m_aTriangles[i].m_aVertices;
      const float* a = xyz + v[0].m_iFirst;
      const float* b = xyz + v[1].m_iFirst;
      const float* c = xyz + v[2].m_iFirst;
      // The z part of the cross product of two sides, positive for a counter-clockwise turn. For
      // the points 2, 1, 3 of the strip it is 1 * 0 - (-1) * 1 = 1.
      EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0f) << "triangle " << i;
    }
  }
}

}  // namespace
