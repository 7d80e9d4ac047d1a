/*
 * Settles first on a tolerance at which no close pair exceeds the allowed multiplicity, then
 * builds the merged arrays and swaps them in at the end.
 */
#include "serialization/compressedbrep/QmVJCloseKnots.h"

#include <cmath>

bool MergeVJCloseKnots(uint32_t degree, double* tolerance, std::vector<uint32_t>& multiplicities,
                       std::vector<double>& knots) {
  const size_t n = knots.size();
  if (tolerance == nullptr || n < 2 || multiplicities.size() != n) return false;
  const double range = knots[n - 1] - knots[0];
  if (!(range > 0.0) || !std::isfinite(range)) return false;
  double tau = *tolerance;
  auto close = [&](size_t k) { return (knots[k] - knots[k - 1]) / range <= tau; };
  for (;;) {
    if (!(tau >= 1e-12)) return false;
    bool exceeds = false;
    // With degree 3, a close pair of multiplicities 4 and 1 gives 5 > 4 and tau shrinks. The sum
    // is formed in 64 bits so that it cannot wrap.
    for (size_t k = 1; k < n && !exceeds; ++k)
      exceeds = close(k) && uint64_t{multiplicities[k]} + multiplicities[k - 1] > uint64_t{degree} + 1;
    if (!exceeds) break;
    tau /= 5.0;
  }
  std::vector<double> mergedKnots;
  std::vector<uint32_t> mergedMultiplicities;
  mergedKnots.reserve(n);
  mergedMultiplicities.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    if (k + 1 < n && close(k + 1)) {
      mergedKnots.push_back((knots[k] + knots[k + 1]) * 0.5);
      mergedMultiplicities.push_back(multiplicities[k] + multiplicities[k + 1]);
      // Steps over the partner just merged: of three close knots the first two become one and the
      // third starts afresh.
      ++k;
      continue;
    }
    mergedKnots.push_back(knots[k]);
    mergedMultiplicities.push_back(multiplicities[k]);
  }
  knots.swap(mergedKnots);
  multiplicities.swap(mergedMultiplicities);
  *tolerance = tau;
  return true;
}
