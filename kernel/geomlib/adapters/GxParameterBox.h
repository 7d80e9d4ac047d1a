#pragma once
// GxParameterBox: a box in a space of N parameters, one interval per
// coordinate, the domain of the cache-driven solvers; and the clamping of
// a parameter point into it.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

struct QM_GEOMLIB_API GxParameterBox {
  // The intervals in coordinate order; every interval of a periodic
  // coordinate has a positive width.
  GxTA<GxExtent1d> m_aIntervals;
  uint32_t GetDimension() const { return m_aIntervals.GetCount(); }
};

// out = the point clamped into the box, coordinate by coordinate; a
// coordinate whose flag is set (flags may be null) is wrapped into its
// interval by whole widths instead. counters (may be null) counts, per
// non-periodic coordinate, the calls that moved it by more than 1e-12.
// kGxBadArgument when the point has fewer coordinates than the box or a
// periodic interval has no width (it cannot be wrapped).
QM_GEOMLIB_API GxStatus GxClampToParamBox(const GxParameterBox& box, const GxTA<double>& point,
                                          const GxTA<uint32_t>* periodic, GxTA<double>& out,
                                          GxTA<uint32_t>* counters);
