#pragma once
// Solutions of the solving operations: a point (kind 1) with its value (a
// distance, or the value of a property) and its parameters on the operands,
// or a range (kind 2, an overlap) with both ends.
#include <cstdint>

#include "geomlib/base/GxTA.h"

inline constexpr uint32_t kGxClassSolutionArray = 12020;

enum GxSolutionKind : uint32_t {
  kGxSolutionPoint = 1,
  kGxSolutionRange = 2,
};

struct GxSolutionEnd {
  double value;
  // The parameter on the first operand, then on the second.
  double t1;
  double t2;
  double extra[8];
};

struct GxSolution {
  uint32_t kind;
  uint32_t kind2;
  GxSolutionEnd a;
  // The other end of a range.
  GxSolutionEnd b;
  uint32_t curveCount;
  const void* curve1;
  const void* curve2;
  // Parameters in use at each end (t1, t2, then extra), for the records of
  // the global solvers; 0 in the records of the other solving operations.
  uint32_t paramCount;
  // The operands' tree nodes at which a global solver found the solution.
  const void* nodes[3];
};

// A point solution between two curves (kind 1): its value (a distance, an
// angle) and the parameters on the first and the second curve.
inline GxSolution GxCurveCurvePoint(const void* curve1, const void* curve2, double value, double t1, double t2,
                                    uint32_t kind2 = 0) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.kind2 = kind2;
  s.a.value = value;
  s.a.t1 = t1;
  s.a.t2 = t2;
  s.curveCount = 2;
  s.curve1 = curve1;
  s.curve2 = curve2;
  return s;
}

// A point where a curve meets a surface, or the nearest pair of their
// points (kind 1): the distance, the curve parameter t, and the surface's
// (u, v) in t2 and extra[0].
inline GxSolution GxCurveSurfacePoint(double distance, double t, double u, double v) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.value = distance;
  s.a.t1 = t;
  s.a.t2 = u;
  s.a.extra[0] = v;
  return s;
}

// Parameter c of an end: t1, t2, extra[0], extra[1].
inline double& GxSolutionParam(GxSolutionEnd& end, uint32_t c) { return c == 0 ? end.t1 : c == 1 ? end.t2 : end.extra[c - 2]; }
inline double GxSolutionParam(const GxSolutionEnd& end, uint32_t c) {
  return c == 0 ? end.t1 : c == 1 ? end.t2 : end.extra[c - 2];
}
inline constexpr uint32_t kGxSolutionMaxParams = 10;

class GxSolutionArray : public GxTA<GxSolution> {
 public:
  using GxTA<GxSolution>::GxTA;
  uint32_t GetTypeId() const override { return kGxClassSolutionArray; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSolutionArray || GxObject::IsKindOf(classId);
  }
  // Count 0; the records held before are zeroed, the storage kept.
  void Empty() { RemoveAt(0, GetCount()); }
};
