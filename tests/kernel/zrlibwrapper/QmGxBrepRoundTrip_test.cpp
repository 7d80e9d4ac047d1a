// Kernel bodies through the NURBS library's B-rep and back: every sample
// body and a few corpus bodies keep their numbers of faces, loops,
// co-edges, edges and vertices and their sampled geometry, the library
// B-rep validates, the kernel body is consistent, and a second round trip
// changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmCreateFromGxBrep.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

struct Counts {
  uint32_t faces = 0, loops = 0, coEdges = 0, edges = 0, vertices = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.faces << " faces, " << c.loops << " loops, " << c.coEdges << " co-edges, " << c.edges
             << " edges, " << c.vertices << " vertices";
}

// The body's entities, point loops (a loop of one co-edge on a degenerate
// edge, at a pole or an apex) included, and how many point loops it has:
// the library holds each as a vertex loop of a private vertex.
Counts CountOf(QmBrepData& body, uint32_t* pointLoops = nullptr) {
  Counts c;
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  c.faces = faces.m_uiCount;
  std::set<const QmEdge*> edges;
  std::set<const QmVertex*> vertices;
  if (pointLoops != nullptr) *pointLoops = 0;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    for (uint32_t l = 0; l < faces.m_pData[i]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces.m_pData[i]->GetLoop(l);
      if (loop->IsVertexLoop() && pointLoops != nullptr) ++*pointLoops;
      ++c.loops;
      c.coEdges += loop->GetCoEdgeCount();
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        edges.insert(edge);
        vertices.insert(edge->GetStartVertex());
        vertices.insert(edge->GetEndVertex());
      }
    }
  }
  vertices.erase(nullptr);
  c.edges = static_cast<uint32_t>(edges.size());
  c.vertices = static_cast<uint32_t>(vertices.size());
  return c;
}

// Points of a face's surface over its domain, and of an edge's curve over
// its interval.
std::vector<QmgVector3d> FacePoints(const QmFace& face) {
  std::vector<QmgVector3d> points;
  QmgDomain domain;
  face.GetUVDomain(domain);
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) {
      QmgVector3d p;
      face.GetSurface()->Evaluate(QmgVector2d(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / 2.0,
                                              domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / 2.0),
                                  &p);
      points.push_back(p);
    }
  }
  return points;
}

std::vector<QmgVector3d> EdgePoints(const QmEdge& edge) {
  std::vector<QmgVector3d> points;
  if (edge.GetCurve() == nullptr) return points;
  const QmgInterval interval = edge.GetInterval();
  for (int i = 0; i <= 4; ++i) {
    QmgVector3d p;
    edge.GetCurve()->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / 4.0, &p);
    points.push_back(p);
  }
  return points;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY, a.m_dZ - b.m_dZ);
}

// Whether two point lists match, the second possibly reversed.
bool SamePoints(const std::vector<QmgVector3d>& a, const std::vector<QmgVector3d>& b, bool reversible) {
  if (a.size() != b.size()) return false;
  bool forward = true, backward = reversible;
  for (size_t i = 0; i < a.size(); ++i) {
    forward = forward && Distance(a[i], b[i]) < 1e-9;
    backward = backward && Distance(a[i], b[a.size() - 1 - i]) < 1e-9;
  }
  return forward || backward;
}

// Every face and edge of the first body has one of the second with the
// same sampled geometry.
void ExpectSameGeometry(QmBrepData& first, QmBrepData& second) {
  QmTArray<QmFace*> a, b;
  first.GetFaces(a, nullptr);
  second.GetFaces(b, nullptr);
  for (uint32_t i = 0; i < a.m_uiCount; ++i) {
    const std::vector<QmgVector3d> points = FacePoints(*a.m_pData[i]);
    bool found = false;
    for (uint32_t k = 0; k < b.m_uiCount && !found; ++k) found = SamePoints(points, FacePoints(*b.m_pData[k]), false);
    EXPECT_TRUE(found) << "face " << i;
  }
  QmCountedPtrArray<QmEdge> ea, eb;
  first.GetEdges(ea, nullptr);
  second.GetEdges(eb, nullptr);
  for (uint32_t i = 0; i < ea.GetCount(); ++i) {
    const std::vector<QmgVector3d> points = EdgePoints(*ea.GetAt(i));
    if (points.empty()) continue;  // a degenerate edge of a point loop
    bool found = false;
    for (uint32_t k = 0; k < eb.GetCount() && !found; ++k) found = SamePoints(points, EdgePoints(*eb.GetAt(k)), true);
    EXPECT_TRUE(found) << "edge " << i;
  }
}

// The side of each face against its surface's normal: the shell's
// orientation turned by the face's surface sense.
std::vector<uint8_t> SidesOnSurfaces(QmBrepData& body, QmTArray<QmFace*>& faces) {
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  std::vector<uint8_t> sides;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const uint8_t o = i < orientations.m_uiCount ? orientations.m_pData[i] : 2;
    sides.push_back(faces.m_pData[i]->GetSurfaceSense() != 0 ? o : static_cast<uint8_t>(o == 1 ? 0 : 1));
  }
  return sides;
}

// Every face of the first body has a face of the second on its surface,
// on the same side of it: no face comes back turned.
void ExpectSameSides(QmBrepData& first, QmBrepData& second) {
  QmTArray<QmFace*> a, b;
  const std::vector<uint8_t> sa = SidesOnSurfaces(first, a), sb = SidesOnSurfaces(second, b);
  for (uint32_t i = 0; i < a.m_uiCount; ++i) {
    const std::vector<QmgVector3d> points = FacePoints(*a.m_pData[i]);
    bool found = false;
    for (uint32_t k = 0; k < b.m_uiCount && !found; ++k)
      found = SamePoints(points, FacePoints(*b.m_pData[k]), false) && sa[i] == sb[k];
    EXPECT_TRUE(found) << "face " << i << " comes back on the other side of its surface";
  }
}

// Whether the library evaluates the surface of every face in the middle
// of its box.
bool EveryFaceEvaluatesInTheLibrary(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    GxSurface* surface = nullptr;
    const QmgCountedPtr<QmgSurface> kernel(faces.m_pData[i]->GetSurface());
    if (ConvertKernelSurfaceToGx(kernel, true, true, &surface) != 0 || surface == nullptr) return false;
    QmgDomain domain;
    faces.m_pData[i]->GetUVDomain(domain);
    const GxExtent2d box = domain.IsEmpty() ? surface->GetNaturalUVDomain() : ConvertKernelDomain(domain);
    GxVector3d point;
    const bool evaluates =
        surface->EvaluatePoint(0.5 * (box.UMin() + box.UMax()), 0.5 * (box.VMin() + box.VMax()), &point) == kGxSuccess;
    delete surface;
    if (!evaluates) return false;
  }
  return true;
}

// The library B-rep of the body, validated, and the kernel body made back
// from it.
QmCstPtr<QmBrepData> RoundTrip(QmBrepData& body, Counts* libraryCounts) {
  GxBrep* brep = nullptr;
  EXPECT_EQ(CreateGxBrepFromBrepData(&body, 0, &brep), 0u);
  if (brep == nullptr) return nullptr;
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  libraryCounts->faces = brep->GetFaceList()->GetChildCount();
  libraryCounts->edges = brep->GetEdgeList()->GetChildCount();
  libraryCounts->vertices = brep->GetVertexList()->GetChildCount();
  QmCstPtr<QmTopoContext> context;
  EXPECT_EQ(QmTopoContext::CreateFrom(body.GetTopoContext(), context), 0u);
  QmCstPtr<QmBrepData> back;
  EXPECT_EQ(CreateBrepDataFromGxBrep(brep, context.Get(), back), 0u);
  delete brep;
  return back;
}

void ExpectRoundTrips(QmBrepData& body) {
  uint32_t pointLoops = 0;
  const Counts before = CountOf(body, &pointLoops);
  Counts library;
  const QmCstPtr<QmBrepData> once = RoundTrip(body, &library);
  ASSERT_TRUE(once);
  EXPECT_EQ(library.faces, before.faces);
  // The library keeps a point loop as a vertex loop, without its edge.
  EXPECT_EQ(library.edges, before.edges - pointLoops);
  EXPECT_EQ(library.vertices, before.vertices + pointLoops);
  EXPECT_EQ(CountOf(*once), before);
  EXPECT_EQ(once->CheckConsistency(0, nullptr), 0u);
  ExpectSameGeometry(body, *once);
  ExpectSameGeometry(*once, body);
  ExpectSameSides(body, *once);
  const QmCstPtr<QmBrepData> twice = RoundTrip(*once, &library);
  ASSERT_TRUE(twice);
  EXPECT_EQ(CountOf(*twice), before);
  ExpectSameGeometry(*once, *twice);
  ExpectSameSides(*once, *twice);
}

// The sample block with every face used against its surface: each face's
// surface sense 0 and its shell orientation turned, the same solid.
QmCstPtr<QmBrepData> BlockAgainstItsSurfaces() {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  if (!body) return body;
  QmCountedPtrArray<QmShell> shells;
  body->GetShells(shells);
  for (uint32_t s = 0; s < shells.GetCount(); ++s) {
    QmShell& shell = *shells.GetAt(s);
    for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
      QmCstPtr<QmFace> face(shell.GetFace(i));
      const uint8_t o = shell.GetFaceOrientation(i);
      face->SetSurfaceSense(face->GetSurfaceSense() != 0 ? 0 : 1);
      EXPECT_EQ(shell.SetFace(i, face, o == 1 ? 0 : 1), 0u);
    }
  }
  return body;
}

TEST(QmGxBrepRoundTrip, EverySampleBodyComesBackWithItsTopologyAndGeometry) {
  std::vector<tesstest::NamedBody> bodies = tesstest::SampleBodies();
  bodies.push_back({"trimmed patch", CreateSampleTrimmedPatch()});
  // Faces used against their surfaces: a hole's wall, a whole block.
  bodies.push_back({"tube with seam edges", CreateSampleTube(2.0, 1.0, 3.0, true)});
  bodies.push_back({"tube without seam edges", CreateSampleTube(2.0, 1.0, 3.0, false)});
  bodies.push_back({"block against its surfaces", BlockAgainstItsSurfaces()});
  for (tesstest::NamedBody& body : bodies) {
    SCOPED_TRACE(body.m_sName);
    ASSERT_TRUE(body.m_pBody);
    ExpectRoundTrips(*body.m_pBody);
  }
}



// Bodies read from files: analytic and B-spline faces, a compressed solid.
class QmGxBrepCorpusRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_kernel.Started()); }
  tesstest::KernelScope m_kernel;
};

TEST_F(QmGxBrepCorpusRoundTrip, CorpusBodiesComeBackWithTheirTopologyAndGeometry) {
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  uint32_t tried = 0;
  for (const tesstest::NamedBody& body : corpus.m_aBodies) {
    SCOPED_TRACE(body.m_sName);
    ++tried;
    // A copy in a context of its own; a body whose file sets no tolerance
    // (0) converts with the session's.
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(CopyBrepData(*body.m_pBody, copy), 0u);
    if (!EveryFaceEvaluatesInTheLibrary(*copy)) {
      // A kind the library wraps but cannot evaluate: a status, no B-rep.
      GxBrep* brep = reinterpret_cast<GxBrep*>(0x1);
      EXPECT_EQ(CreateGxBrepFromBrepData(copy.Get(), 0, &brep), kGxConvUnsupportedKind);
      EXPECT_EQ(brep, nullptr);
      continue;
    }
    ExpectRoundTrips(*copy);
  }
  EXPECT_GT(tried, 0u);
}
}  // namespace
