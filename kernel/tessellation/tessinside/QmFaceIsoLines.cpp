/*
 * Turns two per-thread line counts into polylines that cover the inside of a face. For each
 * parameter domain, evenly spaced segments of constant u and then of constant v are laid across
 * it. Each segment is cut to the box of the face's loops and split at its crossings with them, and
 * the pieces whose midpoint lies inside the face become stripes of pool points. The counts must be
 * set on the thread that tessellates, before TessellateFaceIsoLines runs.
 */
#include "tessellation/tessinside/QmFaceIsoLines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessinside/QmFaceParameterDomains.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessinside/QmInteriorTrace.h"
#include "tessellation/tessinside/QmSphereTorusInteriorGrid.h"

namespace {

struct IsoLineCounts {
  uint32_t constantV = 0;
  uint32_t constantU = 0;
};

// Each thread gets its own pair, starting at 0 and 0, so counts set on one thread have no effect
// on faces tessellated by another.
IsoLineCounts& Counts() {
  thread_local IsoLineCounts counts;
  return counts;
}

// The coordinate that varies along an iso line: v on a line of constant u, u on a line of constant
// v. Sorting and trimming of crossings rest on it.
double Along(const QmgVector2d& p, bool constantU) { return constantU ? p.m_dY : p.m_dX; }

// The lines of one direction over one domain, appended to the face
// record's stripe sets of that direction.
int DrawLines(QmSolidFaceTessData& face, const QmgSurface& surface, const QmGraphicParameters& request,
              const QmgDomain& d, bool constantU, uint32_t n, bool closed, QmStripeSets& target) {
  if (n == 0) return 0;
  // For n = 4, an open direction gives the fractions 0.2, 0.4, 0.6, 0.8, which stay off both
  // borders. A closed one gives 0.125, 0.375, 0.625, 0.875, where the gap across the seam (0.125 +
  // 0.125) equals the other gaps.
  double s = closed ? 0.5 / n : 1.0 / (n + 1);
  const double step = closed ? 1.0 / n : 1.0 / (n + 1);
  for (uint32_t i = 1; i <= n; ++i, s += step) {
    QmgVector2d a, b;
    IsoSegmentAtFraction(d, constantU, s, a, b);
    QmCstPtr<QmArrayOfStripes> lines(new QmArrayOfStripes);
    const int status = ClipIsoLineToFace(face, surface, a, b, request, *lines, true);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    // A line that misses the face leaves no empty set behind, so the target can gain fewer than n
    // sets, and a set's position does not tell which line it came from.
    if (lines->GetCount() != 0) AddToCountedPtrArray(target, lines.Get());
  }
  return 0;
}

// Two infinite bounds do not match, since their difference is NaN; such a direction gets the open
// spacing.
bool SameBound(double a, double b) { return std::fabs(a - b) <= 1e-12; }

}  // namespace

void SetIsoLineCounts(uint32_t constantVCount, uint32_t constantUCount) {
  Counts().constantV = constantVCount;
  Counts().constantU = constantUCount;
}

void GetIsoLineCounts(uint32_t& constantVCount, uint32_t& constantUCount) {
  constantVCount = Counts().constantV;
  constantUCount = Counts().constantU;
}

uint32_t TessellateFaceIsoLines(QmSolidFaceTessData* face, const QmgSurface& surface, QmGraphicParameters& request) {
  if (face == nullptr) return static_cast<uint32_t>(TraceInteriorFailure(kQmInteriorBadArgument, __LINE__));
  QmDomainArray domains;
  uint32_t status = static_cast<uint32_t>(ComputeFaceParameterDomains(*face, surface, domains, false));
  if (status != 0) return static_cast<uint32_t>(TraceInteriorFailure(static_cast<int>(status), __LINE__));
  const QmgDomain s = surface.GetDomain();
  for (uint32_t k = 0; k < domains.GetCount(); ++k) {
    const QmgDomain d = domains[k];
    // A closed-loop record can yield an empty box for a loop without UV points.
    if (d.IsEmpty()) continue;
    // The closed spacing needs both a closed surface and a domain that spans its full range. A
    // domain over half the period ends at two real borders, not at a seam, and is spaced as open.
    const bool closedU = SameBound(s.m_min.m_dX, d.m_min.m_dX) && SameBound(s.m_max.m_dX, d.m_max.m_dX) &&
                         QmSurfaceClosureTable::IsClosed(surface, true);
    const bool closedV = SameBound(s.m_min.m_dY, d.m_min.m_dY) && SameBound(s.m_max.m_dY, d.m_max.m_dY) &&
                         QmSurfaceClosureTable::IsClosed(surface, false);
    status = static_cast<uint32_t>(
        DrawLines(*face, surface, request, d, true, Counts().constantU, closedU, face->m_aIsoULines));
    // Lines stored before the failure stay in the face record.
    if (status != 0) return status;
    status = static_cast<uint32_t>(
        DrawLines(*face, surface, request, d, false, Counts().constantV, closedV, face->m_aIsoVLines));
    if (status != 0) return status;
  }
  return 0;
}

int ClipIsoLineToFace(QmSolidFaceTessData& face, const QmgSurface& surface, const QmgVector2d& a,
                      const QmgVector2d& b, const QmGraphicParameters& request, QmArrayOfStripes& lines,
                      bool mustCross) {
  QmgDomain box;
  ComputeLoopsUVBox(face, box);
  bool crosses = false;
  QmgVector2d first = a, last = b;
  ClipSegmentToDomain(box, a, b, crosses, first, last);
  if (mustCross && !crosses) return 0;
  // From here on the free coordinate grows from first to last, which the lo and hi tests below
  // rely on.
  if (!PrecedesOnIsoLine(first, last)) SwapPoint2d(first, last);
  const bool constantU = HasSameU(a, b);

  // The crossings with every loop segment, sorted along the line; ends
  // within 1e-12 of each other count once, and those outside the clipped
  // segment are dropped.
  std::vector<QmgVector2d> crossings;
  const QmStripeSets& loops = GetContainmentLoops(face);
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    const QmArrayOfStripes& loop = GetStripeSet(loops, l);
    for (uint32_t st = 0; st < loop.GetCount(); ++st) {
      const QmTArray<double>& uv = loop.GetStripe(st).m_aParameters;
      // Unlike the box computation, this runs up to the last entry of the stripe, because the
      // segment leading to it is part of the loop. A corner shared by two segments is therefore
      // found twice and merged further down.
      for (uint32_t k = 1; k < uv.GetCount() / 2; ++k) {
        QmgVector2d found[2];
        uint32_t count = 0;
        IntersectIsoLineWithSegment(a, constantU, QmgVector2d(uv[2 * k - 2], uv[2 * k - 1]),
                                    QmgVector2d(uv[2 * k], uv[2 * k + 1]), count, found);
        for (uint32_t f = 0; f < count; ++f) crossings.push_back(found[f]);
      }
    }
  }
  const double lo = Along(first, constantU), hi = Along(last, constantU);
  std::vector<QmgVector2d> list{first};
  std::sort(crossings.begin(), crossings.end(), [constantU](const QmgVector2d& x, const QmgVector2d& y) {
    return Along(x, constantU) < Along(y, constantU);
  });
  for (const QmgVector2d& x : crossings) {
    const double t = Along(x, constantU);
    if (!(t - lo >= 1e-12) || !(hi - t >= 1e-12)) continue;
    // Comparing with the last kept point is enough only because the crossings are sorted.
    if (t - Along(list.back(), constantU) < 1e-12) continue;
    list.push_back(x);
  }
  // With no crossings the list is still first and last, so the whole clipped segment is tested as
  // one piece.
  list.push_back(last);

  QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (pool == nullptr) return TraceInteriorFailure(kQmInteriorBadArgument, __LINE__);
  for (size_t k = 0; k + 1 < list.size(); ++k) {
    // No loop is crossed between neighbouring entries, so one point decides for the whole piece.
    // With ends 0 and 1 and crossings at 0.3 and 0.6, the points tested are 0.15, 0.45 and 0.8.
    const QmgVector2d mid(0.5 * (list[k].m_dX + list[k + 1].m_dX), 0.5 * (list[k].m_dY + list[k + 1].m_dY));
    if (!IsUVPointInsideFace(face, mid)) continue;
    QmCstPtr<QmStripe> stripe;
    // Without end records, the end points of the piece are pooled too, so the stripe reaches the
    // loops.
    const int status = TessellateIsoSegment(surface, &box, list[k], list[k + 1], request, *pool, stripe, nullptr);
    if (status != 0) return TraceInteriorFailure(status, __LINE__);
    if (stripe && stripe->m_aIndexes.GetCount() != 0) lines.Add(stripe.Get());
  }
  return 0;
}

// Works on the fraction t along a-b, 0 at a and 1 at b. For a box with u from 0 to 10 and a
// segment from u = -5 to u = 15, t runs from 0.25 to 0.75 and the clipped ends are u = 0 and u =
// 10. The early returns leave aClipped and bClipped untouched, so the caller presets them.
int ClipSegmentToDomain(const QmgDomain& box, const QmgVector2d& a, const QmgVector2d& b, bool& crosses,
                        QmgVector2d& aClipped, QmgVector2d& bClipped) {
  crosses = false;
  const QmgVector2d direction(b.m_dX - a.m_dX, b.m_dY - a.m_dY);
  double t0 = 1.0, t1 = -1.0;
  if (!box.IntersectLine(a, direction, &t0, &t1)) return 0;
  t0 = std::max(t0, 0.0);
  t1 = std::min(t1, 1.0);
  // A segment that stops short of the box, say with a line range of 1.2 to 1.5, has t1 cut to 1
  // and fails on t0 > t1. The 1e-12 is a fraction of the segment's length, not a UV distance.
  if (!(std::fabs(t0 - t1) >= 1e-12) || t0 > t1) return 0;
  aClipped = QmgVector2d(a.m_dX + t0 * direction.m_dX, a.m_dY + t0 * direction.m_dY);
  bClipped = QmgVector2d(a.m_dX + t1 * direction.m_dX, a.m_dY + t1 * direction.m_dY);
  // The midpoint of a chord lies on the border of a box only if the whole chord runs along that
  // side.
  const QmgVector2d mid(0.5 * (aClipped.m_dX + bClipped.m_dX), 0.5 * (aClipped.m_dY + bClipped.m_dY));
  crosses = !IsPointOnDomainBorder(box, mid, 1e-12);
  return 0;
}

int ComputeLoopsUVBox(const QmSolidFaceTessData& face, QmgDomain& box) {
  box = QmgDomain();
  const QmStripeSets& loops = GetContainmentLoops(face);
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    const QmArrayOfStripes& loop = GetStripeSet(loops, l);
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmTArray<double>& uv = loop.GetStripe(s).m_aParameters;
      // Written as k + 1 < points because the count is unsigned: points - 1 would wrap round for
      // an empty stripe.
      for (uint32_t k = 0; k + 1 < uv.GetCount() / 2; ++k) {
        const double u = uv[2 * k], v = uv[2 * k + 1];
        if (box.IsEmpty()) {
          box = QmgDomain(u, v, u, v);
          continue;
        }
        box.m_min.m_dX = std::min(box.m_min.m_dX, u);
        box.m_min.m_dY = std::min(box.m_min.m_dY, v);
        box.m_max.m_dX = std::max(box.m_max.m_dX, u);
        box.m_max.m_dY = std::max(box.m_max.m_dY, v);
      }
    }
  }
  return 0;
}

int IntersectIsoLineWithSegment(const QmgVector2d& linePoint, bool constantU, const QmgVector2d& p,
                                const QmgVector2d& q, uint32_t& count, QmgVector2d points[2]) {
  count = 0;
  // Along the line's fixed coordinate c and the free one w.
  auto c = [constantU](const QmgVector2d& x) { return constantU ? x.m_dX : x.m_dY; };
  auto w = [constantU](const QmgVector2d& x) { return constantU ? x.m_dY : x.m_dX; };
  const double l = c(linePoint);
  if ((c(p) < l && c(q) < l) || (c(p) > l && c(q) > l)) return 0;
  const bool pOn = std::fabs(c(p) - l) < 1e-12, qOn = std::fabs(c(q) - l) < 1e-12;
  if (pOn) points[count++] = p;
  if (qOn) points[count++] = q;
  // A segment lying on the line reports both its ends and one that touches it with an end reports
  // that end, so interpolation is left to segments that truly pass through.
  if (pOn || qOn) return 0;
  // The ends are now on opposite sides of the line, so the divisor cannot be zero. For the line u
  // = 2 and the segment (0, 0) to (4, 8), v = 0 + 2 / 4 * 8 = 4.
  const double free = w(p) + (l - c(p)) / (c(q) - c(p)) * (w(q) - w(p));
  const double fixedRounded = QmSinglePrecision(l), freeRounded = QmSinglePrecision(free);
  points[count++] = constantU ? QmgVector2d(fixedRounded, freeRounded) : QmgVector2d(freeRounded, fixedRounded);
  return 0;
}

// Measures against the four border lines extended without end, so a point outside the box but
// level with a side also counts. The caller above passes a point already clipped to the box.
bool IsPointOnDomainBorder(const QmgDomain& box, const QmgVector2d& p, double tolerance) {
  return std::fabs(p.m_dX - box.m_min.m_dX) < tolerance || std::fabs(p.m_dY - box.m_min.m_dY) < tolerance ||
         std::fabs(p.m_dX - box.m_max.m_dX) < tolerance || std::fabs(p.m_dY - box.m_max.m_dY) < tolerance;
}
