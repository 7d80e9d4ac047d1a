/*
 * Unites the boxes of a face's UV curves and tests the result against the surface's domain, the
 * box computation being usable by itself.
 */
#include "topology/tools/QmUVCurvesInsideDomain.h"

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmToolUVDomain.h"

namespace QmKernelTools {

bool ComputeUVCurvesBox(const QmFace& face, QmgDomain& box) {
  namespace dom = qm::tooldomain;
  box = QmgDomain();
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges[i]->GetUVCurve();
    if (uv == nullptr) continue;
    QmgBox curveBox;
    // On a failure box keeps the union of the curves before it, so it must not be used when the
    // result is false.
    if (dom::CurveBox(*uv, uv->GetInterval(), curveBox) != 0) return false;
    dom::Unite(box, dom::OfBox(curveBox));
  }
  return true;
}

bool AreUVCurvesInsideDomain(const QmFace& face) {
  const QmgSurface* surface = face.GetSurface();
  QmgDomain box;
  if (surface == nullptr || !ComputeUVCurvesBox(face, box)) return false;
  // The emptiness test separates a face without UV curves from one whose curves fit.
  return !box.IsEmpty() && qm::tooldomain::IsDomainInside(surface->GetDomain(), box);
}

}  // namespace QmKernelTools
