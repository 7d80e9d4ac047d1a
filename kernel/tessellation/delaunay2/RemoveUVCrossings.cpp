#include "tessellation/delaunay2/RemoveUVCrossings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/delaunay2/ParameterBoxGrid.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/delaunay2";
constexpr uint32_t kMissing = 200;
constexpr int kSplitsPerStripe = 6;

void Event(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

struct BoundaryPoint {
  double uv[2] = {0, 0};
  QmgVector3d xyz;
};

bool ReadPoint(QmPoolOfPoints* pool, const QmStripe& s, uint32_t k, BoundaryPoint& p) {
  if (k >= s.m_aIndexes.GetCount() || 2 * k + 1 >= s.m_aParameters.GetCount()) return false;
  p.uv[0] = s.m_aParameters[2 * k];
  p.uv[1] = s.m_aParameters[2 * k + 1];
  const int i = s.m_aIndexes[k];
  p.xyz = QmgVector3d(0, 0, 0);
  if (pool == nullptr || i < 0 || pool->GetCoordinates() == nullptr ||
      uint64_t(i) + 3 > pool->GetCoordinates()->GetCount())
    return false;
  const float* f = pool->GetPointData(uint32_t(i));
  p.xyz = QmgVector3d(f[0], f[1], f[2]);
  return true;
}

void InsertIndexAt(QmTArray<int>& a, uint32_t position, int value) {
  if (position >= a.GetCount()) {
    while (a.GetCount() < position) a.Append(0);
    a.Append(value);
    return;
  }
  a.Append(a[a.GetCount() - 1]);
  for (uint32_t i = a.GetCount() - 1; i > position; --i) a[i] = a[i - 1];
  a[position] = value;
}

// A torus of no major radius is a sphere swept twice: every point has two
// parameter pairs, and a projection started from a hint may settle on either.
bool IsTwiceSweptSphere(const QmgSurface& surface) {
  if (surface.GetType() != kQmgTypeTorus) return false;
  QmgVector3d origin, scale;
  double major = 0.0, minor = 0.0;
  return static_cast<const QmgTorus&>(surface).GetData(&origin, &major, &minor, &scale) == 0 &&
         std::fabs(major) < 1e-6;
}

// The interior polylines' points, read once, in the order a scan over the
// face's inner wires meets them, in a grid of their parameters: the points
// inside a segment's parameter box are found without reading every point
// again for every segment. Scan order is kept because a point that cannot
// be read ends the scan that reaches it: only the points before the first
// such point count.
class InteriorPoints {
 public:
  void Read(const QmSolidFaceTessData& face, QmPoolOfPoints* pool) {
    m_points.clear();
    m_firstUnread = kNone;
    for (uint32_t i = 0; i < face.m_aInnerWires.m_uiCount && m_firstUnread == kNone; ++i) {
      const QmArrayOfStripes* inner = face.m_aInnerWires.m_pData[i].Get();
      if (inner == nullptr) continue;
      for (uint32_t j = 0; j < inner->GetCount() && m_firstUnread == kNone; ++j) {
        const QmStripe& is = inner->GetStripe(j);
        for (uint32_t q = 0; q < is.m_aIndexes.GetCount(); ++q) {
          BoundaryPoint p;
          if (!ReadPoint(pool, is, q, p)) {
            m_firstUnread = m_points.size();
            break;
          }
          m_points.push_back(p);
        }
      }
    }
    m_boxes.clear();
    m_boxes.reserve(m_points.size());
    for (const BoundaryPoint& p : m_points) m_boxes.push_back({p.uv[0], p.uv[1], p.uv[0], p.uv[1]});
    m_grid.Build(m_boxes, 0.0);
  }
  // A point that could not be read lies before any further one.
  bool EndsUnread() const { return m_firstUnread != kNone; }
  const BoundaryPoint& operator[](size_t k) const { return m_points[k]; }
  // The points that may lie in the box (a superset, every point for a box
  // that is not finite or covers many cells; any order).
  void Near(const double lo[2], const double hi[2], std::vector<uint32_t>& out) const { m_grid.Near(lo, hi, out); }

 private:
  static constexpr size_t kNone = ~size_t{0};

  std::vector<BoundaryPoint> m_points;
  size_t m_firstUnread = kNone;
  std::vector<qmdelaunay::ParameterBoxGrid::Box> m_boxes;
  qmdelaunay::ParameterBoxGrid m_grid;
};

// Whether a stripe of an inner wire is one of the loops' (its points then
// move as the loops are split).
bool InnerWiresShareLoops(const QmSolidFaceTessData& face) {
  std::vector<const QmStripe*> loopStripes;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l)
    if (const QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get())
      for (uint32_t s = 0; s < loop->GetCount(); ++s) loopStripes.push_back(&loop->GetStripe(s));
  std::sort(loopStripes.begin(), loopStripes.end());
  for (uint32_t i = 0; i < face.m_aInnerWires.m_uiCount; ++i)
    if (const QmArrayOfStripes* inner = face.m_aInnerWires.m_pData[i].Get())
      for (uint32_t j = 0; j < inner->GetCount(); ++j)
        if (std::binary_search(loopStripes.begin(), loopStripes.end(), &inner->GetStripe(j))) return true;
  return false;
}

}  // namespace

void InsertVector2dAt(QmTArray<double>& pairs, uint32_t position, const double pair[2]) {
  const uint32_t count = pairs.GetCount() / 2;
  if (position >= count) {
    while (pairs.GetCount() < 2 * position) pairs.Append(0.0);
    pairs.Append(pair[0]);
    pairs.Append(pair[1]);
    return;
  }
  pairs.Append(0.0);
  pairs.Append(0.0);
  for (uint32_t i = pairs.GetCount() - 1; i >= 2 * position + 2; --i) pairs[i] = pairs[i - 2];
  pairs[2 * position] = pair[0];
  pairs[2 * position + 1] = pair[1];
}

int RemoveUVCrossings(QmSolidFaceTessData& face, const QmgSurface& surface, double scale, double chordHeight) {
  QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (!(scale > 0.0)) scale = 1.0;
  const double tolerance = 5e-9;
  InteriorPoints interior;
  interior.Read(face, pool);
  const bool innerSharesLoops = InnerWiresShareLoops(face);
  std::vector<uint32_t> near;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    QmArrayOfStripes* loop = face.m_aLoops.m_pData[l].Get();
    if (loop == nullptr || loop->GetCount() == 0) continue;
    BoundaryPoint p0;
    {
      const QmStripe& last = loop->GetStripe(loop->GetCount() - 1);
      if (last.m_aIndexes.GetCount() == 0) continue;
      ReadPoint(pool, last, last.m_aIndexes.GetCount() - 1, p0);
    }
    for (uint32_t s = 0; s < loop->GetCount(); ++s) {
      QmStripe& stripe = loop->GetStripe(s);
      int splits = 0;
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount();) {
        BoundaryPoint p1;
        ReadPoint(pool, stripe, k, p1);
        const double du = p1.uv[0] - p0.uv[0], dv = p1.uv[1] - p0.uv[1];
        const double length = std::sqrt((p1.xyz - p0.xyz).SquaredLength());
        if (!(std::hypot(du, dv) > 1e-12 && length > 1e-12 && std::fabs(du) > 1e-12 && std::fabs(dv) > 1e-12)) {
          p0 = p1;
          ++k;
          continue;
        }
        const double lo[2] = {std::min(p0.uv[0], p1.uv[0]), std::min(p0.uv[1], p1.uv[1])};
        const double hi[2] = {std::max(p0.uv[0], p1.uv[0]), std::max(p0.uv[1], p1.uv[1])};
        const QmgVector2d mid((p0.uv[0] + p1.uv[0]) / 2, (p0.uv[1] + p1.uv[1]) / 2);
        // The interior points inside the segment's parameter box: the normal
        // at the segment's middle is evaluated once one is found, and the
        // segment crosses when one of them lies on its other side in 3D.
        bool crossing = false;
        interior.Near(lo, hi, near);
        bool inBox = false;
        for (const uint32_t q : near) {
          const BoundaryPoint& pq = interior[q];
          if (pq.uv[0] < lo[0] || pq.uv[0] > hi[0] || pq.uv[1] < lo[1] || pq.uv[1] > hi[1]) continue;
          inBox = true;
          break;
        }
        if (inBox) {
          QmgVector3d normal;
          const uint32_t status = surface.EvaluateNormal(mid, &tolerance, &normal);
          if (status != 0) {
            QmKGeomTraceError(status, kSource, __LINE__, 0);
            return static_cast<int>(status);
          }
          for (const uint32_t q : near) {
            const BoundaryPoint& pq = interior[q];
            if (pq.uv[0] < lo[0] || pq.uv[0] > hi[0] || pq.uv[1] < lo[1] || pq.uv[1] > hi[1]) continue;
            const double sUV = du * (pq.uv[1] - p0.uv[1]) - dv * (pq.uv[0] - p0.uv[0]);
            const double s3 = (p1.xyz - p0.xyz).Cross(pq.xyz - p0.xyz).Dot(normal);
            if ((sUV > 0) != (s3 > 0) && std::sqrt((pq.xyz - p1.xyz).SquaredLength()) > 5e-9 && length > 5e-9) {
              Event("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS_SPLIT");
              crossing = true;
              break;
            }
          }
        }
        if (!crossing && interior.EndsUnread()) {
          QmKGeomTraceError(kMissing, kSource, __LINE__, 0);
          return -1;
        }
        if (!crossing) {
          p0 = p1;
          ++k;
          continue;
        }
        // The 3D midpoint, brought back onto the surface.
        const QmgVector3d m = (p0.xyz + p1.xyz) * 0.5;
        const QmgVector3d probe = m * (1.0 / scale);
        const double reach = chordHeight / scale;
        double uv[2];
        uint8_t found = 0;
        QmgSurfacePointResult local;
        const QmgDomain domain = surface.GetDomain();
        if (!IsTwiceSweptSphere(surface) &&
            surface.ProjectPointLocal(&domain, probe, mid, &tolerance, 0, 0, &found, &local) == 0 && found &&
            local.m_dDistance < reach) {
          uv[0] = local.m_dU;
          uv[1] = local.m_dV;
        } else {
          QmgArray<QmgSurfacePointResult> results;
          const uint32_t status = surface.ProjectPointAll(probe, &tolerance, &results);
          if (status != 0) {
            results.Clear();
            QmKGeomTraceError(status, kSource, __LINE__, 0);
            return static_cast<int>(status);
          }
          // Among the candidates near enough, each taken in the period of
          // the segment's middle on a closed direction, the one nearest to
          // that middle (a sphere swept twice offers two of equal distance).
          const double span[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
          const double middle[2] = {mid.m_dX, mid.m_dY};
          const bool closed[2] = {QmSurfaceClosureTable::IsClosed(surface, true),
                                  QmSurfaceClosureTable::IsClosed(surface, false)};
          bool have = false;
          double best = 0.0;
          for (uint32_t c = 0; c < results.Count(); ++c) {
            if (!(results[c].m_dDistance < reach)) continue;
            double candidate[2] = {results[c].m_dU, results[c].m_dV};
            for (int a = 0; a < 2; ++a) {
              if (!closed[a] || !(span[a] > 0.0)) continue;
              if (candidate[a] - middle[a] > span[a] / 2) candidate[a] -= span[a];
              if (middle[a] - candidate[a] > span[a] / 2) candidate[a] += span[a];
            }
            const double away = std::hypot(candidate[0] - middle[0], candidate[1] - middle[1]);
            if (!have || away < best) {
              have = true;
              best = away;
              uv[0] = candidate[0];
              uv[1] = candidate[1];
            }
          }
          results.Clear();
          if (!have) {
            QmKGeomTraceError(kMissing, kSource, __LINE__, 0);
            return -1;
          }
        }
        if (uv[0] < lo[0] || uv[0] > hi[0] || uv[1] < lo[1] || uv[1] > hi[1]) {
          p0 = p1;
          ++k;
          continue;
        }
        if (pool == nullptr) return -1;
        const uint32_t index = pool->AddPoint(m);
        InsertIndexAt(stripe.m_aIndexes, k, static_cast<int>(index));
        InsertVector2dAt(stripe.m_aParameters, k, uv);
        if (innerSharesLoops) interior.Read(face, pool);
        if (splits++ >= kSplitsPerStripe) {
          Event("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS_FAILURE_TO_MUCH_STRIPE_SPLITS");
          return -1;
        }
        // Examine the new first half (p0, m) again.
      }
    }
  }
  return 0;
}
