/*
 * Gathers extents in surface parameters, one from a 3D box and one from a face's UV curves. Both
 * start from a domain that may be empty and grow it through Unite.
 */
#include "topology/tools/QmToolUVDomain.h"

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"

namespace qm::tooldomain {

void ExtendByBoxInPlane(QmgDomain& target, const QmgSurface& plane, const QmgBox& box) {
  QmgVector3d corners[8];
  Corners(box, corners);
  // All eight corners are needed, since under a turned placement the box's minimum and maximum
  // corners alone need not bound it.
  for (const QmgVector3d& corner : corners) {
    QmgVector3d local;
    if (QmgTransformation::TransformPoint(plane.GetPlacement(), corner, &local, 1) != 0) continue;
    double u = 0.0, v = 0.0;
    plane.FromOwn(local.m_dX, local.m_dY, &u, &v);
    Extend(target, u, v);
  }
}

QmgDomain UVCurvesBox(const QmFace& face, bool* any) {
  QmgDomain box;
  if (any != nullptr) *any = false;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges[i]->GetUVCurve();
    if (uv == nullptr) continue;
    // Set before the box is computed, so any can be true while the returned domain is empty.
    if (any != nullptr) *any = true;
    QmgBox b;
    if (uv->ComputeBox(nullptr, &b) == 0) Unite(box, OfBox(b));
  }
  return box;
}

}  // namespace qm::tooldomain
