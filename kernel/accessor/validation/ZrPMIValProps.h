#pragma once
// ZrPMIValProps: the validation properties of one markup as measured from
// the model: the area and the curve length of the geometry its linked
// items refer to, the length and area of what it draws, its segment and
// triangle counts, and the length-weighted centre of its lines and the
// area-weighted centre of its areas (absent until something gives them).
#include <array>
#include <cstdint>
#include <optional>

struct ZrPMIValProps {
  double m_dLinkedArea = 0.0;
  double m_dLinkedLength = 0.0;
  double m_dDrawnLength = 0.0;
  double m_dDrawnArea = 0.0;
  uint32_t m_uiSegmentCount = 0;
  uint32_t m_uiTriangleCount = 0;
  std::optional<std::array<double, 3>> m_oLineCentre;
  std::optional<std::array<double, 3>> m_oAreaCentre;
};
