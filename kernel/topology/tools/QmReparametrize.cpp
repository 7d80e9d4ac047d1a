// Surfaces of a topology context parametrized anew (see QmReparametrize.h).
#include "topology/tools/QmReparametrize.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUnsharedSurfaces.h"

namespace {

constexpr char16_t kUnit[] = u"topology/tools/topocontexttools";
constexpr int kCurveSamples = 5;
constexpr double kSameFactor = 1e-9;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// Multipliers for parameter values, not for speeds: a u of 3 turns the range 0 to 2 into 0 to 6.
struct Factors {
  double u = 1.0;
  double v = 1.0;
};

// The factor that brings the mean speed of the curve over its interval to
// the length: 1 when it is within 1e-9 of 1 or cannot be had.
uint32_t stCurveFactor(const QmgCurve& curve, double length, double& factor) {
  factor = 1.0;
  const QmgInterval range = curve.GetInterval();
  // An empty or unbounded range has no mean speed, so the factor stays 1 and the status 0.
  if (range.IsEmpty() || !std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax)) return 0;
  double sum = 0.0;
  for (int i = 0; i < kCurveSamples; ++i) {
    // Samples lie in the middle of five equal parts; for the range 0 to 10 they are 1, 3, 5, 7 and
    // 9, so the ends are never evaluated.
    const double t = range.m_dMin + (i + 0.5) / kCurveSamples * (range.m_dMax - range.m_dMin);
    QmgVector3d d[2];
    if (const uint32_t s = curve.EvaluateDerivativesAt(t, 1, 5e-9, false, d); s != 0) return s;
    sum += std::sqrt(d[1].SquaredLength());
  }
  // Stretching the range by f divides the speed by f: a mean speed of 4 and a length of 2 give 2,
  // and the range 0 to 10 becomes 0 to 20. A zero length makes f infinite or NaN, and the test
  // below then leaves the factor at 1.
  const double f = sum / kCurveSamples / length;
  if (std::isfinite(f) && f > 0.0 && std::fabs(f - 1.0) > kSameFactor) factor = f;
  return 0;
}

// The UV curve of every co-edge of the loop (each distinct curve once)
// moved by the placement and scaled by the triple.
uint32_t stTransformLoopUVCurves(const QmLoop& loop, const QmgAxis2Placement& placement, const QmgVector3d& scale,
                                 std::set<const QmgCurve*>& done) {
  for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
    const QmCoEdge* coEdge = loop.GetCoEdge(c);
    QmgCurve* uv = coEdge != nullptr ? coEdge->GetUVCurve() : nullptr;
    // The caller owns done and passes it for all loops, so a curve used in two loops is still
    // transformed once.
    if (uv == nullptr || !done.insert(uv).second) continue;
    if (const uint32_t s = uv->Transform(placement, &scale); s != 0) return Trace(s, __LINE__);
  }
  return 0;
}

}  // namespace

namespace QmTopoContextTools {

uint32_t Reparametrize(QmTopoContext& context, const QmReparametrizeOptions* options, bool edges) {
  if (options == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.CollectFaces(faces, nullptr, false); s != 0) return Trace(s, __LINE__);
  // 2. The surfaces, each asked once, and the face domains on them.
  std::map<const QmgSurface*, Factors> recorded;
  // Surfaces that answered 1 and 1 are kept here so that they are not asked again and their faces
  // and loops are left alone.
  std::set<const QmgSurface*> unchanged;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    QmgSurface* surface = face.GetSurface();
    if (surface == nullptr || !surface->IsKindOf(kQmgTypeParametricSurface) || unchanged.count(surface) != 0)
      continue;
    auto found = recorded.find(surface);
    if (found == recorded.end()) {
      double k[2] = {1.0, 1.0};
      // The surface is changed in place, so the factors must be kept: a second request would see
      // the new parametrization and no longer tell how the old domains map to it.
      if (const uint32_t s = surface->Reparametrize(options->m_dLength, k); s != 0) return Trace(s, __LINE__);
      if (k[0] == 1.0 && k[1] == 1.0) {
        unchanged.insert(surface);
        continue;
      }
      found = recorded.emplace(surface, Factors{k[0], k[1]}).first;
    }
    const QmgDomain& stored = face.GetStoredUVDomain();
    if (stored.IsEmpty()) continue;
    const Factors& f = found->second;
    face.SetUVDomain(QmgDomain(stored.m_min.m_dX * f.u, stored.m_min.m_dY * f.v, stored.m_max.m_dX * f.u,
                               stored.m_max.m_dY * f.v));
  }
  QmCountedPtrArray<QmLoop> loops;
  if (const uint32_t s = context.CollectLoops(loops, nullptr); s != 0) return Trace(s, __LINE__);
  // 3. The UV curves on the re-parametrized surfaces.
  const QmgAxis2Placement identity;
  std::set<const QmgCurve*> moved;
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) {
    const QmLoop& loop = *loops.m_pData[i];
    auto found = recorded.find(loop.GetSurface());
    if (found == recorded.end()) continue;
    const QmgVector3d scale(found->second.u, found->second.v, 1.0);
    if (const uint32_t s = stTransformLoopUVCurves(loop, identity, scale, moved); s != 0) return Trace(s, __LINE__);
  }
  if (!edges) return 0;
  // 4. The edge curves, each once; edge ranges and UV-curve ranges follow.
  std::map<const QmgCurve*, double> curveFactors;
  std::set<const QmEdge*> scaledEdges;
  std::set<const QmgCurve*> rangedUV;
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) {
    const QmLoop& loop = *loops.m_pData[i];
    for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
      QmCoEdge* coEdge = loop.GetCoEdge(c);
      QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
      if (curve == nullptr) continue;
      auto known = curveFactors.find(curve);
      // The factor is recorded even when it is 1. Measuring a scaled curve again would give about
      // 1, and the other edges on it would keep their old ranges.
      if (known == curveFactors.end()) {
        double factor = 1.0;
        if (const uint32_t s = stCurveFactor(*curve, options->m_dLength, factor); s != 0) return Trace(s, __LINE__);
        if (factor != 1.0) {
          const QmgInterval range = curve->GetInterval();
          if (const uint32_t s = curve->SetParameterRange(QmgInterval(range.m_dMin * factor, range.m_dMax * factor));
              s != 0)
            return Trace(s, __LINE__);
        }
        known = curveFactors.emplace(curve, factor).first;
      }
      const double factor = known->second;
      if (factor == 1.0) continue;
      const QmgInterval range = edge->GetInterval();
      // An edge can be met through several co-edges; without the set a range of 0 to 10 with
      // factor 2 would end at 40 instead of 20.
      if (!range.IsEmpty() && scaledEdges.insert(edge).second) {
        if (const uint32_t s = edge->SetInterval(QmgInterval(range.m_dMin * factor, range.m_dMax * factor)); s != 0)
          return Trace(s, __LINE__);
      }
      QmgCurve* uv = coEdge->GetUVCurve();
      // The UV curve runs in step with the edge curve, so its range takes the same factor. This
      // changes its parameter, not its UV coordinates, hence a set separate from moved.
      if (uv != nullptr && rangedUV.insert(uv).second) {
        const QmgInterval own = uv->GetInterval();
        if (const uint32_t s = uv->SetParameterRange(QmgInterval(own.m_dMin * factor, own.m_dMax * factor)); s != 0)
          return Trace(s, __LINE__);
      }
    }
  }
  return 0;
}

uint32_t NormalizeSurfaceDomains(QmTopoContext& context, const QmSurfaceFilter* filter) {
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.CollectFaces(faces, nullptr, false); s != 0) return Trace(s, __LINE__);
  std::vector<QmgCountedPtr<QmgSurface>*> slots;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    const QmgSurface* surface = face.GetSurface();
    // The address of the face's own surface pointer is collected, so that the unsharing can put a
    // copy in its place; the lookups below rely on the faces then holding the copies.
    if (surface != nullptr && (filter == nullptr || filter->Accepts(*surface))) slots.push_back(&face.m_pSurface);
  }
  std::vector<QmUnsharedSurface> copies;
  if (const uint32_t s = QmUnshareSurfaceSlots(slots, copies, kUnit); s != 0) return Trace(s, __LINE__);
  // 3. Each copy onto the unit square; origin and size recorded.
  std::map<const QmgSurface*, QmgDomain> records;  // copy -> (U0, V0, dU, dV)
  for (const QmUnsharedSurface& c : copies) {
    const QmgDomain d = c.copy->GetDomain();
    const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
    // A side of zero length would be divided by below. Such a surface, like one that refuses the
    // new range, stays out of records, and its faces and UV curves keep their values.
    if (du == 0.0 || dv == 0.0) continue;
    if (c.copy->SetParameterRange(QmgDomain(0.0, 0.0, 1.0, 1.0)) == 0)
      records.emplace(c.copy, QmgDomain(d.m_min.m_dX, d.m_min.m_dY, du, dv));
  }
  // 4. and 5. Loops on the copies; face domains mapped.
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) faces.m_pData[i]->AttachLoops();
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces.m_pData[i];
    auto found = records.find(face.GetSurface());
    const QmgDomain& stored = face.GetStoredUVDomain();
    if (found == records.end() || stored.IsEmpty()) continue;
    const QmgDomain& r = found->second;
    // In the record, m_max holds the size, not the upper corner. With U0 = 2 and dU = 4, a stored
    // range of 3 to 5 becomes 0.25 to 0.75.
    face.SetUVDomain(QmgDomain((stored.m_min.m_dX - r.m_min.m_dX) / r.m_max.m_dX,
                               (stored.m_min.m_dY - r.m_min.m_dY) / r.m_max.m_dY,
                               (stored.m_max.m_dX - r.m_min.m_dX) / r.m_max.m_dX,
                               (stored.m_max.m_dY - r.m_min.m_dY) / r.m_max.m_dY));
  }
  // 6. UV curves: (u, v) becomes ((u - U0) / dU, (v - V0) / dV).
  QmCountedPtrArray<QmLoop> loops;
  if (const uint32_t s = context.CollectLoops(loops, nullptr); s != 0) return Trace(s, __LINE__);
  std::set<const QmgCurve*> moved;
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) {
    const QmLoop& loop = *loops.m_pData[i];
    auto found = records.find(loop.GetSurface());
    if (found == records.end()) continue;
    const QmgDomain& r = found->second;
    QmgAxis2Placement placement;
    // Scaling comes first and the origin is added after it, so the origin is already divided by
    // the size: U0 = 2 and dU = 4 give -0.5 and a scale of 0.25, and u = 6 becomes 1.5 - 0.5 = 1.
    placement.m_origin = QmgVector3d(-r.m_min.m_dX / r.m_max.m_dX, -r.m_min.m_dY / r.m_max.m_dY, 0.0);
    const QmgVector3d scale(1.0 / r.m_max.m_dX, 1.0 / r.m_max.m_dY, 1.0);
    if (const uint32_t s = stTransformLoopUVCurves(loop, placement, scale, moved); s != 0) return Trace(s, __LINE__);
  }
  return 0;
}

}  // namespace QmTopoContextTools
