/*
 * Turns the builder parameters into the origin, the point count of a circle and the styles of the
 * face records, changing only those records.
 */
#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"

#include <cmath>

#include "tessellation/anytessdata/QmStoredFaceTessData.h"

void QmPrimitiveTessParameters::GetOrigin(float origin[3]) const {
  for (int k = 0; k < 3; ++k) origin[k] = m_aOrigin.GetCount() == 3 ? m_aOrigin.GetData()[k] : 0.0f;
}

uint32_t QmPrimitiveTessParameters::GetNumberOfCirclePoints() const {
  if (m_uiNumberOfCirclePoints != 0) return m_uiNumberOfCirclePoints <= kMaxCirclePoints ? m_uiNumberOfCirclePoints : 0;
  const float step = 2.0f * std::acos(1.0f - 2.0f / m_fChordRatio);
  // A chord ratio below 1 sends acos outside its range; the NaN step fails this comparison and the
  // step angle decides alone.
  double angle = static_cast<double>(m_fMaxStepAngle) > static_cast<double>(step) ? step : m_fMaxStepAngle;
  // Neither rule gives a positive step: there is no meaningful count.
  if (!(angle > 0.0)) return 0;
  const double segments = 2.0 * 3.141592653589793 / angle;
  if (segments > kMaxCircleSegments) return 0;
  // Chord ratio 100 with a step angle of 1: the step is 0.40, 15.7 segments become 16, already
  // even, and the answer is 17.
  uint32_t n = 1 + static_cast<uint32_t>(segments);
  if (n % 2 != 0) ++n;
  return n + 1;
}

void QmPrimitiveTessParameters::SetFaceStyles(uint16_t textureIndexCount,
                                              std::vector<QmStoredFaceTessData>& faces) const {
  const uint32_t styles = m_aStyleIndexes.GetCount();
  for (std::size_t i = 0; i < faces.size(); ++i) {
    QmStoredFaceTessData& face = faces[i];
    face.m_usTextureIndexCount = textureIndexCount;
    // With a list of matching length 65535 is stored too; only the shared style skips it.
    if (styles == faces.size()) {
      face.m_aStyles.SetCapacity(0);
      face.m_aStyles.Append(m_aStyleIndexes.GetData()[i]);
    } else if (styles == 1 && m_aStyleIndexes.GetData()[0] != 0xFFFF) {
      face.m_aStyles.SetCapacity(0);
      face.m_aStyles.Append(m_aStyleIndexes.GetData()[0]);
    }
  }
}
