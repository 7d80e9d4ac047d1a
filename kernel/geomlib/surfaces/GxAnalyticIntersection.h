#pragma once
// The answer of a closed-form surface/surface intersection: the curves (owned,
// deleted with the answer) with a mark each, or the flag that the
// configuration has no closed form here and the general method must run.
// The flag is never set together with curves.
#include <cstdint>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxCurve.h"

// Marks of the curves.
inline constexpr uint32_t kGxIntersectionCurve = 1;
// A line along which a plane touches a cylinder.
inline constexpr uint32_t kGxTouchingLine = 2;
// A circle bounding the overlap of two coincident cylinders.
inline constexpr uint32_t kGxOverlapBoundary = 3;

struct GxAnalyticIntersection {
  uint32_t notHandled = 0;
  GxTA<GxCurve*> curves;
  GxTA<uint32_t> marks;

  GxAnalyticIntersection() = default;
  GxAnalyticIntersection(const GxAnalyticIntersection&) = delete;
  GxAnalyticIntersection& operator=(const GxAnalyticIntersection&) = delete;
  ~GxAnalyticIntersection() { Clear(); }
  void Clear() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
    curves.SetSize(0);
    marks.SetSize(0);
    notHandled = 0;
  }
  // Takes the curve; false (the curve deleted) when the arrays cannot grow.
  bool Append(GxCurve* curve, uint32_t mark) {
    const uint32_t n = curves.GetCount();
    curves.Add(curve);
    marks.Add(mark);
    if (curves.GetCount() == n + 1 && marks.GetCount() == n + 1) return true;
    curves.SetSize(n);
    marks.SetSize(n);
    delete curve;
    return false;
  }
  // No closed form: no curves, the flag set.
  GxStatus GiveUp() {
    Clear();
    notHandled = 1;
    return kGxSuccess;
  }
};
