#include "graphic/QmRgbColors.h"

#include <cmath>

QmRgbColors::~QmRgbColors() = default;

namespace {
long Step255(float component) { return std::lround(static_cast<double>(component) * 255.0); }
}  // namespace

uint32_t QmRgbColors::AddColor(float red, float green, float blue) {
  const uint32_t count = GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (Step255(m_afComponents[3 * i]) == Step255(red) && Step255(m_afComponents[3 * i + 1]) == Step255(green) &&
        Step255(m_afComponents[3 * i + 2]) == Step255(blue))
      return i;
  }
  m_afComponents.Append(red);
  m_afComponents.Append(green);
  m_afComponents.Append(blue);
  return count;
}
