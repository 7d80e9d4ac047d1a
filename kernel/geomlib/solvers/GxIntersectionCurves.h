#pragma once
// GxIntersectionCurves: the parallel output arrays of a surface/surface
// intersection: per curve its 3D curve, its parameter-space curves on the
// first and the second surface (either may be null), its kind and its
// fitting tolerance. The set owns its curves until they are handed over.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/solvers/GxTsectPnt.h"

class GxCurve;

struct QM_GEOMLIB_API GxIntersectionCurves {
  GxTA<GxCurve*> curves;
  GxTA<GxCurve*> uv1;
  GxTA<GxCurve*> uv2;
  GxTA<GxTsectCurveType> kinds;
  GxTA<double> tolerances;

  GxIntersectionCurves() = default;
  GxIntersectionCurves(const GxIntersectionCurves&) = delete;
  GxIntersectionCurves& operator=(const GxIntersectionCurves&) = delete;
  ~GxIntersectionCurves() { Clear(); }

  uint32_t GetCount() const { return curves.GetCount(); }
  // Deletes every curve and empties the arrays.
  void Clear();
  // Deletes the curves of entry i and everything after it.
  void CutTo(uint32_t count);
  // Deletes the curves of entry i and closes the gap, keeping the order.
  void RemoveEntry(uint32_t i);
  // Appends one whole entry (the set takes the curves); kGxOutOfMemory,
  // the curves deleted and the arrays as before, when an array cannot grow.
  GxStatus Add(GxCurve* curve, GxCurve* onFirst, GxCurve* onSecond, GxTsectCurveType kind, double tolerance);
};
