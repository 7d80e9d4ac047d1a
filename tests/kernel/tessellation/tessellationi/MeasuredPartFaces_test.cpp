// Faces of measured parts, as a translator builds them, meshed by the
// standard tessellator at the deflections the parts are meshed at: the mesh
// of every face lies within the chord height of its surface and covers the
// face (its area that of the face), or the tessellation answers a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "FaceFromText.h"
#include "TessellatorTestSupport.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/tools/QmShrinkGeometry.h"

namespace {

struct MeasuredFaces {
  const char* file;
  double deflection;
  // The surfaces trimmed to their faces first, as the exact physical
  // properties prepare a body.
  bool trimmed;
};

// The area of a face record's triangles.
double MeshArea(Qm3DTessData& mesh, uint32_t face) {
  const QmTArray<float>& xyz = mesh.GetCoordinates();
  QmFaceTessData* record = mesh.GetFaceTessData(face);
  if (record == nullptr) return 0.0;
  QmTessDataIteratorTriangleNormal triangles(*record, mesh, 0xFFFF, 1);
  uint32_t v[6];
  double area = 0.0;
  while (triangles.NextIndices(v) == 0) {
    QmgVector3d p[3];
    for (int k = 0; k < 3; ++k) p[k] = QmgVector3d(xyz[v[2 * k]], xyz[v[2 * k] + 1], xyz[v[2 * k] + 2]);
    area += 0.5 * std::sqrt((p[1] - p[0]).Cross(p[2] - p[0]).SquaredLength());
  }
  return area;
}

// The largest distance of a corner of the face record's triangles from the
// surface (its nearest projection).
double LargestCornerDistance(Qm3DTessData& mesh, uint32_t face, const QmgSurface& surface) {
  const QmTArray<float>& xyz = mesh.GetCoordinates();
  QmFaceTessData* record = mesh.GetFaceTessData(face);
  if (record == nullptr) return 0.0;
  QmTessDataIteratorTriangleNormal triangles(*record, mesh, 0xFFFF, 1);
  uint32_t v[6];
  double largest = 0.0;
  const double tolerance = 1e-9;
  while (triangles.NextIndices(v) == 0)
    for (int k = 0; k < 3; ++k) {
      const QmgVector3d p(xyz[v[2 * k]], xyz[v[2 * k] + 1], xyz[v[2 * k] + 2]);
      QmgArray<QmgSurfacePointResult> feet;
      double nearest = 1e300;
      if (surface.ProjectPoint(p, false, nullptr, &tolerance, 0, &feet) == 0)
        for (uint32_t i = 0; i < feet.Count(); ++i) {
          QmgVector3d foot;
          if (surface.Evaluate(QmgVector2d(feet[i].m_dU, feet[i].m_dV), &foot) == 0)
            nearest = std::min(nearest, std::sqrt((p - foot).SquaredLength()));
        }
      largest = std::max(largest, nearest);
    }
  return largest;
}

// The share of a face's area its mesh may miss: 2%, or on a sphere what
// triangles as deep as the chord height allow (a mesh a height h inside a
// sphere of radius R covers (1 - h / R)^2 of its area).
double AreaShare(const QmgSurface& surface, double deflection) {
  if (!surface.IsKindOf(kQmgTypeSphere) || !(deflection > 0.0)) return 0.02;
  const double radius = std::fabs(static_cast<const QmgSphere&>(surface).GetRadius());
  return radius > deflection ? std::max(0.02, 1.0 - std::pow(1.0 - deflection / radius, 2)) : 0.02;
}

void ExpectMeshKeepsToFaces(const MeasuredFaces& c) {
  SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.deflection) + (c.trimmed ? ", trimmed" : ""));
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + c.file);
  ASSERT_NE(faces.model.Get(), nullptr);
  QmBrepData& body = *faces.model->GetBrepData();
  if (c.trimmed) {
    ASSERT_NE(body.GetTopoContext(), nullptr);
    ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*body.GetTopoContext(), &body, false, true), 0u);
  }
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = c.deflection;
  p.m_oParameters.m_dAngle = 20.0;
  p.m_uiMethod = 0;
  if (TessellateBrepModelItem(*faces.model, p) != 0) return;  // a failure said is a sound answer
  auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
  ASSERT_NE(mesh, nullptr);
  QmTArray<QmFace*> list;
  body.GetFaces(list, nullptr);
  ASSERT_EQ(mesh->GetNumberOfFaces(), list.GetCount());
  for (uint32_t f = 0; f < list.GetCount(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*mesh, f, *list[f]->GetSurface(), 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    if (c.deflection > 0.0) {
      EXPECT_LE(deviation.m_dLargest, c.deflection * 1.05);
      // Every corner is a point of the surface (single precision aside):
      // none on a boundary chord, inside a curved face by the chord's sag.
      EXPECT_LE(LargestCornerDistance(*mesh, f, *list[f]->GetSurface()), 1e-3 * c.deflection);
    }
    EXPECT_NEAR(MeshArea(*mesh, f), faces.areas[f], AreaShare(*list[f]->GetSurface(), c.deflection) * faces.areas[f]);
  }
}

TEST(MeasuredPartFaces, TheStandardMeshKeepsToTheFace) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const MeasuredFaces cases[] = {
      // A sphere's face reversed in its shell whose loop starts and ends on
      // the seam, its south pole a vertex loop: the boundary's first points
      // on the seam stay on its side, the gap along the pole closes the
      // face and not the rest of the sphere.
      {"sphere-cap-from-seam.face", 0.1, false},
      {"sphere-cap-from-seam.face", 0.0, false},
      // Two faces sharing an edge on periodic surfaces trimmed to less than
      // their period (to three quarters of a turn): a bound of the domain
      // is a local nearest point of every 3D point, which must not be taken
      // for its parameters (the shared edge's points went to the bound, the
      // torus face's mesh lay up to 9.4 from its surface).
      {"torus-and-cylinder-quarter-round.face", 0.0288, true},
      // A quarter-round fillet of radius 2.5 on a body of tolerance 0.0155,
      // its loop starting on the seam: the seam test's hundredfold body
      // tolerance (1.55) took the first points of the edge along the seam,
      // a fifth of a turn off it, for seam points and moved them onto it
      // (the mesh lay 0.27 from the face).
      {"cylinder-quarter-fillet.face", 0.0905, false},
      // Corners of a unit sphere cut by two meridians and the equator, the
      // pole a vertex loop, the first co-edge running along the seam: its
      // points lie on both copies of the seam, and its UV curve says which
      // is the face's (the other closed the loop across the whole turn; the
      // mesh lay up to 0.72 from the sphere and covered a third of it).
      {"sphere-corner-down-the-seam.face", 0.2096, false},
      {"sphere-corner-down-the-seam.face", 0.0288, false},
      {"sphere-corner-from-the-pole.face", 0.1597, false},
      // A torus band round the whole turn across the seam of v, its domain
      // from 300 to 420 degrees in v: the projection answers v within the
      // surface's range, and the seam co-edge taken from the edge map had
      // its points a turn apart (the grid missed the rows near the seam,
      // and the mesh lay up to 0.25 from the torus).
      {"torus-band-across-the-tube-seam.face", 0.1347, false},
      // A B-spline triangle whose collapsed side is a vertex loop: the
      // interior points lie inside its loop, not in the vertex loop too
      // (they were all dropped, and the triangles spanned the face from
      // side to side, up to 0.46 from it).
      {"bspline-triangle-with-a-pole-loop.face", 0.1, false},
      // A sphere corner of radius 1.9 at a fine deflection: the triangles
      // between its loops and the grid kept the chord height at their
      // sides' middles and passed it at their centres (0.0108 against
      // 0.01).
      {"sphere-corner-with-centres-past-the-chord.face", 0.01, false},
      // A cylinder band of a third of a turn, straight along its axis.
      {"cylinder-band-a-third-round.face", 0.001744, false},
      // A sphere patch of two meridians and two parallels, its interior
      // rows staggered by half a step.
      {"sphere-patch-of-a-side-between-two-circles.face", 0.001792, false},
      {"sphere-patch-of-a-side-between-two-circles.face", 0.000448, false},
  };
  for (const MeasuredFaces& c : cases) ExpectMeshKeepsToFaces(c);
}

// The largest distance of the face's mesh from its surface, meshed by the
// standard method at the chord height; negative when the mesh fails.
double StandardMeshDeviation(const char* file, double chord) {
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
  if (faces.model.Get() == nullptr) return -1.0;
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = chord;
  p.m_oParameters.m_dAngle = 20.0;
  p.m_uiMethod = 0;
  if (TessellateBrepModelItem(*faces.model, p) != 0) return -1.0;
  auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
  QmTArray<QmFace*> list;
  faces.model->GetBrepData()->GetFaces(list, nullptr);
  if (mesh == nullptr || mesh->GetNumberOfFaces() != list.GetCount()) return -1.0;
  double largest = 0.0;
  for (uint32_t f = 0; f < list.GetCount(); ++f) {
    QmTessDeviation deviation;
    if (QmMeasureTessDeviation(*mesh, f, *list[f]->GetSurface(), 1.0, deviation) != 0 || deviation.m_uiFailed != 0)
      return -1.0;
    largest = std::max(largest, deviation.m_dLargest);
  }
  return largest;
}

// The face's standard mesh keeps the chord height itself, up to the
// rounding of single-precision points.
void ExpectStandardMeshWithinChord(const char* file, double chord) {
  SCOPED_TRACE(std::string(file) + " at " + std::to_string(chord));
  const double deviation = StandardMeshDeviation(file, chord);
  EXPECT_GE(deviation, 0.0);
  EXPECT_LE(deviation, chord * 1.001);
}

// The flips towards space's Delaunay pairs come after the chord pass: a
// flip must not take a triangle's centre past the height the pass met (on
// the basin's corner one lay 0.0371 from the surface at 0.0361). Held to
// the height itself, up to the rounding of single-precision points.
TEST(MeasuredPartFaces, TheFlipsAfterTheChordPassKeepItsHeight) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* file;
    double chord;
  } cases[] = {
      {"bspline-basin-corner-flipped-past-the-chord.face", 0.03606},
      {"bspline-basin-corner-flipped-past-the-chord.face", 0.1443},
      // A strip of terrain (a 20 by 60-cell patch, heights near 1e4 at
      // coordinates near 9e4): a thin triangle on its loop faced against
      // the surface, and the flip that turned it made one whose centre lay
      // 3.35 from the surface at 2.8.
      {"bspline-terrain-edge-turned-past-the-chord.face", 2.8},
  };
  for (const auto& c : cases) ExpectStandardMeshWithinChord(c.file, c.chord);
}

// A terrain patch whose west side runs along the top of a cliff (the
// height falls by three for every unit away from it): a chord inside the face
// that runs close to the side overhangs it, its normal's foot beyond the
// domain, and lies farther from the surface than its height along the
// normal (an edge near the side lay 4.23 from the surface, 1.80 along the
// normal, at 2.8).
TEST(MeasuredPartFaces, AChordOverhangingASteepSideIsMeasuredByItsDistance) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const double chord : {2.8, 11.2})
    ExpectStandardMeshWithinChord("bspline-terrain-cliff-overhung-by-its-chords.face", chord);
}

// Faces of a part in metres whose edges' curves lie a few micrometres off
// the patches (within the body's tolerance), with parameter curves that do
// not follow the curves' parameters: a chord within the chord height of
// its curve lay that much farther from the face, and the mesh at a
// quarter of the part's thousandth reached 1.06 of the height (the
// granularity, taken down to the height, passed every sag below it). The
// curve is cut at a height lowered by its distance from such a face.
TEST(MeasuredPartFaces, AnEdgeCurveOffItsFaceIsCutToKeepTheChordOfTheFace) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* file;
    double chord;
  } cases[] = {
      {"bspline-faces-whose-edge-curves-lie-off-them.face", 4.036e-5},
      {"bspline-faces-whose-edge-curves-lie-off-them.face", 1.614e-4},
  };
  for (const auto& c : cases) ExpectStandardMeshWithinChord(c.file, c.chord);
}

// A strip winding twice around a cylinder (more than one period in u),
// about 0.1 wide, less than twice the sag its edges' chords may take at
// this chord height: the points of its two edges alternated along it, each
// triangle from a chord of one edge to a point of the other stood steep on
// the surface, and the mesh covered a fifth more than the strip (its
// parameter polygon is the strip's). Its edges are tessellated again
// against its width.
TEST(MeasuredPartFaces, AStripOverTwoTurnsIsCoveredOnce) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  ExpectMeshKeepsToFaces({"cylinder-helical-strip.face", 0.0905, false});
}

// The torus face whole (three quarters of the torus, untrimmed) at a coarse
// chord height: its edge on the seam circle carries the period's end, the
// others its start, and the interior grid and the triangulation's scale
// take the face's own extent, not the whole period across (the mesh covered
// 47.3 of its 36.3, with triangles reaching across two columns).
TEST(MeasuredPartFaces, AnUntrimmedTorusFaceAtACoarseChord) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  ExpectMeshKeepsToFaces({"torus-and-cylinder-quarter-round.face", 0.1, false});
}

// The sphere face at a chord height of 0.0288: its edge passes half a unit
// from the pole, where a chord between two of its points spans a hundred
// degrees of u and the parameter segment between them runs far from the
// chord; the edge gets the points that keep the two together, and the mesh
// keeps within the chord height of the sphere (it lay up to 0.034 from it,
// trimmed or not).
TEST(MeasuredPartFaces, ASphereEdgeCloseToThePoleAtAFineChord) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const MeasuredFaces cases[] = {
      {"sphere-cap-from-seam.face", 0.0288, false},
      {"sphere-cap-from-seam.face", 0.0288, true},
  };
  for (const MeasuredFaces& c : cases) ExpectMeshKeepsToFaces(c);
}

// Sphere faces whose loops' chords the triangulation met with the interior
// grid's edges: the chords were split at their midpoints, points inside the
// sphere by the chord's sag (0.025 at a chord height of 0.1), and the
// triangles from them to the grid's next row sagged that much more. The
// loops go in by flips: every corner stays a point of the face's edges or
// of its interior.
TEST(MeasuredPartFaces, TheBoundaryChordsGetNoPointsOffTheSurface) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const MeasuredFaces cases[] = {
      {"sphere-cap-from-seam.face", 0.2, false},
      {"sphere-cap-from-seam.face", 0.01, false},
      {"sphere-corner-from-the-pole.face", 0.05, false},
      {"sphere-corner-down-the-seam.face", 0.01, false},
  };
  for (const MeasuredFaces& c : cases) ExpectMeshKeepsToFaces(c);
}

// The sample B-spline patch trimmed by a circle at an angle of 10 degrees:
// the dense points of its loop were joined to the interior rows a knot span
// away by edges across the twisted cells, whose middles lay up to 0.0105
// from the patch at chord heights of 0.0095 and 0.01 (the meshing answered
// success). Such edges are split until the mesh keeps the chord height.
TEST(MeasuredPartFaces, TheTrimmedPatchKeepsTheChordAtAFineAngle) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const double chord : {0.0095, 0.01, 0.012}) {
    SCOPED_TRACE("chord height " + std::to_string(chord));
    QmCstPtr<QmBrepData> body(CreateSampleTrimmedPatch());
    ASSERT_NE(body.Get(), nullptr);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessHelperParameters p;
    p.m_oParameters.m_dChordHeight = chord;
    p.m_oParameters.m_dAngle = 10.0;
    p.m_uiMethod = 0;
    ASSERT_EQ(TessellateBrepModelItem(*model, p), 0u);
    auto* mesh = static_cast<Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_EQ(mesh->GetNumberOfFaces(), 1u);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*mesh, 0, *faces[0]->GetSurface(), 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    EXPECT_LE(deviation.m_dLargest, chord);
    EXPECT_LE(LargestCornerDistance(*mesh, 0, *faces[0]->GetSurface()), 1e-3 * chord);
  }
}

}  // namespace

namespace {

// The faces of the file meshed by the standard tessellator at the
// deflection and an angle of 20 degrees: the meshing's status (a null model
// and a failure when the file cannot be read).
uint32_t MeshFacesOfFile(const char* file, double deflection, facetext::TextFaces& faces) {
  faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
  if (faces.model.Get() == nullptr) return 0xFFFFFFFFu;
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = deflection;
  p.m_oParameters.m_dAngle = 20.0;
  p.m_uiMethod = 0;
  return TessellateBrepModelItem(*faces.model, p);
}

using Corner = std::array<float, 3>;
using Side = std::pair<Corner, Corner>;

Side SideOf(const Corner& a, const Corner& b) { return a < b ? Side{a, b} : Side{b, a}; }

Corner CornerAt(const QmTArray<float>& xyz, uint32_t at) { return {xyz[at], xyz[at + 1], xyz[at + 2]}; }

// Each face's triangle sides used once in the face (its rim) that are no
// piece of one of its wires, the edges' polylines its neighbours share,
// and, the body being closed, the sides the whole mesh does not use
// exactly twice: a crack either way. Triangles with two corners at one
// point span nothing and are passed over.
void CountCracks(Qm3DTessData& mesh, long& offWires, long& unpaired) {
  const QmTArray<float>& xyz = mesh.GetCoordinates();
  const QmTArray<unsigned int>& indexes = mesh.m_aWireIndexes;
  std::map<Side, int> whole;
  offWires = unpaired = 0;
  for (uint32_t f = 0; f < mesh.GetNumberOfFaces(); ++f) {
    QmFaceTessData* record = mesh.GetFaceTessData(f);
    if (record == nullptr) continue;
    std::set<Side> wires;
    QmTessDataIteratorWire wire(*record, mesh);
    uint32_t w[5];
    while (wire.GetNextWire(w) == 0)
      for (uint32_t i = 0; i + 1 < w[2]; ++i)
        wires.insert(SideOf(CornerAt(xyz, indexes[w[1] + i]), CornerAt(xyz, indexes[w[1] + i + 1])));
    std::map<Side, int> own;
    QmTessDataIteratorTriangleNormal triangles(*record, mesh, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      const Corner c[3] = {CornerAt(xyz, v[0]), CornerAt(xyz, v[2]), CornerAt(xyz, v[4])};
      if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;
      for (int k = 0; k < 3; ++k) ++own[SideOf(c[k], c[(k + 1) % 3])];
    }
    for (const auto& [side, uses] : own) {
      if (uses == 1 && wires.count(side) == 0) ++offWires;
      whole[side] += uses;
    }
  }
  for (const auto& [side, uses] : whole)
    if (uses != 2) ++unpaired;
}

// Faces of measured parts whose standard mesh the faces beyond their edges
// must meet, at the deflections the parts are meshed at (a thousandth of
// the part's diagonal, and a quarter of that) and an angle of 20 degrees:
// the mesh answers success and no triangle side runs along a face's rim
// off its wires. A bottle's neck round its thread's root curves: a root
// curve's segment put in by flips passed a vertex of the other one on one
// side, crossing all its triangles, and the face was meshed again with
// points on both curves its thread's faces lacked. A pump's closed top
// cover: a sphere's interior points on a loop's side, and a patch's corner
// met twice along one side, went into the loop (the mesh answered that the
// request was not met). The closed cover's mesh uses every side twice.
// A cover's plane face round an edge whose curve folds back on itself far
// below the chord height, and a housing's cone face whose corner is met a
// hair back along the loop's last segment: the loops crossed themselves in
// the faces' parameters, and the triangulation put points on them.
TEST(MeasuredPartFaces, MeshesMeetAlongTheEdgesTheirFacesShare) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    const char* file;
    double deflection;
    bool closed;
  };
  const Case cases[] = {
      {"cylinder-neck-round-a-thread-root.face", 0.09051, false},
      {"cylinder-neck-round-a-thread-root.face", 0.02263, false},
      {"pump-cover-closed.face", 0.2125, true},
      {"pump-cover-closed.face", 0.05313, true},
      {"plane-round-an-edge-folding-back-on-itself.face", 0.1597, false},
      {"plane-round-an-edge-folding-back-on-itself.face", 0.03991, false},
      {"cone-with-a-corner-met-a-hair-back.face", 0.2096, false},
      {"cone-with-a-corner-met-a-hair-back.face", 0.05241, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.deflection));
    facetext::TextFaces faces;
    EXPECT_EQ(MeshFacesOfFile(c.file, c.deflection, faces), 0u);
    ASSERT_NE(faces.model.Get(), nullptr);
    auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    long offWires = -1, unpaired = -1;
    CountCracks(*mesh, offWires, unpaired);
    EXPECT_EQ(offWires, 0);
    if (c.closed) {
      EXPECT_EQ(unpaired, 0);
    }
  }
}

}  // namespace

namespace {

// The surface's normal at a point of the face, turned to the face's outside
// (the face used against its surface takes the other side); false where the
// point does not project.
bool OutsideNormalAt(const QmgSurface& surface, bool sameSense, const QmgVector3d& p, QmgVector3d& normal) {
  const double tolerance = 1e-9;
  QmgArray<QmgSurfacePointResult> feet;
  if (surface.ProjectPoint(p, true, nullptr, &tolerance, 0, &feet) != 0 || feet.Count() == 0) return false;
  if (surface.EvaluateNormal(QmgVector2d(feet[0].m_dU, feet[0].m_dV), &tolerance, &normal) != 0) return false;
  const double length = std::sqrt(normal.SquaredLength());
  if (!(length > 0.0)) return false;
  normal = normal * ((sameSense ? 1.0 : -1.0) / length);
  return true;
}

// The chord pass splits an edge between two kept triangles at its
// parameter middle, which rounding may put a hair inside one of them: put
// in there, the fan round the point held a sliver along the edge, which the
// surface's point off the chord turned against its neighbours in space.
// The insertion was taken for a fold, the face was meshed again after the
// boundary repair, which found nothing, again with the same fold, and a
// third time without the fold test (a pump's closed cover, its spheres at
// the part's deflections: every face that took the crossing fix took it
// so). The middle goes onto its edge: no fold is met and the face is
// meshed once.
TEST(MeasuredPartFaces, AnEdgeMiddleOfTheChordPassIsNoFold) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  for (const double deflection : {0.2125, 0.05313}) {
    SCOPED_TRACE(deflection);
    topotest::CaughtDebugStatistics caught;
    facetext::TextFaces faces;
    ASSERT_EQ(MeshFacesOfFile("pump-cover-closed.face", deflection, faces), 0u);
    EXPECT_EQ(topotest::g_printed.find("QMKERNEL_TESS_STANDARD_3DUVCROSSINGS_DETECTED"), std::string::npos);
    EXPECT_EQ(topotest::g_printed.find("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS"), std::string::npos);
  }
}

// Sphere faces round a pole, at the deflections their parts are meshed at
// (a thousandth of the part's diagonal, and a quarter of that): every
// triangle turns the way the surface's outside does (its normal against the
// surface normal at its centre), and every corner's normal is the surface's
// there, at the pole as well. A bottle's corner blend, reversed in its shell
// on a sphere of indirect frame, had a triangle at the pole wound against
// the sphere, and that triangle's own normal at its pole corner (0.19,
// -0.18, -0.97 where the sphere's is 0, 0, 1): a silhouette ran round it.
TEST(MeasuredPartFaces, TrianglesAndNormalsTurnWithTheSurfaceAtAPole) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    const char* file;
    double deflection;
  };
  const Case cases[] = {
      {"sphere-corner-reversed-round-the-south-pole.face", 0.09051},
      {"sphere-corner-reversed-round-the-south-pole.face", 0.02263},
      {"sphere-corner-from-the-pole.face", 0.1597},
      {"sphere-corner-from-the-pole.face", 0.05},
      {"sphere-corner-down-the-seam.face", 0.2096},
      {"sphere-corner-down-the-seam.face", 0.0288},
      {"sphere-cap-from-seam.face", 0.1},
      {"sphere-whole-between-its-poles.face", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.deflection));
    facetext::TextFaces faces;
    ASSERT_EQ(MeshFacesOfFile(c.file, c.deflection, faces), 0u);
    auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    QmTArray<QmFace*> list;
    QmTArray<uint8_t> senses;
    faces.model->GetBrepData()->GetFaces(list, &senses);
    ASSERT_EQ(mesh->GetNumberOfFaces(), list.GetCount());
    const QmTArray<float>& xyz = mesh->GetCoordinates();
    const QmTArray<float>& normals = mesh->GetNormalsForWrite();
    for (uint32_t f = 0; f < list.GetCount(); ++f) {
      SCOPED_TRACE("face " + std::to_string(f));
      const QmgSurface& surface = *list[f]->GetSurface();
      const bool sameSense = senses[f] != 0;
      QmTessDataIteratorTriangleNormal triangles(*mesh->GetFaceTessData(f), *mesh, 0xFFFF, 1);
      uint32_t v[6];
      int against = 0, cornersOff = 0, triangleCount = 0;
      while (triangles.NextIndices(v) == 0) {
        ++triangleCount;
        QmgVector3d corner[3];
        for (int k = 0; k < 3; ++k) corner[k] = QmgVector3d(xyz[v[2 * k]], xyz[v[2 * k] + 1], xyz[v[2 * k] + 2]);
        const QmgVector3d turn = (corner[1] - corner[0]).Cross(corner[2] - corner[0]);
        QmgVector3d outside;
        ASSERT_TRUE(OutsideNormalAt(surface, sameSense, (corner[0] + corner[1] + corner[2]) * (1.0 / 3.0), outside));
        if (!(turn.Dot(outside) > 0.0)) ++against;
        for (int k = 0; k < 3; ++k) {
          ASSERT_LT(v[2 * k + 1] + 2, normals.GetCount());
          const QmgVector3d given(normals[v[2 * k + 1]], normals[v[2 * k + 1] + 1], normals[v[2 * k + 1] + 2]);
          ASSERT_TRUE(OutsideNormalAt(surface, sameSense, corner[k], outside));
          if (!(given.Dot(outside) > 0.999)) ++cornersOff;
        }
      }
      EXPECT_GT(triangleCount, 0);
      EXPECT_EQ(against, 0);
      EXPECT_EQ(cornersOff, 0);
    }
  }
}

}  // namespace

namespace {

// A cylinder band of radius 0.8 meshed at chord heights below the
// tessellator's granularity (0.001). The granularity follows such a height
// down, and the mesh keeps it: the height was raised to ten times the
// granularity and answered as not met (the band's fine rows could never be
// met). Only a height below a millionth of the band's size is still raised
// so, and the mesh kept is then one mesh at the raised height: the
// triangulation refined the inside to the height asked while the arcs kept
// the raised one's chords, the triangles between stood steep on the
// surface, up to 0.0086 from it, and the mesh covered 1.3% more than the
// band (its corners on the cylinder, a mesh of the band covers less).
TEST(MeasuredPartFaces, AChordBelowTheGranularityMeshesTheFaceAtOneHeight) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    double chord;
    uint32_t status;
  } cases[] = {{0.000436, 0u}, {0.0002, 0u}, {1e-9, kQmTessRequestUnmet}};
  for (const auto& c : cases) {
    SCOPED_TRACE("chord height " + std::to_string(c.chord));
    facetext::TextFaces faces;
    EXPECT_EQ(MeshFacesOfFile("cylinder-band-a-third-round.face", c.chord, faces), c.status);
    ASSERT_NE(faces.model.Get(), nullptr);
    auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetNumberOfFaces(), 1u);
    const double area = MeshArea(*mesh, 0);
    EXPECT_LE(area, faces.areas[0]);
    EXPECT_GE(area, 0.99 * faces.areas[0]);
    if (c.status != 0) continue;
    QmTArray<QmFace*> list;
    faces.model->GetBrepData()->GetFaces(list, nullptr);
    ASSERT_EQ(list.GetCount(), 1u);
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*mesh, 0, *list[0]->GetSurface(), 1.0, deviation), 0u);
    EXPECT_LE(deviation.m_dLargest, c.chord * 1.001);
  }
}

}  // namespace

namespace {

// Two faces of a part modelled in metres, a few hundredths of its units
// across, meshed at the chord height derived from its box (far below the
// tessellator's granularity, 0.001): the granularity follows the derived
// height down as it does a given one. The derived height was raised to ten
// times the granularity, a tenth of the part's size: the patch was meshed
// with 16 triangles 7% short of its area, the corner with none, and the
// body answered as not met.
TEST(MeasuredPartFaces, ASmallBodyIsMeshedAtTheChordDerivedFromItsBox) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  facetext::TextFaces faces =
      facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/bspline-patch-and-corner-of-a-body-in-metres.face");
  ASSERT_NE(faces.model.Get(), nullptr);
  QmTessellationRequest request;
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData());
  EXPECT_EQ(faces.model->TessellateBody(request, mesh.Get()), 0u);
  const double chord = request.m_oParameters.m_dChordHeight;
  EXPECT_GT(chord, 0.0);
  EXPECT_LT(chord, 1e-3);
  QmTArray<QmFace*> list;
  faces.model->GetBrepData()->GetFaces(list, nullptr);
  ASSERT_EQ(mesh->GetNumberOfFaces(), list.GetCount());
  for (uint32_t f = 0; f < list.GetCount(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*mesh, f, *list[f]->GetSurface(), 1.0, deviation), 0u);
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
    EXPECT_LE(deviation.m_dLargest, chord * 1.05);
    EXPECT_NEAR(MeshArea(*mesh, f), faces.areas[f], 0.02 * faces.areas[f]);
  }
}

}  // namespace

namespace {

// The triangles of the standard mesh of the file's faces; 0 when the mesh
// fails.
uint64_t StandardMeshTriangles(const char* file, double chord) {
  facetext::TextFaces faces;
  if (MeshFacesOfFile(file, chord, faces) != 0) return 0;
  auto* mesh = static_cast<Qm3DTessData*>(faces.model->GetTessellation());
  if (mesh == nullptr) return 0;
  uint64_t count = 0;
  for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
    QmFaceTessData* record = mesh->GetFaceTessData(f);
    if (record == nullptr) continue;
    QmTessDataIteratorTriangleNormal triangles(*record, *mesh, 0xFFFF, 1);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) ++count;
  }
  return count;
}

}  // namespace

// A sphere face's grid of square cells, each halved by a diagonal, keeps
// the chord height at the diagonal's middle with sides of rho sqrt(2)
// (rho^2 = 2Rh - h^2, the circumradius the height allows); rows staggered
// by half a step make nearly equilateral triangles of sides rho sqrt(3),
// rows 1.5 rho apart: a point covers 2.6 rho^2 instead of 2 rho^2. On a
// patch of the fuse's sphere at a quarter of a thousandth of the part's
// diagonal and half that, the mesh keeps the height (above) on fewer
// triangles: 882 and 1538 where the square grid took 1000 and 1926.
TEST(MeasuredPartFaces, ASpherePatchTakesStaggeredRows) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    double chord;
    uint64_t most;
  } cases[] = {{0.000448, 900}, {0.000224, 1600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chord));
    const uint64_t triangles = StandardMeshTriangles("sphere-patch-of-a-side-between-two-circles.face", c.chord);
    EXPECT_GT(triangles, 0u);
    EXPECT_LE(triangles, c.most);
  }
}
