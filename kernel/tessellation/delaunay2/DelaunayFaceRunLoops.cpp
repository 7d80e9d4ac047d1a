// The face's loops and interior polylines become mesh vertices; after the
// triangulation their segments, and the lines of the surface's poles, are
// imposed as constraints.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/DelaunayLoopJunctions.h"

namespace qmdelaunay {
namespace {

constexpr int64_t kSeparator = -1;
constexpr int64_t kRecordMarker = -10;
constexpr uint64_t kConstraintVerticesAtLeast = 65536;
constexpr uint64_t kConstraintVerticesPerVertex = 64;
// An interior point this close to a loop's segment (relative to its
// length) lies on it, as a crossing that close to a vertex is the vertex.
constexpr double kInteriorPointOnLoopShare = 1e-9;
// The largest share an interior point is tested with (a face covering the
// rest of its surface): the loop segments' grid widens each by it.
constexpr double kLargestOnLoopShare = 1e-3;

void Event(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

bool IsPoleLoop(const QmArrayOfStripes* loop) {
  if (loop == nullptr || loop->GetCount() != 1) return false;
  const QmStripe& s = loop->GetStripe(0);
  return s.m_aIndexes.GetCount() == 2 && s.m_aIndexes[0] == s.m_aIndexes[1];
}

bool IsFlatLoop(const QmArrayOfStripes* loop) {
  return loop != nullptr && loop->GetCount() == 2 && loop->GetStripe(0).m_aIndexes.GetCount() == 2 &&
         loop->GetStripe(1).m_aIndexes.GetCount() == 2;
}

}  // namespace

void GetPoolPoint3d(QmPoolOfPoints* pool, double out[3], uint32_t index) {
  const float* f = pool->GetPointData(index);
  out[0] = f[0];
  out[1] = f[1];
  out[2] = f[2];
}

bool DelaunayFaceRun::StripePoint(const QmStripe& stripe, uint32_t k, double uv[2], float xyz[3],
                                  uint32_t& index) const {
  // A point whose index lies outside the stripe's arrays or the pool keeps
  // the previous point's values (the caller's uv and xyz).
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  if (k >= stripe.m_aIndexes.GetCount() || 2 * k + 1 >= stripe.m_aParameters.GetCount() || pool == nullptr)
    return false;
  const int i = stripe.m_aIndexes[k];
  if (i < 0 || pool->GetCoordinates() == nullptr || uint64_t(i) + 3 > pool->GetCoordinates()->GetCount()) return false;
  index = static_cast<uint32_t>(i);
  uv[0] = stripe.m_aParameters[2 * k];
  uv[1] = stripe.m_aParameters[2 * k + 1];
  const float* f = pool->GetPointData(index);
  xyz[0] = f[0];
  xyz[1] = f[1];
  xyz[2] = f[2];
  return true;
}

void DelaunayFaceRun::LoadFaceLoops(bool loopList, const uint8_t* recordFlag) {
  const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& list = loopList ? m_face.m_aLoops : m_face.m_aInnerWires;
  const double periodU = stClosedU ? stDomain[2] - stDomain[0] : 0.0;
  const double periodV = stClosedV ? stDomain[3] - stDomain[1] : 0.0;
  if (stClosedU || stClosedV) {
    // Vertices a period apart are one place already while they are made.
    m_mesh.stDomain[0] = m_mesh.stScaleU * stDomain[0];
    m_mesh.stDomain[1] = m_mesh.stScaleV * stDomain[1];
    m_mesh.SetPeriodic(stClosedU, m_mesh.stScaleU * periodU, stClosedV, m_mesh.stScaleV * periodV);
  }
  auto wrap = [](double& x, bool closed, double lo, double hi, double period) {
    if (!closed) return;
    if (x >= hi) x -= period;
    if (x < lo) x += period;
    if (x >= hi) x -= period;
    if (hi - x < 1e-12) x = lo;
  };
  // On a face covering the rest of its surface the interior points come
  // from a grid over the whole domain, blind to the holes: a grid line may
  // run along a hole's side. A point on a loop would become a point of the
  // loop that the face beyond the hole does not have; such points stay out.
  // On any other face an interior point right on a loop's segment (within
  // the share of its length that the constraints take for a point on it)
  // would be taken into the loop as well, and stays out too.
  // A face without interior points (a narrow band, a small face) asks
  // nothing of the segments.
  LoopSegments onLoops;
  if (!loopList && list.m_uiCount != 0) onLoops = CollectLoopSegments();
  const double onLoopShare = m_bCoversRest ? kLargestOnLoopShare : kInteriorPointOnLoopShare;
  for (uint32_t i = 0; i < list.m_uiCount; ++i) {
    const QmArrayOfStripes* loop = list.m_pData[i].Get();
    if (loop == nullptr || (loopList && IsPoleLoop(loop))) continue;
    const bool recording = recordFlag != nullptr && *recordFlag != 0 && i + 1 == list.m_uiCount;
    if (recording) m_loopVertexIds.push_back(kRecordMarker);
    if (loopList) {
      if (!m_loopVertexIds.empty()) m_loopVertexIds.push_back(kSeparator);
      // The loop's direction byte (1: the loop runs as the face keeps it).
      const bool markerZero = i >= m_face.m_aLoopFlags.GetCount() || m_face.m_aLoopFlags[i] == 0;
      m_loopVertexIds.push_back(markerZero ? 1 : 0);
    }
    if (loopList) m_unwrap.StartLoop(i);
    int64_t first = 0;
    bool havePrevious = false;
    double previous[2] = {0.0, 0.0};
    uint32_t crossU = 0, crossV = 0;
    double uv[2] = {0.0, 0.0};
    float xyz[3] = {0.f, 0.f, 0.f};
    uint32_t index = 0;
    for (uint32_t j = 0; j < loop->GetCount(); ++j) {
      const QmStripe& stripe = loop->GetStripe(j);
      if (recording && j > 0) m_loopVertexIds.push_back(kSeparator);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount(); ++k) {
        StripePoint(stripe, k, uv, xyz, index);
        double w[2] = {uv[0], uv[1]};
        if (loopList)
          m_unwrap.NextLoopPoint(w);
        else
          m_unwrap.InteriorPoint(w);
        wrap(w[0], stClosedU, stDomain[0], stDomain[2], periodU);
        wrap(w[1], stClosedV, stDomain[1], stDomain[3], periodV);
        uint32_t id;
        if (loopList) {
          if (m_analyser)
            m_analyser->AddBoundaryPoint(QmgVector3d(xyz[0] / m_dModelScale, xyz[1] / m_dModelScale, xyz[2] / m_dModelScale));
          bool same = true;
          id = m_mesh.CreateVertexChecked(w, xyz, index, same);
          if (first == 0) first = id;
          if (havePrevious) {
            if (stClosedU && std::fabs(previous[0] - w[0]) > periodU / 2) ++crossU;
            if (stClosedV && std::fabs(previous[1] - w[1]) > periodV / 2) ++crossV;
          }
          previous[0] = w[0];
          previous[1] = w[1];
          havePrevious = true;
          if (!recording) m_loopVertexIds.push_back(id);
        } else {
          if (!recording && !onLoops.segments.empty() && LiesOnLoop(onLoops, w, onLoopShare)) continue;
          id = m_mesh.CreateVertex(w, xyz, index);
        }
        if (recording) m_loopVertexIds.push_back(id);
      }
    }
    if (loopList) {
      m_loopVertexIds.push_back(first);
      if (crossU % 2 == 1 || crossV % 2 == 1) ++m_uiOddSeamLoops;
    }
  }
}

DelaunayFaceRun::LoopSegments DelaunayFaceRun::CollectLoopSegments() {
  LoopSegments out;
  // Each pair of neighbouring numbers of one loop, as the constraints will
  // take them (a loop's first entry is its direction marker).
  const std::vector<int64_t>& ids = m_loopVertexIds;
  for (size_t p = 1; p + 1 < ids.size();) {
    if (ids[p] == kRecordMarker || ids[p + 1] == kRecordMarker) break;
    if (ids[p + 1] < 0) {
      p += 3;
      continue;
    }
    const DelaunayVertex* a = m_mesh.GetVertexByNumber(static_cast<uint32_t>(ids[p]));
    const DelaunayVertex* b = m_mesh.GetVertexByNumber(static_cast<uint32_t>(ids[p + 1]));
    ++p;
    if (a == nullptr || b == nullptr || a == b) continue;
    std::array<double, 4> s{a->u, a->v, 0.0, 0.0};
    m_mesh.NearCopy(b, a->UV(), &s[2]);
    const double du = s[2] - s[0], dv = s[3] - s[1];
    const double r2 = 0.25 * (du * du + dv * dv);
    if (!(r2 > 0.0)) continue;
    if (out.segments.empty()) out.box = {s[0], s[1], s[0], s[1]};
    for (int k = 0; k < 4; k += 2) {
      out.box[0] = std::min(out.box[0], s[k]);
      out.box[1] = std::min(out.box[1], s[k + 1]);
      out.box[2] = std::max(out.box[2], s[k]);
      out.box[3] = std::max(out.box[3], s[k + 1]);
    }
    out.longest = std::max(out.longest, 2.0 * std::sqrt(r2));
    out.segments.push_back(s);
  }
  // Cells about a mean segment long.
  std::vector<ParameterBoxGrid::Box> boxes;
  boxes.reserve(out.segments.size());
  double total = 0.0;
  uint32_t finite = 0;
  for (const std::array<double, 4>& s : out.segments) {
    boxes.push_back(WidenedSegmentBox(s, kLargestOnLoopShare));
    const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
    if (std::isfinite(length)) {
      total += length;
      ++finite;
    }
  }
  out.grid.Build(boxes, finite != 0 ? total / finite : 0.0);
  return out;
}

bool DelaunayFaceRun::LiesOnLoop(const LoopSegments& loops, const double uv[2], double share) const {
  const double p[2] = {uv[0] * m_mesh.stScaleU, uv[1] * m_mesh.stScaleV};
  const double periods[2] = {m_mesh.stClosedU ? m_mesh.stPeriodU : 0.0, m_mesh.stClosedV ? m_mesh.stPeriodV : 0.0};
  std::vector<uint32_t>& candidates = loops.candidates;
  // A copy lying on a segment lies within the share of the longest length
  // of the segments' box; one well beyond that (by twice the share and a
  // millionth of the box, far past any rounding of the test) is on none.
  const double* box = loops.box.data();
  const double reach =
      2.0 * share * loops.longest + 1e-6 * std::max({box[2] - box[0], box[3] - box[1], periods[0], periods[1]});
  auto beyondBox = [&](const double q[2]) {
    return q[0] < box[0] - reach || q[0] > box[2] + reach || q[1] < box[1] - reach || q[1] > box[3] + reach;
  };
  // The point and its copies a period away, for segments across a seam.
  for (int ku = -1; ku <= 1; ++ku)
    for (int kv = -1; kv <= 1; ++kv) {
      if ((ku != 0 && periods[0] == 0.0) || (kv != 0 && periods[1] == 0.0)) continue;
      const double q[2] = {p[0] + ku * periods[0], p[1] + kv * periods[1]};
      if (beyondBox(q)) continue;
      if (share <= kLargestOnLoopShare) {
        loops.grid.Near(q, q, candidates);
      } else {
        candidates.resize(loops.segments.size());
        for (uint32_t k = 0; k < candidates.size(); ++k) candidates[k] = k;
      }
      for (const uint32_t k : candidates) {
        const std::array<double, 4>& s = loops.segments[k];
        const double du = s[2] - s[0], dv = s[3] - s[1];
        const double l2 = du * du + dv * dv;
        const double t = ((q[0] - s[0]) * du + (q[1] - s[1]) * dv) / l2;
        if (t < 0.0 || t > 1.0) continue;
        const double cross = (q[0] - s[0]) * dv - (q[1] - s[1]) * du;
        // Within the share of the segment's length of its line.
        if (cross * cross < share * share * l2 * l2) return true;
      }
    }
  return false;
}

std::vector<DelaunayVertex*> DelaunayFaceRun::BoundaryLoopVertices() {
  // Each loop is written as its marker, its vertex numbers and its first
  // number again, loops apart by a separator; the recorded polyline
  // follows its own marker.
  std::vector<DelaunayVertex*> out;
  std::vector<int64_t> loop;
  auto flush = [&] {
    if (loop.size() > 2 && loop.back() == loop[1]) loop.pop_back();  // the closing repeat
    for (size_t k = 1; k < loop.size(); ++k)                         // loop[0]: the marker
      if (DelaunayVertex* v = loop[k] > 0 ? m_mesh.GetVertexByNumber(static_cast<uint32_t>(loop[k])) : nullptr)
        out.push_back(v);
    loop.clear();
  };
  for (const int64_t id : m_loopVertexIds) {
    if (id == kRecordMarker) break;
    if (id == kSeparator) {
      flush();
      continue;
    }
    loop.push_back(id);
  }
  flush();
  return out;
}

void DelaunayFaceRun::CreateSingularLineVertices(const double start[2], const double end[2], const float xyz[3],
                                                 uint32_t pointIndex, bool record) {
  for (int k = 0; k < 10; ++k) {
    const double uv[2] = {((10 - k) * start[0] + k * end[0]) / 10.0, ((10 - k) * start[1] + k * end[1]) / 10.0};
    if (record) {
      bool same = true;
      m_singularLineIds.push_back(m_mesh.CreateVertexChecked(uv, xyz, pointIndex, same));
    } else {
      m_mesh.CreateVertex(uv, xyz, pointIndex);
    }
  }
}

uint32_t DelaunayFaceRun::PoolPointOnLine(const double a[2], const double b[2], float xyz[3]) {
  // The line runs along one parameter; the other stays fixed.
  const int fixed = a[0] == b[0] ? 0 : 1, along = 1 - fixed;
  const double lo = std::min(a[along], b[along]), hi = std::max(a[along], b[along]);
  const double slack = 1e-9 * std::max(1.0, hi - lo);
  uint32_t index = kNoPoint;
  m_mesh.ForEachLiveVertex([&](DelaunayVertex* v) {
    const double uv[2] = {v->u, v->v};
    if (index != kNoPoint || v->m_pointIndex == kNoPoint || std::fabs(uv[fixed] - a[fixed]) > slack ||
        uv[along] < lo - slack || uv[along] > hi + slack)
      return;
    index = v->m_pointIndex;
    xyz[0] = float(v->x);
    xyz[1] = float(v->y);
    xyz[2] = float(v->z);
  });
  return index;
}

void DelaunayFaceRun::AnalyseFlatLoopsAndSingularities() {
  bool flat = false, pole = false;
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  for (uint32_t i = 0; i < m_face.m_aLoops.m_uiCount; ++i) {
    const QmArrayOfStripes* loop = m_face.m_aLoops.m_pData[i].Get();
    if (IsFlatLoop(loop)) flat = true;
    if (!IsPoleLoop(loop)) continue;
    pole = true;
    const QmStripe& s = loop->GetStripe(0);
    double uv[2] = {0, 0};
    float xyz[3] = {0, 0, 0};
    uint32_t index = 0;
    if (!StripePoint(s, 0, uv, xyz, index) || s.m_aParameters.GetCount() < 4 || pool == nullptr) continue;
    if (!m_singularLineIds.empty()) m_singularLineIds.push_back(kSeparator);
    double a[2] = {s.m_aParameters[0], s.m_aParameters[1]};
    double b[2] = {s.m_aParameters[2], s.m_aParameters[3]};
    m_unwrap.InteriorSegment(a, b);
    CreateSingularLineVertices(a, b, xyz, index, true);
    if (m_analyser)
      m_analyser->AddBoundaryPoint(QmgVector3d(xyz[0] / m_dModelScale, xyz[1] / m_dModelScale, xyz[2] / m_dModelScale));
  }
  if (flat) Event("QMKERNEL_TESS_STANDARD_FLAT_LOOP");
  if (!m_analyser || !m_analyser->HasSingularBoundary() || flat || pole || (m_uiOddSeamLoops % 2 == 0 && !m_bCoversRest)) return;
  for (int end = 0; end < 2; ++end) {
    if (!m_analyser->IsSingularAt(end)) continue;
    const bool missed = m_analyser->IsSingularityMissedByLoops(end);
    static const char* const kEvents[2][2] = {
        {"QMKERNEL_TESS_STANDARD_MIN_SINGULARITY_REACHED_BY_LOOPS", "QMKERNEL_TESS_STANDARD_MIN_SINGULARITY_NOT_REACHED_BY_LOOPS"},
        {"QMKERNEL_TESS_STANDARD_MAX_SINGULARITY_REACHED_BY_LOOPS", "QMKERNEL_TESS_STANDARD_MAX_SINGULARITY_NOT_REACHED_BY_LOOPS"}};
    Event(kEvents[end][missed ? 1 : 0]);
    if (!missed || pool == nullptr) continue;
    QmgVector2d start, finish;
    QmgVector3d point;
    if (m_analyser->GetSingularLine(end, &start, &finish, &point) != 0) continue;
    point = point * m_dModelScale;
    const double a[2] = {start.m_dX, start.m_dY}, b[2] = {finish.m_dX, finish.m_dY};
    float xyz[3] = {float(point.m_dX), float(point.m_dY), float(point.m_dZ)};
    // A point already on the line (an interior grid's pole, or the point a
    // walk along the domain's side put there) gives the line its pool
    // point: every point of the line is the pole, one pole, one point.
    uint32_t index = PoolPointOnLine(a, b, xyz);
    if (index == kNoPoint) index = pool->AddPoint(point);
    CreateSingularLineVertices(a, b, xyz, index, false);
  }
}

void DelaunayFaceRun::InsertBoundaryConstraints() {
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  // The loop's segments go in by flips: a point splitting one would lie on
  // its chord, inside a curved surface by the chord's sag, and the
  // triangles from it to the interior points a step away add the sag
  // across that step (beyond the chord height); the edge, shared with the
  // neighbour, keeps its points as they are. The interior points of a face
  // covering the rest of its surface come from a grid over the whole
  // domain, blind to the holes: some lie close to a hole's loop, and split
  // there the loop's segments would no longer meet the face beyond the
  // hole, so such a face never splits them. Where the flips cannot impose
  // a loop (the run fails), the face is triangulated again with split
  // points (m_bLoopsByFlips clear).
  m_mesh.stFlipConstraints = m_bLoopsByFlips || m_bCoversRest;
  // The loops of a valid face never cross, and few of their segments need
  // midpoints; loops that cross themselves make a vertex at every
  // crossing and midpoints round them, as many as the square of their
  // points. The face fails past a bound in its own size rather than grow
  // without one.
  m_mesh.stConstraintVertexLimit =
      std::max<uint64_t>(kConstraintVerticesAtLeast, kConstraintVerticesPerVertex * uint64_t{m_mesh.VertexCount()});
  const std::vector<int64_t>& ids = m_loopVertexIds;
  const uint64_t pointsBefore = m_mesh.PointsPutOnConstraints();
  // Each loop's segments go in as a chain, each from the end of the one
  // before: a loop kept reversed (direction 1) from its last segment back.
  auto insert = [&](int64_t from, int64_t to) {
    if (from != to && m_mesh.InsertConstraintSegment(uint32_t(from), uint32_t(to), pool, nullptr) != 0)
      ThrowDelaunayFailure();
  };
  if (!ids.empty()) {
    int64_t direction = ids[0];
    for (size_t start = 1;;) {
      // The loop's numbers run up to a separator, the recorded polyline's
      // marker or the end.
      size_t end = start;
      while (end < ids.size() && ids[end] >= 0) ++end;
      if (direction == 1)
        for (size_t k = end; k > start + 1; --k) insert(ids[k - 1], ids[k - 2]);
      else
        for (size_t k = start; k + 1 < end; ++k) insert(ids[k], ids[k + 1]);
      if (end + 1 >= ids.size() || ids[end] != kSeparator) break;
      direction = ids[end + 1];
      start = end + 2;
    }
  }
  m_uiPointsPutOnLoops = m_mesh.PointsPutOnConstraints() - pointsBefore;
  const std::vector<int64_t>& lines = m_singularLineIds;
  if (lines.size() >= 2) {
    int64_t lineFirst = lines[0];
    for (size_t p = 0; p + 1 < lines.size(); ++p) {
      const int64_t a = lines[p], b = lines[p + 1];
      if (a < 0) {
        lineFirst = b;
        continue;
      }
      const int64_t to = b < 0 ? lineFirst : b;
      m_mesh.InsertConstraintSegment(uint32_t(a), uint32_t(to), pool, nullptr);
      m_mesh.InsertConstraintSegment(uint32_t(to), uint32_t(a), pool, nullptr);
    }
  }
  m_mesh.stFlipConstraints = false;
  CheckLoopJunctions(m_mesh);
}

}  // namespace qmdelaunay
