// Facing of a refinement triangle: a triangle that is positive in the
// parameter plane can still face against its surface in 3D where the
// parametrisation bends hard for the triangle's size (a fan from a pole
// along a side that curves back towards it, a sliver across a patch whose
// parameter lines crowd near a side). The facing is judged by the surface
// normal at the triangle's parameter centroid: the refinement splits a
// triangle that faces against it, and a flip that would turn more
// triangles against it than it takes away is refused.
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/delaunay2/DelaunayTriangleFacing.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {

bool RefinementFaceRun::FacesAgainstSurface(const DelaunayVertex* const c[3], const double uv[3][2]) const {
  return TriangleFacesAgainstSurface(*m_face.m_pSurface, m_mesh, c, uv);
}

bool RefinementFaceRun::FacesAgainstSurface(const DelaunayTriangle* t) const {
  double uv[3][2];
  m_mesh.CornersUV(t, uv);
  return FacesAgainstSurface(t->m_corner, uv);
}

bool RefinementFaceRun::SplitUnturns(const DelaunayTriangle* t, const QmgVector3d& point) const {
  // The three triangles from the corners to the point at the parameter
  // centroid. Where the surface folds over, they face against it as their
  // parent does: splitting there only multiplies the turned triangles.
  double uv[3][2];
  m_mesh.CornersUV(t, uv);
  DelaunayVertex centre;
  centre.u = (uv[0][0] + uv[1][0] + uv[2][0]) / 3.0;
  centre.v = (uv[0][1] + uv[1][1] + uv[2][1]) / 3.0;
  centre.x = point.m_dX;
  centre.y = point.m_dY;
  centre.z = point.m_dZ;
  int turned = 0;
  for (int k = 0; k < 3; ++k) {
    const DelaunayVertex* const corners[3] = {t->m_corner[k], t->m_corner[(k + 1) % 3], &centre};
    const double child[3][2] = {{uv[k][0], uv[k][1]}, {uv[(k + 1) % 3][0], uv[(k + 1) % 3][1]}, {centre.u, centre.v}};
    if (FacesAgainstSurface(corners, child)) ++turned;
  }
  return turned <= 1;
}

}  // namespace qmdelaunay
