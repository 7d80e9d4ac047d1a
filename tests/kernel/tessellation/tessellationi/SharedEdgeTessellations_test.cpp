// Every edge is tessellated once and each face that uses it meshes with the
// same pool points: on closed bodies meshed through the B-rep model, both
// uses of every edge carry the same pool points and the mesh closes (every
// triangle side shared by exactly two triangles, and in the model's
// assembled mesh every side used once each way by point index), whatever
// the order of the faces, the request's flags or the chord height.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../ClosedCylinderSamples.h"
#include "../PoleCapSamples.h"
#include "TessellatorTestSupport.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

struct ClosedBody {
  std::string m_sName;
  std::function<QmBrepData*()> m_fMake;
  std::vector<double> m_aChords = {0.02, 0.004};
};

std::vector<ClosedBody> ClosedBodies() {
  std::vector<ClosedBody> bodies = {
      {"seam-only sphere", [] { QmBrepData* b = CreateSampleSphere(); b->GetFace(0, nullptr, nullptr)->SetLoopCount(1); return b; }, {0.02, 0.004}},
      {"sample cylinder", [] { return CreateSampleCylinder(); }},
      {"sample sphere", [] { return CreateSampleSphere(); }},
      {"sample torus", [] { return CreateSampleTorus(); }},
      {"sphere in two hemispheres", [] { return MakeSphereCaps(kSphereBothCaps); }},
      {"sphere in caps and a band", [] { return MakeSphereZones({30.0, -30.0}, {true, true, true}); },
       {0.02, 0.01, 0.004}},
      {"cone with its base", [] { return MakeConeCap(true); }},
      {"sphere with a pole vertex", [] { return MakeSphereWithAPoleVertex(); }},
      {"torus in two halves", [] { return MakeTorusHalves(true, true); }},
      {"hemisphere on its disc", [] { return MakeHemisphereOnItsDisc(); }, {0.02, 0.01, 0.004}},
      {"hemisphere on its disc, disc first", [] { return MakeHemisphereOnItsDisc(true); }},
  };
  const ClosedCylinderRow cylinders[] = {
      {"cylinder with a rational top circle", 0.0, true, false},
      {"cylinder with a rational top circle, discs first", 0.0, true, true},
  };
  for (const ClosedCylinderRow& row : cylinders) bodies.push_back({row.m_sName, [row] { return MakeClosedCylinder(row); }});
  // Bands without a seam edge whose circles start on the band's seam, a
  // quarter, half or three quarters of a turn from it (a circle point then
  // falls on the seam), just off it on either side, and between: the band
  // cuts its circles at its seam, on the pool points its neighbours stored
  // when they come first.
  for (const double start : {0.0, 90.0, 180.0, 270.0, 1e-7, 0.05, 359.95, 100.0}) {
    for (const bool discsFirst : {false, true}) {
      char degrees[32];
      std::snprintf(degrees, sizeof degrees, "%g", start);
      const std::string name =
          std::string("cylinder band without seam edge from ") + degrees + " degrees" + (discsFirst ? ", discs first" : "");
      const ClosedCylinderRow row{"band", start, false, discsFirst, true};
      bodies.push_back({name, [row] { return MakeClosedCylinder(row); }});
    }
  }
  return bodies;
}

// One meshing through the model: its status, the triangles' corners of
// every face (by position), the pool points of each edge's uses (by the
// edge number their stripes carry), and the faces left without triangles.
struct Mesh {
  uint32_t m_uiStatus = 0;
  uint32_t m_uiSkipStatus = 0;
  uint32_t m_uiFacesWithoutTriangles = 0;
  std::vector<std::array<QmgVector3d, 3>> m_aTriangles;
  std::map<int32_t, std::vector<std::set<int>>> m_aEdgeUses;
  // Sides of the model's assembled mesh not used once in each direction,
  // by point index (no welding).
  uint32_t m_uiOpenByIndex = 0;
  // The volume the assembled mesh encloses, positive when its triangles
  // face out.
  double m_dSignedVolume = 0.0;
};

Mesh MeshThroughTheModel(QmBrepData& body, double chordHeight, uint32_t extraFlags) {
  Mesh out;
  QmBrepModel* made = nullptr;
  if (QmBrepModel::Create(&body, 0, made) != 0) {
    out.m_uiStatus = 0xFFFFFFFFu;
    return out;
  }
  QmCstPtr<QmBrepModel> model(made);
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = chordHeight;
  request.m_oParameters.m_uiFlags |= extraFlags;
  out.m_uiStatus = model->TessellateBody(request, nullptr);
  out.m_uiSkipStatus = request.m_oParameters.m_uiFaceSkipStatus;
  if (const auto* assembled = dynamic_cast<const Qm3DTessData*>(model->GetTessellation())) {
    std::map<std::pair<unsigned int, unsigned int>, int> directed;
    const QmTArray<float>* xyz =
        assembled->GetCoordinatesHolder() != nullptr ? &assembled->GetCoordinatesHolder()->m_aValues : nullptr;
    const auto corner = [xyz](unsigned int i) {
      return i + 2 < xyz->GetCount() ? QmgVector3d((*xyz)[i], (*xyz)[i + 1], (*xyz)[i + 2]) : QmgVector3d(0, 0, 0);
    };
    for (uint32_t i = 0; i < assembled->GetNumberOfFaces(); ++i) {
      QmTArray<unsigned int> points, normals;
      if (assembled->CollectFaceTriangles(i, points, normals, nullptr) != 0) continue;
      for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
        for (uint32_t e = 0; e < 3; ++e) ++directed[{points[k + e], points[k + (e + 1) % 3]}];
        if (xyz != nullptr)
          out.m_dSignedVolume += corner(points[k]).Dot(corner(points[k + 1]).Cross(corner(points[k + 2]))) / 6.0;
      }
    }
    for (const auto& [side, count] : directed) {
      const auto back = directed.find({side.second, side.first});
      if (count != 1 || back == directed.end() || back->second != 1) ++out.m_uiOpenByIndex;
    }
  }
  const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
  for (uint32_t i = 0; faces != nullptr && i < body.CountFaces(); ++i) {
    const QmTessData* record = i < faces->GetCount() ? faces->GetAt(i) : nullptr;
    if (record == nullptr || !record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) {
      ++out.m_uiFacesWithoutTriangles;
      continue;
    }
    const auto& face = *static_cast<const QmSolidFaceTessData*>(record);
    const auto triangles = CollectFaceTriangleCorners(face);
    if (triangles.empty()) ++out.m_uiFacesWithoutTriangles;
    const QmTArray<float>& xyz = *face.GetPoolOfPoints()->GetCoordinates();
    for (const auto& t : triangles) {
      std::array<QmgVector3d, 3> corners;
      for (int k = 0; k < 3; ++k) corners[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]);
      out.m_aTriangles.push_back(corners);
    }
    for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
      const QmArrayOfStripes& loop = *face.m_aLoops.m_pData[l];
      for (uint32_t k = 0; k < loop.GetCount(); ++k) {
        const QmStripe& stripe = loop.GetStripe(k);
        if (stripe.m_iNext < 0) continue;
        const int* first = stripe.m_aIndexes.GetData();
        out.m_aEdgeUses[stripe.m_iNext].emplace_back(first, first + stripe.m_aIndexes.GetCount());
      }
    }
  }
  return out;
}

// Triangle sides not used by exactly two triangles, their corners welded
// at a ten-millionth of the mesh's size. Triangles collapsed to a side
// (at a pole) have none.
uint32_t OpenSides(const std::vector<std::array<QmgVector3d, 3>>& triangles) {
  QmgBox box;
  for (const auto& t : triangles)
    for (const QmgVector3d& p : t) box.Extend(p);
  const double q = 1e-7 * std::max(1e-30, std::sqrt((box.m_max - box.m_min).SquaredLength()));
  using Key = std::array<long long, 3>;
  auto key = [q](const QmgVector3d& p) {
    return Key{std::llround(p.m_dX / q), std::llround(p.m_dY / q), std::llround(p.m_dZ / q)};
  };
  std::map<std::pair<Key, Key>, uint32_t> sides;
  for (const auto& t : triangles) {
    const Key k[3] = {key(t[0]), key(t[1]), key(t[2])};
    if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;
    for (int j = 0; j < 3; ++j) {
      Key a = k[j], b = k[(j + 1) % 3];
      if (b < a) std::swap(a, b);
      ++sides[{a, b}];
    }
  }
  uint32_t open = 0;
  for (const auto& [side, count] : sides)
    if (count != 2) ++open;
  return open;
}

TEST(SharedEdgeTessellations, ClosedBodiesGiveMeshesClosedByPoolIndex) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  // The request as the model makes it, and with the edge map's sharing of
  // co-edges with UV curves asked for explicitly.
  const uint32_t flagSets[] = {0u, 0x8u};
  for (const ClosedBody& b : ClosedBodies()) {
    for (const double chord : b.m_aChords) {
      for (const uint32_t flags : flagSets) {
        SCOPED_TRACE(b.m_sName + " at " + std::to_string(chord) + " flags " + std::to_string(flags));
        QmCstPtr<QmBrepData> body(b.m_fMake());
        ASSERT_NE(body.Get(), nullptr);
        const Mesh mesh = MeshThroughTheModel(*body, chord, flags);
        ASSERT_EQ(mesh.m_uiStatus, 0u);
        EXPECT_EQ(mesh.m_uiSkipStatus, 0u);
        EXPECT_EQ(mesh.m_uiFacesWithoutTriangles, 0u);
        EXPECT_GT(mesh.m_aTriangles.size(), 0u);
        EXPECT_EQ(OpenSides(mesh.m_aTriangles), 0u) << mesh.m_aTriangles.size() << " triangles";
        EXPECT_EQ(mesh.m_uiOpenByIndex, 0u) << mesh.m_aTriangles.size() << " triangles";
        // Closed by index, the triangles turn one way: outwards when the
        // volume they enclose is positive.
        EXPECT_GT(mesh.m_dSignedVolume, 0.0);
        // Both uses of every edge mesh with the same pool points.
        for (const auto& [edge, uses] : mesh.m_aEdgeUses) {
          ASSERT_EQ(uses.size(), 2u) << "edge " << edge;
          EXPECT_EQ(uses[0], uses[1]) << "edge " << edge;
        }
      }
    }
  }
}

// The circles of a cylinder and of its two discs take the fewest equal
// steps their chord allows (cos(pi / n) >= 1 - chord on unit circles),
// whether the cylinder is bounded by a seam edge or cuts its
// circles at its seam (one point more, unless a circle point lies on the
// seam). Every use of an edge meshes on the same pool points and the body
// closes by index, with or without the sharing flag.
TEST(SharedEdgeTessellations, CirclesBetweenDiscsAndACylinderTakeTheFewestEvenSteps) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* what;
    std::function<QmBrepData*()> make;
    double chord;
    size_t points;  // of each circle
  } rows[] = {
      {"sample cylinder at 0.01: n >= 22.2 (halving 32)", [] { return CreateSampleCylinder(); }, 0.01, 23},
      {"sample cylinder at 0.004: n >= 35.1 (halving 64)", [] { return CreateSampleCylinder(); }, 0.004, 36},
      // from 100 degrees the 26th point of 36 lies on the seam
      {"band without seam edge from 100 degrees at 0.004, discs first",
       [] { return MakeClosedCylinder({"band", 100.0, false, true}); }, 0.004, 36},
      {"band without seam edge from 100 degrees at 0.004, band first",
       [] { return MakeClosedCylinder({"band", 100.0, false, false}); }, 0.004, 36},
      // none does from 95 degrees: the band's cut at its seam adds one
      {"band without seam edge from 95 degrees at 0.004, discs first",
       [] { return MakeClosedCylinder({"band", 95.0, false, true}); }, 0.004, 37},
      {"band without seam edge from 95 degrees at 0.01, band first",
       [] { return MakeClosedCylinder({"band", 95.0, false, false}); }, 0.01, 24},
  };
  for (const auto& row : rows) {
    for (const uint32_t flags : {0u, 0x8u}) {
      SCOPED_TRACE(std::string(row.what) + " flags " + std::to_string(flags));
      QmCstPtr<QmBrepData> body(row.make());
      ASSERT_NE(body.Get(), nullptr);
      const Mesh mesh = MeshThroughTheModel(*body, row.chord, flags);
      ASSERT_EQ(mesh.m_uiStatus, 0u);
      EXPECT_EQ(mesh.m_uiOpenByIndex, 0u);
      uint32_t circles = 0;
      for (const auto& [edge, uses] : mesh.m_aEdgeUses) {
        ASSERT_EQ(uses.size(), 2u) << "edge " << edge;
        EXPECT_EQ(uses[0], uses[1]) << "edge " << edge;
        if (uses[0].size() <= 2) continue;  // the seam edge
        ++circles;
        EXPECT_EQ(uses[0].size(), row.points) << "edge " << edge;
      }
      EXPECT_EQ(circles, 2u);
    }
  }
}

// The equator between a hemisphere and its disc takes the fewest equal
// steps at half the chord height (cos(pi / n) >= 1 - chord / 2), not
// halving's 64 at 0.004, and keeps halving's 16 at 0.02 where even steps
// would take more: the sphere curves across it too. Both faces mesh on its
// points, the body closes by index and the sphere's triangles keep to the
// chord height.
TEST(SharedEdgeTessellations, TheEquatorOfAHemisphereOnItsDiscTakesEvenStepsAtHalfTheChord) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* what;
    bool discFirst;
    double chord;
    size_t points;
  } rows[] = {
      {"at 0.004: n >= 49.7 (halving 64)", false, 0.004, 50},
      {"at 0.004, disc first", true, 0.004, 50},
      {"at 0.02: halving's 16 (n >= 22.2)", false, 0.02, 16},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QmCstPtr<QmBrepData> body(MakeHemisphereOnItsDisc(row.discFirst));
    ASSERT_NE(body.Get(), nullptr);
    const Mesh mesh = MeshThroughTheModel(*body, row.chord, 0);
    ASSERT_EQ(mesh.m_uiStatus, 0u);
    EXPECT_EQ(mesh.m_uiOpenByIndex, 0u);
    ASSERT_EQ(mesh.m_aEdgeUses.size(), 1u);
    const std::vector<std::set<int>>& uses = mesh.m_aEdgeUses.begin()->second;
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0], uses[1]);
    EXPECT_EQ(uses[0].size(), row.points);
    // Every triangle corner lies on the unit sphere or the disc; a sphere
    // triangle's centre lies within the chord height of the sphere.
    for (const auto& t : mesh.m_aTriangles) {
      const QmgVector3d centre = (t[0] + t[1] + t[2]) * (1.0 / 3.0);
      if (std::fabs(t[0].m_dZ) + std::fabs(t[1].m_dZ) + std::fabs(t[2].m_dZ) < 1e-6) continue;  // the disc
      EXPECT_LE(1.0 - std::sqrt(centre.SquaredLength()), row.chord * 1.001);
    }
  }
}

}  // namespace

// Edges without a 3D curve (their co-edges keep their UV curves), in the
// outer-loop-first behaviour, whether the request asks for the sharing of
// co-edges with UV curves or not: each edge is still tessellated once and
// the mesh closes by pool index.
TEST(SharedEdgeTessellations, EdgesWithoutA3dCurveAreTessellatedOnceWhenTheOuterLoopComesFirst) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const ClosedBody bodies[] = {{"block", [] { return CreateSampleUnitCube(); }},
                               {"cylinder", [] { return CreateSampleCylinder(); }},
                               {"torus", [] { return CreateSampleTorus(); }}};
  for (const ClosedBody& b : bodies) {
    for (const uint32_t flags : {0u, 0x8u}) {
      SCOPED_TRACE(b.m_sName + " flags " + std::to_string(flags));
      QmCstPtr<QmBrepData> body(b.m_fMake());
      ASSERT_NE(body.Get(), nullptr);
      for (uint32_t f = 0; f < body->CountFaces(); ++f) {
        const QmFace* face = body->GetFace(f, nullptr, nullptr);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = face->GetLoop(l);
          for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) loop->GetCoEdge(c)->GetEdge()->SetCurve(nullptr);
        }
      }
      body->GetTopoContext()->SetOuterLoopFirst(true);
      const Mesh mesh = MeshThroughTheModel(*body, 0.01, flags);
      ASSERT_EQ(mesh.m_uiStatus, 0u);
      EXPECT_EQ(mesh.m_uiFacesWithoutTriangles, 0u);
      EXPECT_GT(mesh.m_aTriangles.size(), 0u);
      EXPECT_EQ(mesh.m_uiOpenByIndex, 0u) << mesh.m_aTriangles.size() << " triangles";
      for (const auto& [edge, uses] : mesh.m_aEdgeUses) {
        ASSERT_EQ(uses.size(), 2u) << "edge " << edge;
        EXPECT_EQ(uses[0], uses[1]) << "edge " << edge;
      }
    }
  }
}
