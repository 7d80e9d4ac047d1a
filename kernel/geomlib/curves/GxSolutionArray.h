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
  double extra[2];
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
};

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
