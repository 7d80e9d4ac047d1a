#include "tessellation/tessinside/QmFaceInteriorMeshing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessinside/QmFaceParameterDomains.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessinside/QmInteriorIsoSweep.h"
#include "tessellation/tessinside/QmInteriorTrace.h"
#include "tessellation/tessinside/QmInteriorWorkStore.h"
#include "tessellation/tessinside/QmSphereTorusInteriorGrid.h"
#include "tessellation/tessinside/QmWholeDomainGrid.h"
#include "tessellation/tessellationi/QmTessellationState.h"

namespace {

constexpr uint32_t kManyLoops = 100;
// Where the probe lines lie, as fractions of the domain's span.
constexpr double kProbeFractions[] = {0.05, 0.5, 0.95};

bool NearBound(double surfaceBound, double domainBound, double quarter) {
  return !(std::fabs(surfaceBound - domainBound) > quarter);
}

// Closed in a direction: the domain reaches both surface bounds within a
// quarter of the surface's span and the surface is closed there.
bool DomainClosed(const QmgSurface& surface, const QmgDomain& s, const QmgDomain& d, bool u) {
  const double lo = u ? s.m_min.m_dX : s.m_min.m_dY, hi = u ? s.m_max.m_dX : s.m_max.m_dY;
  const double dlo = u ? d.m_min.m_dX : d.m_min.m_dY, dhi = u ? d.m_max.m_dX : d.m_max.m_dY;
  const double quarter = 0.25 * (hi - lo);
  return NearBound(lo, dlo, quarter) && NearBound(hi, dhi, quarter) && surface.IsClosedInDirection(u);
}

// The grid's inner points, one stripe per row of constant v, as one more
// interior set. A point that cannot be evaluated is left out.
void AddWholeDomainGridPoints(const QmgSurface& surface, const std::vector<double>& u, const std::vector<double>& v,
                              QmSolidFaceTessData& face) {
  QmPoolOfPoints& pool = *face.GetPoolOfPoints();
  QmCstPtr<QmArrayOfStripes> rows(new QmArrayOfStripes);
  for (size_t j = 1; j + 1 < v.size(); ++j) {
    QmCstPtr<QmStripe> row(new QmStripe);
    for (size_t i = 1; i + 1 < u.size(); ++i) {
      QmgVector3d p;
      if (surface.Evaluate(QmgVector2d(u[i], v[j]), &p) != 0) continue;
      ExtendTessFaceBox(p);
      row->m_aIndexes.Append(static_cast<int>(pool.AddPoint(p)));
      row->m_aParameters.Append(u[i]);
      row->m_aParameters.Append(v[j]);
    }
    if (row->m_aIndexes.GetCount() != 0) rows->Add(row.Get());
  }
  if (rows->GetCount() != 0) AddToCountedPtrArray(face.m_aInnerWires, rows.Get());
}

// Inside exactly one of the face's loops, as the face containment test
// judges it, without choosing the face's outer loop.
bool InsideFaceLoops(const QmSolidFaceTessData& face, const QmgVector2d& uv) {
  uint32_t inside = 0;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount && inside < 2; ++l)
    if (IsUVPointInsideLoop(face, static_cast<int>(l), uv)) ++inside;
  return inside == 1;
}

// The iso grid covers the box of the face's loops; on a trimmed face the
// points it places outside the loops would be triangles outside the face,
// spanning from the loops to the rows beyond them. The interior sets from
// index first on keep only the points inside the face (the pool keeps the
// others unused). Only a domain open in both directions is filtered: there
// the loops' UV polylines close around the face's parameters.
void DropPointsOutsideFace(QmSolidFaceTessData& face, uint32_t first) {
  if (face.m_aLoops.m_uiCount == 0) return;
  for (uint32_t k = first; k < face.m_aInnerWires.m_uiCount; ++k) {
    QmArrayOfStripes* set = face.m_aInnerWires.m_pData[k].Get();
    for (uint32_t s = 0; set != nullptr && s < set->GetCount(); ++s) {
      QmStripe& stripe = set->GetStripe(s);
      const uint32_t n = stripe.m_aIndexes.GetCount();
      if (stripe.m_aParameters.GetCount() < 2 * n) continue;
      uint32_t kept = 0;
      for (uint32_t i = 0; i < n; ++i) {
        const QmgVector2d uv(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1]);
        if (!InsideFaceLoops(face, uv)) continue;
        stripe.m_aIndexes[kept] = stripe.m_aIndexes[i];
        stripe.m_aParameters[2 * kept] = uv.m_dX;
        stripe.m_aParameters[2 * kept + 1] = uv.m_dY;
        ++kept;
      }
      stripe.m_aIndexes.m_uiCount = kept;
      stripe.m_aParameters.m_uiCount = 2 * kept;
    }
  }
}

// Whether the face's loops leave a corner of their box outside the face
// (each corner taken a hundredth of the box inwards): a face trimmed inside
// the box, not one whose outline is the box.
bool LoopsLeaveBoxCorners(const QmSolidFaceTessData& face, const QmgDomain& d) {
  if (face.m_aLoops.m_uiCount == 0) return false;
  const double du = 0.01 * (d.m_max.m_dX - d.m_min.m_dX), dv = 0.01 * (d.m_max.m_dY - d.m_min.m_dY);
  const QmgVector2d corners[] = {{d.m_min.m_dX + du, d.m_min.m_dY + dv}, {d.m_max.m_dX - du, d.m_min.m_dY + dv},
                                 {d.m_max.m_dX - du, d.m_max.m_dY - dv}, {d.m_min.m_dX + du, d.m_max.m_dY - dv}};
  for (const QmgVector2d& c : corners)
    if (!InsideFaceLoops(face, c)) return true;
  return false;
}

uint16_t Low16(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }

// The generic iso grid of one domain (lines, sweep, point stripe).
int MeshDomainWithIsoGrid(const QmgSurface& surface, const QmGraphicParameters& request, QmSolidFaceTessData& face,
                          const QmgDomain& d, bool closedU, bool closedV, uint32_t& totalU, uint32_t& totalV) {
  QmInteriorWorkStore& work = GetInteriorWorkStore();
  const uint32_t firstSet = face.m_aInnerWires.m_uiCount;
  uint32_t uCount = 0, vCount = 0;
  int status = ChooseInsideIsoParameters(surface, d, request, uCount, vCount, work.m_aUParameters, work.m_aVParameters);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  if (!(std::sqrt(du * du + dv * dv) >= 1e-12)) uCount = vCount = 0;
  uint32_t resolutionU = uCount, resolutionV = vCount;

  const bool constantU = uCount > vCount;
  const uint32_t m = std::max(uCount, vCount);
  ResizeEdgeTessPointArray(work.m_aEndRecords, 2 * m);
  const QmTArray<double>& p = constantU ? work.m_aUParameters : work.m_aVParameters;
  const uint32_t n = constantU ? uCount : vCount;
  if (n >= 2 && p.GetCount() >= n && p[n - 1] != p[0]) {
    const uint32_t first = constantU ? (closedU ? 1 : 0) : (closedV ? 0 : 1);
    for (uint32_t k = first; k + 1 < n; ++k) {
      const double t = (p[k] - p[0]) / (p[n - 1] - p[0]);
      QmgVector2d start, end;
      IsoSegmentAtFraction(d, constantU, t, start, end);
      QmCstPtr<QmArrayOfStripes> line(new QmArrayOfStripes);
      status = TessellateInsideIsoLine(face, surface, start, end, request, *line, &work.m_aEndRecords[2 * k]);
      if (status != 0) return TraceInteriorFailure(status, __LINE__);
      if (line->GetCount() == 0) continue;
      const int16_t across = static_cast<int16_t>(line->GetStripe(line->GetCount() - 1).m_aIndexes.GetCount());
      uint32_t& resolution = constantU ? resolutionV : resolutionU;
      if (static_cast<int32_t>(across) > static_cast<int32_t>(resolution)) resolution = static_cast<uint32_t>(across);
      if (!surface.IsKindOf(kQmgTypeCylinder)) AddToCountedPtrArray(face.m_aInnerWires, line.Get());
    }
  }
  totalU += resolutionU;
  totalV += resolutionV;

  work.m_aPoints.m_uiCount = 0;
  if (m != 0 && face.m_aInnerWires.m_uiCount == m)
    SweepInteriorIsoLines(face, surface, m, constantU, request.m_dChordHeight, work.m_aEndRecords, work.m_aPoints);

  QmCstPtr<QmStripe> points(new QmStripe);
  const uint32_t count = work.m_aPoints.m_uiCount;
  points->m_aIndexes.SetCapacity(count);
  points->m_aParameters.SetCapacity(2 * count);
  QmPoolOfPoints& pool = *face.GetPoolOfPoints();
  for (uint32_t i = 0; i < count; ++i) {
    QmEdgeTessPoint& r = work.m_aPoints[i];
    if (r.m_uiPoolIndex == kQmNoPoolIndex) r.m_uiPoolIndex = pool.AddPoint(r.m_oPoint);
    points->m_aIndexes.Append(static_cast<int>(r.m_uiPoolIndex));
    points->m_aParameters.Append(r.m_oUV.m_dX);
    points->m_aParameters.Append(r.m_oUV.m_dY);
  }
  QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
  set->Add(points.Get());
  AddToCountedPtrArray(face.m_aInnerWires, set.Get());
  if (!closedU && !closedV) DropPointsOutsideFace(face, firstSet);
  return 0;
}

}  // namespace

uint32_t TessellateFaceInside(QmSolidFaceTessData* face, const QmgSurface& surface, QmGraphicParameters& request) {
  return static_cast<uint32_t>(TessellateInsideOnSurface(surface, request, face));
}

int TessellateInsideOnSurface(const QmgSurface& surface, const QmGraphicParameters& request,
                              QmSolidFaceTessData* face) {
  if (surface.IsKindOf(kQmgTypePlane)) return 0;
  if (face == nullptr || face->GetPoolOfPoints() == nullptr)
    return TraceInteriorFailure(kQmInteriorBadArgument, __LINE__);
  if (surface.IsKindOf(kQmgTypeCone) || surface.IsKindOf(kQmgTypeCylinder)) {
    const bool swap = surface.HasReversedOrientation();
    if (surface.IsKindOf(kQmgTypeCylinder) && face->m_aLoops.m_uiCount > kManyLoops) {
      face->m_usCountU = swap ? 1 : 65535;
      face->m_usCountV = swap ? 65535 : 1;
    } else {
      face->m_usCountU = swap ? 1 : 1000;
      face->m_usCountV = swap ? 1000 : 1;
      return 0;
    }
  }
  QmDomainArray domains;
  int status = ComputeFaceParameterDomains(*face, surface, domains, true);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  const QmgDomain s = surface.GetDomain();
  uint32_t totalU = 0, totalV = 0;
  for (uint32_t k = 0; k < domains.GetCount(); ++k) {
    const QmgDomain d = domains[k];
    if (d.IsEmpty()) continue;  // a loop without UV points leaves nothing to mesh
    const bool closedU = DomainClosed(surface, s, d, true);
    const bool closedV = DomainClosed(surface, s, d, false);
    if (surface.IsKindOf(kQmgTypeTorus) || surface.IsKindOf(kQmgTypeSphere)) {
      status = surface.IsKindOf(kQmgTypeTorus) ? TessellateTorusInside(surface, d, request, *face, closedU, closedV)
                                               : TessellateSphereInside(surface, d, request, *face, closedU, closedV);
      if (status != 0) return TraceInteriorFailure(status, __LINE__);
      continue;
    }
    // A free-form face over its whole domain: the grid its sides were split
    // at, in place of the iso lines.
    std::vector<double> gridU, gridV;
    if (IsWholeDomainRecord(*face, s) && ComputeWholeDomainGrid(surface, s, request, gridU, gridV)) {
      AddWholeDomainGridPoints(surface, gridU, gridV, *face);
      totalU += static_cast<uint32_t>(gridU.size());
      totalV += static_cast<uint32_t>(gridV.size());
      continue;
    }
    // A free-form face trimmed inside the box of its loops (open in both
    // directions): the iso lines, cut by the trim, leave the surface's twist
    // between them unmeasured, so the same grid over that box, with the
    // points inside the loops.
    if (!closedU && !closedV && LoopsLeaveBoxCorners(*face, d) &&
        ComputeWholeDomainGrid(surface, d, request, gridU, gridV)) {
      const uint32_t first = face->m_aInnerWires.m_uiCount;
      AddWholeDomainGridPoints(surface, gridU, gridV, *face);
      DropPointsOutsideFace(*face, first);
      totalU += static_cast<uint32_t>(gridU.size());
      totalV += static_cast<uint32_t>(gridV.size());
      continue;
    }
    status = MeshDomainWithIsoGrid(surface, request, *face, d, closedU, closedV, totalU, totalV);
    if (status != 0) return status;
  }
  if (face->m_usCountU == 0) face->m_usCountU = Low16(totalU);
  if (face->m_usCountV == 0) face->m_usCountV = Low16(totalV);
  return 0;
}

int ChooseInsideIsoParameters(const QmgSurface& surface, const QmgDomain& d, const QmGraphicParameters& request,
                              uint32_t& uCount, uint32_t& vCount, QmTArray<double>& uList, QmTArray<double>& vList) {
  // Three probes per direction, near both borders and in the middle of
  // the other direction's span: the direction that needs most points
  // anywhere sets the lines.
  const double v0 = d.m_min.m_dY, dv = d.m_max.m_dY - d.m_min.m_dY;
  const double u0 = d.m_min.m_dX, du = d.m_max.m_dX - d.m_min.m_dX;
  for (double f : kProbeFractions) {
    uint32_t count = 0;
    const double c = v0 + f * dv;
    const int status = ProbeIsoParameters(surface, d, QmgVector2d(d.m_min.m_dX, c), QmgVector2d(d.m_max.m_dX, c),
                                          request, uCount, uList, count);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    uCount = std::max(uCount, count);
  }
  for (double f : kProbeFractions) {
    uint32_t count = 0;
    const double c = u0 + f * du;
    const int status = ProbeIsoParameters(surface, d, QmgVector2d(c, d.m_min.m_dY), QmgVector2d(c, d.m_max.m_dY),
                                          request, vCount, vList, count);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    vCount = std::max(vCount, count);
  }
  return 0;
}

int ProbeIsoParameters(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& start,
                       const QmgVector2d& end, const QmGraphicParameters& request, uint32_t threshold,
                       QmTArray<double>& list, uint32_t& count) {
  QmEdgeTessPointArray& points = GetInteriorWorkStore().m_aLinePoints;
  const int status = static_cast<int>(TessellateParameterLine(surface, &domain, start, end, request, points));
  if (status != 0) return status;
  count = points.m_uiCount;
  if (threshold >= count) return 0;
  if (list.GetCapacity() < count) list.SetCapacity(count);
  list.m_uiCount = 0;
  for (uint32_t i = 0; i < count; ++i) list.Append(points[i].m_dParameter);
  return 0;
}

int TessellateInsideIsoLine(QmSolidFaceTessData& face, const QmgSurface& surface, QmgVector2d start, QmgVector2d end,
                            const QmGraphicParameters& request, QmArrayOfStripes& lines, QmEdgeTessPoint* endRecords) {
  if (!PrecedesOnIsoLine(start, end)) SwapPoint2d(start, end);
  QmCstPtr<QmStripe> stripe;
  const int status =
      TessellateIsoSegment(surface, nullptr, start, end, request, *face.GetPoolOfPoints(), stripe, endRecords);
  if (status != 0) return TraceInteriorFailure(status, __LINE__);
  if (stripe && stripe->m_aIndexes.GetCount() != 0) lines.Add(stripe.Get());
  return 0;
}
