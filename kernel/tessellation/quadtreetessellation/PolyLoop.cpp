#include "tessellation/quadtreetessellation/PolyLoop.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/triangulate_ear_clipping/IndexLoops.h"
#include "tessellation/triangulate_ear_clipping/Polyline2d.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/poly_loop";
constexpr int kPolePieces = 32;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};
}  // namespace

int32_t PolyLoop::AppendCoEdge(const UVPolyline& uv, const std::vector<QmgVector3d>& points, bool forwardUV,
                               bool forward3D, const QmgSurface& surface) {
  const size_t n = uv.size();
  const size_t m = points.size();
  const bool collapsed = n == m + 1 && m > 0;
  if (n != m && !collapsed) return 20;
  std::vector<uint32_t> current;
  for (size_t k = 0; k < n; ++k) {
    const QmgVector2d& p = uv[forwardUV ? k : n - 1 - k];
    size_t j = k;
    if (collapsed) j = k == 0 ? 0 : k - 1;
    if (!forward3D) j = m - 1 - j;
    if (collapsed && k == 1) {
      // The collapsed segment (both ends the pole's 3D point) is cut into
      // even pieces along its UV line, so that the band's triangles at the
      // pole stay narrow in UV and do not turn over in 3D.
      const QmgVector2d from = (*pointPool)[current.back()].uv;
      for (int piece = 1; piece < kPolePieces; ++piece) {
        const double f = static_cast<double>(piece) / kPolePieces;
        EvaluatedSurfacePoint record;
        record.uv = QmgVector2d(from.m_dX + f * (p.m_dX - from.m_dX), from.m_dY + f * (p.m_dY - from.m_dY));
        record.point = points[j];
        const double tolerance = 5e-9;
        if (const uint32_t s = surface.EvaluateNormal(record.uv, &tolerance, &record.normal); s != 0)
          return Traced(static_cast<int32_t>(s), __LINE__);
        uint32_t index = 0;
        if (const int32_t s = pointPool->AddEvaluatedPoint(record, index); s != 0) return Traced(s, __LINE__);
        if (index != current.back()) current.push_back(index);
      }
    }
    if (collapsed && k == 2) {
      polylines.push_back(current);
      current = {current.back()};
    }
    EvaluatedSurfacePoint record;
    record.uv = p;
    record.point = points[j];
    const double tolerance = 5e-9;
    if (const uint32_t s = surface.EvaluateNormal(p, &tolerance, &record.normal); s != 0)
      return Traced(static_cast<int32_t>(s), __LINE__);
    uint32_t index = 0;
    if (const int32_t s = pointPool->AddEvaluatedPoint(record, index); s != 0) return Traced(s, __LINE__);
    // Points of the edge that stand at one place (a curve that barely
    // moves near its end) meet in one point of the pool: it is taken once,
    // the loop has no side of no length.
    if (current.empty() || index != current.back()) current.push_back(index);
  }
  polylines.push_back(std::move(current));
  return 0;
}

int32_t PolyLoop::Close() {
  using namespace triangulate_ear_clipping;
  if (polylines.empty()) return Traced(-1, __LINE__);
  std::vector<uint32_t> result;
  closingSegment = false;
  if (polylines.size() == 1) {
    result = polylines[0];
  } else {
    std::vector<std::vector<uint32_t>> pieces = polylines;
    JoinConsecutivePolylines(pieces);
    // The loop runs round: where its gap (a degenerate edge left out) is
    // not after its last co-edge, its last piece leads into its first.
    if (pieces.size() == 2 && !pieces[1].empty() && !pieces[0].empty() && pieces[1].back() == pieces[0].front()) {
      pieces[1].insert(pieces[1].end(), pieces[0].begin() + 1, pieces[0].end());
      pieces.erase(pieces.begin());
    }
    if (pieces.size() != 1) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return -1;
    }
    result = std::move(pieces[0]);
    if (!IsClosed(result) && !result.empty()) {
      polylines.push_back({result.back(), result.front()});
      result.push_back(result.front());
      closingSegment = true;
    }
    if (!IsClosed(result)) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return -1;
    }
  }
  loop = std::move(result);
  PoolOfEvaluatedSurfacePoint* pool = pointPool;
  box = Polyline2d(&loop, [pool](uint32_t i) -> const QmgVector2d& { return (*pool)[i].uv; }).BoundingBox();
  return 0;
}

bool PolyLoop::Contains(const QmgVector2d& uv) const {
  if (box.IsEmpty() || uv.m_dX < box.m_min.m_dX || uv.m_dX > box.m_max.m_dX || uv.m_dY < box.m_min.m_dY ||
      uv.m_dY > box.m_max.m_dY)
    return false;
  PoolOfEvaluatedSurfacePoint* pool = pointPool;
  const triangulate_ear_clipping::Polyline2d view(&loop,
                                                  [pool](uint32_t i) -> const QmgVector2d& { return (*pool)[i].uv; });
  return view.Classify(uv, 1e-12) != 0;
}

void PolyLoop::MarkUsedPoints(UsedPointBits& bits) const {
  for (const auto& polyline : polylines)
    for (const uint32_t i : polyline) bits.Set(i);
}

}  // namespace kernel::tessellation::quadtreetessellation
