#include "tessellation/tessnogaps/QmNarrowFaceChord.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessnogaps/QmNarrowFaceTable.h"

namespace {

// A loop segment would have to be this many times farther round the loop
// than straight across to count as lying across the face.
constexpr double kAcrossRatio = 3.0;

// Loop segments are boxed by runs of this many, so that a run wholly
// farther from a point than the nearest segment found is passed over; a
// run that is not is looked through by its parts of this many, boxed too
// (the run holding the point always lies within reach, and so do its
// neighbours' ends: most of its segments lie beyond it all the same).
constexpr size_t kRun = 16;
constexpr size_t kPart = 4;
static_assert(kRun % kPart == 0);

struct LoopPoints {
  std::vector<QmgVector3d> points;
  // The length round the loop from its first point to each point.
  std::vector<double> along;
  double length = 0.0;
  // The box of each run's segments (lowest corner, highest corner), and of
  // each part's.
  std::vector<std::pair<QmgVector3d, QmgVector3d>> runs;
  std::vector<std::pair<QmgVector3d, QmgVector3d>> parts;
};

// The boxes of the segments from each multiple of size on (the last one's
// end is the loop's first point).
std::vector<std::pair<QmgVector3d, QmgVector3d>> SegmentBoxes(const std::vector<QmgVector3d>& points, size_t size) {
  std::vector<std::pair<QmgVector3d, QmgVector3d>> boxes;
  const size_t n = points.size();
  boxes.reserve((n + size - 1) / size);
  for (size_t first = 0; first < n; first += size) {
    QmgVector3d lo = points[first], hi = lo;
    for (size_t j = first + 1; j <= std::min(n, first + size); ++j) {
      const QmgVector3d& p = points[j % n];
      lo = QmgVector3d(std::min(lo.m_dX, p.m_dX), std::min(lo.m_dY, p.m_dY), std::min(lo.m_dZ, p.m_dZ));
      hi = QmgVector3d(std::max(hi.m_dX, p.m_dX), std::max(hi.m_dY, p.m_dY), std::max(hi.m_dZ, p.m_dZ));
    }
    boxes.emplace_back(lo, hi);
  }
  return boxes;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

[[gnu::always_inline]] inline double SquaredDistanceToSegment(const QmgVector3d& p, const QmgVector3d& a,
                                                              const QmgVector3d& b) {
  const QmgVector3d ab = b - a;
  const double l2 = ab.SquaredLength();
  double t = l2 > 0.0 ? (p - a).Dot(ab) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return (p - (a + ab * t)).SquaredLength();
}

// Whether the square root of the squared distance is beyond the limit
// (never for an infinite one), as the root's comparison answers: the
// square root is taken only where the squares lie too close to decide.
[[gnu::always_inline]] inline bool RootBeyond(double squared, double limit) {
  if (!(limit < HUGE_VAL)) return false;
  const double l2 = limit * limit;
  if (squared > l2 * (1.0 + 1e-12)) return true;
  if (squared < l2 * (1.0 - 1e-12)) return false;
  return std::sqrt(squared) > limit;
}

// The loop's points in order, a point repeated at the junction of two
// stripes taken once; false when an index lies outside the pool.
bool ReadLoop(const QmArrayOfStripes& stripes, const QmTArray<float>& xyz, LoopPoints& out, uint32_t& total) {
  int last = -1;
  size_t entries = 0;
  for (uint32_t s = 0; s < stripes.GetCount(); ++s) entries += stripes.GetStripe(s).m_aIndexes.GetCount();
  out.points.reserve(std::min<size_t>(entries, kQmNarrowFaceMaxPoints));
  for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
    const QmTArray<int>& indexes = stripes.GetStripe(s).m_aIndexes;
    for (uint32_t k = 0; k < indexes.GetCount(); ++k) {
      const int i = indexes[k];
      if (i < 0 || static_cast<uint32_t>(i) + 2 >= xyz.GetCount()) return false;
      if (i == last) continue;
      last = i;
      if (++total > kQmNarrowFaceMaxPoints) return false;
      out.points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    }
  }
  if (out.points.size() > 1 && Distance(out.points.front(), out.points.back()) == 0.0) out.points.pop_back();
  out.along.resize(out.points.size());
  for (size_t k = 0; k < out.points.size(); ++k)
    out.along[k] = k == 0 ? 0.0 : out.along[k - 1] + Distance(out.points[k - 1], out.points[k]);
  out.length = out.points.empty() ? 0.0 : out.along.back() + Distance(out.points.back(), out.points.front());
  out.runs = SegmentBoxes(out.points, kRun);
  out.parts = SegmentBoxes(out.points, kPart);
  return true;
}

[[gnu::always_inline]] inline double SquaredDistanceToBox(const QmgVector3d& p,
                                                          const std::pair<QmgVector3d, QmgVector3d>& box) {
  const auto gap = [](double x, double lo, double hi) { return x < lo ? lo - x : (x > hi ? x - hi : 0.0); };
  const double dx = gap(p.m_dX, box.first.m_dX, box.second.m_dX), dy = gap(p.m_dY, box.first.m_dY, box.second.m_dY),
               dz = gap(p.m_dZ, box.first.m_dZ, box.second.m_dZ);
  return dx * dx + dy * dy + dz * dz;
}

// What the measure reads: the height and each loop's points, as bits.
std::vector<uint64_t> KeyOf(const std::vector<LoopPoints>& loops, double chordHeight) {
  size_t points = 0;
  for (const LoopPoints& loop : loops) points += loop.points.size();
  std::vector<uint64_t> key;
  key.reserve(2 + loops.size() + 3 * points);
  key.push_back(QmNarrowFaceTable::Bits(chordHeight));
  key.push_back(loops.size());
  for (const LoopPoints& loop : loops) {
    key.push_back(loop.points.size());
    for (const QmgVector3d& p : loop.points)
      for (const double v : {p.m_dX, p.m_dY, p.m_dZ}) key.push_back(QmNarrowFaceTable::Bits(v));
  }
  return key;
}

double MeasureLoops(const std::vector<LoopPoints>& loops, double chordHeight);

}  // namespace

double NarrowFaceChordHeight(const QmSolidFaceTessData& face, double chordHeight) {
  if (!(chordHeight > 0.0) || !std::isfinite(chordHeight)) return chordHeight;
  const QmPoolOfPoints* pool = face.GetPoolOfPoints();
  const QmTArray<float>* xyz = pool != nullptr ? pool->GetCoordinates() : nullptr;
  if (xyz == nullptr) return chordHeight;
  std::vector<LoopPoints> loops;
  loops.reserve(face.m_aLoops.m_uiCount);
  uint32_t total = 0;
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* stripes = face.m_aLoops.m_pData[l].Get();
    if (stripes == nullptr) continue;
    LoopPoints loop;
    if (!ReadLoop(*stripes, *xyz, loop, total)) return chordHeight;
    if (loop.points.size() >= 2) loops.push_back(std::move(loop));
  }
  QmNarrowFaceTable* table = QmNarrowFaceTable::Installed();
  if (table == nullptr) return MeasureLoops(loops, chordHeight);
  std::vector<uint64_t> key = KeyOf(loops, chordHeight);
  double height = chordHeight;
  if (table->Take(key, height)) return height;
  height = MeasureLoops(loops, chordHeight);
  table->Keep(std::move(key), height);
  return height;
}

namespace {

// The measure of the loops read (at least two points each).
double MeasureLoops(const std::vector<LoopPoints>& loops, double chordHeight) {
  // The distance from point i of loop a to the nearest loop segment across
  // the face from it, when one lies nearer than the cap; -1 otherwise.
  // With any, the distance to the first such segment found (whether there
  // is one is all the caller asks).
  const auto nearestAcross = [&loops](size_t a, size_t i, double cap, bool any = false) {
    const LoopPoints& from = loops[a];
    const QmgVector3d p = from.points[i];
    const double s = from.along[i], length = from.length, sixth = length / (2.0 * kAcrossRatio);
    const auto round = [s, length](double t) {
      const double x = std::fabs(t - s);
      return std::min(x, length - x);
    };
    double nearest = -1.0;
    for (size_t b = 0; b < loops.size(); ++b) {
      const LoopPoints& to = loops[b];
      const bool own = a == b;
      const size_t n = to.points.size();
      const QmgVector3d* points = to.points.data();
      const double* along = to.along.data();
      // Part by part: a run (a part) counts only with a segment nearer than
      // the nearest found (and the cap); on the point's own loop, only with
      // one nearer than a sixth of the loop (the way round is at most half
      // of it).
      for (size_t first = 0; first < n; first += kPart) {
        double reach = std::min(nearest >= 0.0 ? nearest : HUGE_VAL, cap);
        if (own) reach = std::min(reach, sixth);
        if (first % kRun == 0 && RootBeyond(SquaredDistanceToBox(p, to.runs[first / kRun]), reach * (1.0 + 1e-9))) {
          first += kRun - kPart;
          continue;
        }
        if (RootBeyond(SquaredDistanceToBox(p, to.parts[first / kPart]), reach * (1.0 + 1e-9))) continue;
        const size_t last = std::min(n, first + kPart);
        for (size_t j = first; j < last; ++j) {
          const size_t k = j + 1 == n ? 0 : j + 1;
          // The way round the loop to the nearer end of the segment, on the
          // point's own loop: a segment counts only nearer than a third of
          // it.
          double way = HUGE_VAL;
          if (own) {
            way = std::min(round(along[j]), round(k == 0 ? length : along[k]));
            if (!(way > 0.0)) continue;
          }
          // A segment surely beyond the nearest found, the cap or the
          // third of its way is passed over before its distance's root is
          // taken.
          const double squared = SquaredDistanceToSegment(p, points[j], points[k]);
          double limit = nearest >= 0.0 ? nearest : HUGE_VAL;
          if (cap < limit) limit = cap;
          if (way / kAcrossRatio < limit) limit = way / kAcrossRatio;
          if (RootBeyond(squared, limit * (1.0 + 1e-9))) continue;
          const double d = std::sqrt(squared);
          if ((nearest >= 0.0 && d >= nearest) || d >= cap) continue;
          if (own && !(way > kAcrossRatio * d)) continue;
          nearest = d;
          if (any) return nearest;
        }
      }
    }
    return nearest;
  };
  // Only a median below twice the height changes it: the points are first
  // searched within that reach, which passes over the runs farther away.
  // A face with no point that near keeps the height (its median is no
  // nearer); otherwise the median is the one of all the distances.
  const double cap = 2.0 * chordHeight;
  // With two loops or more (their points all finite) every point has a
  // segment across, on another loop: the points left each count one
  // distance of at least the reach, and the median is known without them.
  // With one loop a point may have none: the points left are searched
  // without the cap.
  bool allFinite = true;
  size_t total = 0;
  for (const LoopPoints& loop : loops) {
    total += loop.points.size();
    for (const QmgVector3d& p : loop.points) allFinite = allFinite && std::isfinite(p.SquaredLength());
  }
  // There the height is kept once half the points are left: the rest
  // could no longer place the median below the reach.
  const bool everyPointCounts = loops.size() >= 2 && allFinite;
  std::vector<double> across;
  across.reserve(total);
  std::vector<std::pair<size_t, size_t>> farther;
  farther.reserve(total);
  for (size_t a = 0; a < loops.size(); ++a)
    for (size_t i = 0; i < loops[a].points.size(); ++i) {
      const double nearest = nearestAcross(a, i, cap);
      if (nearest >= 0.0) {
        across.push_back(nearest);
        continue;
      }
      farther.emplace_back(a, i);
      if (everyPointCounts && farther.size() >= total - total / 2) return chordHeight;
    }
  if (across.empty()) return chordHeight;
  size_t count = across.size();
  if (everyPointCounts) {
    count += farther.size();
    if (count / 2 >= across.size()) return chordHeight;
  } else if (allFinite) {
    // A point left has no segment across within the reach, so its nearest
    // lies beyond every distance found: only how many of them have one at
    // all places the median, and once they are as many as the distances
    // found, the median is one of theirs and keeps the height.
    size_t beyond = 0;
    for (const auto& [a, i] : farther)
      if (nearestAcross(a, i, HUGE_VAL, true) >= 0.0 && ++beyond >= across.size()) return chordHeight;
    count = across.size() + beyond;
  } else {
    for (const auto& [a, i] : farther)
      if (const double nearest = nearestAcross(a, i, HUGE_VAL); nearest >= 0.0) across.push_back(nearest);
    count = across.size();
  }
  const auto middle = across.begin() + static_cast<std::ptrdiff_t>(count / 2);
  std::nth_element(across.begin(), middle, across.end());
  const double width = *middle;
  if (!(width < 2.0 * chordHeight) || !(width > 0.0)) return chordHeight;
  return 0.25 * width;
}

}  // namespace
