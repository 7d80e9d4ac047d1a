#pragma once
// QmPrimitiveTessParameters: what the tessellated primitive builders read:
// the state flags given to the target at the end (exactly 32 also asks for
// the face outlines as wires), texture coordinates on request, the face
// styles (one per face, or one for all), the origin (used when it holds
// exactly three values) and the circle subdivision (a fixed point count
// including the closing point, else derived from the chord ratio, the
// diameter over the largest chord-to-arc distance, and the largest step
// angle in radians).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QmStoredFaceTessData;

struct QM_KERNEL_API QmPrimitiveTessParameters {
  // The finest circle a builder makes: a derived count of more than
  // kMaxCircleSegments segments, or a fixed count above kMaxCirclePoints
  // (the most the derived rule gives), is no count at all, so that no
  // circle outgrows the 32-bit offsets of the arrays it is written to.
  static constexpr double kMaxCircleSegments = 1e6;
  static constexpr uint32_t kMaxCirclePoints = 1000003;

  uint16_t m_usStateFlags = 0;
  uint8_t m_bTextureCoordinates = 0;
  QmTArray<unsigned short> m_aStyleIndexes;
  QmTArray<float> m_aOrigin;
  uint32_t m_uiNumberOfCirclePoints = 0;
  float m_fChordRatio = 0.0f;
  float m_fMaxStepAngle = 0.0f;

  bool WantsOutlines() const { return m_usStateFlags == 32; }
  // The origin, (0, 0, 0) unless three values are given.
  void GetOrigin(float origin[3]) const;
  // The points of a full circle, the closing point included: the fixed
  // count, else 2 + an even number of segments no longer than the chord
  // rule and the step angle allow. 0 when the count cannot be derived (a
  // step angle that is not positive and a chord ratio below 1) or is
  // finer than the limits above.
  uint32_t GetNumberOfCirclePoints() const;
  // Gives every face record its texture index count and the style the
  // parameters name for it (one per face, or one that is not 65535 for all).
  void SetFaceStyles(uint16_t textureIndexCount, std::vector<QmStoredFaceTessData>& faces) const;
};
