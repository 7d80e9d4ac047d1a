#pragma once
// QmBoundingSphere: the float bounding sphere of the tessellation classes.
// A radius of -1 marks the empty sphere (centre at the origin).
#include <cstdint>

struct QmBoundingSphere {
  QmBoundingSphere() = default;

  bool IsEmpty() const { return m_fRadius < 0.0f; }
  // Back to the empty sphere.
  void Reset() {
    m_afCenter[0] = m_afCenter[1] = m_afCenter[2] = 0.0f;
    m_fRadius = -1.0f;
  }
  // Scales centre and radius by a positive factor: 0. A factor that is not
  // positive is refused with 1 and changes nothing.
  uint32_t Scale(float factor) {
    if (!(factor > 0.0f)) return 1;
    for (float& c : m_afCenter) c *= factor;
    if (!IsEmpty()) m_fRadius *= factor;
    return 0;
  }

  float m_afCenter[3] = {0.0f, 0.0f, 0.0f};
  float m_fRadius = -1.0f;
};
