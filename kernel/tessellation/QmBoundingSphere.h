#pragma once
// QmBoundingSphere: the float bounding sphere of the tessellation classes.
// A negative radius marks the empty sphere (-1, centre at the origin, when
// new or reset); a radius of 0 is a single point. Boxes are six doubles:
// minimum x, y, z then maximum x, y, z, valid when no maximum is below its
// minimum (NaN is not valid).
#include <cstdint>

#include "base/QmKernelExport.h"

struct QM_KERNEL_API QmBoundingSphere {
  QmBoundingSphere() = default;
  QmBoundingSphere(float x, float y, float z, float radius) : m_afCenter{x, y, z}, m_fRadius(radius) {}

  bool IsEmpty() const { return m_fRadius < 0.0f; }
  // Back to the empty sphere.
  void Reset() {
    m_afCenter[0] = m_afCenter[1] = m_afCenter[2] = 0.0f;
    m_fRadius = -1.0f;
  }
  // Centre and radius multiplied by a positive factor (an empty sphere
  // stays empty): 0. A factor that is not positive is refused with 1 and
  // changes nothing.
  uint32_t Scale(double factor) {
    if (!(factor > 0.0)) return 1;
    const float f = static_cast<float>(factor);
    for (float& c : m_afCenter) c *= f;
    m_fRadius *= f;
    return 0;
  }
  // The circumscribed sphere of a valid box: 0; 1 and nothing changed for a
  // box that is not valid.
  uint32_t SetFromBox(const double box[6]);
  // The circumscribed sphere of the union of the box and the cube inscribed
  // in this sphere (the box alone for an empty sphere). The result of the
  // final SetFromBox.
  uint32_t AddBox(const double box[6]);

  float m_afCenter[3] = {0.0f, 0.0f, 0.0f};
  float m_fRadius = -1.0f;
};
