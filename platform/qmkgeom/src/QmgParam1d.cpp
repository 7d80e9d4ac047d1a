/*
 * Maps a curve's parameter t linearly to its own parameter, own = m_dScale * t + m_dOffset, over
 * m_interval. SetRange changes the interval while keeping the same own values at its ends.
 * IsClosed relies on GetPeriod, which is 0 here and overridden for periodic maps.
 */
#include "qmkgeom/QmgParam1d.h"

#include <cmath>

#include "qmkgeom/QmgTypeIds.h"

QmgParam1d::~QmgParam1d() = default;

uint32_t QmgParam1d::GetType() const { return kQmgTypeParam1d; }
bool QmgParam1d::IsKindOf(uint32_t type) const { return type == kQmgTypeParam1d; }
const char* QmgParam1d::GetClassName() const { return "QmgParam1d"; }
uint32_t QmgParam1d::GetKindOfDepth(uint32_t type) const { return type == kQmgTypeParam1d ? 0 : kQmgNoKindDepth; }

QmgParam1d* QmgParam1d::Clone() const {
  QmgParam1d* copy = new QmgParam1d(m_interval, m_dScale, m_dOffset);
  return copy;
}

double QmgParam1d::GetPeriod() const { return 0.0; }

bool QmgParam1d::IsClosed() const {
  double period = GetPeriod();
  if (!(period > 0.0) || m_interval.IsEmpty()) return false;
  return m_interval.Length() >= period * (1.0 - 1e-12);
}

uint32_t QmgParam1d::SetRange(const QmgInterval& range) {
  if (m_interval.IsEmpty() || range.IsEmpty() || !std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax))
    return 200;
  double oldLength = m_interval.m_dMax - m_interval.m_dMin;
  double newLength = range.m_dMax - range.m_dMin;
  if (!(oldLength > 0.0) || !(newLength > 0.0)) return 200;
  // own = a t + b with t = t0 + (t' - t0') * oldLength / newLength.
  double k = oldLength / newLength;
  double newScale = m_dScale * k;
  // With scale 2, offset 1 and [0, 10] changed to [5, 10], k is 2, the scale 4 and the offset 2 *
  // (0 - 10) + 1 = -19. The new start gives 4 * 5 - 19 = 1, as before.
  double newOffset = m_dScale * (m_interval.m_dMin - range.m_dMin * k) + m_dOffset;
  m_dScale = newScale;
  m_dOffset = newOffset;
  m_interval = range;
  return 0;
}
