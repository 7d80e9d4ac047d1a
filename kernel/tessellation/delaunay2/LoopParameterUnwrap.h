#pragma once
// LoopParameterUnwrap: continuous loop parameters for a face meshed on the
// open parameter plane of a surface that closes in a direction the face
// does not go round (a patch of a cylinder across its seam). Such a face's
// parameters may be written on either copy of the seam: a loop running
// from just below the period to just above zero jumps across the whole
// domain, and the face's parameter polygon would not be the face. Every
// loop is followed point by point, each step the short way round the
// period; a loop that fits inside the loop reaching farthest along the
// direction (the outer loop) only on another copy of the seam is moved
// there, and so are interior points and pole lines outside the loops'
// extent that fit inside it on another copy. A loop that goes round
// the direction keeps its parameters as written, and so does a step from
// or to a singular parameter (a pole, where the loop's two copies of the
// seam meet in one point: such a step runs along the pole's line).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmStripe.h"

namespace qmdelaunay {

class LoopParameterUnwrap {
 public:
  LoopParameterUnwrap() = default;
  // True for a parameter pair on a pole (a collapsed side) of the surface.
  using SingularTest = std::function<bool(const double uv[2])>;
  // The loops of the face; the periods of the directions to unwrap (0 or
  // not finite: that direction is left as written).
  LoopParameterUnwrap(const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, const double period[2],
                      SingularTest singular);

  bool IsActive() const { return m_bActive[0] || m_bActive[1]; }
  // Starts loop i; its points follow with NextLoopPoint in stripe order.
  void StartLoop(uint32_t loop);
  void NextLoopPoint(double uv[2]);
  // A point inside the face: the copy within the loops' extent.
  void InteriorPoint(double uv[2]) const;
  // A parameter segment inside the face (a pole line): both ends moved by
  // the periods that bring it within the loops' extent.
  void InteriorSegment(double a[2], double b[2]) const;

 private:
  struct Loop {
    std::array<double, 2> shift{0.0, 0.0};  // whole periods added to the loop
    std::array<bool, 2> winds{false, false};
  };
  // A loop followed point by point: the last point as written and as
  // moved, and the periods added so far.
  struct Walk {
    bool have = false;
    double previous[2] = {0.0, 0.0};
    double written[2] = {0.0, 0.0};
    double offset[2] = {0.0, 0.0};
  };
  static void ForEachPoint(const QmArrayOfStripes& loop, const std::function<void(double[2])>& visit);
  // Moves the next point of the walk along the axes given: each step the
  // short way round the period, but along a pole's line as written.
  void Step(Walk& walk, const bool axes[2], double uv[2]) const;
  // Whole periods that move [lo, hi] inside the range, 0 when it lies
  // inside already or no copy does.
  double Fitting(int axis, double lo, double hi, double rangeLo, double rangeHi) const;

  // A step between these written parameters keeps its length.
  bool KeepsStep(const double from[2], const double to[2]) const {
    return m_singular && (m_singular(from) || m_singular(to));
  }

  SingularTest m_singular;
  bool m_bActive[2] = {false, false};
  double m_dPeriod[2] = {0.0, 0.0};
  // The loops' extent along each direction, once unwrapped.
  double m_dRange[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  bool m_bAnyWinds[2] = {false, false};
  std::vector<Loop> m_loops;
  // The loop being followed.
  const Loop* m_current = nullptr;
  Walk m_walk;
  bool m_bFollow[2] = {false, false};
};

}  // namespace qmdelaunay
