/*
 * Gathers the knots in one pass into values and their counts, two arrays that grow in step so that
 * an index means the same knot in both.
 */
#include "geomlib/nurbs/GwDistinctKnots.h"

#include <cmath>

GxStatus GwGetDistinctKnots(const GwKnotVector* knots, GxTA<double>& values, GxTA<unsigned long>* multiplicities) {
  values.SetSize(0);
  if (multiplicities != nullptr) multiplicities->SetSize(0);
  if (knots == nullptr || knots->knots == nullptr) return kGxBadArgument;
  const double* u = knots->knots;
  for (uint32_t i = 0; i <= knots->m; ++i) {
    const uint32_t count = values.GetCount();
    // The comparison is with the value kept, not the previous knot, so tiny steps cannot chain: of
    // 0, 6e-13 and 1.2e-12 the third starts a new value.
    if (count > 0 && std::fabs(u[i] - values[count - 1]) < kGwDistinctKnotTolerance) {
      if (multiplicities != nullptr) ++(*multiplicities)[count - 1];
      continue;
    }
    values.Add(u[i]);
    if (multiplicities != nullptr) multiplicities->Add(1);
    if (values.GetCount() != count + 1 || (multiplicities != nullptr && multiplicities->GetCount() != count + 1)) {
      values.SetSize(0);
      if (multiplicities != nullptr) multiplicities->SetSize(0);
      return kGxOutOfMemory;
    }
  }
  return kGxSuccess;
}
