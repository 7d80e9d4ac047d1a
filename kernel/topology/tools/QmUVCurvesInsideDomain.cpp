#include "topology/tools/QmUVCurvesInsideDomain.h"

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmToolUVDomain.h"

namespace QmKernelTools {

bool AreUVCurvesInsideDomain(const QmFace& face) {
  namespace dom = qm::tooldomain;
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return false;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  QmgDomain box;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges[i]->GetUVCurve();
    if (uv == nullptr) continue;
    QmgBox curveBox;
    if (dom::CurveBox(*uv, uv->GetInterval(), curveBox) != 0) return false;
    dom::Unite(box, dom::OfBox(curveBox));
  }
  return !box.IsEmpty() && dom::IsDomainInside(surface->GetDomain(), box);
}

}  // namespace QmKernelTools
