#include "tessellation/tessellationi/QmFaceDomainTessellation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessinside/QmWholeDomainGrid.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/tessproject/QmFoldCrossingPoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {
void AppendEntry(QmStripe& stripe, uint32_t index, const QmgVector2d& uv) {
  stripe.m_aIndexes.Append(static_cast<int>(index));
  stripe.m_aParameters.Append(uv.m_dX);
  stripe.m_aParameters.Append(uv.m_dY);
}

bool IsUsableBound(double x) { return std::isfinite(x) && std::fabs(x) != 12345.0; }

// The pool's storage shrunk to its size.
void ShrinkPool(QmPoolOfPoints& pool) {
  QmTArray<float>* coordinates = pool.GetCoordinates();
  if (coordinates != nullptr) coordinates->SetCapacity(coordinates->GetCount());
}

void StoreFaceTess(QmArrayOfTessData& result, uint32_t index, QmSolidFaceTessData* faceTess) {
  if (index >= result.m_aTessData.m_uiCount) ThrowStrongAssertFailed();
  result.m_aTessData.m_pData[index] = faceTess;
}
}  // namespace

bool ArePointsDifferentAsFloats(const QmgVector3d& a, const QmgVector3d& b) {
  return static_cast<float>(a.m_dX) != static_cast<float>(b.m_dX) ||
         static_cast<float>(a.m_dY) != static_cast<float>(b.m_dY) ||
         static_cast<float>(a.m_dZ) != static_cast<float>(b.m_dZ);
}

namespace {
// One pool point: the same floats, or closer than the floats can tell
// (the rounding noise of points evaluated at a pole).
bool AreSamePoolPoint(const QmgVector3d& a, const QmgVector3d& b) {
  if (!ArePointsDifferentAsFloats(a, b)) return true;
  const double size = 1.0 + std::max({std::fabs(a.m_dX), std::fabs(a.m_dY), std::fabs(a.m_dZ)});
  const double limit = 1e-9 * size;
  return (a - b).SquaredLength() <= limit * limit;
}
}  // namespace

void SetStripeKind(QmStripe& stripe, uint8_t kindBits) {
  if ((stripe.m_ucKind & 3) == 3) stripe.m_ucKind = static_cast<uint8_t>(stripe.m_ucKind & ~3);
  stripe.m_ucKind = static_cast<uint8_t>(stripe.m_ucKind | (kindBits & 3));
}

uint32_t AddEdgePointToStripe(QmEdgeTessPoint& point, QmStripe& stripe, QmPoolOfPoints& pool) {
  if (point.m_uiPoolIndex == kQmNoPoolIndex) point.m_uiPoolIndex = pool.AddPoint(point.m_oPoint);
  AppendEntry(stripe, point.m_uiPoolIndex, point.m_oUV);
  return point.m_uiPoolIndex;
}

void AddLoopToFaceTess(QmSolidFaceTessData& faceTess, QmArrayOfStripes* loop, uint8_t orientation) {
  faceTess.AddLoop(loop);
  faceTess.m_aLoopFlags.Append(orientation);
}

void InsertLoopAt(QmSolidFaceTessData& faceTess, uint32_t index, QmArrayOfStripes* loop) {
  InsertCountedPtrArrayAt(faceTess.m_aLoops, index, loop);
}

void InsertLoopFlagAt(QmSolidFaceTessData& faceTess, uint32_t index, uint8_t flag) {
  QmTArray<uint8_t>& flags = faceTess.m_aLoopFlags;
  const uint32_t n = flags.GetCount();
  if (index >= n) {
    while (flags.GetCount() < index) flags.Append(0);
    flags.Append(flag);
    return;
  }
  flags.Append(0);
  uint8_t* data = flags.GetData();
  for (uint32_t k = n; k > index; --k) data[k] = data[k - 1];
  data[index] = flag;
}

namespace {

// The request's flag that asks for interior points (the driver's interior
// pass).
constexpr uint32_t kInteriorPointsFlag = 0x4;

// Adds a point at each of the grid's parameters (ascending) that lies
// strictly inside the side and that the side does not have yet, in the
// side's travel order. A parameter that cannot be evaluated adds nothing.
void AddGridParametersToSide(const QmgSurface& surface, const QmgDomain& d, const QmgVector2d& start,
                             const QmgVector2d& end, const std::vector<double>& grid, QmEdgeTessPointArray& side) {
  if (grid.size() < 3 || side.m_uiCount < 2) return;
  const bool alongU = std::fabs(end.m_dY - start.m_dY) <= std::fabs(end.m_dX - start.m_dX);
  const double t0 = alongU ? start.m_dX : start.m_dY, t1 = alongU ? end.m_dX : end.m_dY;
  const double fixed = alongU ? start.m_dY : start.m_dX;
  const bool up = t1 > t0;
  std::vector<double> extra;
  for (double g : grid)
    if (up ? (g > t0 && g < t1) : (g < t0 && g > t1)) extra.push_back(g);
  if (!up) std::reverse(extra.begin(), extra.end());
  QmEdgeTessPointArray merged;
  ReserveEdgeTessPoints(merged, side.m_uiCount + static_cast<uint32_t>(extra.size()));
  size_t k = 0;
  for (uint32_t i = 0; i < side.m_uiCount; ++i) {
    const double ti = side.m_pData[i].m_dParameter;
    for (; k < extra.size() && (up ? extra[k] < ti : extra[k] > ti); ++k) {
      const double previous = merged.m_uiCount != 0 ? merged.m_pData[merged.m_uiCount - 1].m_dParameter : t0;
      if (std::fabs(extra[k] - ti) < 1e-12 || std::fabs(extra[k] - previous) < 1e-12) continue;
      QmEdgeTessPoint p;
      p.m_dParameter = extra[k];
      p.m_oUV = alongU ? QmgVector2d(extra[k], fixed) : QmgVector2d(fixed, extra[k]);
      if (EvaluateSurfacePoint(surface, d, p.m_oUV, p.m_oPoint, nullptr) != 0) continue;
      AppendEdgeTessPoint(merged, p);
    }
    AppendEdgeTessPoint(merged, side.m_pData[i]);
  }
  side.m_uiCount = 0;
  for (uint32_t i = 0; i < merged.m_uiCount; ++i) AppendEdgeTessPoint(side, merged.m_pData[i]);
  FreeEdgeTessPoints(merged);
}

}  // namespace

uint32_t TessellateFaceDomain(const QmgSurface& surface, uint32_t faceIndex, bool orientation,
                              const QmGraphicParameters& request, double /*tolerance*/, QmArrayOfTessData& result,
                              QmPoolOfPoints* pool) {
  QmCstPtr<QmPoolOfPoints> own;
  if (pool == nullptr) {
    own = new QmNormalizedPoolOfPoints;
    pool = own.Get();
  }
  QmCstPtr<QmSolidFaceTessData> faceTess(new QmSolidFaceTessData(pool, 1, QmSolidFaceTessData::kNoStyle,
                                                                 QmSolidFaceTessData::kNoStyle));
  faceTess->m_usOuterLoop = 0;
  const QmgDomain d = surface.GetDomain();
  // An unbounded direction has no side to tessellate.
  if (!IsUsableBound(d.m_min.m_dX) || !IsUsableBound(d.m_min.m_dY) || !IsUsableBound(d.m_max.m_dX) ||
      !IsUsableBound(d.m_max.m_dY) || d.IsEmpty()) {
    QmKGeomTraceError(0xFFFFFFFFu, u"tessellation/tessellationi", __LINE__, 0);
    StoreFaceTess(result, faceIndex, nullptr);
    return 0xFFFFFFFFu;
  }
  const QmgVector2d corners[5] = {{d.m_min.m_dX, d.m_min.m_dY},
                                  {d.m_max.m_dX, d.m_min.m_dY},
                                  {d.m_max.m_dX, d.m_max.m_dY},
                                  {d.m_min.m_dX, d.m_max.m_dY},
                                  {d.m_min.m_dX, d.m_min.m_dY}};
  // A free-form face meshed inside gets the corners of the interior grid's
  // cells along each side on that side too, so that those cells close.
  QmWholeDomainGrid grid;
  std::vector<double> gridSides[4];
  if ((request.m_uiFlags & kInteriorPointsFlag) != 0 && grid.Compute(surface, d, request))
    for (int s = 0; s < 4; ++s) gridSides[s] = grid.GetSideParameters(s);
  // On a surface closed in a direction the two sides across it are one
  // line of points: the second takes the first's pool points in reverse
  // (with its own UVs), and the corners that coincide share one point, so
  // that the mesh closes by index across the seam.
  const double closure = *GetTessGranularityRef();
  const bool closed[2] = {CurveMatchesIsoRange(surface, d, true, closure), CurveMatchesIsoRange(surface, d, false, closure)};
  std::vector<std::pair<uint32_t, QmgVector2d>> entries[4];
  uint32_t cornerIndex[4] = {kQmNoPoolIndex, kQmNoPoolIndex, kQmNoPoolIndex, kQmNoPoolIndex};
  QmgVector3d cornerPoint[4];
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmEdgeTessPointArray side;
  for (int s = 0; s < 4; ++s) {
    std::vector<std::pair<uint32_t, QmgVector2d>>& out = entries[s];
    // Sides 2 and 3 run back along sides 0 and 1 at the other bound.
    const bool mirrored = s >= 2 && closed[s == 3 ? 0 : 1];
    if (mirrored) {
      const std::vector<std::pair<uint32_t, QmgVector2d>>& across = entries[s - 2];
      for (auto it = across.rbegin(); it != across.rend(); ++it) {
        QmgVector2d uv = it->second;
        if (s == 3) uv.m_dX = d.m_min.m_dX;
        else uv.m_dY = d.m_max.m_dY;
        out.emplace_back(it->first, uv);
      }
      if (!out.empty() && cornerIndex[(s + 1) % 4] == kQmNoPoolIndex) {
        cornerIndex[(s + 1) % 4] = out.back().first;
        cornerPoint[(s + 1) % 4] = cornerPoint[s == 2 ? 0 : 1];
      }
    } else {
      if (TessellateParameterLine(surface, nullptr, corners[s], corners[s + 1], request, side) != 0) {
        FreeEdgeTessPoints(side);
        StoreFaceTess(result, faceIndex, nullptr);
        return 0xFFFFFFFFu;
      }
      AddGridParametersToSide(surface, d, corners[s], corners[s + 1], gridSides[s], side);
      // A fold of the parametrisation that crosses the side ends on a
      // point of it.
      if (MayFoldAcrossLines(surface, closed[0], closed[1])) {
        const QmgVector2d a = corners[s], b = corners[s + 1];
        const bool alongU = std::fabs(b.m_dY - a.m_dY) <= std::fabs(b.m_dX - a.m_dX);
        // Small enough to be held inside the line's function object.
        const double fixed = alongU ? a.m_dY : a.m_dX;
        InsertFoldCrossings(surface, [alongU, fixed](double t, QmgVector2d& uv) {
          uv = alongU ? QmgVector2d(t, fixed) : QmgVector2d(fixed, t);
          return true;
        }, side);
      }
      QmEdgeTessPoint* p = side.m_pData;
      const uint32_t n = side.m_uiCount;
      if (s == 0) {
        cornerIndex[0] = pool->AddPoint(p[0].m_oPoint);
        cornerPoint[0] = p[0].m_oPoint;
      }
      ExtendTessFaceBox(p[0].m_oPoint);
      out.emplace_back(cornerIndex[s], p[0].m_oUV);
      QmgVector3d kept = p[0].m_oPoint;
      for (uint32_t k = 1; k + 1 < n; ++k) {
        if (AreSamePoolPoint(p[k].m_oPoint, kept)) continue;
        kept = p[k].m_oPoint;
        out.emplace_back(pool->AddPoint(kept), p[k].m_oUV);
        ExtendTessFaceBox(kept);
      }
      QmEdgeTessPoint& last = p[n - 1];
      ExtendTessFaceBox(last.m_oPoint);
      // The end corner: the point of the corner it coincides with across a
      // closed direction or along a collapsed side, else its own.
      const int e = (s + 1) % 4;
      if (cornerIndex[e] == kQmNoPoolIndex) {
        if (e == 1 && closed[0]) cornerIndex[1] = cornerIndex[0];
        else if (e == 2 && closed[1]) cornerIndex[2] = cornerIndex[1];
        else if (e == 3 && closed[0]) cornerIndex[3] = cornerIndex[2];
        else if (e == 3 && closed[1]) cornerIndex[3] = cornerIndex[0];
        else if (AreSamePoolPoint(last.m_oPoint, cornerPoint[s])) cornerIndex[e] = cornerIndex[s];
        else if (e == 3 && AreSamePoolPoint(last.m_oPoint, cornerPoint[0])) cornerIndex[3] = cornerIndex[0];
        else cornerIndex[e] = pool->AddPoint(last.m_oPoint);
        cornerPoint[e] = last.m_oPoint;
      }
      // An inner point on the end corner gives way to it.
      if (out.size() > 1 && AreSamePoolPoint(last.m_oPoint, kept)) out.pop_back();
      out.emplace_back(cornerIndex[e], last.m_oUV);
    }
    QmCstPtr<QmStripe> stripe(new QmStripe);
    stripe->m_aIndexes.SetCapacity(static_cast<uint32_t>(out.size()));
    stripe->m_aParameters.SetCapacity(2 * static_cast<uint32_t>(out.size()));
    for (const auto& entry : out) AppendEntry(*stripe, entry.first, entry.second);
    if (stripe->m_aIndexes.GetCount() != 0) {
      SetStripeKind(*stripe, 1);
      loop->Add(stripe.Get());
    }
  }
  FreeEdgeTessPoints(side);
  if (loop->GetCount() != 0) AddLoopToFaceTess(*faceTess, loop.Get(), 1);
  faceTess->m_ucSameSense = orientation ? 1 : 0;
  StoreFaceTess(result, faceIndex, faceTess.Get());
  if (own) ShrinkPool(*pool);
  return 0;
}

namespace {
// The pool point of the face tessellation's loops at the point: the
// tolerance, at least the floats' rounding at the point. kQmNoPoolIndex
// when no stripe entry lies there. With poleLoopOnly, only a loop of one
// stripe whose entries all hold that point counts (a loop collapsed to
// it).
uint32_t FindLoopPointAt(const QmSolidFaceTessData& faceTess, QmPoolOfPoints& pool, const QmgVector3d& point,
                         double tolerance, bool poleLoopOnly) {
  const double size = std::fabs(point.m_dX) + std::fabs(point.m_dY) + std::fabs(point.m_dZ);
  const double limit = std::max(tolerance, 1e-6 * (1.0 + size));
  for (uint32_t l = 0; l < faceTess.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = faceTess.m_aLoops.m_pData[l].Get();
    if (loop == nullptr || (poleLoopOnly && loop->GetCount() != 1)) continue;
    for (uint32_t s = 0; s < loop->GetCount(); ++s) {
      const QmTArray<int>& indexes = loop->GetStripe(s).m_aIndexes;
      for (uint32_t k = 0; k < indexes.GetCount(); ++k) {
        if (poleLoopOnly && indexes[k] != indexes[0]) break;
        QmgVector3d at;
        if (!ReadPoolPoint(pool, static_cast<uint32_t>(indexes[k]), at) || (at - point).SquaredLength() > limit * limit) {
          if (poleLoopOnly) break;
          continue;
        }
        if (!poleLoopOnly || k + 1 == indexes.GetCount()) return static_cast<uint32_t>(indexes[k]);
      }
    }
  }
  return kQmNoPoolIndex;
}
}  // namespace

void AddVertexLoopStripes(QmSolidFaceTessData& faceTess, const QmFace& face) {
  QmPoolOfPoints* pool = faceTess.GetPoolOfPoints();
  const QmgSurface* surface = face.GetSurface();
  if (pool == nullptr) ThrowStrongAssertFailed();
  if (surface == nullptr) return;
  const QmgDomain domain = surface->GetDomain();
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) {
    const QmLoop* loop = face.GetLoop(i);
    QmgVector3d point;
    if (loop == nullptr || !loop->IsVertexLoop(&point)) continue;
    // The face's mesher made the pole a loop already (a whole closed
    // surface whose only loop is the vertex): a second one would mesh the
    // pole twice.
    if (FindLoopPointAt(faceTess, *pool, point, face.GetTolerance(), true) != kQmNoPoolIndex) continue;
    const double tolerance = kQmTessEvaluationTolerance;
    QmgArray<QmgSurfacePointResult> found;
    if (surface->ProjectPointAll(point, &tolerance, &found) != 0 || found.Count() == 0) continue;
    const QmgVector2d uv(found[0].m_dU, found[0].m_dV);
    found.Clear();
    bool singular = false;
    int collapsing = 0;
    if (surface->GetSingularity(uv, 1e-9, &singular, &collapsing) != 0 || !singular) continue;
    // Flag 0: the pole line runs across the v range (the v iso line
    // collapses); 1: across the u range.
    const uint8_t flag = collapsing == 0 ? 1 : 0;
    // The pole is one pool point: a loop that reaches it (a seam ending at
    // the pole) lends its own.
    uint32_t index = FindLoopPointAt(faceTess, *pool, point, face.GetTolerance(), false);
    if (index == kQmNoPoolIndex) index = pool->AddPoint(point);
    QmgVector2d first = uv;
    QmgVector2d second = uv;
    if (flag == 0) {
      first.m_dY = domain.m_min.m_dY;
      second.m_dY = domain.m_max.m_dY;
    } else {
      first.m_dX = domain.m_min.m_dX;
      second.m_dX = domain.m_max.m_dX;
    }
    if (faceTess.m_aLoops.m_uiCount != faceTess.m_aLoopFlags.GetCount() || i > faceTess.m_aLoops.m_uiCount) {
      QmKGeomTraceError(200, u"tessellation/solidfacetessdata", __LINE__, 0);
      continue;
    }
    QmCstPtr<QmStripe> stripe(new QmStripe);
    AppendEntry(*stripe, index, first);
    AppendEntry(*stripe, index, second);
    QmCstPtr<QmArrayOfStripes> poleLoop(new QmArrayOfStripes);
    poleLoop->Add(stripe.Get());
    InsertLoopAt(faceTess, i, poleLoop.Get());
    InsertLoopFlagAt(faceTess, i, flag);
  }
}
