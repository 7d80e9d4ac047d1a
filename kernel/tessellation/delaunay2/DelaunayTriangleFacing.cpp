/*
 * Judges whether a triangle's 3D winding opposes the surface normal at its parameter centroid.
 * Both overloads run the same template test and differ only in the callback that supplies the
 * normal: one evaluates the surface, the other builds the normal from partials the caller
 * provides. Parameters stay in the mesh's scaled plane until a callback divides them by the mesh
 * scales for the surface.
 */
#include "tessellation/delaunay2/DelaunayTriangleFacing.h"

#include <algorithm>

#include "qmkgeom/QmgSurface.h"

namespace qmdelaunay {

namespace {

// The facing test with the normal at the centroid's scaled parameters
// from normalAt (false: none there).
template <class NormalAt>
bool FacesAgainst(const DelaunayMesh& mesh, const DelaunayVertex* const c[3], const double uv[3][2],
                  const NormalAt& normalAt) {
  const QmgVector3d a(c[0]->x, c[0]->y, c[0]->z), b(c[1]->x, c[1]->y, c[1]->z), d(c[2]->x, c[2]->y, c[2]->z);
  const QmgVector3d n = (b - a).Cross(d - a);
  const double longest = std::max({(b - a).SquaredLength(), (d - b).SquaredLength(), (a - d).SquaredLength()});
  // Squared cross product against the fourth power of the longest edge, so the size of the model
  // does not matter: edge 1 with height 1e-8 gives 1e-16, below 1e-14, and is rejected. The
  // negated form rejects NaN as well.
  if (!(n.SquaredLength() > 1e-14 * longest * longest)) return false;
  const double centroid[2] = {mesh.WrapCoordinate((uv[0][0] + uv[1][0] + uv[2][0]) / 3.0, 0),
                              mesh.WrapCoordinate((uv[0][1] + uv[1][1] + uv[2][1]) / 3.0, 1)};
  QmgVector3d normal;
  if (!normalAt(centroid, normal) || !(normal.SquaredLength() > 0.0)) return false;
  return n.Dot(normal) < 0.0;
}

}  // namespace

bool TriangleFacesAgainstSurface(const QmgSurface& surface, const DelaunayMesh& mesh, const DelaunayVertex* const c[3],
                                 const double uv[3][2]) {
  return FacesAgainst(mesh, c, uv, [&](const double centroid[2], QmgVector3d& normal) {
    const double tolerance = 5e-9;
    return surface.EvaluateNormal(QmgVector2d(centroid[0] / mesh.stScaleU, centroid[1] / mesh.stScaleV), &tolerance,
                                  &normal) == 0;
  });
}

bool TriangleFacesAgainstSurface(const QmgSurface& surface, const DelaunayMesh& mesh, const DelaunayVertex* const c[3],
                                 const double uv[3][2], const ScaledPartialsAt& partialsAt) {
  return FacesAgainst(mesh, c, uv, [&](const double centroid[2], QmgVector3d& normal) {
    QmgVector3d partials[4];
    return partialsAt(centroid, partials) &&
           surface.ComputeNormalWithPartials(QmgVector2d(centroid[0] / mesh.stScaleU, centroid[1] / mesh.stScaleV),
                                             partials, &normal) == 0;
  });
}

}  // namespace qmdelaunay
