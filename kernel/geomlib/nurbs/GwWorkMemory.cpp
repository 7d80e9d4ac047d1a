/*
 * Allocates zeroed arrays and records and remembers each one in a linked list, so that a
 * computation can drop them all together. Every allocation goes through stAllocRecorded, which
 * puts a node for the block at the head of the list for its kind. The composite makers build on
 * the single ones and stop at the first failure; the parts made until then stay in their lists for
 * GwFreeWorkMemory. The lists must be initialised before the first allocation, and a block must
 * leave through its list, or it would be freed a second time at the end.
 */
#include "geomlib/nurbs/GwWorkMemory.h"

#include "geomlib/base/GxAlloc.h"

// The node is allocated apart from its block, so the caller gets the block's own start address,
// which GwReleaseBlock later compares to find it.
struct GwWorkNode {
  void* block;
  GwWorkNode* next;
};

namespace {

// A zeroed block of count entries recorded at the head of the list; null
// when the block or its node cannot be allocated.
void* stAllocRecorded(std::size_t count, std::size_t size, GwWorkNode** head) {
  void* block = GxCalloc(count, size, nullptr);
  if (block == nullptr) return nullptr;
  GwWorkNode* node = static_cast<GwWorkNode*>(GxCalloc(1, sizeof(GwWorkNode), nullptr));
  if (node == nullptr) {
    // Without a node the block would be in no list and never freed, so it goes back at once.
    GxFree(block);
    return nullptr;
  }
  node->block = block;
  node->next = *head;
  *head = node;
  return block;
}

// Turns a last index into a count, widened before the addition: with a 64-bit size_t, 0xFFFFFFFF
// gives 4294967296 entries instead of wrapping to 0.
std::size_t stCount(uint32_t last) { return std::size_t{last} + 1; }

}  // namespace

// Frees nothing: on a work memory still holding blocks it would lose them. It must run first,
// because the other routines follow the heads as they find them.
void GwInitWorkMemory(GwWorkMemory* work) {
  for (GwWorkNode*& head : work->heads) head = nullptr;
}

void GwFreeWorkMemory(GwWorkMemory* work) {
  for (GwWorkNode*& head : work->heads) {
    while (head != nullptr) {
      // The link is read before its node is freed. The head is a reference into the array, so it
      // ends null and a second call finds nothing to free.
      GwWorkNode* next = head->next;
      GxFree(head->block);
      GxFree(head);
      head = next;
    }
  }
}

// Takes the list head itself, not the work memory, so the caller chooses the list that will own
// the block.
int32_t* GwAllocInts(uint32_t n, GwWorkNode** head) {
  return static_cast<int32_t*>(stAllocRecorded(stCount(n), sizeof(int32_t), head));
}

double* GwAllocDoubles(uint32_t n, GwWorkMemory* work) {
  return static_cast<double*>(stAllocRecorded(stCount(n), sizeof(double), &work->heads[kGwListDoubles]));
}

GwPoint* GwAllocPoints(uint32_t n, GwWorkMemory* work) {
  return static_cast<GwPoint*>(stAllocRecorded(stCount(n), sizeof(GwPoint), &work->heads[kGwListPoints]));
}

void** GwAllocPointers(uint32_t n, GwWorkMemory* work) {
  return static_cast<void**>(stAllocRecorded(stCount(n), sizeof(void*), &work->heads[kGwListPointers]));
}

namespace {

// Row pointers in one list and the rows, laid out one after the other, in
// another; null (and nothing left recorded) when either fails.
template <typename T>
T** stAllocMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work, int rowList, int dataList) {
  const std::size_t rowCount = stCount(lastRow);
  const std::size_t columns = stCount(lastColumn);
  // Sizes that cannot be held are refused before anything is allocated.
  if (columns > SIZE_MAX / rowCount || rowCount * columns > SIZE_MAX / sizeof(T)) return nullptr;
  T** rows = static_cast<T**>(stAllocRecorded(rowCount, sizeof(T*), &work->heads[rowList]));
  if (rows == nullptr) return nullptr;
  T* data = static_cast<T*>(stAllocRecorded(rowCount * columns, sizeof(T), &work->heads[dataList]));
  if (data == nullptr) {
    // The row pointers are already recorded but point to no data, so they are taken out again
    // before null is answered.
    GwReleaseBlock(work, rowList, rows);
    return nullptr;
  }
  // With lastColumn = 3 there are 4 columns, so row 2 starts at data + 8. The whole net is one
  // block, and releasing it invalidates every row.
  for (std::size_t i = 0; i < rowCount; ++i) rows[i] = data + i * columns;
  return rows;
}

}  // namespace

int32_t** GwAllocIntMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work) {
  return stAllocMatrix<int32_t>(lastRow, lastColumn, work, kGwListIntRows, kGwListInts);
}

double** GwAllocDoubleMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work) {
  return stAllocMatrix<double>(lastRow, lastColumn, work, kGwListDoubleRows, kGwListDoubles);
}

GwPoint** GwAllocPointGrid(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work) {
  return stAllocMatrix<GwPoint>(lastRow, lastColumn, work, kGwListPointRows, kGwListPoints);
}

GwPointMatrix* GwAllocPointMatrixRecord(GwWorkMemory* work) {
  return static_cast<GwPointMatrix*>(stAllocRecorded(1, sizeof(GwPointMatrix), &work->heads[kGwListPointMatrices]));
}

// The last indices are set only once the grid exists. When the grid fails, the zeroed record stays
// in its list until the work memory is freed.
GwPointMatrix* GwNewPointMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work) {
  GwPointMatrix* net = GwAllocPointMatrixRecord(work);
  if (net == nullptr) return nullptr;
  net->rows = GwAllocPointGrid(lastRow, lastColumn, work);
  if (net->rows == nullptr) return nullptr;
  net->lastRow = lastRow;
  net->lastColumn = lastColumn;
  return net;
}

// Each part is made only if the one before it succeeded, so a null knotsV stands for a failure
// anywhere in the chain. The surface is then reset to null records and unset degrees, leaving no
// half-built net to be used.
int GwNewSurface(GwSurface* surface, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q, uint32_t mu,
                 uint32_t mv, GwWorkMemory* work) {
  surface->net = GwNewPointMatrix(lastRow, lastColumn, work);
  surface->knotsU = surface->net != nullptr ? GwNewKnotVector(mu, work) : nullptr;
  surface->knotsV = surface->knotsU != nullptr ? GwNewKnotVector(mv, work) : nullptr;
  if (surface->knotsV == nullptr) {
    surface->net = nullptr;
    surface->knotsU = nullptr;
    surface->p = surface->q = kGwUnsetDegree;
    return 1;
  }
  surface->p = p;
  surface->q = q;
  return 0;
}

GwPointVector* GwAllocPointVectorRecord(GwWorkMemory* work) {
  return static_cast<GwPointVector*>(stAllocRecorded(1, sizeof(GwPointVector), &work->heads[kGwListPointVectors]));
}

GwKnotVector* GwAllocKnotVectorRecord(GwWorkMemory* work) {
  return static_cast<GwKnotVector*>(stAllocRecorded(1, sizeof(GwKnotVector), &work->heads[kGwListKnotVectors]));
}

GwKnotVector* GwNewKnotVector(uint32_t m, GwWorkMemory* work) {
  GwKnotVector* vector = GwAllocKnotVectorRecord(work);
  if (vector == nullptr) return nullptr;
  vector->knots = GwAllocDoubles(m, work);
  if (vector->knots == nullptr) return nullptr;
  vector->m = m;
  return vector;
}

GwPointVector* GwNewPointVector(uint32_t n, GwWorkMemory* work) {
  GwPointVector* vector = GwAllocPointVectorRecord(work);
  if (vector == nullptr) return nullptr;
  vector->points = GwAllocPoints(n, work);
  if (vector->points == nullptr) return nullptr;
  vector->n = n;
  return vector;
}

int GwNewCurve(GwCurve* curve, uint32_t n, uint16_t p, uint32_t m, GwWorkMemory* work) {
  curve->points = GwNewPointVector(n, work);
  curve->knots = curve->points != nullptr ? GwNewKnotVector(m, work) : nullptr;
  // A failure clears both pointers, though a point vector already made remains owned by the work
  // memory.
  if (curve->points == nullptr || curve->knots == nullptr) {
    curve->points = nullptr;
    curve->knots = nullptr;
    curve->p = kGwUnsetDegree;
    return 1;
  }
  curve->p = p;
  return 0;
}

void GwReleaseBlock(GwWorkMemory* work, int list, void* block) {
  if (list < 0 || list >= kGwWorkListCount || block == nullptr) return;
  // Walks the address of each link, not the node, so that unlinking the head and unlinking a later
  // node are the same assignment. The search is linear from the newest block.
  for (GwWorkNode** link = &work->heads[list]; *link != nullptr; link = &(*link)->next) {
    if ((*link)->block == block) {
      GwWorkNode* node = *link;
      *link = node->next;
      GxFree(node->block);
      GxFree(node);
      return;
    }
  }
}

// The arrays are released before the records that hold their addresses. The fields are cleared in
// every case, so a second call does nothing.
void GwReleaseCurve(GwWorkMemory* work, GwCurve* curve) {
  if (curve->points != nullptr) {
    GwReleaseBlock(work, kGwListPoints, curve->points->points);
    GwReleaseBlock(work, kGwListPointVectors, curve->points);
  }
  if (curve->knots != nullptr) {
    GwReleaseBlock(work, kGwListDoubles, curve->knots->knots);
    GwReleaseBlock(work, kGwListKnotVectors, curve->knots);
  }
  curve->points = nullptr;
  curve->knots = nullptr;
  curve->p = kGwUnsetDegree;
}
