/*
 * Moves loop parameters by whole periods so that a loop crossing a seam becomes one continuous
 * polygon. The constructor walks the loops once to find their unwrapped extents, which of them
 * wind round a direction and how far the others must shift to lie in the widest one. Callers then
 * replay a loop with StartLoop and NextLoopPoint, which repeat the same stepping from that shift.
 * Interior points and segments need no walk and are fitted into the combined extent the
 * constructor left.
 */
#include "tessellation/delaunay2/LoopParameterUnwrap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qmdelaunay {

LoopParameterUnwrap::LoopParameterUnwrap(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops,
                                         const double period[2], SingularTest singular)
    : m_singular(std::move(singular)) {
  for (int a = 0; a < 2; ++a) {
    m_bActive[a] = std::isfinite(period[a]) && period[a] > 0.0;
    m_dPeriod[a] = m_bActive[a] ? period[a] : 0.0;
  }
  if (!IsActive()) return;
  m_loops.resize(loops.m_uiCount);
  std::vector<std::array<double, 4>> boxes(loops.m_uiCount, {INFINITY, INFINITY, -INFINITY, -INFINITY});
  int widest[2] = {-1, -1};
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = loops.m_pData[l].Get();
    if (loop == nullptr) continue;
    std::array<double, 4>& box = boxes[l];
    double first[2] = {0.0, 0.0}, last[2] = {0.0, 0.0};
    bool any = false;
    Walk walk;
    // Both active axes are followed here, even for a loop that winds, because winding is only
    // known from the finished walk. StartLoop later leaves the winding axes out.
    ForEachPoint(*loop, [&](double w[2]) {
      Step(walk, m_bActive, w);
      for (int a = 0; a < 2; ++a) {
        if (!std::isfinite(w[a])) continue;
        box[a] = std::fmin(box[a], w[a]);
        box[a + 2] = std::fmax(box[a + 2], w[a]);
        last[a] = w[a];
        if (!any) first[a] = w[a];
      }
      any = true;
    });
    for (int a = 0; a < 2; ++a) {
      if (!m_bActive[a] || !any || !(box[a + 2] >= box[a])) continue;
      // Back at its start more than half a period away: it goes round.
      m_loops[l].winds[a] = std::fabs(last[a] - first[a]) > 0.5 * m_dPeriod[a];
      // With period 10, a loop written 9, 9.8, 0.3, 9 is followed as 9, 9.8, 10.3, 9 and ends
      // where it began; one written 0, 3, 6, 9 ends 9 away, more than 5, so it winds.
      if (m_loops[l].winds[a]) {
        m_bAnyWinds[a] = true;
      } else if (widest[a] < 0 || box[a + 2] - box[a] > boxes[widest[a]][a + 2] - boxes[widest[a]][a]) {
        widest[a] = static_cast<int>(l);
      }
    }
  }
  for (int a = 0; a < 2; ++a) {
    // An axis without a measurable loop that does not wind has no outer loop to fit into, so it is
    // switched off.
    m_bActive[a] = m_bActive[a] && widest[a] >= 0;
    if (!m_bActive[a]) continue;
    const std::array<double, 4>& outer = boxes[widest[a]];
    m_dRange[a][0] = outer[a];
    m_dRange[a][1] = outer[a + 2];
    // A loop written on another copy of the seam than the outer loop is
    // moved onto the outer loop's copy where it fits inside it; any other
    // keeps its parameters.
    for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
      const std::array<double, 4>& box = boxes[l];
      if (m_loops[l].winds[a] || !(box[a + 2] >= box[a])) continue;
      m_loops[l].shift[a] = Fitting(a, box[a], box[a + 2], outer[a], outer[a + 2]);
      // The stored range also takes in loops that did not fit, while fitting goes on against the
      // outer loop's own box, so the result does not depend on loop order.
      m_dRange[a][0] = std::fmin(m_dRange[a][0], box[a] + m_loops[l].shift[a]);
      m_dRange[a][1] = std::fmax(m_dRange[a][1], box[a + 2] + m_loops[l].shift[a]);
    }
  }
}

double LoopParameterUnwrap::Fitting(int axis, double lo, double hi, double rangeLo, double rangeHi) const {
  // The slack keeps rounding from rejecting a loop that touches the range's border.
  const double slack = 1e-9 * m_dPeriod[axis];
  auto inside = [&](double shift) { return lo + shift >= rangeLo - slack && hi + shift <= rangeHi + slack; };
  if (inside(0.0)) return 0.0;
  // The shift brings the middles closest together. With period 10, range 8 to 14 and loop 1 to 2,
  // the middles 11 and 1.5 differ by 0.95 periods, which rounds to 1, and the loop moves to 11 to
  // 12.
  const double shift = std::round((0.5 * (rangeLo + rangeHi) - 0.5 * (lo + hi)) / m_dPeriod[axis]) * m_dPeriod[axis];
  return std::isfinite(shift) && inside(shift) ? shift : 0.0;
}

void LoopParameterUnwrap::ForEachPoint(const QmArrayOfStripes& loop, const std::function<void(double[2])>& visit) {
  for (uint32_t s = 0; s < loop.GetCount(); ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    for (uint32_t k = 0; k + 1 < stripe.m_aParameters.GetCount(); k += 2) {
      double w[2] = {stripe.m_aParameters[k], stripe.m_aParameters[k + 1]};
      visit(w);
    }
  }
}

void LoopParameterUnwrap::Step(Walk& walk, const bool axes[2], double uv[2]) const {
  const double written[2] = {uv[0], uv[1]};
  double turns[2] = {0.0, 0.0};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a] || !std::isfinite(uv[a])) continue;
    // Earlier turns are added first, so the rounding below finds only the turns this step adds.
    uv[a] += walk.offset[a];
    if (walk.have) turns[a] = std::round((walk.previous[a] - uv[a]) / m_dPeriod[a]);
  }
  // The short way round, but along a pole's line as written.
  if ((turns[0] != 0.0 || turns[1] != 0.0) && !KeepsStep(walk.written, written))
    for (int a = 0; a < 2; ++a) {
      walk.offset[a] += turns[a] * m_dPeriod[a];
      uv[a] += turns[a] * m_dPeriod[a];
    }
  for (int a = 0; a < 2; ++a) {
    walk.previous[a] = uv[a];
    // The pole test needs the parameters as written, so they are kept beside the moved ones.
    walk.written[a] = written[a];
  }
  walk.have = true;
}

void LoopParameterUnwrap::StartLoop(uint32_t loop) {
  // When no axis was active on construction there are no loop records, and points then pass
  // through unchanged.
  m_current = loop < m_loops.size() ? &m_loops[loop] : nullptr;
  m_walk = Walk();
  for (int a = 0; a < 2; ++a) {
    m_walk.offset[a] = m_current != nullptr ? m_current->shift[a] : 0.0;
    m_bFollow[a] = m_current != nullptr && m_bActive[a] && !m_current->winds[a];
  }
}

void LoopParameterUnwrap::NextLoopPoint(double uv[2]) {
  if (m_current != nullptr) Step(m_walk, m_bFollow, uv);
}

void LoopParameterUnwrap::InteriorPoint(double uv[2]) const { InteriorSegment(uv, uv); }

void LoopParameterUnwrap::InteriorSegment(double a[2], double b[2]) const {
  for (int k = 0; k < 2; ++k) {
    // Once a loop winds round the axis, interior parameters stay as written.
    if (!m_bActive[k] || m_bAnyWinds[k]) continue;
    const double shift = Fitting(k, std::fmin(a[k], b[k]), std::fmax(a[k], b[k]), m_dRange[k][0], m_dRange[k][1]);
    a[k] += shift;
    // InteriorPoint passes one array as both ends, which must not be shifted twice.
    if (b != a) b[k] += shift;
  }
}

}  // namespace qmdelaunay
