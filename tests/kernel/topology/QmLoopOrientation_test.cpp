// Loop orientation on faces whose surface is closed in both directions.
#include "topology/QmLoopOrientation.h"

#include <gtest/gtest.h>

#include "kernel/topology/TopoTestEnvironment.h"

#include <cstdarg>
#include <string>

#include <array>
#include <map>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "QmSampleBodies.h"
#include "TopoCoreTestSupport.h"
#include "qmkgeom/QmgTorus.h"

namespace {

using topotest::CaughtDebugStatistics;
using topotest::g_printed;

// The orientation bytes of every loop of the body, then of every face in
// its shell.
std::vector<uint8_t> Orientations(QmBrepData& body) {
  std::vector<uint8_t> out;
  // Bytes are grouped by face, the loops of a face first and then the face's own byte: three faces
  // of one loop each give six entries, loop and face in turn.
  for (uint32_t f = 0; f < body.CountFaces(); ++f) {
    uint8_t orientation = 9;
    QmFace* face = body.GetFace(f, &orientation, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) out.push_back(face->GetLoop(l)->GetOrientation());
    out.push_back(orientation);
  }
  return out;
}

TEST(LoopOrientation, BodiesWithoutDoublyClosedFacesStayAsTheyAre) {
  for (auto create : {CreateSampleUnitCube, CreateSampleCylinder, CreateSampleFaceWithHole}) {
    QmCstPtr<QmBrepData> body(create());
    ASSERT_TRUE(body);
    // Even loops that run the wrong way are left alone on such faces.
    body->GetFace(0, nullptr, nullptr)->GetLoop(0)->SetOrientation(0);
    // Taken after the byte was set to 0, so equality below means that the 0 survived and was not
    // turned back to 1.
    const std::vector<uint8_t> before = Orientations(*body);
    EXPECT_EQ(body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
    EXPECT_EQ(Orientations(*body), before);
  }
}

TEST(LoopOrientation, ConsistentTorusIsLeftAlone) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  const std::vector<uint8_t> before = Orientations(*torus);
  EXPECT_EQ(torus->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
  EXPECT_EQ(Orientations(*torus), before);
}

// A torus cut into three faces: the rectangles G1 = [30, 60] x [30, 60]
// and G2 = [60, 90] x [30, 60] of its parameter domain (degrees), and F,
// the rest of the torus, whose one loop runs around both rectangles. At
// the vertices (60, 30) and (60, 60) three faces meet; there F's loop runs
// straight on while the rectangles turn.
struct SplitTorus {
  // The order matters: vertices are evaluated on the torus, edges take the vertices, and Face()
  // reads the uv entries that UEdge() and VEdge() store.
  SplitTorus() {
    EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
    const double us[3] = {30, 60, 90};
    const double vs[2] = {30, 60};
    // vertices[i][j] lies at u = 30 (i + 1), v = 30 (j + 1); UEdge() and VEdge() rely on the same
    // rule.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        QmgVector3d p;
        EXPECT_EQ(torus->Evaluate(QmgVector2d(us[i], vs[j]), &p), 0u);
        vertices[i][j] = new QmUniqueVertex(p, 0.0);
      }
    // Edges in increasing parameter: along u at v (bottom b, top t), along
    // v at u (left l, split s, right r).
    b1 = UEdge(0, 1, 0);
    b2 = UEdge(1, 2, 0);
    t1 = UEdge(0, 1, 1);
    t2 = UEdge(1, 2, 1);
    l = VEdge(0);
    s = VEdge(1);
    r = VEdge(2);
    // Counterclockwise in (u, v): b1 from (30, 30) to (60, 30), s up to (60, 60), t1 backwards to
    // (30, 60), l backwards to the start.
    g1 = Face({{b1, 1}, {s, 1}, {t1, 0}, {l, 0}});
    g2 = Face({{b2, 1}, {r, 1}, {t2, 0}, {s, 0}});
    // F uses the six outer edges against the direction the rectangles use them, so it runs
    // clockwise around both: up l, along t1 and t2, down r, back along b2 and b1. The edge s is
    // missing because it separates G1 from G2.
    f = Face({{l, 1}, {t1, 1}, {t2, 1}, {r, 0}, {b2, 0}, {b1, 0}});
    shell = new QmShell(1);
    // Fixes the shell indices the tests use: 0 is F, 1 is G1, 2 is G2.
    for (QmFace* face : {f.Get(), g1.Get(), g2.Get()}) shell->AddFace(QmCstPtr<QmFace>(face), 1);
    QmCstPtr<QmConnex> connex(new QmConnex);
    connex->AddShell(shell);
    context = new QmTopoContext(0);
    body = new QmBrepData;
    body->SetTopoContext(context);
    body->AddConnex(connex);
  }

  // Orientation 1 runs the edge in increasing parameter, 0 runs it backwards.
  struct Use {
    QmEdge* edge;
    uint8_t orientation;
  };

  QmEdge* UEdge(int i0, int i1, int j) {
    QmgCountedPtr<QmgCurve> iso;
    EXPECT_EQ(torus->GetIsoCurve(j == 0 ? 30.0 : 60.0, 1e-9, false, &iso), 0u);
    auto* edge = new QmEdge(vertices[i0][j].Get(), vertices[i1][j].Get(), iso.Get(), QmgInterval(), 0.0);
    // The interval is in degrees and has to match the end vertices: UEdge(1, 2, 0) gives [60, 90]
    // at v = 30, between vertices[1][0] and vertices[2][0].
    EXPECT_EQ(edge->SetInterval(QmgInterval(30.0 * (i0 + 1), 30.0 * (i1 + 1))), 0u);
    edges.push_back(QmCstPtr<QmEdge>(edge));
    uv[edge] = {30.0 * (i0 + 1), j == 0 ? 30.0 : 60.0, 30.0 * (i1 + 1), j == 0 ? 30.0 : 60.0};
    return edge;
  }

  QmEdge* VEdge(int i) {
    QmgCountedPtr<QmgCurve> iso;
    EXPECT_EQ(torus->GetIsoCurve(30.0 * (i + 1), 1e-9, true, &iso), 0u);
    auto* edge = new QmEdge(vertices[i][0].Get(), vertices[i][1].Get(), iso.Get(), QmgInterval(), 0.0);
    EXPECT_EQ(edge->SetInterval(QmgInterval(30.0, 60.0)), 0u);
    edges.push_back(QmCstPtr<QmEdge>(edge));
    uv[edge] = {30.0 * (i + 1), 30.0, 30.0 * (i + 1), 60.0};
    return edge;
  }

  QmCstPtr<QmFace> Face(std::initializer_list<Use> uses) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (const Use& use : uses) {
      const auto& e = uv[use.edge];
      // The UV line follows the coedge, not the edge, so orientation 0 swaps the ends: t1 is
      // stored as (30, 60) to (60, 60), but G1 gets the line from (60, 60) to (30, 60).
      QmCstPtr<QmgCurve> line = use.orientation == 1 ? topotest::UVLine(e[0], e[1], e[2], e[3])
                                                     : topotest::UVLine(e[2], e[3], e[0], e[1]);
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(use.orientation, nullptr, line.Get(), 1, use.edge));
      // The first use of an edge waits in the map and the second is paired with it. This works
      // because each edge is used exactly twice over the three Face() calls.
      if (QmCoEdge* first = firstUse[use.edge]; first != nullptr)
        first->SetNeighbour(coEdge.Get());
      else
        firstUse[use.edge] = coEdge.Get();
      loop->AddCoEdge(coEdge.Get());
    }
    QmCstPtr<QmFace> face(new QmFace(torus.Get(), 1, 0, QmgDomain(), 0.0));
    face->AddLoop(loop);
    return face;
  }

  QmCstPtr<QmgSurface> torus;
  QmCstPtr<QmVertex> vertices[3][2];
  // Holds the references behind the raw edge pointers below and the keys of both maps.
  std::vector<QmCstPtr<QmEdge>> edges;
  // Start u, start v, end u, end v of each edge in increasing parameter.
  std::map<QmEdge*, std::array<double, 4>> uv;
  std::map<QmEdge*, QmCoEdge*> firstUse;
  QmEdge *b1, *b2, *t1, *t2, *l, *s, *r;
  QmCstPtr<QmFace> f, g1, g2;
  QmCstPtr<QmShell> shell;
  QmCstPtr<QmTopoContext> context;
  QmCstPtr<QmBrepData> body;
};

TEST(LoopOrientation, SplitTorusIsConsistent) {
  SplitTorus split;
  EXPECT_EQ(split.body->CheckConsistency(0, nullptr), 0u);
  // Nothing has been altered here, so any change would be a false reversal, for instance at the
  // vertices where F runs straight on.
  const std::vector<uint8_t> before = Orientations(*split.body);
  EXPECT_EQ(split.body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
  EXPECT_EQ(Orientations(*split.body), before);
}

TEST(LoopOrientation, LoopAroundTheWrongSideIsReversed) {
  // Each face in turn is the wrong one, on a fresh body because the call changes the bytes.
  for (uint32_t wrong = 0; wrong < 3; ++wrong) {
    SplitTorus split;
    // The face claims the other side of its loop: loop and face bytes both
    // flipped, so that the shell still looks consistent.
    QmFace* face = split.shell->GetFace(wrong);
    face->GetLoop(0)->SetOrientation(0);
    split.shell->m_aFaceOrientations[wrong] = 0;
    // Flipping both bytes goes unnoticed here, so only the recalculation can tell the sides apart.
    EXPECT_EQ(split.body->CheckConsistency(0, nullptr), 0u);
    EXPECT_EQ(split.body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
    // All three faces are checked: the flipped one must return to 1 and the two others must not be
    // reversed to match it.
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(split.shell->GetFace(k)->GetLoop(0)->GetOrientation(), 1) << wrong << " " << k;
      EXPECT_EQ(split.shell->GetFaceOrientation(k), 1) << wrong << " " << k;
    }
  }
}

TEST(LoopOrientation, UnknownBytesStay) {
  SplitTorus split;
  // 2 is neither of the two directions; loop and face byte of F, index 0, both get it.
  split.f->GetLoop(0)->SetOrientation(2);
  split.shell->m_aFaceOrientations[0] = 2;
  EXPECT_EQ(split.body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
  EXPECT_EQ(split.f->GetLoop(0)->GetOrientation(), 2);
  EXPECT_EQ(split.shell->GetFaceOrientation(0), 2);
}

TEST(LoopOrientation, ReversalIsRecordedAsDebugEvent) {
  CaughtDebugStatistics caught;
  SplitTorus split;
  EXPECT_EQ(split.body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
  // The untouched body must print nothing, so the text found after the second call comes from the
  // reversal of F.
  EXPECT_EQ(g_printed, "");
  split.f->GetLoop(0)->SetOrientation(0);
  split.shell->m_aFaceOrientations[0] = 0;
  EXPECT_EQ(split.body->RecalculateLoopOrientationOnClosedSurfaceFaces(), 0u);
  EXPECT_NE(g_printed.find("QMKERNEL_TOPO_RECALCULATELOOPORIENTATIONONCLOSEDSURFACEFACES_REVERSELOOP"),
            std::string::npos);
}

TEST(LoopOrientation, AnalysisFailureIsReturned) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_TRUE(torus);
  // Must come before the replacement, so that the original services return at the end of the test
  // and later tests do not get the failing one.
  topotest::ScopedRestore<QmSurfaceClosureServices> restore(SurfaceClosureServices());
  SurfaceClosureServices().analyseSurfaceClosure = [](const QmgSurface&, double, uint8_t&, uint8_t&) {
    return 22u;
  };
  // The very status of the failing analysis has to come back, not just some nonzero value.
  EXPECT_EQ(torus->RecalculateLoopOrientationOnClosedSurfaceFaces(), 22u);
}

}  // namespace
