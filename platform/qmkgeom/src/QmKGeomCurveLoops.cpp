// Orders curves into loops by matching end points and records for each curve whether it runs
// forward. End points are collected once and sorted by x, then each unused curve starts a chain
// that grows from its open end until it returns to its start or finds no continuation. Loops store
// positions in the caller's curve array: with positions 4 and 7, they hold 4 and 7, not 0 and 1.
#define QMG_SOURCE_NAME "QmKGeomCurveLoops"
#include "qmkgeom/QmKGeomCurveLoops.h"

#include <algorithm>
#include <cmath>

#include "QmgCurveUtil.h"

namespace {

// Compares squares, which spares the root; a distance equal to the tolerance still counts as near.
bool Near(const QmgVector3d& a, const QmgVector3d& b, double tolerance) {
  const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY, dz = a.m_dZ - b.m_dZ;
  return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

}  // namespace

uint32_t QmKGeomBuildCurveLoops(const QmgCurve* const* curves, uint32_t curveCount, const uint32_t* positions,
                                uint32_t positionCount, double tolerance, std::vector<QmgCurveLoop>* loops,
                                bool closedOnly) {
  if (loops == nullptr) return QMG_CURVE_FAIL(200);
  loops->clear();
  if (positionCount == 0) return 0;
  if (curves == nullptr || positions == nullptr) return QMG_CURVE_FAIL(200);
  struct Ends {
    uint32_t position;
    QmgVector3d start, end;
  };
  std::vector<Ends> ends;
  ends.reserve(positionCount);
  for (uint32_t k = 0; k < positionCount; ++k) {
    const uint32_t at = positions[k];
    if (at >= curveCount || curves[at] == nullptr) return QMG_CURVE_FAIL(200);
    Ends e{at, {}, {}};
    if (curves[at]->GetEndPoints(&e.start, &e.end) != 0) return QMG_CURVE_FAIL(200);
    ends.push_back(e);
  }
  // Chains grow at their open end from the unused curves: of the ends
  // within the tolerance (found through the ends sorted by x) the curve
  // given first is taken, its start before its end.
  struct End {
    double x;
    uint32_t curve;
    bool start;
  };
  std::vector<End> byX;
  byX.reserve(2 * ends.size());
  for (uint32_t k = 0; k < ends.size(); ++k) {
    byX.push_back({ends[k].start.m_dX, k, true});
    byX.push_back({ends[k].end.m_dX, k, false});
  }
  std::sort(byX.begin(), byX.end(), [](const End& a, const End& b) { return a.x < b.x; });
  std::vector<bool> used(ends.size(), false);
  // Returns the index in ends of the curve to attach, or ends.size() when none fits. Points within
  // the tolerance also differ by no more than it in x, so the x window misses no candidate, and
  // Near then decides on the full distance.
  auto next = [&](const QmgVector3d& open, bool& forward) {
    size_t best = ends.size();
    auto it = std::lower_bound(byX.begin(), byX.end(), open.m_dX - tolerance,
                               [](const End& e, double v) { return e.x < v; });
    for (; it != byX.end() && it->x <= open.m_dX + tolerance; ++it) {
      if (used[it->curve] || it->curve > best) continue;
      if (!Near(it->start ? ends[it->curve].start : ends[it->curve].end, open, tolerance)) continue;
      // Both ends of one curve may match; its start then wins whichever is met first, since the
      // end cannot overwrite forward for the same curve.
      if (it->curve < best || it->start) forward = it->start;
      best = it->curve;
    }
    return best;
  };
  for (size_t first = 0; first < ends.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    QmgCurveLoop loop;
    loop.m_aCurves.push_back(ends[first].position);
    loop.m_aSameSense.push_back(true);
    const QmgVector3d start = ends[first].start;
    QmgVector3d open = ends[first].end;
    // A curve whose own ends meet is a complete loop and takes no others.
    bool closed = Near(open, start, tolerance);
    while (!closed) {
      bool forward = true;
      const size_t k = next(open, forward);
      if (k == ends.size()) break;
      used[k] = true;
      loop.m_aCurves.push_back(ends[k].position);
      loop.m_aSameSense.push_back(forward);
      open = forward ? ends[k].end : ends[k].start;
      closed = Near(open, start, tolerance);
    }
    // With closedOnly an open chain is dropped, and its curves stay marked as used.
    if (closed || !closedOnly) loops->push_back(std::move(loop));
  }
  return 0;
}

// Walks the loop the other way: order and senses both turn, so curves 4, 7 with true, false become
// 7, 4 with true, false.
void QmKGeomReverseCurveLoop(QmgCurveLoop* loop) {
  if (loop == nullptr) return;
  std::reverse(loop->m_aCurves.begin(), loop->m_aCurves.end());
  std::reverse(loop->m_aSameSense.begin(), loop->m_aSameSense.end());
  for (size_t k = 0; k < loop->m_aSameSense.size(); ++k) loop->m_aSameSense[k] = !loop->m_aSameSense[k];
}
