/*
 * Turns loops that cross the seam of a closed surface into closed regions inside the UV domain.
 * Each place where a loop jumps from one bound to the opposite one yields an end and a start; ends
 * are paired with starts counter-clockwise around the domain's border. Regions are then traced by
 * following the loop from a start to the next end and walking the border to that end's partner,
 * until the trace closes. Remaining loops are copied with their stripes chained, and outer loops
 * are computed when no region came out.
 */
#include "tessellation/tessgaps/QmSeamCrossingMesher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmDomainBoundaryWalk.h"
#include "tessellation/tessgaps/QmLoopStripeChain.h"
#include "tessellation/tessgaps/QmLoopUVOrientation.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessgaps/QmUVSegmentStripe.h"
#include "topology/QmFace.h"

bool IsSeamJump(const QmgVector2d& a, const QmgVector2d& b, bool checkU, bool checkV, double uMin, double uMax,
                double vMin, double vMax) {
  // The comparison is exact, so it finds points whose coordinate holds the bound bit for bit; a
  // point merely close to the bound is not a jump.
  if (checkU && ((a.m_dX == uMin && b.m_dX == uMax) || (a.m_dX == uMax && b.m_dX == uMin))) return true;
  return checkV && ((a.m_dY == vMin && b.m_dY == vMax) || (a.m_dY == vMax && b.m_dY == vMin));
}

// The order is counter-clockwise from the bottom left: bottom by rising u, right by rising v, top
// by falling u, left by falling v. Equal positions count as preceding except on the bottom side.
bool SeamPointPrecedes(const QmSeamPoint& a, const QmSeamPoint& b) {
  if (a.m_iSide != b.m_iSide) return a.m_iSide < b.m_iSide;
  switch (a.m_iSide) {
    case QmSeamPoint::kBottom:
      return b.m_oUV.m_dX > a.m_oUV.m_dX;
    case QmSeamPoint::kRight:
      return b.m_oUV.m_dY >= a.m_oUV.m_dY;
    case QmSeamPoint::kTop:
      return b.m_oUV.m_dX <= a.m_oUV.m_dX;
    default:
      return b.m_oUV.m_dY <= a.m_oUV.m_dY;
  }
}

namespace {
// The seam points of one set sorted counter-clockwise by side, then along
// the side.
std::vector<QmSeamPoint> SortAroundDomain(std::vector<QmSeamPoint> set, double uMin, double uMax, double vMin,
                                          double vMax) {
  std::vector<QmSeamPoint> sorted;
  std::vector<bool> placed(set.size(), false);
  for (int32_t side = 0; side < 4; ++side) {
    std::vector<QmSeamPoint> run;
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (placed[i]) continue;
      const QmgVector2d& uv = set[i].m_oUV;
      // Sides are tried in order and a placed point is skipped, so a corner belongs to the first
      // side that holds it: (uMax, vMin) counts as bottom, not right. A point on no side is left
      // out of the result.
      const bool on = (side == 0 && uv.m_dY == vMin) || (side == 1 && uv.m_dX == uMax) ||
                      (side == 2 && uv.m_dY == vMax) || (side == 3 && uv.m_dX == uMin);
      if (!on) continue;
      placed[i] = true;
      set[i].m_iSide = side;
      run.push_back(set[i]);
    }
    // The stable sort keeps points at the same place in the order in which the loop met them.
    std::stable_sort(run.begin(), run.end(), [side](const QmSeamPoint& a, const QmSeamPoint& b) {
      switch (side) {
        case 0:
          return a.m_oUV.m_dX < b.m_oUV.m_dX;
        case 1:
          return a.m_oUV.m_dY < b.m_oUV.m_dY;
        case 2:
          return a.m_oUV.m_dX > b.m_oUV.m_dX;
        default:
          return a.m_oUV.m_dY > b.m_oUV.m_dY;
      }
    });
    sorted.insert(sorted.end(), run.begin(), run.end());
  }
  return sorted;
}
}  // namespace

int32_t PairSeamPoints(std::vector<QmSeamPoint>& seamPoints, double uMin, double uMax, double vMin, double vMax,
                       std::vector<QmSeamPoint>& out) {
  out.clear();
  if (seamPoints.size() % 2 != 0) return -1;
  std::vector<QmSeamPoint> ends, starts;
  // Relies on the order in which FindJumps stores each jump, the end at an even index and the
  // start after it.
  for (std::size_t i = 0; i < seamPoints.size(); ++i) (i % 2 == 0 ? ends : starts).push_back(seamPoints[i]);
  const std::vector<QmSeamPoint> sortedEnds = SortAroundDomain(ends, uMin, uMax, vMin, vMax);
  const std::vector<QmSeamPoint> sortedStarts = SortAroundDomain(starts, uMin, uMax, vMin, vMax);
  // Every end needs a start to pair with.
  if (sortedEnds.size() != sortedStarts.size()) return -1;
  if (sortedEnds.empty()) return 0;
  std::size_t j = 0;
  // Finds the first start at or after the first end. If there is none, j stays 0 and the pairing
  // wraps round to the first start.
  for (std::size_t k = 0; k < sortedStarts.size(); ++k)
    if (SeamPointPrecedes(sortedEnds[0], sortedStarts[k])) {
      j = k;
      break;
    }
  for (std::size_t i = 0; i < sortedEnds.size(); ++i) {
    out.push_back(sortedEnds[i]);
    // Once the first pair is fixed, both lists advance together. Ends at bottom u = 2 and right v
    // = 5 with starts at bottom u = 1 and u = 4 give j = 1, so 2 pairs with 4, and the right end
    // runs on round to 1.
    out.push_back(sortedStarts[(j + i) % sortedStarts.size()]);
  }
  return 0;
}

namespace {
using Position = std::tuple<int32_t, int32_t, int32_t>;  // loop, stripe, point

Position PositionOf(const QmSeamPoint& p) { return {p.m_iLoop, p.m_iStripe, p.m_iPoint}; }

// Holds the state of one run. Run fixes the order of the steps: views, jumps, excursions, regions,
// then copies. Positions in seamPoints refer to the views, so these must live until the regions
// are built.
struct Mesher {
  QmSolidFaceTessDataLClosed& result;
  const QmgSurface& surface;
  const QmgDomain& domain;
  bool closedU, closedV;
  const QmGraphicParameters& request;
  double tolerance;
  const QmTArray<uint8_t>& crossing;
  uint32_t faceLoopCount;

  Mesher(QmSolidFaceTessDataLClosed& r, const QmgSurface& s, const QmgDomain& d, bool u, bool v,
         const QmGraphicParameters& q, double t, const QmTArray<uint8_t>& c, uint32_t n)
      : result(r), surface(s), domain(d), closedU(u), closedV(v), request(q), tolerance(t), crossing(c),
        faceLoopCount(n) {}

  // One view per loop (null when the loop does not cross the seam): the
  // loop itself, or reversed clones when its orientation flag is not 1.
  std::vector<QmCstPtr<QmArrayOfStripes>> views;
  std::vector<QmSeamPoint> seamPoints;
  QmTArray<uint32_t> poolIndexes;
  // A minimum u above the maximum marks the box as empty; ExtendBox replaces it with the first
  // point.
  QmgDomain uvBox{1.0, 0.0, -1.0, 0.0};
  // Set once a region with non-zero area has been stored. It decides whether crossing loops are
  // still copied and what Run returns.
  bool regionsBuilt = false;

  double uMin() const { return domain.m_min.m_dX; }
  double uMax() const { return domain.m_max.m_dX; }
  double vMin() const { return domain.m_min.m_dY; }
  double vMax() const { return domain.m_max.m_dY; }
  uint32_t LoopCount() const { return result.m_aLoops.m_uiCount; }
  // An index beyond the array counts as not crossing.
  bool Crosses(uint32_t k) const { return k < crossing.GetCount() && crossing[k] != 0; }
  // An index beyond the flags counts as not forward, so such a loop is reversed.
  bool Forward(uint32_t k) const { return k < result.m_aLoopFlags.GetCount() && result.m_aLoopFlags[k] == 1; }

  // Reversing each stripe is not enough: the stripes are also visited from last to first, so that
  // the whole chain runs backward. The caller takes over the new array in a counted pointer.
  static QmArrayOfStripes* ReversedClones(const QmArrayOfStripes& loop) {
    QmArrayOfStripes* copy = new QmArrayOfStripes;
    for (uint32_t s = loop.GetCount(); s-- > 0;) {
      QmCstPtr<QmStripe> clone(loop.GetStripe(s).Clone());
      clone->Reverse();
      copy->Add(clone.Get());
    }
    return copy;
  }

  void BuildViews() {
    views.resize(LoopCount());
    for (uint32_t k = 0; k < LoopCount(); ++k) {
      QmArrayOfStripes* loop = result.m_aLoops.m_pData[k].Get();
      if (!Crosses(k) || loop == nullptr) continue;
      // A forward view is the loop itself, so changes made through it reach the result's loop; a
      // reversed view is a separate array of clones.
      views[k] = Forward(k) ? QmCstPtr<QmArrayOfStripes>(loop) : QmCstPtr<QmArrayOfStripes>(ReversedClones(*loop));
    }
  }

  void ExtendBox(const QmgVector2d& uv) {
    if (uvBox.m_min.m_dX > uvBox.m_max.m_dX) {
      uvBox = QmgDomain(uv.m_dX, uv.m_dY, uv.m_dX, uv.m_dY);
      return;
    }
    uvBox.m_min = QmgVector2d(std::min(uvBox.m_min.m_dX, uv.m_dX), std::min(uvBox.m_min.m_dY, uv.m_dY));
    uvBox.m_max = QmgVector2d(std::max(uvBox.m_max.m_dX, uv.m_dX), std::max(uvBox.m_max.m_dY, uv.m_dY));
  }

  // Compares each point with the one before it, across stripe borders too, and records a jump as
  // two seam points and two pool indexes. The end is the point before the jump, where the loop
  // leaves the domain, and the start is the point after it.
  void FindJumps() {
    for (uint32_t k = 0; k < views.size(); ++k) {
      const QmArrayOfStripes* view = views[k].Get();
      if (view == nullptr) continue;
      bool havePrevious = false;
      QmSeamPoint previous;
      uint32_t previousIndex = 0;
      QmSeamPoint firstPoint;
      uint32_t firstIndex = 0;
      auto test = [&](const QmSeamPoint& before, uint32_t beforeIndex, const QmSeamPoint& after, uint32_t afterIndex) {
        if (!IsSeamJump(before.m_oUV, after.m_oUV, closedU, closedV, uMin(), uMax(), vMin(), vMax())) return;
        QmSeamPoint end = before, start = after;
        end.m_ucEnd = 1;
        start.m_ucEnd = 0;
        seamPoints.push_back(end);
        seamPoints.push_back(start);
        poolIndexes.Append(beforeIndex);
        poolIndexes.Append(afterIndex);
      };
      for (uint32_t s = 0; s < view->GetCount(); ++s) {
        const QmStripe& stripe = view->GetStripe(s);
        const uint32_t n = StripeEntryCount(stripe);
        for (uint32_t p = 0; p < n; ++p) {
          QmSeamPoint here;
          here.m_oUV = StripeUVAt(stripe, p);
          here.m_iLoop = static_cast<int32_t>(k);
          here.m_iStripe = static_cast<int32_t>(s);
          here.m_iPoint = static_cast<int32_t>(p);
          const uint32_t index = StripeIndexAt(stripe, p);
          // The last entry of a stripe is skipped because the next stripe starts at the same
          // place.
          if (p + 1 < n) ExtendBox(here.m_oUV);
          if (havePrevious) {
            test(previous, previousIndex, here, index);
          } else {
            firstPoint = here;
            firstIndex = index;
          }
          previous = here;
          previousIndex = index;
          havePrevious = true;
        }
      }
      // Tests the step from the last point back to the first, so a jump at the loop's closing is
      // found as well.
      if (havePrevious) test(previous, previousIndex, firstPoint, firstIndex);
    }
  }

  uint32_t LastPointOf(int32_t loop, int32_t stripe) const {
    return StripeEntryCount(views[loop]->GetStripe(static_cast<uint32_t>(stripe))) - 1;
  }

  // A loop that jumps across the seam and straight back: the point of the
  // excursion takes the UV of the point after it and its seam points go.
  void RemoveExcursions() {
    bool again = true;
    // Each pass that goes on removes four seam points, so the loop ends. The scan restarts from
    // the front because the erasure shifts the indices.
    while (again && seamPoints.size() >= 4) {
      again = false;
      std::vector<std::size_t> chain;
      int links = 0;
      for (std::size_t i = 1; i < seamPoints.size(); ++i) {
        const QmSeamPoint& a = seamPoints[i - 1];
        const QmSeamPoint& b = seamPoints[i];
        bool linked = false, collect = false;
        // Links are sought within the loop that owns the first seam point; a change of loop breaks
        // the chain.
        if (b.m_iLoop == seamPoints[0].m_iLoop && a.m_iLoop == b.m_iLoop) {
          if (b.m_iStripe == a.m_iStripe && b.m_iPoint == a.m_iPoint + 1) {
            linked = collect = true;
          } else if (static_cast<uint32_t>(a.m_iPoint) == LastPointOf(a.m_iLoop, a.m_iStripe) && b.m_iPoint == 0 &&
                     b.m_iStripe == a.m_iStripe + 1) {
            linked = collect = true;
          } else if (b.m_iStripe == a.m_iStripe && b.m_iPoint == a.m_iPoint && links == 1) {
            // The same point may close one jump and open the next, which is accepted as the second
            // link. It is not collected, since it is already in the chain.
            linked = true;
          }
        }
        if (!linked) {
          chain.clear();
          links = 0;
          continue;
        }
        if (collect) chain.push_back(i);
        // Three links join four seam points, that is, two jumps. With jumps 4 to 5 and 5 to 6 the
        // points are 4, 5, 5, 6; the chain holds 5 and 6, so point 5 takes the UV of point 6 and
        // all four entries go.
        if (++links == 3 && i >= 3) {
          const QmSeamPoint& lastPoint = seamPoints[chain.back()];
          for (std::size_t c = 0; c + 1 < chain.size(); ++c) {
            const QmSeamPoint& sp = seamPoints[chain[c]];
            SetStripeUVAt(views[sp.m_iLoop]->GetStripe(static_cast<uint32_t>(sp.m_iStripe)),
                          static_cast<uint32_t>(sp.m_iPoint), lastPoint.m_oUV);
          }
          seamPoints.erase(seamPoints.begin() + static_cast<std::ptrdiff_t>(i - 3),
                           seamPoints.begin() + static_cast<std::ptrdiff_t>(i + 1));
          again = true;
          break;
        }
      }
    }
  }

  // The closing segment of the only loop of a face with more loops, routed
  // around the domain boundary. True when the case applies.
  bool SingleLoopCase() {
    // Applies when one loop of several is present, as a single stripe whose jump lies between its
    // last two entries.
    if (LoopCount() != 1 || faceLoopCount <= 1 || seamPoints.size() != 2 || !views[0]) return false;
    QmArrayOfStripes& view = *views[0];
    if (view.GetCount() != 1) return false;
    QmStripe& stripe = view.GetStripe(0);
    const uint32_t n = StripeEntryCount(stripe);
    if (n < 3) return false;
    for (const QmSeamPoint& sp : seamPoints)
      if (sp.m_iStripe != 0 || (static_cast<uint32_t>(sp.m_iPoint) != n - 2 && static_cast<uint32_t>(sp.m_iPoint) != n - 1))
        return false;
    // Entries with different pool points are not one seam pair. Nothing is added, but the case
    // still counts as handled, so no regions are traced.
    if (StripeIndexAt(stripe, n - 2) != StripeIndexAt(stripe, n - 1)) return true;
    const QmgVector2d p = StripeUVAt(stripe, n - 2);
    const QmgVector2d q = StripeUVAt(stripe, n - 1);
    const double du = p.m_dX - q.m_dX, dv = p.m_dY - q.m_dY;
    QmgVector2d a, b;
    // The corners a and b make the route run counter-clockwise round the border. In a domain 0 to
    // 10 closed in U, p = (10,4) and q = (0,4) give a = (10,10) and b = (0,10): up the right side,
    // along the top, down the left side.
    if (closedU && (!closedV || std::fabs(dv) < std::fabs(du))) {
      a = du >= 0 ? QmgVector2d(p.m_dX, vMax()) : QmgVector2d(p.m_dX, vMin());
      b = du >= 0 ? QmgVector2d(uMin(), vMax()) : QmgVector2d(uMax(), vMin());
    } else {
      a = dv >= 0 ? QmgVector2d(uMin(), p.m_dY) : QmgVector2d(uMax(), p.m_dY);
      b = dv >= 0 ? QmgVector2d(uMin(), vMin()) : QmgVector2d(uMax(), vMax());
    }
    QmPoolOfPoints* pool = result.GetPoolOfPoints();
    if (pool != nullptr) {
      QmTArray<uint32_t> fresh;
      uint32_t last = StripeIndexAt(stripe, n - 1);
      AppendUVSegmentToStripe(surface, p, a, request, fresh, stripe, *pool, last);
      AppendUVSegmentToStripe(surface, a, b, request, fresh, stripe, *pool, last);
      AppendUVSegmentToStripe(surface, b, q, request, fresh, stripe, *pool, last);
    }
    // The route starts at p and ends at q, so the former last entry moves to p. Left at q, the
    // polyline would cross the domain before the route begins.
    SetStripeUVAt(stripe, n - 1, p);
    return true;
  }

  uint32_t IndexAt(const Position& pos) const {
    return StripeIndexAt(views[std::get<0>(pos)]->GetStripe(static_cast<uint32_t>(std::get<1>(pos))),
                         static_cast<uint32_t>(std::get<2>(pos)));
  }
  QmgVector2d UVAt(const Position& pos) const {
    return StripeUVAt(views[std::get<0>(pos)]->GetStripe(static_cast<uint32_t>(std::get<1>(pos))),
                      static_cast<uint32_t>(std::get<2>(pos)));
  }
  // The next point of the loop, across stripes, wrapping to the first.
  Position Next(const Position& pos) const {
    const QmArrayOfStripes& view = *views[std::get<0>(pos)];
    uint32_t s = static_cast<uint32_t>(std::get<1>(pos));
    uint32_t p = static_cast<uint32_t>(std::get<2>(pos)) + 1;
    // Skips stripes without entries. The guard bounds the search, so a loop in which every stripe
    // is empty cannot spin here.
    for (uint32_t guard = 0; guard <= view.GetCount(); ++guard) {
      if (p < StripeEntryCount(view.GetStripe(s))) break;
      s = (s + 1) % view.GetCount();
      p = 0;
    }
    return {std::get<0>(pos), static_cast<int32_t>(s), static_cast<int32_t>(p)};
  }

  int32_t Walk(const QmSeamPoint& from, const QmSeamPoint& to, QmStripe& region) {
    QmPoolOfPoints* pool = result.GetPoolOfPoints();
    if (pool == nullptr) return -1;
    // The border starts with the pool point of the loop's end, which ties the walk to the loop.
    return WalkDomainBoundary(surface, from, to, uMin(), uMax(), vMin(), vMax(), request, poolIndexes, uvBox, region,
                              *pool, IndexAt(PositionOf(from)));
  }

  // Stores the region as a one-stripe loop and records its index among the seam regions. A dropped
  // region leaves regionsBuilt unchanged.
  void CloseRegion(QmStripe* region) {
    QmCstPtr<QmArrayOfStripes> array(new QmArrayOfStripes);
    array->Add(region);
    uint8_t orientation = 0;
    if (ComputeStripesOrientation(*array, orientation) != 0) return;  // zero area: dropped
    const uint32_t index = AddToCountedPtrArray(result.m_aClosedLoops, array.Get());
    result.m_aSeamIndexes.Append(static_cast<int>(index));
    regionsBuilt = true;
  }

  // In paired, an even index r is an end and r + 1 is its start. Each round takes the first unused
  // seam point and traces one region from it; -1 means that the trace ran into a position the
  // pairing does not allow.
  int32_t BuildRegions(const std::vector<QmSeamPoint>& paired) {
    const std::size_t count = paired.size();
    std::vector<bool> used(count, false);
    std::map<Position, std::vector<std::size_t>> at;
    // A position can hold more than one seam point, since a point may be the start of one jump and
    // the end of another.
    for (std::size_t r = 0; r < count; ++r) at[PositionOf(paired[r])].push_back(r);
    auto endAt = [&](const Position& pos, bool& startThere) -> std::ptrdiff_t {
      startThere = false;
      const auto it = at.find(pos);
      if (it == at.end()) return -1;
      // An end has priority over a start at the same position, so the trace leaves the loop there.
      for (std::size_t r : it->second)
        if (r % 2 == 0) return static_cast<std::ptrdiff_t>(r);
      startThere = true;
      return -1;
    };
    for (;;) {
      std::size_t s = 0;
      while (s < count && used[s]) ++s;
      if (s == count) return 0;
      QmCstPtr<QmStripe> region(new QmStripe);
      Position pos;
      if (paired[s].m_ucEnd == 0) {
        pos = PositionOf(paired[s]);
        AppendStripeEntry(*region, IndexAt(pos), UVAt(pos));
      } else {
        // Beginning at an end, the border walk comes first and the loop is then followed from the
        // partner.
        const std::size_t partner = (s + 1) % count;
        if (Walk(paired[s], paired[partner], *region) != 0) return -1;
        used[s] = used[partner] = true;
        pos = PositionOf(paired[partner]);
      }
      Position begin = pos;
      bool done = false;
      while (!done) {
        pos = Next(pos);
        // begin is reset after every border walk, so this catches a full round of the loop without
        // meeting an end.
        if (pos == begin) return -1;  // round the loop without a way out
        bool startThere = false;
        const std::ptrdiff_t found = endAt(pos, startThere);
        // Reaching a start with no end at the same place means that the pairing and the loop
        // disagree.
        if (startThere) return -1;
        if (found < 0) {
          AppendStripeEntry(*region, IndexAt(pos), UVAt(pos));
          continue;
        }
        const std::size_t r = static_cast<std::size_t>(found);
        const std::size_t partner = (r + 1) % count;
        // The trace is back at the end from which its first border walk left. That walk is not
        // repeated; the closing entry reuses the region's first pool index, so the stripe ends on
        // the point where it began.
        if (r == s) {
          used[r] = used[partner] = true;
          AppendStripeEntry(*region, StripeIndexAt(*region, 0), paired[r].m_oUV);
          CloseRegion(region.Get());
          done = true;
          break;
        }
        if (Walk(paired[r], paired[partner], *region) != 0) return -1;
        // The region began at a start, and this border walk has just led back to it.
        if (partner == s) {
          used[r] = used[partner] = used[s] = true;
          CloseRegion(region.Get());
          done = true;
          break;
        }
        // These seam points already belong to another region, so the trace cannot close on its own
        // start.
        if (used[r] || used[partner]) {
          // Abandoned: its first seam point is not traced again.
          used[s] = true;
          done = true;
          break;
        }
        used[r] = used[partner] = true;
        // The trace goes on along the loop that holds the partner, which may be a different one,
        // so a region can join several loops.
        pos = PositionOf(paired[partner]);
        begin = pos;
      }
    }
  }

  void CopyOtherLoops() {
    QmPoolOfPoints* pool = result.GetPoolOfPoints();
    for (uint32_t k = 0; k < LoopCount(); ++k) {
      // The regions stand in for the crossing loops. When none was built, the crossing loops are
      // copied like the others.
      if (regionsBuilt && Crosses(k)) continue;
      const QmArrayOfStripes* loop = result.m_aLoops.m_pData[k].Get();
      if (loop == nullptr) continue;
      QmCstPtr<QmArrayOfStripes> copy(Forward(k) ? nullptr : ReversedClones(*loop));
      if (Forward(k)) {
        copy = new QmArrayOfStripes;
        // Forward loops are cloned here, unlike in BuildViews, because closing the chain changes
        // the stripes and the result's own loops should stay as they are.
        for (uint32_t s = 0; s < loop->GetCount(); ++s) {
          QmCstPtr<QmStripe> clone(loop->GetStripe(s).Clone());
          copy->Add(clone.Get());
        }
      }
      AddToCountedPtrArray(result.m_aClosedLoops, copy.Get());
      if (pool != nullptr) CloseLoopStripeChain(*copy, surface, domain, request, tolerance, *pool);
    }
  }

  int32_t Run() {
    BuildViews();
    FindJumps();
    if (seamPoints.size() % 2 != 0) return -1;
    if (!seamPoints.empty()) {
      RemoveExcursions();
      if (!seamPoints.empty() && !SingleLoopCase()) {
        std::vector<QmSeamPoint> paired;
        if (PairSeamPoints(seamPoints, uMin(), uMax(), vMin(), vMax(), paired) != 0) return -1;
        if (BuildRegions(paired) != 0) return -1;
      }
    }
    views.clear();  // releases the reversed copies
    CopyOtherLoops();
    // Without regions the copies have not been sorted into outer and inner loops, so that step's
    // result becomes the return value.
    return regionsBuilt ? 0 : result.ComputeOuterLoops();
  }
};
}  // namespace

int32_t MeshSeamCrossingLoops(QmSolidFaceTessDataLClosed& result, const QmgSurface& surface, const QmgDomain& domain,
                              bool closedU, bool closedV, const QmGraphicParameters& request, double tolerance,
                              const QmTArray<uint8_t>& crossing, uint32_t faceLoopCount) {
  // faceLoopCount is the number of loops of the whole face, which may exceed those held in result;
  // SingleLoopCase depends on that difference.
  Mesher mesher(result, surface, domain, closedU, closedV, request, tolerance, crossing, faceLoopCount);
  return mesher.Run();
}

int32_t MeshSeamCrossingLoops(QmSolidFaceTessDataLClosed& result, const QmFace& face, const QmgDomain& domain,
                              bool closedU, bool closedV, const QmGraphicParameters& request, double tolerance,
                              const QmTArray<uint8_t>& crossing) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1;
  return MeshSeamCrossingLoops(result, *surface, domain, closedU, closedV, request, tolerance, crossing,
                               face.GetNumberOfLoops());
}
