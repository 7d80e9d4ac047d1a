// The refinement-driven triangulation of one face, with its retry: a pass
// that fails (a bound reached, a degenerate scale, an impossible
// configuration) is run once more with a grid of sample points inside the
// boundary box (none closer than the chord height to the boundary) and
// with unit scale factors when the scale factors could not be found.
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {

int TriangulateRefinementFace(const RefinementFaceInput& face, QmNormalizedPoolOfPoints& pool, double squaredChord,
                              double angleDegrees, QmCstPtr<QmSolidFaceTessData>* result) {
  if (result != nullptr) *result = QmCstPtr<QmSolidFaceTessData>();
  if (face.m_pSurface == nullptr) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    try {
      RefinementFaceRun run(face, pool, squaredChord, angleDegrees);
      try {
        run.ComputeScaleFactors();
      } catch (const QmDelaunayException&) {
        if (pass == 0) throw;
        run.Mesh().stScaleU = run.Mesh().stScaleV = 1.0;
      }
      run.LoadBoundary();
      if (pass == 1) run.InsertDomainSampleGrid();
      // Success always writes triangles: fewer than three vertices, or no
      // triangle kept inside the loops, fails.
      if (!run.Triangulate()) return -1;
      // A triangle whose corners repeat a vertex (a vertex meeting its own
      // copy across a period) has no angle to measure or refine.
      run.Mesh().RemoveCollapsedTriangles();
      run.MarkExterior();
      if (face.m_bRefine) {
        // The refinement starts from the triangulation flipped in 3D, with
        // no boundary segment holding the apex of its triangle in its
        // diametral sphere.
        run.FlipEdgesIn3D();
        run.SplitEncroachedBoundarySegments();
        run.Refine();
      }
      run.FlipEdgesIn3D();
      QmCstPtr<QmSolidFaceTessData> tess = run.WriteFaceTessellation();
      if (!tess || tess->m_aTriangles.GetCount() == 0) return -1;
      run.UpdateEdgeTessellations();
      if (result != nullptr) *result = tess;
      return 0;
    } catch (const QmDelaunayException&) {
      // The pass's points stay in the pool, unused; the edges are unchanged.
    }
  }
  return -1;
}

}  // namespace qmdelaunay
