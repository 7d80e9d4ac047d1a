/*
 * Derives from a hatch line's angle and offset how far apart successive lines lie along x and y,
 * and uses these steps to find the line numbers that can cross a box. ComputeSteps must run before
 * GetLineRange, and again after a change of angle, offset or style, because the results are
 * stored.
 */
#include "view/QmHatchingPatternLine.h"

#include <cmath>
#include <numbers>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePattern.h"
#include "view/QmPattern.h"

QmHatchingPatternLine::~QmHatchingPatternLine() = default;

namespace {

const QmCategory1LineStyle* StyleOf(uint16_t index) {
  const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  return styles != nullptr ? styles->GetStyle(index) : nullptr;
}

double SquaredDistance(const double a[2], const double b[2]) {
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// The range of line numbers along one axis; 0 and 0 without a step.
void AxisRange(double start, double low, double high, double step, int32_t& i0, int32_t& i1) {
  i0 = i1 = 0;
  // Written as a negation so that a NaN step also leaves the range at 0 and 0.
  if (!(std::fabs(step) >= 1e-12)) return;
  // Counts beyond the 32-bit range are held at its ends.
  auto count = [step, start](double bound) {
    // Start 0, step 2 and bound 7 give -3.5, cut to -3, so n is 3. The part step lost here is
    // covered by the extra line GetLineRange adds on each side.
    const double n = -std::trunc((start - bound) / step);
    if (!(n == n)) return 0;
    // Limits of 1e9 let GetLineRange add two counts and 1 without leaving the 32-bit range.
    if (n <= -1e9) return -1000000000;
    if (n >= 1e9) return 1000000000;
    return static_cast<int32_t>(n);
  };
  i0 = count(low);
  i1 = count(high);
  // A negative step reverses the counts: start 0, step -2 and bounds 0 and 7 give 0 and -3.
  if (i0 > i1) std::swap(i0, i1);
}

}  // namespace

bool QmHatchingPatternLine::IsEqual(const QmHatchingPatternLine& other) const {
  // The squared limit 1e-12 means a distance of 1e-6.
  return SquaredDistance(m_adStart, other.m_adStart) <= 1e-12 &&
         SquaredDistance(m_adOffset, other.m_adOffset) <= 1e-12 && IsSamePatternValue(m_dAngle, other.m_dAngle) &&
         m_usStyle == other.m_usStyle;
}

void QmHatchingPatternLine::ComputeSteps() {
  const double pi = std::numbers::pi;
  const double magnitude = std::fabs(m_dAngle);
  const bool horizontal = IsSamePatternValue(m_dAngle, 0.0) || IsSamePatternValue(magnitude, pi);
  const bool vertical = IsSamePatternValue(magnitude, pi / 2.0);
  const float t = std::tan(static_cast<float>(m_dAngle));
  // The special angles come first, as t near 0 cannot serve as a divisor. Angle pi/4 with offset
  // (0, 1) gives t about 1, so the steps are about -1 in x and 1 in y.
  if (horizontal)
    m_fStepX = 0.0f;
  else if (vertical)
    m_fStepX = static_cast<float>(m_adOffset[0]);
  else
    m_fStepX = static_cast<float>(m_adOffset[0] - m_adOffset[1] / t);
  m_fStepY = vertical ? 0.0f : static_cast<float>(m_adOffset[1] - t * m_adOffset[0]);
  m_fPeriod = 0.0f;
  if (const QmCategory1LineStyle* style = StyleOf(m_usStyle)) {
    const QmLinePattern& pattern = style->GetLinePattern();
    for (uint32_t i = 0; i < pattern.m_afLengths.GetCount(); ++i) m_fPeriod += std::fabs(pattern.m_afLengths[i]);
  }
}

int32_t QmHatchingPatternLine::GetLineRange(const double box[4], int32_t& first, int32_t& last) const {
  int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  AxisRange(m_adStart[0], box[0], box[2], m_fStepX, i0, i1);
  AxisRange(m_adStart[1], box[1], box[3], m_fStepY, j0, j1);
  // With start (0, 0), steps -1 and 1 and box (0, 0, 3, 2), x gives -3 to 0 and y gives 0 to 2, so
  // the range is -4 to 3.
  first = i0 + j0 - 1;
  last = i1 + j1 + 1;
  return last;
}

bool QmHatchingPatternLine::IsRealLength() const {
  const QmCategory1LineStyle* style = StyleOf(m_usStyle);
  return style != nullptr && style->GetLinePattern().m_bIsRealLength;
}
