#include "geomlib/adapters/GxParameterBox.h"

#include <cmath>

GxStatus GxClampToParamBox(const GxParameterBox& box, const GxTA<double>& point, const GxTA<uint32_t>* periodic,
                           GxTA<double>& out, GxTA<uint32_t>* counters) {
  const uint32_t n = box.GetDimension();
  if (point.GetCount() < n || (periodic != nullptr && periodic->GetCount() < n)) return kGxBadArgument;
  for (uint32_t i = 0; i < n; ++i) {
    const GxExtent1d& range = box.m_aIntervals[i];
    if (range.IsEmpty() || !std::isfinite(point[i])) return kGxBadArgument;
    if (periodic != nullptr && (*periodic)[i] != 0 && !(range.m_dMax > range.m_dMin)) return kGxBadArgument;
  }
  out.SetSize(n);
  if (counters != nullptr && counters->GetCount() < n) counters->SetSize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const double a = box.m_aIntervals[i].m_dMin, b = box.m_aIntervals[i].m_dMax;
    const double x = point[i];
    if (periodic != nullptr && (*periodic)[i] != 0) {
      // Whole widths in one step (a point far away costs no more than a
      // near one): below the box it lands in [a, b), above it in (a, b].
      const double width = b - a;
      double y = x;
      if (y < a) y += std::ceil((a - y) / width) * width;
      if (y > b) y -= std::ceil((y - b) / width) * width;
      if (y < a || y > b) y = y < a ? a : b;
      out[i] = y;
      continue;
    }
    out[i] = x < a ? a : (x > b ? b : x);
    if (counters != nullptr && std::fabs(out[i] - x) > 1e-12) ++(*counters)[i];
  }
  return kGxSuccess;
}
