/*
 * Walks a face's iso lines in parallel and appends surface points where a straight bridge between
 * two lines strays too far from the lines it spans. The entry function sets up one walk per line
 * in the thread's work store, then repeats passes: Advance brings each line to the sweep value and
 * may offer the next one, and Insert bisects the lines between two anchors. Insert reads the
 * positions Advance has just set, so a line must be advanced before it is bridged.
 */
#include "tessellation/tessinside/QmInteriorIsoSweep.h"

#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmInteriorWorkStore.h"

namespace {

// A coordinate replaces this start value of next only when smaller; a pass that leaves it in place
// ends the sweep.
constexpr double kNoValue = 12345.0;
constexpr uint32_t kMaximumPasses = 200;

struct SweepPoint {
  float p[3] = {0.0f, 0.0f, 0.0f};
  QmgVector2d uv;
};

struct Sweep {
  QmSolidFaceTessData& face;
  const QmgSurface& surface;
  const QmEdgeTessPointArray& ends;
  QmTArray<IsoLineWalk>& walks;
  QmEdgeTessPointArray& inserted;
  bool constantU;
  float chord;

  double Coordinate(const QmgVector2d& uv) const { return constantU ? uv.m_dY : uv.m_dX; }

  // The end records take position 0 and the last one, so stripe entries shift by one: with 3
  // stripe points, positions 1 to 3 are entries 0 to 2 and position 4 is the second record.
  SweepPoint PointAt(uint32_t line, uint32_t position) const {
    const IsoLineWalk& w = walks[line];
    SweepPoint out;
    if (position == 0 || position + 1 >= w.m_uiCount) {
      const QmEdgeTessPoint& e = ends[2 * line + (position == 0 ? 0 : 1)];
      out.p[0] = static_cast<float>(e.m_oPoint.m_dX);
      out.p[1] = static_cast<float>(e.m_oPoint.m_dY);
      out.p[2] = static_cast<float>(e.m_oPoint.m_dZ);
      out.uv = e.m_oUV;
      return out;
    }
    const QmStripe& s = *w.m_pStripe;
    const int index = s.m_aIndexes[position - 1];
    // Stripe indexes step by three per pool point: index 12 is point 4.
    if (index >= 0) face.GetPoint(static_cast<uint32_t>(index) / 3, out.p[0], out.p[1], out.p[2]);
    out.uv = QmgVector2d(s.m_aParameters[2 * (position - 1)], s.m_aParameters[2 * (position - 1) + 1]);
    return out;
  }

  double CoordinateAt(uint32_t line, uint32_t position) const { return Coordinate(PointAt(line, position).uv); }

  static SweepPoint Interpolate(const SweepPoint& a, const SweepPoint& b, double t) {
    SweepPoint out;
    const float tf = static_cast<float>(t);
    for (int k = 0; k < 3; ++k) out.p[k] = a.p[k] + tf * (b.p[k] - a.p[k]);
    out.uv = QmgVector2d(a.uv.m_dX + t * (b.uv.m_dX - a.uv.m_dX), a.uv.m_dY + t * (b.uv.m_dY - a.uv.m_dY));
    return out;
  }

  // Where the line stands at the sweep value s; the walk moves over every
  // position that lies exactly on it. exact is false for an interpolated
  // point.
  SweepPoint Advance(uint32_t line, double s, double& next, bool& exact) const {
    // The walks are held by reference, so this const method still moves them.
    IsoLineWalk& w = walks[line];
    exact = true;
    // A line whose next point the sweep value has passed moves on to the
    // segment that holds the value, so that its point is interpolated
    // between its own neighbours and never extrapolated.
    while (w.m_uiPosition + 1 < w.m_uiCount && CoordinateAt(line, w.m_uiPosition + 1) < s) ++w.m_uiPosition;
    for (;;) {
      const SweepPoint p = PointAt(line, w.m_uiPosition);
      if (w.m_uiPosition + 1 >= w.m_uiCount) return p;
      const double ps = Coordinate(p.uv);
      const SweepPoint q = PointAt(line, w.m_uiPosition + 1);
      const double qs = Coordinate(q.uv);
      if (ps == s) {
        if (qs == s) {
          ++w.m_uiPosition;
          continue;
        }
        if (qs < next) next = qs;
        return p;
      }
      // The test also prevents a division by zero. With ps 0.2, qs 0.6 and s 0.3 the factor is
      // 0.25. An interpolated line offers no next value, so the sweep may pass its points; the
      // first loop then catches up.
      if (qs != s && qs != ps) {
        exact = false;
        return Interpolate(p, q, (s - ps) / (qs - ps));
      }
      ++w.m_uiPosition;
      if (w.m_uiPosition + 1 < w.m_uiCount) {
        const double after = CoordinateAt(line, w.m_uiPosition + 1);
        if (after < next) next = after;
      }
      return q;
    }
  }

  void Insert(const SweepPoint& p, uint32_t i0, const SweepPoint& q, uint32_t i1) {
    if (i1 < i0 + 2) return;
    const uint32_t m = (i0 + i1) / 2;
    const IsoLineWalk& w = walks[m];
    const SweepPoint a = PointAt(m, w.m_uiPosition);
    const SweepPoint b = w.m_uiPosition + 1 < w.m_uiCount ? PointAt(m, w.m_uiPosition + 1) : a;
    const float e[3] = {b.p[0] - a.p[0], b.p[1] - a.p[1], b.p[2] - a.p[2]};
    const float f[3] = {q.p[0] - p.p[0], q.p[1] - p.p[1], q.p[2] - p.p[2]};
    const float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Distance between the two infinite lines, along their common normal. Parallel or zero-length
    // directions give NaN, which the negated test below treats as close enough.
    const float d = std::fabs((n[0] * (p.p[0] - a.p[0]) + n[1] * (p.p[1] - a.p[1]) + n[2] * (p.p[2] - a.p[2])) / length);
    if (!(d > chord)) return;
    const QmgVector2d uv = constantU ? QmgVector2d(a.uv.m_dX, p.uv.m_dY) : QmgVector2d(p.uv.m_dX, a.uv.m_dY);
    QmEdgeTessPoint record;
    if (surface.Evaluate(uv, &record.m_oPoint) != 0) return;
    ExtendTessFaceBox(record.m_oPoint);
    record.m_dParameter = 0.0;
    record.m_oUV = uv;
    AppendEdgeTessPoint(inserted, record);
    SweepPoint added;
    added.p[0] = static_cast<float>(record.m_oPoint.m_dX);
    added.p[1] = static_cast<float>(record.m_oPoint.m_dY);
    added.p[2] = static_cast<float>(record.m_oPoint.m_dZ);
    added.uv = uv;
    Insert(p, i0, added, m);
    Insert(added, m, q, i1);
  }
};

}  // namespace

void SweepInteriorIsoLines(QmSolidFaceTessData& face, const QmgSurface& surface, uint32_t lineCount, bool constantU,
                           double chordHeight, const QmEdgeTessPointArray& endRecords,
                           QmEdgeTessPointArray& inserted, uint32_t firstSet) {
  // firstSet is checked before the subtraction, which would otherwise wrap.
  if (lineCount == 0 || firstSet > face.m_aInnerWires.m_uiCount ||
      lineCount > face.m_aInnerWires.m_uiCount - firstSet || 2 * lineCount > endRecords.m_uiCount)
    return;
  QmTArray<IsoLineWalk>& walks = GetInteriorWorkStore().m_aWalks;
  if (walks.GetCapacity() < lineCount) walks.SetCapacity(lineCount);
  walks.m_uiCount = 0;
  for (uint32_t i = 0; i < lineCount; ++i) {
    const QmArrayOfStripes& set = GetStripeSet(face.m_aInnerWires, firstSet + i);
    // One empty set ends the whole call before the first pass, so nothing is inserted.
    if (set.GetCount() == 0) return;  // a set without stripe is no line
    IsoLineWalk w;
    w.m_pStripe = &set.GetStripe(0);
    w.m_uiCount = w.m_pStripe->m_aIndexes.GetCount() + 2;
    walks.Append(w);
  }
  Sweep sweep{face, surface, endRecords, walks, inserted, constantU, static_cast<float>(chordHeight)};
  double s = sweep.Coordinate(endRecords[0].m_oUV);
  for (uint32_t pass = 0;; ++pass) {
    double next = kNoValue;
    SweepPoint previous;
    uint32_t previousLine = 0;
    bool skip = true;
    for (uint32_t j = 0; j < lineCount; ++j) {
      bool exact = true;
      const SweepPoint c = sweep.Advance(j, s, next, exact);
      // The first and last lines serve as anchors even when interpolated, so a run reaching the
      // border still has both ends.
      if (!exact && j != 0 && j + 1 != lineCount) {
        skip = false;
        continue;
      }
      if (!skip) sweep.Insert(previous, previousLine, c, j);
      previous = c;
      previousLine = j;
      skip = exact;
    }
    // Tested after the work with pass counted from 0, so passes 0 to 201 can run.
    if (next == kNoValue || pass > kMaximumPasses) return;
    s = next;
  }
}
