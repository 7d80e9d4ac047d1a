// Triangles facing against their surface after the triangulation: a thin
// triangle that is positive in the parameter plane can still face the
// other way in 3D where the surface's normal turns along its long side (a
// fan from a corner to points just inside a long straight edge of a
// twisting patch). Such a triangle gets the other diagonal of the pair it
// forms with a neighbour across an unconstrained edge when both new
// triangles stay positive in the parameter plane and fewer of the pair
// face against the surface, and, after the chord pass, neither new
// triangle's centre lies beyond its height unless one of the old pair's
// did (a folded thin triangle on a loop turned into one far off a terrain
// patch with nothing measuring it again). Each pass visits every triangle
// once; a few passes bound the work.
#include "qmkgeom/QmgSurface.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/DelaunayTriangleFacing.h"

namespace qmdelaunay {
namespace {

constexpr int kFacingPasses = 3;

int Against(const QmgSurface& surface, const DelaunayMesh& mesh, const ScaledPartialsAt& partialsAt,
            const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c, const double* ua,
            const double* ub, const double* uc) {
  const DelaunayVertex* const corners[3] = {a, b, c};
  const double uv[3][2] = {{ua[0], ua[1]}, {ub[0], ub[1]}, {uc[0], uc[1]}};
  return TriangleFacesAgainstSurface(surface, mesh, corners, uv, partialsAt) ? 1 : 0;
}

}  // namespace

void DelaunayFaceRun::FlipTrianglesFacingAgainstSurface(const DelaunayMesh::SurfacePointAt& surfacePoint,
                                                        double chordHeight) {
  if (m_surface == nullptr) return;
  const QmgSurface& surface = *m_surface;
  // The partials at the centroids, kept with the run's other places (the
  // chord pass measured the centres of most triangles on a loop).
  const ScaledPartialsAt partialsAt = [this](const double uv[2], QmgVector3d d[4]) {
    return SurfaceDerivativesAt(uv, d);
  };
  for (int pass = 0; pass < kFacingPasses; ++pass) {
    bool changed = false;
    m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      if (t->m_bExterior) return;
      double uv[3][2];
      m_mesh.CornersUV(t, uv);
      if (!TriangleFacesAgainstSurface(surface, m_mesh, t->m_corner, uv, partialsAt)) return;
      for (int o = 0; o < 3; ++o) {
        const OrientedTriangle ot{t, o};
        if (DelaunayMesh::SegmentOf(ot) != nullptr) continue;
        const OrientedTriangle n = DelaunayMesh::Sym(ot);
        if (m_mesh.IsDummy(n.tri) || n.tri->m_bExterior || !m_mesh.CanFlip(ot)) continue;
        const DelaunayVertex* org = DelaunayMesh::Org(ot);
        const DelaunayVertex* dest = DelaunayMesh::Dest(ot);
        const DelaunayVertex* apex = DelaunayMesh::Apex(ot);
        const DelaunayVertex* far = DelaunayMesh::Apex(n);
        if (far == org || far == dest || far == apex) continue;
        double po[2], pd[2], pa[2], pf[2];
        m_mesh.QuadInFrame(ot, po, pd, pa, pf);
        if (!(Orientation2d(po, pf, pa) > 0.0) || !(Orientation2d(pf, pd, pa) > 0.0)) continue;
        double nuv[3][2];
        m_mesh.CornersUV(n.tri, nuv);
        const int before = 1 + (TriangleFacesAgainstSurface(surface, m_mesh, n.tri->m_corner, nuv, partialsAt) ? 1 : 0);
        const int after = Against(surface, m_mesh, partialsAt, org, far, apex, po, pf, pa) +
                          Against(surface, m_mesh, partialsAt, far, dest, apex, pf, pd, pa);
        if (after >= before) continue;
        if (chordHeight > 0.0 &&
            !DelaunayMesh::FlipKeepsChordHeight(surfacePoint, po, pd, pa, pf, org, dest, apex, far, chordHeight))
          continue;
        m_mesh.FlipTriangleEdge(ot);
        changed = true;
        return;
      }
    });
    if (!changed) return;
  }
}

}  // namespace qmdelaunay
