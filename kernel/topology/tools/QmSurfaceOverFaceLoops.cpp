#include "topology/tools/QmSurfaceOverFaceLoops.h"

#include <algorithm>

#include "base/QmTArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmBrepDataTools {

namespace {

constexpr char16_t kUnit[] = u"topology/tools/surfaceoverloops";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

uint32_t Continued(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& out) {
  out = QmgCountedPtr<QmgSurface>();
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface || !face.HasAllUVCurves(false)) return 0;
  QmgDomain loops;
  if (face.ComputeUVDomain(context, true, loops, false) != 0 || loops.IsEmpty()) return 0;
  const QmgDomain natural = surface->GetNaturalDomain();
  // A periodic direction is not continued: its domain moves instead.
  QmgDomain target = loops;
  bool past = false;
  for (const bool u : {true, false}) {
    const double from = u ? natural.m_min.m_dX : natural.m_min.m_dY, to = u ? natural.m_max.m_dX : natural.m_max.m_dY;
    double& low = u ? target.m_min.m_dX : target.m_min.m_dY;
    double& high = u ? target.m_max.m_dX : target.m_max.m_dY;
    if (surface->IsPeriodicInDirection(u)) {
      low = from, high = to;
      continue;
    }
    const double beyond = std::max(from - low, high - to);
    if (!(beyond > (to - from) * 1e-6)) continue;
    if (!(beyond <= (to - from) * kLoopsPastSurfaceRange)) return Trace(kQmToolRefused, __LINE__);
    past = true;
  }
  if (!past) return 0;
  QmgCountedPtr<QmgBSplineSurface> extended;
  if (const uint32_t status = static_cast<const QmgBSplineSurface*>(surface)->ExtendEndSpans(target, &extended);
      status != 0 || !extended)
    return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  out = extended.Get();
  return 0;
}

}  // namespace

uint32_t SurfaceOverFaceLoops(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& out) {
  return QmToolGuarded(kUnit, __LINE__, [&] { return Continued(face, context, out); });
}

uint32_t ExtendSurfacesOverFaceLoops(QmBrepData& body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    QmTopoContext* context = body.GetTopoContext();
    if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
    QmTArray<QmFace*> faces;
    if (const uint32_t status = body.GetFaces(faces, nullptr); status != 0) return Trace(status, __LINE__);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      if (faces[i] == nullptr) continue;
      QmgCountedPtr<QmgSurface> extended;
      if (Continued(*faces[i], *context, extended) == 0 && extended) faces[i]->SetSurface(extended.Get());
    }
    return 0;
  });
}

}  // namespace QmBrepDataTools
