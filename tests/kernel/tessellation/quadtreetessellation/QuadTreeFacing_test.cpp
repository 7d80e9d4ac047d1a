// The side the quadtree meshes face: the surface normal's side of each
// face, turned where the face is used against its surface in its shell.
// Faces whose orientation in their shell is undetermined (most corpus
// bodies) once all came out facing inward, the closed analytic sphere with
// a negative volume; the check on the mean of the pool normals could not
// see it, since those normals were turned with the triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgArray.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmShell.h"

namespace {

using kernel::tessellation::quadtreetessellation::QuadTreeTessellation;
using kernel::tessellation::quadtreetessellation::QuadTreeTessellationParameters;

struct Facing {
  size_t along = 0, against = 0;  // sampled triangles
  double volume = 0.0;            // signed, of the whole mesh
};

// Each face record's triangles (at most about 40 of them, evenly spread)
// against the surface normal at the projection of their centre, turned for
// a face used against its surface. Where a face's orientation in its shell
// is undetermined, the orientations are those the shells' orientation
// works out on a copy of the body, as on the standard road (one still
// undetermined keeps the surface's sense).
Facing MeasureFacing(Qm3DTessData& tess, const QmBrepData& body) {
  Facing out;
  QmCstPtr<QmBrepData> copy;
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  if (DuplicateBrepData(body, copy) != 0 || copy->GetFaces(faces, &orientations) != 0) return out;
  bool undetermined = false;
  for (uint32_t i = 0; i < orientations.GetCount(); ++i) undetermined = undetermined || orientations[i] == 2;
  if (undetermined && (copy->OrientShells() != 0 || copy->GetFaces(faces, &orientations) != 0)) return out;
  const std::vector<quadtest::MeshTriangle> triangles = quadtest::ReadTriangles(tess);
  std::vector<size_t> perFace(tess.GetNumberOfFaces(), 0), seen(tess.GetNumberOfFaces(), 0);
  for (const quadtest::MeshTriangle& t : triangles) ++perFace[t.face];
  for (const quadtest::MeshTriangle& t : triangles) {
    const QmgVector3d n = (t.corner[1] - t.corner[0]).Cross(t.corner[2] - t.corner[0]);
    out.volume += t.corner[0].Dot(n) / 6.0;
    if (t.face >= faces.GetCount() || faces[t.face] == nullptr) continue;
    const size_t stride = perFace[t.face] / 40 + 1;
    if (seen[t.face]++ % stride != 0 || !(n.SquaredLength() > 0.0)) continue;
    const QmgSurface& surface = *faces[t.face]->GetSurface();
    const QmgVector3d centre = (t.corner[0] + t.corner[1] + t.corner[2]) * (1.0 / 3.0);
    const double tolerance = 1e-9;
    QmgArray<QmgSurfacePointResult> all;
    if (surface.ProjectPointAll(centre, &tolerance, &all) != 0 || all.Count() == 0) continue;
    uint32_t best = 0;
    for (uint32_t i = 1; i < all.Count(); ++i)
      if (all[i].m_dDistance < all[best].m_dDistance) best = i;
    QmgVector3d normal;
    const double evaluation = 5e-9;
    if (surface.EvaluateNormal(QmgVector2d(all[best].m_dU, all[best].m_dV), &evaluation, &normal) != 0) continue;
    const bool reversed = t.face < orientations.GetCount() && orientations[t.face] == 0;
    if ((n.Dot(normal) > 0.0) != reversed)
      ++out.along;
    else
      ++out.against;
  }
  return out;
}

TEST(QuadTreeFacing, MeshesFaceTheSurfaceNormalSideAndClosedBodiesOut) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  std::vector<tesstest::NamedBody> bodies = tesstest::SampleBodies();
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  // The corpus files with B-reps whose faces have undetermined orientations.
  const std::set<std::string> files = {"colours_transparency.prc", "cylinder_disk.prc", "graph_surface.prc",
                                       "groups_nested.prc",        "labels_text.prc",   "patch_bezier_plain.prc",
                                       "sphere_analytic.prc",      "sphere_nurbs.prc",  "supp_surfaces.prc",
                                       "tube_thick_lines.prc"};
  std::set<std::string> found;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    const std::string file = b.m_sName.substr(0, b.m_sName.find(' '));
    if (files.count(file) == 0) continue;
    found.insert(file);
    bodies.push_back(b);
  }
  EXPECT_EQ(found, files);
  for (const tesstest::NamedBody& b : bodies) {
    SCOPED_TRACE(b.m_sName);
    QmgBox box;
    BrepTessellators().geometricBox(*b.m_pBody, box, false);
    const double diagonal = box.IsValid() ? std::sqrt((box.m_max - box.m_min).SquaredLength()) : 1.0;
    QuadTreeTessellation run(QuadTreeTessellationParameters::FromRequest(diagonal / 600.0, 40.0));
    QmCstPtr<Qm3DTessData> tess;
    const int32_t status = run.Tessellate(*b.m_pBody, tess);
    // Blend faces the geometry library cannot evaluate stop a run with 22,
    // or the conversion to NURBS with 10;
    // a body none of whose faces the method can mesh has no mesh (-1).
    if (status == 22 || status == 10 || (status == -1 && run.FailedFaces() == b.m_pBody->CountFaces())) continue;
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(tess);
    const Facing facing = MeasureFacing(*tess, *b.m_pBody);
    // A few band triangles of folded glyph patches and thin tubes turn over
    // (the corpus test lists them); the faces as a whole face their side.
    EXPECT_GT(facing.along, 0u);
    EXPECT_LE(facing.against * 10, facing.along + facing.against) << facing.against << " of "
                                                                   << facing.along + facing.against;
    if (b.m_pBody->IsClosed()) {
      EXPECT_GT(facing.volume, 0.0);
    }
  }
}

}  // namespace
