#pragma once
// GxDenseMatrix: a small dense matrix of doubles, read and written as
// row[i][j], with its LU decomposition and a linear solve. Matrices up to
// 6 x 6 live inside the object; larger ones take two zeroed blocks from the
// library's allocator (the elements and the row table), freed with it.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

// The largest system GxSolveLinearSystem takes.
inline constexpr uint32_t kGxMaxDenseSystem = 1000;

class QM_GEOMLIB_API GxDenseMatrix {
 public:
  static constexpr uint32_t kInlineSize = 6;

  // An n x m matrix of zeros. When the heap blocks cannot be allocated the
  // matrix is 0 x 0 (IsAllocated answers false).
  GxDenseMatrix(uint32_t rows, uint32_t columns);
  GxDenseMatrix(const GxDenseMatrix& other);
  GxDenseMatrix& operator=(const GxDenseMatrix&) = delete;
  ~GxDenseMatrix();

  uint32_t GetRows() const { return m_uiRows; }
  uint32_t GetColumns() const { return m_uiColumns; }
  // True when the storage for the requested size exists.
  bool IsAllocated() const { return m_ppRows != nullptr || (m_uiRows == 0 && m_uiColumns == 0); }
  bool IsInline() const { return m_pElements == m_adInline; }
  double* operator[](uint32_t row) { return m_ppRows[row]; }
  const double* operator[](uint32_t row) const { return m_ppRows[row]; }

 private:
  void Allocate(uint32_t rows, uint32_t columns);

  uint32_t m_uiRows = 0;
  uint32_t m_uiColumns = 0;
  double m_adInline[kInlineSize * kInlineSize] = {};
  double* m_apInlineRows[kInlineSize] = {};
  double* m_pElements = nullptr;
  double** m_ppRows = nullptr;
};

// Crout's LU decomposition with implicit partial pivoting, in place: L
// (unit diagonal) below the diagonal, U on and above it. perm[j] is the row
// swapped with row j at step j (n entries). kGxDegenerate for a matrix that
// is not square, kGxBadArgument for a zero row (nothing changed then), and
// kGxPivotReplaced when a vanishing pivot was replaced by 1e-12.
QM_GEOMLIB_API GxStatus GxDecomposeLU(GxDenseMatrix* matrix, uint32_t* perm);

// Solves A x = b by the decomposition of a copy of A (A is not changed);
// x gets n entries. kGxSuccess or kGxPivotReplaced as the decomposition
// answers; kGxDegenerate when A is not square, b does not have n entries or
// n exceeds kGxMaxDenseSystem; kGxBadArgument for a zero row or a vanishing
// pivot; kGxOutOfMemory when the copy or x cannot be allocated.
QM_GEOMLIB_API GxStatus GxSolveLinearSystem(const GxDenseMatrix& a, const GxTA<double>& b, GxTA<double>* x);
