#include "graphic/QmRgbColor.h"

#include <cmath>

namespace {

// A NaN channel passes both comparisons: it is taken as 0, so that every
// colour lies in [0, 1] and compares equal to itself.
float Clamp01(float value) {
  if (std::isnan(value)) return 0.0f;
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

const QmRgbColor g_oDefaultDrawingColor;

}  // namespace

bool IsSameColorChannel(float a, float b) {
  // Each product and the difference are rounded to single precision.
  const float scaledA = a * 255.0f;
  const float scaledB = b * 255.0f;
  const float difference = scaledA - scaledB;
  const double d = static_cast<double>(difference);
  const double up = std::ceil(d);
  const double down = std::floor(d);
  const double rounded = (up - d > d - down) ? down : up;
  return rounded == 0.0;
}

QmRgbColor::QmRgbColor(float red, float green, float blue)
    : m_fRed(Clamp01(red)), m_fGreen(Clamp01(green)), m_fBlue(Clamp01(blue)) {}

QmRgbColor::QmRgbColor(const float rgb[3]) : QmRgbColor(rgb[0], rgb[1], rgb[2]) {}

QmRgbColor& QmRgbColor::operator=(const QmRgbColor& other) {
  if (this == &other) return *this;
  QmMemoryManageableObject::operator=(other);
  m_fRed = other.m_fRed;
  m_fGreen = other.m_fGreen;
  m_fBlue = other.m_fBlue;
  return *this;
}

QmRgbColor::~QmRgbColor() = default;

bool QmRgbColor::operator==(const QmRgbColor& other) const {
  return IsSameColorChannel(m_fBlue, other.m_fBlue) && IsSameColorChannel(m_fRed, other.m_fRed) &&
         IsSameColorChannel(m_fGreen, other.m_fGreen);
}

uint32_t QmRgbColor::GetColorCode() const {
  struct Code {
    float r, g, b;
    uint32_t code;
  };
  static constexpr Code kCodes[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4},
                                    {1, 1, 0, 5}, {1, 0, 1, 6}, {0, 1, 1, 7}, {1, 1, 1, 8}};
  for (const Code& c : kCodes)
    if (m_fRed == c.r && m_fGreen == c.g && m_fBlue == c.b) return c.code;
  return 1000;
}

const QmRgbColor& GetDefaultDrawingColor() { return g_oDefaultDrawingColor; }
