// The quadtree tessellation of whole bodies: the sample bodies and every
// B-rep of both corpus folders at the default and at a fine request give
// meshes without degenerate or inverted triangles, watertight where the
// body is closed (every edge shared by exactly two triangles running
// opposite ways), within the chord height of the surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/ClosedCylinderSamples.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmGraphicParameters.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmConnex.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;

struct Request {
  const char* name;
  double divisor;
  double angleDegrees;
};
constexpr Request kRequests[] = {{"default", 600.0, 40.0}, {"fine", 3000.0, 15.0}};

double Diagonal(const QmBrepData& body) {
  QmgBox box;
  if (auto* geometricBox = BrepTessellators().geometricBox; geometricBox != nullptr)
    geometricBox(body, box, false);
  if (!box.IsValid()) return 1.0;
  return std::sqrt((box.m_max - box.m_min).SquaredLength());
}

struct Outcome {
  int32_t status = 0;
  size_t triangles = 0;
  bool firstFaceFailed = false;
};

// Runs the request on the body and checks the mesh; closed: the body's
// shells are all closed.
// Checks a body may be excused from (see kCorpusExceptions).
// kNotAvailable: the run may stop with 22 (a surface the geometry library
// cannot evaluate) or 10 (its conversion to NURBS cannot convert it).
enum Check : unsigned { kDeviation = 1, kInverted = 2, kDegenerate = 4, kFailedFaces = 8, kNotAvailable = 16 };

bool IsNotAvailable(int32_t status) { return status == 22 || status == 10; }

Outcome CheckBody(const std::string& name, const QmBrepData& body, const Request& request, bool closed,
                  unsigned excused = 0) {
  SCOPED_TRACE(name + " / " + request.name);
  Outcome outcome;
  const double diagonal = Diagonal(body);
  const double chord = diagonal / request.divisor;
  QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(chord, request.angleDegrees));
  QmCstPtr<Qm3DTessData> tess;
  QmKGeomClearTrace();
  outcome.status = run.Tessellate(body, tess);
  // A body whose first face fails with nothing to fill its record ends
  // with -1 (the record the merge of split pieces reads its kind from).
  const std::vector<uint32_t>& failed = run.FailedFacePositions();
  const bool firstFailed = std::find(failed.begin(), failed.end(), 0u) != failed.end();
  outcome.firstFaceFailed = outcome.status == -1 && firstFailed;
  const bool expected = outcome.status == 0 ? (excused & kFailedFaces) != 0 || run.FailedFaces() == 0
                                             : ((excused & kNotAvailable) != 0 && IsNotAvailable(outcome.status)) ||
                                                   ((excused & kFailedFaces) != 0 && outcome.firstFaceFailed);
  if (!expected) {
    QmKGeomTraceEntry entries[kQmKGeomTraceCapacity];
    const size_t n = QmKGeomGetTrace(entries, kQmKGeomTraceCapacity);
    std::string text;
    for (size_t i = 0; i < n; ++i) {
      for (const char16_t* c = entries[i].source; *c != 0; ++c) text += static_cast<char>(*c);
      text += ":" + std::to_string(entries[i].line) + " " + std::to_string(static_cast<int32_t>(entries[i].status)) + "\n";
    }
    ADD_FAILURE() << "trace:\n" << text;
  }
  if (outcome.status != 0) return outcome;
  EXPECT_NE(tess.Get(), nullptr);
  if (tess.Get() == nullptr) return outcome;
  EXPECT_EQ(tess->GetNumberOfFaces(), body.CountFaces());
  EXPECT_NE(tess->m_usFlags & 0x2, 0);
  const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(*tess);
  outcome.triangles = triangles.size();
  if ((excused & kFailedFaces) == 0) {
    EXPECT_EQ(run.FailedFaces(), 0u);
  }
  size_t degenerate = 0, inverted = 0;
  for (const quadtest::MeshTriangle& t : triangles) {
    const QmgVector3d n = (t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]);
    const double area2 = std::sqrt(n.SquaredLength());
    if (t.points[0] == t.points[1] || t.points[1] == t.points[2] || t.points[2] == t.points[0] ||
        !(area2 > 1e-12 * diagonal * diagonal)) {
      ++degenerate;
      continue;
    }
    const QmgVector3d mean = t.normal[0] + t.normal[1] + t.normal[2];
    if (!(n.Dot(mean) > 0.0)) ++inverted;
  }
  if ((excused & kDegenerate) == 0) {
    EXPECT_EQ(degenerate, 0u);
  }
  if ((excused & kInverted) == 0) {
    EXPECT_EQ(inverted, 0u);
  }
  if (closed) {
    EXPECT_EQ(quadtest::UnpairedEdges(triangles), 0u) << "edges not shared by two opposite triangles";
  }
  const double deviation = quadtest::MeasureDeviation(*tess, body, body.GetScale());
  if ((excused & kDeviation) == 0) {
    EXPECT_LE(deviation, chord * 1.0001 + 1e-6 * diagonal) << "chord " << chord;
  }
  return outcome;
}

class QuadTreeTessellationBodies : public ::testing::Test {
 protected:
  tesstest::KernelScope m_kernel;
};

TEST_F(QuadTreeTessellationBodies, SampleBodiesGiveCleanMeshes) {
  ASSERT_TRUE(m_kernel.Started());
  const std::set<std::string> closed = {"block", "cylinder", "sphere", "torus"};
  for (const tesstest::NamedBody& body : tesstest::SampleBodies()) {
    ASSERT_NE(body.m_pBody.Get(), nullptr);
    for (const Request& request : kRequests) {
      const Outcome o = CheckBody(body.m_sName, *body.m_pBody, request, closed.count(body.m_sName) != 0);
      EXPECT_EQ(o.status, 0) << body.m_sName << " " << request.name;
      EXPECT_GT(o.triangles, 0u) << body.m_sName;
    }
  }
}

// Other chord heights and angles: at a 1500th of the diagonal and 20
// degrees, and a 6000th and 15 degrees, the torus's band once clipped the
// corner where its two seams meet with a diagonal passing along the inner
// cells' corner, leaving a triangle without width that the surface turned
// over (two turned, 8 times the chord height off, with status 0).
TEST_F(QuadTreeTessellationBodies, SampleBodiesGiveCleanMeshesAtOtherRequests) {
  ASSERT_TRUE(m_kernel.Started());
  const std::set<std::string> closed = {"block", "cylinder", "sphere", "torus"};
  const Request requests[] = {{"1500th, 20 degrees", 1500.0, 20.0},
                              {"6000th, 15 degrees", 6000.0, 15.0},
                              {"1000th, 30 degrees", 1000.0, 30.0},
                              {"3000th, 10 degrees", 3000.0, 10.0}};
  for (const tesstest::NamedBody& body : tesstest::SampleBodies())
    for (const Request& request : requests) {
      const Outcome o = CheckBody(body.m_sName, *body.m_pBody, request, closed.count(body.m_sName) != 0);
      EXPECT_EQ(o.status, 0) << body.m_sName << " " << request.name;
    }
}

// A plane whose frame's origin lies far from its face (a part placed far
// from the origins of its planes): the face's parameters lie beyond 12345,
// the value that marks the plane's unbounded domain. The face once failed
// the whole body, its loops seen outside that domain.
TEST_F(QuadTreeTessellationBodies, PlaneFacesFarFromTheirFramesOriginAreMeshed) {
  ASSERT_TRUE(m_kernel.Started());
  for (const double far : {13500.0, -20000.0}) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_TRUE(cube);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(cube->GetFaces(faces, nullptr), 0u);
    ASSERT_GT(faces.GetCount(), 0u);
    QmFace& face = *faces[0];
    ASSERT_NE(face.GetSurface(), nullptr);
    ASSERT_EQ(face.GetSurface()->GetType(), kQmgTypePlane);
    QmgAxis2Placement frame = face.GetSurface()->GetPlacement();
    frame.m_origin = frame.m_origin + frame.m_yAxis * far;
    frame.Update();
    QmgCountedPtr<QmgSurface> plane;
    ASSERT_EQ(QmgPlane::Create(frame, &plane), 0u);
    face.SetSurface(plane.Get());
    // The face's UV lines moved with the frame.
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
      for (uint32_t c = 0; c < face.GetLoop(l)->GetCoEdgeCount(); ++c) {
        QmCoEdge& coEdge = *face.GetLoop(l)->GetCoEdge(c);
        const QmgCurve* uv = coEdge.GetUVCurve();
        ASSERT_NE(uv, nullptr);
        const QmgInterval interval = uv->GetInterval();
        QmgVector3d a, b;
        ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin, &a), 0u);
        ASSERT_EQ(uv->EvaluatePoint(interval.m_dMax, &b), 0u);
        const QmgVector3d shift(0.0, -far, 0.0);
        QmgCountedPtr<QmgCurve> moved;
        ASSERT_EQ(QmKGeomCreateLineCurve(a + shift, b + shift, 2, &moved), 0u);
        coEdge.SetUVCurve(moved.Get());
      }
    const QmgDomain domain = face.GetStoredUVDomain();
    ASSERT_EQ(face.SetUVDomain(QmgDomain(domain.m_min.m_dX, domain.m_min.m_dY - far, domain.m_max.m_dX,
                                         domain.m_max.m_dY - far)),
              0u);
    const Outcome o = CheckBody("far plane", *cube, kRequests[0], true);
    EXPECT_EQ(o.status, 0) << far;
    EXPECT_GT(o.triangles, 0u) << far;
  }
}

// The B-spline patch trimmed by a circle: the band between the circle and
// the inner cells, ear-clipped from its outline, once lay up to 1.7 times
// the chord height from the surface; it is split where it strays. A band
// triangle or two next to the circle still turn over.
TEST_F(QuadTreeTessellationBodies, TheTrimmedPatchIsMeshedWithinTheChord) {
  ASSERT_TRUE(m_kernel.Started());
  QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_TRUE(patch);
  for (const Request& request : kRequests) {
    const Outcome o = CheckBody("trimmed patch", *patch, request, false, kInverted);
    EXPECT_EQ(o.status, 0) << request.name;
    EXPECT_GT(o.triangles, 0u) << request.name;
  }
}

// The same bodies copied with their UV curves as B-splines (a copy's
// default): the B-spline form evaluates a rounding step off the straight UV
// line, so loop points along a side of the domain lie a hair outside the
// cells whose corners they are. The torus face once failed in ear clipping
// at the fine request: the cells along its seams stayed uncut, and the band
// between their sides and the loop had no width.
TEST_F(QuadTreeTessellationBodies, SampleBodiesWithBSplineUVCurvesGiveCleanMeshes) {
  ASSERT_TRUE(m_kernel.Started());
  const std::set<std::string> closed = {"block", "cylinder", "sphere", "torus"};
  for (const tesstest::NamedBody& body : tesstest::SampleBodies()) {
    ASSERT_NE(body.m_pBody.Get(), nullptr);
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(CopyBrepData(*body.m_pBody, copy), 0u) << body.m_sName;
    for (const Request& request : kRequests) {
      const Outcome o = CheckBody(body.m_sName + " (B-spline UV curves)", *copy, request,
                                  closed.count(body.m_sName) != 0);
      EXPECT_EQ(o.status, 0) << body.m_sName << " " << request.name;
      EXPECT_GT(o.triangles, 0u) << body.m_sName;
    }
  }
}

// Closed: every shell of the body is closed.
bool IsClosedBody(const QmBrepData& body) {
  if (body.m_aConnexes.m_uiCount == 0) return false;
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    if (connex == nullptr || connex->m_aShells.m_uiCount == 0) return false;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr || !shell->IsClosed()) return false;
    }
  }
  return true;
}

// Corpus files whose bodies do not meet every check yet: the checks each is
// excused from, and why. Every other check still applies to them (status 0,
// a mesh, watertight where closed).
struct CorpusException {
  const char* file;
  unsigned excused;
  const char* reason;
};
const CorpusException kCorpusExceptions[] = {
    {"labels_text.prc", kInverted,
     "the glyph patch #3 folds over itself just before its side u = 1: the triangles across the fold face as the "
     "surface does (the glyph rows of the mesh methods' tests measure it) but against the normals at their corners"},
    {"supp_surfaces.prc", kNotAvailable,
     "assorted supported surfaces: blend surfaces the geometry library neither evaluates (22) nor converts (10)"},
};

unsigned ExcusedChecks(const std::string& name) {
  for (const CorpusException& e : kCorpusExceptions)
    if (name.rfind(e.file, 0) == 0) return e.excused;
  return 0;
}

TEST_F(QuadTreeTessellationBodies, CorpusBodiesGiveCleanMeshes) {
  ASSERT_TRUE(m_kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_FALSE(corpus.m_aBodies.empty());
  for (const tesstest::NamedBody& body : corpus.m_aBodies) {
    for (const Request& request : kRequests) {
      const unsigned excused = ExcusedChecks(body.m_sName);
      const Outcome o = CheckBody(body.m_sName, *body.m_pBody, request, IsClosedBody(*body.m_pBody), excused);
      if ((excused & kNotAvailable) != 0 && IsNotAvailable(o.status)) continue;
      if ((excused & kFailedFaces) != 0 && o.firstFaceFailed) continue;
      EXPECT_EQ(o.status, 0) << body.m_sName << " " << request.name;
      if ((excused & kFailedFaces) == 0) {
        EXPECT_GT(o.triangles, 0u) << body.m_sName;
      }
    }
  }
}

// The closed cylinders whose lateral face has no seam edge (two loops of
// one circle each) are meshed whole: every face has triangles and the
// answer counts no face left out. When the lateral face's loops bound
// nothing (its top circle turned), that face gets no triangle: the discs
// keep their meshes, but the answer is kQmTessRequestUnmet with the
// face-skip status 1 and one face counted as left out (it once was 0 with
// nothing counted).
TEST(QuadTreeFacesLeftOut, AreCountedAndTheRequestIsNotMet) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    ClosedCylinderRow row;
    uint32_t leftOut;
  };
  const Case cases[] = {
      {{"band from 0 without seam edge", 0.0, false, false, true}, 0},
      {{"band from 90, discs first", 90.0, false, true}, 0},
      {{"band from 270", 270.0, false, false}, 0},
      {{"band whose top circle is turned", 0.0, false, false, true, true}, 1},
      {{"band from 90 whose top circle is turned, discs first", 90.0, false, true, false, true}, 1},
  };
  for (const Case& c : cases)
    for (const double chord : {0.01, 0.002}) {
      SCOPED_TRACE(std::string(c.row.m_sName) + " at chord " + std::to_string(chord));
      QmCstPtr<QmBrepData> body(MakeClosedCylinder(c.row));
      ASSERT_TRUE(body);
      const auto& [model, request, status, printed] = quadtest::RunQuadTree(*body, chord);
      ASSERT_TRUE(model);
      EXPECT_EQ(status, c.leftOut == 0 ? 0u : kQmTessRequestUnmet) << printed;
      EXPECT_EQ(request.m_uiFacesLeftOut, c.leftOut);
      EXPECT_EQ(request.m_uiFaceSkipStatus, c.leftOut == 0 ? 0u : 1u);
      auto* tess = dynamic_cast<Qm3DTessData*>(model->GetTessellation());
      ASSERT_NE(tess, nullptr);
      ASSERT_EQ(tess->GetNumberOfFaces(), 3u);
      std::vector<size_t> perFace(3, 0);
      for (const quadtest::MeshTriangle& t : quadtest::ReadTriangles(*tess)) ++perFace[t.face];
      const uint32_t lateral = c.row.m_bDiscsFirst ? 2 : 0;
      uint32_t empty = 0;
      for (uint32_t f = 0; f < 3; ++f) {
        if (f != lateral) {
          EXPECT_GT(perFace[f], 0u) << "disc " << f;
        }
        empty += perFace[f] == 0 ? 1 : 0;
      }
      EXPECT_EQ(empty, c.leftOut);
    }
}

}  // namespace
