// Faces without loops, bounded by their surface's domain: the corpus's
// bicubic Bezier patches and its ruled annuli (closed round v, without
// being periodic). By point insertion and on the grid, each face is meshed
// within the chord height, its sides included, facing its side of the
// surface, and a mesh edge is used once only along a side of the domain
// that is the face's boundary, never along the seam where the domain
// closes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"

namespace {

// The Bezier patch of a 4 x 4 control net (rows of constant u first); null
// when refused.
QmgCountedPtr<QmgBSplineSurface> BicubicPatch(const QmgArray<QmgVector3d>& net) {
  QmgArray<double> knots;
  knots.Append(0.0), knots.Append(1.0);
  QmgArray<uint32_t> multiplicities;
  multiplicities.Append(4), multiplicities.Append(4);
  QmgCountedPtr<QmgBSplineSurface> patch;
  if (QmgBSplineSurface::Create(net, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0, &patch) != 0)
    return QmgCountedPtr<QmgBSplineSurface>();
  return patch;
}

// Whether the 3D point lies on a side of the face's domain across one of
// the given directions (bit 0: the u sides, bit 1: the v sides).
bool OnSide(const QmgSurface& surface, const QmgVector3d& p, unsigned sides) {
  const QmgDomain d = surface.GetDomain();
  QmgArray<QmgSurfacePointResult> all;
  const double tolerance = 1e-9;
  if (surface.ProjectPointAll(p, &tolerance, &all) != 0) return false;
  for (uint32_t i = 0; i < all.Count(); ++i) {
    if (all[i].m_dDistance > 1e-5) continue;
    const double u = all[i].m_dU, v = all[i].m_dV;
    const double eu = 1e-6 * (d.m_max.m_dX - d.m_min.m_dX), ev = 1e-6 * (d.m_max.m_dY - d.m_min.m_dY);
    if ((sides & 1) != 0 && (std::fabs(u - d.m_min.m_dX) <= eu || std::fabs(u - d.m_max.m_dX) <= eu)) return true;
    if ((sides & 2) != 0 && (std::fabs(v - d.m_min.m_dY) <= ev || std::fabs(v - d.m_max.m_dY) <= ev)) return true;
  }
  return false;
}

TEST(IterativeLooplessFaces, AreMeshedWithinTheChordSidesIncludedAndCloseAcrossTheirSeam) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  struct Row {
    const char* body;
    unsigned boundarySides;  // the domain sides that bound the face (bit 0 u, bit 1 v)
  };
  // The patches' sides are cubics, the first of them waving once each way
  // (its middle on its chord); the annuli close round v, so their v sides
  // are one seam.
  const Row rows[] = {{"patch_bezier_plain.prc #0", 3},
                      {"patch_bezier_compressed.prc #0", 3},
                      {"cylinder_disk.prc #1", 1},
                      {"supp_surfaces.prc #5", 1}};
  struct Request {
    double divisor;  // chord height = diagonal / divisor
    double angle;
  };
  const Request requests[] = {{600.0, 40.0}, {2400.0, 10.0}};
  for (const Row& row : rows) {
    QmBrepData* body = nullptr;
    for (const tesstest::NamedBody& b : corpus.m_aBodies)
      if (b.m_sName == row.body) body = b.m_pBody.Get();
    ASSERT_NE(body, nullptr) << row.body;
    ASSERT_EQ(body->CountFaces(), 1u) << row.body;
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_EQ(faces[0]->GetNumberOfLoops(), 0u) << row.body;
    for (const uint32_t flags : {0x80u, 0x1000u})
      for (const Request& q : requests) {
        const std::string name = std::string(row.body) + " flags " + std::to_string(flags) + " chord diagonal / " +
                                 std::to_string(q.divisor);
        const itertest::Run r = itertest::Tessellate(*body, itertest::BodyDiagonal(*body) / q.divisor, q.angle, flags);
        // The grid refines down to the body's tolerance at the finest: the
        // compressed patch's (its quantisation step) exceeds the finer
        // request's chord height. A mesh that then strays beyond the chord
        // height is kept but answered as short of the request.
        const itertest::Measures m = itertest::Measure(r);
        const bool raised = flags == 0x1000u && body->GetTolerance() > r.chord / 1.1;
        const double limit = std::max(r.chord, raised ? body->GetTolerance() : 0.0);
        if (!raised || m.worstDistance <= r.chord * 1.001 + 1e-6)
          EXPECT_EQ(r.status, 0u) << name;
        else
          EXPECT_EQ(r.status, kIterativeBodyShortOfChord) << name << ", largest distance " << m.worstDistance;
        EXPECT_EQ(r.faceStatus[0], 0u) << name;
        EXPECT_GT(m.triangles, 0u) << name;
        EXPECT_EQ(m.degenerate, 0u) << name;
        EXPECT_EQ(m.inverted, 0u) << name;
        EXPECT_LE(m.worstDistance, limit * 1.001 + 1e-6) << name;
        // Edges used once: along the face's boundary sides only.
        const auto edges = itertest::DirectedEdges(r);
        int inside = 0;
        for (const auto& [e, count] : edges) {
          const auto back = edges.find({e.second, e.first});
          if (count == 1 && back == edges.end() &&
              OnSide(*faces[0]->GetSurface(), r.Point(e.first), row.boundarySides) &&
              OnSide(*faces[0]->GetSurface(), r.Point(e.second), row.boundarySides))
            continue;
          if (count != 1 || back == edges.end() || back->second != 1) ++inside;
        }
        EXPECT_EQ(inside, 0) << name << ": mesh edges used once away from the face's boundary";
      }
  }
}

// A flat bicubic patch whose side u = 0 collapses to one point: its rows of
// constant v run from that pole nearly straight, the side v = 0 bent out
// by the given amount. On the grid the rows close to the straight side
// v = 1 give slivers (the pole and two points of one row), and next to the
// bent side a grid node may fall between the side's curve and the chord of
// its first segment from the pole; no triangle may face against the patch
// once written, at any of these requests.
TEST(IterativeLooplessFaces, AFlatPatchWithACollapsedSideHasNoTurnedTriangles) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Row {
    double bend;
    double divisor;  // chord height = diagonal / divisor
    uint32_t flags;
  } const rows[] = {{-0.05, 400.0, 0x1000u}, {-0.2, 400.0, 0x1000u}, {-0.15, 800.0, 0x1000u},
                    {-0.1, 800.0, 0x1000u},  {-0.02, 800.0, 0x1000u}, {-0.05, 400.0, 0x80u},
                    {-0.2, 800.0, 0x80u}};
  for (const Row& row : rows) {
    const std::string name = "bend " + std::to_string(row.bend) + " chord diagonal / " +
                             std::to_string(row.divisor) + " flags " + std::to_string(row.flags);
    QmgArray<QmgVector3d> net;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double x = i / 3.0, out = (j == 0 && (i == 1 || i == 2)) ? row.bend : 0.0;
        net.Append(QmgVector3d(x, (j / 3.0 - 0.5) * x + out, 0.0));
      }
    const QmgCountedPtr<QmgBSplineSurface> patch = BicubicPatch(net);
    ASSERT_TRUE(patch);
    QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(patch.Get());
    const itertest::Run r =
        itertest::Tessellate(*body, itertest::BodyDiagonal(*body) / row.divisor, 40.0, row.flags);
    EXPECT_EQ(r.status, 0u) << name;
    itertest::ExpectMeshedWithinChord(r, name);
  }
}

}  // namespace

namespace {

// A bicubic patch whose rows of control points bunch up towards u = 0 and
// v = 0 (an uneven parametrisation), flat or bulged out of its plane, in a
// body whose tolerance (0.05) is above the chord height, so that the grid
// splits no cell below it. The answer after meshing measures a triangle
// against the flat triangle, as the grid's splits do: on the flat patch the
// surface point at a triangle's parameter centre lies beside its centroid,
// in its plane, and the mesh meets any chord height (answered 0); the
// bulged patch at a small fraction of the tolerance cannot be met and
// still answers that the request was not met.
TEST(IterativeLooplessFaces, TheGridAnswersWhetherAnUnevenPatchMeetsTheChordAsMeasured) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  constexpr double kTolerance = 0.05;
  struct Row {
    const char* name;
    double bulge;
    double chord;
    uint32_t status;
  } const rows[] = {{"flat, chord below the tolerance", 0.0, kTolerance / 2.0, 0u},
                    {"flat, chord far below the tolerance", 0.0, kTolerance / 1000.0, 0u},
                    {"bulged, chord far below the tolerance", 0.3, kTolerance / 1000.0, kQmTessRequestUnmet}};
  const double at[4] = {0.0, 0.02, 0.1, 1.0};
  for (const Row& row : rows) {
    QmgArray<QmgVector3d> net;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        net.Append(QmgVector3d(at[i], at[j], (i == 1 || i == 2) && (j == 1 || j == 2) ? row.bulge : 0.0));
    const QmgCountedPtr<QmgBSplineSurface> patch = BicubicPatch(net);
    ASSERT_TRUE(patch);
    QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(patch.Get());
    ASSERT_TRUE(body);
    ASSERT_EQ(body->SetTolerance(kTolerance), 0u);
    const itertest::Run r = itertest::Tessellate(*body, row.chord, 40.0, 0x1000u);
    EXPECT_EQ(r.status, row.status) << row.name;
    const itertest::Measures m = itertest::Measure(r);
    EXPECT_GT(m.triangles, 0u) << row.name;
    EXPECT_EQ(m.inverted + m.degenerate, 0u) << row.name;
    if (row.status == 0) itertest::ExpectMeshedWithinChord(r, row.name);
    else EXPECT_GT(m.worstDistance, 1.01 * row.chord) << row.name;
  }
}

}  // namespace

namespace {

// A flat bicubic patch narrowing to its side u = 1, which nearly collapses
// (its width there, given, below the chord height), and folding over
// itself just before it: x runs past 1 and back, so Su x Sv turns from +z
// to -z at u = 0.965 and the strip up to u = 1 lies back on the sheet.
QmgCountedPtr<QmgBSplineSurface> FoldedNarrowingPatch(double width) {
  QmgArray<QmgVector3d> net;
  const double xs[4] = {0.0, 1.0 / 3.0, 1.05, 1.0}, widths[4] = {1.0, 2.0 / 3.0, 1.0 / 3.0, width};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) net.Append(QmgVector3d(xs[i], (j / 3.0 - 0.5) * widths[i], 0.0));
  return BicubicPatch(net);
}

// A request on the folded patch.
struct FoldedRequest {
  double width;    // of the side u = 1
  double divisor;  // chord height = diagonal / divisor
  std::string Name() const {
    return "width " + std::to_string(width) + " chord diagonal / " + std::to_string(divisor);
  }
};

// The folded patch of the given width in a body of its own, meshed on the
// grid at the chord height diagonal / divisor, with texture coordinates.
struct FoldedRun {
  QmgCountedPtr<QmgBSplineSurface> patch;
  QmCstPtr<QmBrepData> body;
  itertest::Run run;
  QmTArray<float> textures;
  std::vector<QmTArray<uint32_t>> indexes;
};

void MeshFoldedPatch(double width, double divisor, FoldedRun& out) {
  out.patch = FoldedNarrowingPatch(width);
  if (out.patch) out.body = itertest::BodyOnSurface(out.patch.Get());
  if (out.body)
    out.run = itertest::Tessellate(*out.body, itertest::BodyDiagonal(*out.body) / divisor, 40.0, 0x1000u,
                                   &out.textures, &out.indexes);
}

// On the grid the side of the folded patch got many slivers fanned across
// the fold, far more than the sheet has cells; none of the sheet's
// triangles away from the fold may face against the face's side, at any
// of these requests.
TEST(IterativeLooplessFaces, AFoldBesideANearlyCollapsedSideLeavesTheSheetFacingItsSide) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const FoldedRequest rows[] = {{0.0005, 400.0}, {0.0005, 800.0}, {0.005, 400.0}};
  for (const FoldedRequest& row : rows) {
    const std::string name = row.Name();
    FoldedRun folded;
    MeshFoldedPatch(row.width, row.divisor, folded);
    ASSERT_TRUE(folded.body) << name;
    const itertest::Run& r = folded.run;
    EXPECT_EQ(r.status, 0u) << name;
    const QmSolidFaceTessData* face = r.Face(0);
    ASSERT_NE(face, nullptr) << name;
    ASSERT_GT(r.orientations.GetCount(), 0u) << name;
    // The sheet faces +z; the face's side is the sheet's unless reversed.
    const double side = r.orientations[0] == 0 ? -1.0 : 1.0;
    uint32_t away = 0, turned = 0;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      const QmgVector3d P[3] = {r.Point(tri.m_aVertices[0].m_uiPoint), r.Point(tri.m_aVertices[1].m_uiPoint),
                                r.Point(tri.m_aVertices[2].m_uiPoint)};
      // Away from the fold, whose image lies at x 1 to 1.001.
      if (std::max({P[0].m_dX, P[1].m_dX, P[2].m_dX}) > 0.95) continue;
      ++away;
      if (side * (P[1] - P[0]).Cross(P[2] - P[0]).m_dZ <= 0.0) ++turned;
    }
    EXPECT_GE(away, 100u) << name;
    EXPECT_EQ(turned, 0u) << name << ": of " << away << " triangles away from the fold";
  }
}

// The grid follows the fold of that patch: no triangle joins a corner on
// the sheet (Su x Sv along +z) to one on the strip beyond the fold (along
// -z), the strip has triangles of its own, none is without area and the
// request is met. Where the side u = 1 is wider than half the chord
// height, each triangle, written to face the face's side, also faces as
// Su x Sv at its own parameter centre does, the strip's included; where it
// is one point, the corner where the fold's strip meets it keeps slivers
// far below the chord height whose facing is not held here.
TEST(IterativeLooplessFaces, TheGridFollowsAFoldBesideANearlyCollapsedSide) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const FoldedRequest rows[] = {{0.0005, 400.0}, {0.0005, 800.0}, {0.005, 400.0}, {0.005, 1600.0}};
  for (const FoldedRequest& row : rows) {
    const std::string name = row.Name();
    FoldedRun folded;
    MeshFoldedPatch(row.width, row.divisor, folded);
    ASSERT_TRUE(folded.body) << name;
    const itertest::Run& r = folded.run;
    const QmTArray<float>& textures = folded.textures;
    const std::vector<QmTArray<uint32_t>>& indexes = folded.indexes;
    const QmgBSplineSurface* patch = folded.patch.Get();
    EXPECT_EQ(r.status, 0u) << name;
    const QmSolidFaceTessData* face = r.Face(0);
    ASSERT_NE(face, nullptr) << name;
    ASSERT_EQ(indexes.size(), 1u) << name;
    ASSERT_EQ(indexes[0].GetCount(), 3 * face->m_aTriangles.GetCount()) << name;
    ASSERT_GT(r.orientations.GetCount(), 0u) << name;
    const double side = r.orientations[0] == 0 ? -1.0 : 1.0;
    // Su x Sv (along z) at a corner's or a centre's parameters.
    const auto crossZ = [&](double u, double v) {
      QmgVector3d der[4];
      if (patch->EvaluateDerivatives(QmgVector2d(u, v), 1, nullptr, der) != 0) return 0.0;
      return der[2].Cross(der[1]).m_dZ;
    };
    // Corners this close to the fold (a fraction of the largest |Su x Sv|)
    // lie on it, in single-precision parameters.
    const double onFold = 1e-4 * std::fabs(crossZ(0.0, 0.5));
    uint32_t joining = 0, turned = 0, strip = 0;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      QmgVector3d P[3];
      double u[3], v[3];
      bool sheet = false, beyond = false;
      for (int k = 0; k < 3; ++k) {
        P[k] = r.Point(tri.m_aVertices[k].m_uiPoint);
        const uint32_t at = indexes[0][3 * t + static_cast<uint32_t>(k)];
        ASSERT_LT(at + 1, textures.GetCount()) << name;
        u[k] = textures[at], v[k] = textures[at + 1];
        const double c = crossZ(u[k], v[k]);
        sheet = sheet || c > onFold;
        beyond = beyond || c < -onFold;
      }
      if (sheet && beyond) ++joining;
      if (beyond && !sheet) ++strip;
      const double along = crossZ((u[0] + u[1] + u[2]) / 3.0, (v[0] + v[1] + v[2]) / 3.0);
      if (side * along * (P[1] - P[0]).Cross(P[2] - P[0]).m_dZ <= 0.0) ++turned;
    }
    EXPECT_EQ(joining, 0u) << name << ": triangles joining the sheet to the strip beyond the fold";
    EXPECT_GT(strip, 0u) << name << ": the strip beyond the fold has triangles of its own";
    if (row.width > 0.5 * r.chord) {
      EXPECT_EQ(turned, 0u) << name << ": of " << face->m_aTriangles.GetCount() << " triangles";
    }
    const itertest::Measures m = itertest::Measure(r);
    EXPECT_EQ(m.degenerate, 0u) << name;
    EXPECT_LE(m.worstDistance, r.chord * 1.001 + 1e-6) << name;
  }
}

}  // namespace
