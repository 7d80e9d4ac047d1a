/*
 * Orders index pairs and measures a matrix's average length scale, which also carries tolerances
 * between frames.
 */
#include "accessor/QmAccessorHelpers.h"

#include <cmath>
#include <cstring>

#include "transformation/QmMatrix.h"

int CompareIndexPairs(const void* a, const void* b) {
  uint32_t left[2], right[2];
  // Copying the bytes reads the records without assuming their alignment or type.
  std::memcpy(left, a, sizeof(left));
  std::memcpy(right, b, sizeof(right));
  // Compared, not subtracted: an unsigned difference would wrap.
  if (left[0] != right[0]) return left[0] > right[0] ? 1 : -1;
  if (left[1] != right[1]) return left[1] > right[1] ? 1 : -1;
  return 0;
}

double ComputeMatrixScale(const QmMatrix& matrix) {
  double sum = 0.0;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) sum += matrix[4 * column + row] * matrix[4 * column + row];
  return std::sqrt(sum / 3.0);
}

double ComputeScaledTolerance(double tolerance, const QmMatrix& matrix) {
  return tolerance * ComputeMatrixScale(matrix);
}
