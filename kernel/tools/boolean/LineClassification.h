#pragma once
// The line common to two planar boolean faces, classified against one
// face's loops: LineInterval, one point where the line meets a loop, with
// its parameter on the line, the loop segments it lies on and the status of
// the line piece from it to the next point; LineClassification, every
// point of one line ordered by parameter, headed by a sentinel that stands
// for the piece before the first point.
#include <cfloat>
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/boolean/PointOnSegment.h"

class QmPoolOfPoints;

namespace QmKernelTools::Boolean::Tessellated {

class LoopPolygonContainer;

// The parameter of an interval that holds no point (and the sentinel's key).
inline constexpr double kNoParam = -DBL_MAX;

enum IntervalStatus : uint32_t { eIn = 0, eOut = 1, eOn = 2, eUnknown = 3, eToInsert = 4 };

// A point and direction of the line (point of parameter t: origin + t *
// direction), the normal of this face and the normal of the other face.
struct LineFrame {
  QmgVector3d m_sOrigin;
  QmgVector3d m_sDirection;
  QmgVector3d m_sBinormal;
  QmgVector3d m_sOtherBinormal;
};

struct QM_KERNEL_API LineInterval {
  LineInterval() = default;
  LineInterval(double param, const QmgVector3d& point, const std::vector<PointOnSegment>& positions,
               IntervalStatus status)
      : m_dParam(param), m_sPoint(point), m_aPositions(positions), m_eStatus(status) {}

  // 0 when the point lies on every listed segment within the tolerance;
  // -1 (traced) for positions without a point; the first failing
  // PointOnSegment::Check.
  int32_t Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, double tolerance) const;
  // The loop and segment of the first position; all ones without one.
  uint64_t GetLoop() const { return m_aPositions.empty() ? kNoIndex : m_aPositions.front().uiLoop; }
  uint64_t GetSegment() const { return m_aPositions.empty() ? kNoIndex : m_aPositions.front().uiSeg; }
  // No position, or the first one at the start of its segment.
  bool IsFreeOrAtVertex() const { return m_aPositions.empty() || m_aPositions.front().IsAtSegmentStart(); }
  // No point, no pool index, no position; the point and status stay.
  void Reset();

  double m_dParam = kNoParam;
  QmgVector3d m_sPoint{kNoParam, 0.0, 0.0};
  uint64_t m_uiIndexInPool = kNoIndex;
  std::vector<PointOnSegment> m_aPositions;
  IntervalStatus m_eStatus = eUnknown;
};

class QM_KERNEL_API LineClassification {
 public:
  using Intervals = std::map<double, LineInterval>;

  LineClassification(const LineFrame& frame, bool coplanar, bool addSentinel, double tolerance);

  // The entry that stands for the interval's point: the first entry not
  // below its parameter, or the one before it (never the sentinel), when
  // its point is closer than the tolerance, the interval's positions merged
  // in (sorted, without duplicates); else a new entry under its parameter.
  // A parameter above every key always makes a new entry; a key already
  // present returns its entry unchanged.
  Intervals::iterator AddPoint(const LineInterval& interval);
  // The line starts and ends outside: 303 (traced) without entries, -1
  // (traced) when the first or last entry is not Out, else 0.
  int32_t Check() const;
  // Every entry from the earlier of the two up to, not including, the
  // later one becomes On.
  void SetOn(Intervals::iterator first, Intervals::iterator last);

  LineFrame m_sLineFrame;
  bool m_bCoplanar = false;
  Intervals m_mIntervals;
  double m_dTolerance = 1e-8;
};

}  // namespace QmKernelTools::Boolean::Tessellated
