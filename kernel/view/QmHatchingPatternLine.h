#pragma once
// QmHatchingPatternLine: one line family of a hatching pattern: its start
// point, its offset to the next line, its angle and its line style. A
// plain value object on the ordinary heap, without counting or type
// identity.
//
// The steps (the distances along x and along y between successive lines
// of the family) and the period (the length of one repetition of the
// style's dash pattern) are derived by ComputeSteps.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmHatchingPatternLine {
 public:
  // All zero.
  QmHatchingPatternLine() = default;
  QmHatchingPatternLine(const QmHatchingPatternLine&) = default;
  QmHatchingPatternLine& operator=(const QmHatchingPatternLine&) = default;
  virtual ~QmHatchingPatternLine();

  // Starts and offsets within a squared distance of 1e-12, angles near
  // (relative 1e-12), the same line-style index. The derived fields take
  // no part.
  bool IsEqual(const QmHatchingPatternLine& other) const;
  // Derives the steps from the angle and the offset (t = tan(angle) in
  // single precision): the x step is 0 for an angle near 0 or +-pi, the x
  // offset near +-pi/2, else offset x - offset y / t; the y step is 0 near
  // +-pi/2, else offset y - t x offset x. The period is the sum of the
  // absolute lengths of the line pattern of the style, 0 when the style
  // index is not within the session's line-style table.
  void ComputeSteps();
  // The range of line numbers that can cross the box (x0, y0, x1, y1):
  // first and last (returned), one past on each side.
  int32_t GetLineRange(const double box[4], int32_t& first, int32_t& last) const;
  // The real-length flag of the style's line pattern; false when the
  // style index is not within the session's line-style table.
  bool IsRealLength() const;

  float m_fStepX = 0.0f;
  float m_fStepY = 0.0f;
  float m_fPeriod = 0.0f;
  double m_adStart[2] = {0.0, 0.0};
  double m_adOffset[2] = {0.0, 0.0};
  double m_dAngle = 0.0;
  uint16_t m_usStyle = 0;
};
