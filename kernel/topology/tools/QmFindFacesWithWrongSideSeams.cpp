/*
 * Walks body, faces, loops and co-edges, and narrows at each level: surfaces open in both
 * directions are passed over, then curves that do not lie on a border of the domain in a closed
 * direction. For a curve that remains, the sign of a cross product tells on which side of its
 * chord the domain's centre lies, and the co-edge's orientation tells which side is right.
 */
#include "topology/tools/QmFindFacesWithWrongSideSeams.h"

#include <cmath>

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

// Absolute, in parameter units; it does not scale with the size of the domain.
constexpr double kSeamTolerance = 1e-12;

// On a seam means that the box has no extent across the direction and sits at either end of the
// domain. In a domain [0, 1], a box from 0 to 0 passes, one from 0.5 to 0.5 does not.
bool stOnSeam(bool closed, double lo, double hi, double mid, double dlo, double dhi) {
  return closed && std::fabs(hi - lo) < kSeamTolerance &&
         (std::fabs(mid - dlo) < kSeamTolerance || std::fabs(mid - dhi) < kSeamTolerance);
}

uint32_t stFindFacesWithWrongSideSeams(QmBrepData* body, QmTArray<uint32_t>& faceIndices) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kBrepDataToolsUnit, __LINE__);
  const QmTopoContext* context = body->GetTopoContext();
  if (context == nullptr) return QmToolTrace(kQmToolMissing, kBrepDataToolsUnit, __LINE__);
  if (context->IsNoSplit()) {
    QmToolTrace(kQmToolMissing, kBrepDataToolsUnit, __LINE__);
    return kQmToolRefused;
  }
  QmTArray<QmFace*> faces;
  if (uint32_t r = ListFaces(body, faces); r != 0) return r;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    const QmgSurface* surface = SurfaceOf(face);
    // Skipped faces still use up their index, so f stays the place in the face list.
    if (surface == nullptr) continue;
    const bool closedU = surface->IsClosedInDirection(true, 0);
    const bool closedV = surface->IsClosedInDirection(false, 0);
    if (!closedU && !closedV) continue;
    const QmgDomain d = surface->GetDomain();
    const double cu = (d.m_min.m_dX + d.m_max.m_dX) / 2, cv = (d.m_min.m_dY + d.m_max.m_dY) / 2;
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop == nullptr) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        const QmgCurve* uv = coEdge->GetUVCurve();
        if (uv == nullptr) continue;
        const QmgInterval iv = uv->GetInterval();
        QmgBox box;
        // A curve whose box or end points cannot be had is passed over silently; the walk goes on
        // and still returns 0.
        if (uv->GetBox(&iv, &box) != 0 || !box.IsValid()) continue;
        const double mu = (box.m_min.m_dX + box.m_max.m_dX) / 2, mv = (box.m_min.m_dY + box.m_max.m_dY) / 2;
        if (!stOnSeam(closedU, box.m_min.m_dX, box.m_max.m_dX, mu, d.m_min.m_dX, d.m_max.m_dX) &&
            !stOnSeam(closedV, box.m_min.m_dY, box.m_max.m_dY, mv, d.m_min.m_dY, d.m_max.m_dY))
          continue;
        QmgVector3d s, e;
        if (uv->StartPoint(&s) != 0 || uv->EndPoint(&e) != 0) continue;
        // The z of (e - s) x (C - s): positive with the centre on the left.
        const double side = (e.m_dX - s.m_dX) * (cv - s.m_dY) - (e.m_dY - s.m_dY) * (cu - s.m_dX);
        // The chord follows the curve's own direction, so the test flips when the loop travels the
        // curve backwards. On the unit square, a curve from (0, 0) to (0, 1) gives side = 0 * 0.5
        // - 1 * 0.5 = -0.5: reported when the orientations agree, accepted when they differ.
        const bool alongLoop = coEdge->GetUVOrientation() == loop->GetOrientation();
        if ((alongLoop && side < 0) || (!alongLoop && side >= 0)) faceIndices.Append(f);
      }
    }
  }
  return 0;
}

}  // namespace

uint32_t FindFacesWithWrongSideSeams(QmBrepData* body, QmTArray<uint32_t>& faceIndices) {
  return RunGuarded([&] { return stFindFacesWithWrongSideSeams(body, faceIndices); });
}

}  // namespace QmBrepDataTools
