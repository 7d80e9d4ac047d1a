/*
 * Stores a dense matrix as one row-major block with a table of row pointers, factors it in place
 * and solves square systems from the factors. The solve works on a copy: the decomposition
 * overwrites that copy with L and U and records its row swaps, the right-hand side is put through
 * the same swaps during forward substitution, and back substitution finishes in x. The swap record
 * and the factors belong together, since neither gives a solution without the other.
 */
#include "geomlib/surfaces/GxDenseMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "geomlib/base/GxAlloc.h"

namespace {
constexpr double kTiny = 1e-24;
constexpr double kReplacedPivot = 1e-12;
}  // namespace

GxDenseMatrix::GxDenseMatrix(uint32_t rows, uint32_t columns) { Allocate(rows, columns); }

// Allocate points the row table at this object's own storage, so only the elements are copied.
// Copying the pointers as well would leave the rows reading the other matrix.
GxDenseMatrix::GxDenseMatrix(const GxDenseMatrix& other) {
  Allocate(other.m_uiRows, other.m_uiColumns);
  if (m_pElements != nullptr && other.m_pElements != nullptr)
    std::memcpy(m_pElements, other.m_pElements, sizeof(double) * m_uiRows * m_uiColumns);
}

GxDenseMatrix::~GxDenseMatrix() {
  if (!IsInline()) {
    GxFree(m_pElements);
    GxFree(m_ppRows);
  }
}

void GxDenseMatrix::Allocate(uint32_t rows, uint32_t columns) {
  if (rows <= kInlineSize && columns <= kInlineSize) {
    m_pElements = m_adInline;
    m_ppRows = m_apInlineRows;
  } else {
    // The product is widened before multiplying: 70000 x 70000 is 4.9e9 and would wrap in 32 bits.
    m_pElements = static_cast<double*>(GxCalloc(static_cast<std::size_t>(rows) * columns, sizeof(double), nullptr));
    m_ppRows = static_cast<double**>(GxCalloc(rows, sizeof(double*), nullptr));
    if (m_pElements == nullptr || m_ppRows == nullptr) {
      GxFree(m_pElements);
      GxFree(m_ppRows);
      m_pElements = nullptr;
      m_ppRows = nullptr;
      return;
    }
  }
  m_uiRows = rows;
  m_uiColumns = columns;
  for (uint32_t i = 0; i < rows; ++i) m_ppRows[i] = m_pElements + static_cast<std::size_t>(i) * columns;
}

GxStatus GxDecomposeLU(GxDenseMatrix* matrix, uint32_t* perm) {
  if (matrix == nullptr || perm == nullptr) return kGxBadArgument;
  GxDenseMatrix& a = *matrix;
  const uint32_t n = a.GetRows();
  if (n != a.GetColumns() || !a.IsAllocated()) return kGxDegenerate;
  // Small systems keep their row scales on the stack.
  double inlineScale[GxDenseMatrix::kInlineSize];
  std::vector<double> heapScale;
  double* scale = inlineScale;
  if (n > GxDenseMatrix::kInlineSize) {
    heapScale.resize(n);
    scale = heapScale.data();
  }
  for (uint32_t i = 0; i < n; ++i) {
    double big = 0;
    for (uint32_t j = 0; j < n; ++j) big = std::max(big, std::fabs(a[i][j]));
    // This pass only reads the matrix, which is why a refused row leaves it unchanged. It also
    // keeps 1 / big finite.
    if (!(big >= kTiny)) return kGxBadArgument;
    scale[i] = 1 / big;
  }
  GxStatus status = kGxSuccess;
  for (uint32_t j = 0; j < n; ++j) {
    // The entries of column j above the diagonal become U. Each uses the results just stored above
    // it, so i must run upward.
    for (uint32_t i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (uint32_t k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0;
    uint32_t imax = j;
    for (uint32_t i = j; i < n; ++i) {
      double sum = a[i][j];
      for (uint32_t k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      // Pivots are compared relative to the largest entry of their row. For rows (1, 100) and (1,
      // 1) the scales are 0.01 and 1, so the merits in column 0 are 0.01 and 1 and the second row
      // is chosen. On a tie the later row wins.
      const double merit = scale[i] * std::fabs(sum);
      if (merit >= big) {
        big = merit;
        imax = i;
      }
    }
    if (imax != j) {
      for (uint32_t k = 0; k < n; ++k) std::swap(a[imax][k], a[j][k]);
      // Row j is finished after this step, so its own scale is not needed again and only the
      // displaced row's scale is carried along.
      scale[imax] = scale[j];
    }
    perm[j] = imax;
    if (std::fabs(a[j][j]) < kTiny) {
      a[j][j] = kReplacedPivot;
      status = kGxPivotReplaced;
    }
    if (j + 1 < n) {
      const double inverse = 1 / a[j][j];
      for (uint32_t i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
  return status;
}

GxStatus GxSolveLinearSystem(const GxDenseMatrix& a, const GxTA<double>& b, GxTA<double>* x) {
  if (x == nullptr) return kGxBadArgument;
  const uint32_t n = a.GetRows();
  if (n != a.GetColumns() || b.GetCount() != n) return kGxDegenerate;
  x->SetSize(n);
  if (x->GetCount() != n) return kGxOutOfMemory;
  if (n > kGxMaxDenseSystem) return kGxDegenerate;
  GxDenseMatrix lu(a);
  if (!lu.IsAllocated()) return kGxOutOfMemory;
  uint32_t inlinePerm[GxDenseMatrix::kInlineSize];
  std::vector<uint32_t> heapPerm;
  uint32_t* perm = inlinePerm;
  if (n > GxDenseMatrix::kInlineSize) {
    heapPerm.resize(n);
    perm = heapPerm.data();
  }
  const GxStatus status = GxDecomposeLU(&lu, perm);
  // A replaced pivot still leaves complete factors, so the solve goes on and the caller learns of
  // it from the returned status.
  if (status != kGxSuccess && status != kGxPivotReplaced) return kGxBadArgument;
  GxTA<double>& r = *x;
  for (uint32_t i = 0; i < n; ++i) r[i] = b[i];
  // Forward substitution in the permuted order, skipping the leading zeros
  // of the right-hand side.
  bool started = false;
  uint32_t first = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t ip = perm[i];
    double sum = r[ip];
    // Replays swap i of the decomposition on the right-hand side. Position ip takes the displaced
    // entry, and r[i] is written only after its sum is complete.
    r[ip] = r[i];
    if (started) {
      for (uint32_t j = first; j < i; ++j) sum -= lu[i][j] * r[j];
    } else if (sum != 0) {
      started = true;
      first = i;
    }
    r[i] = sum;
  }
  // The index is unsigned, so the test comes before the decrement; n = 0 runs no step.
  for (uint32_t i = n; i-- > 0;) {
    double sum = r[i];
    for (uint32_t j = i + 1; j < n; ++j) sum -= lu[i][j] * r[j];
    if (std::fabs(lu[i][i]) < kTiny) return kGxBadArgument;
    r[i] = sum / lu[i][i];
  }
  return status;
}
