/*
 * Builds a whole surface inside one block of memory, copies surfaces into such blocks and prints
 * them as text. Sizing and layout are two halves of one agreement: both walk the same sequence of
 * records, U knots, V knots, row pointers and points, so a change to one must be made in the
 * other. Allocation runs them in turn, and duplication fills the arrays of an allocated surface.
 */
#include "geomlib/nurbs/GwSurfaceBlock.h"

#include <cstring>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"

namespace {

// Rounds up to a multiple of the point's alignment, so whatever follows is aligned too: with an
// alignment of 8, 12 becomes 16 and 16 stays 16.
constexpr std::size_t stRound(std::size_t size) { return (size + alignof(GwPoint) - 1) / alignof(GwPoint) * alignof(GwPoint); }
constexpr std::size_t kNetOffset = stRound(sizeof(GwSurface));
constexpr std::size_t kKnotsUOffset = kNetOffset + stRound(sizeof(GwPointMatrix));
constexpr std::size_t kKnotsVOffset = kKnotsUOffset + stRound(sizeof(GwKnotVector));
constexpr std::size_t kArraysOffset = kKnotsVOffset + stRound(sizeof(GwKnotVector));

// Widens before adding, so that with a 64-bit size a last index of 4294967295 gives 4294967296
// rather than wrapping to 0.
std::size_t stCount(uint32_t last) { return std::size_t{last} + 1; }

}  // namespace

std::size_t GwSurfaceBlockSize(uint32_t lastRow, uint32_t lastColumn, uint32_t mu, uint32_t mv) {
  const std::size_t rows = stCount(lastRow), columns = stCount(lastColumn);
  // Dividing instead of multiplying keeps the test itself from overflowing. The extra 2 holds the
  // points to half the size range, leaving room for the records, knots and row pointers.
  if (columns > SIZE_MAX / rows / sizeof(GwPoint) / 2) return 0;
  // With 8-byte pointers and alignment, a 4 x 4 net with 8 knots each way takes 80 + 128 + 32 +
  // 512 = 752 bytes.
  return kArraysOffset + (stCount(mu) + stCount(mv)) * sizeof(double) + stRound(rows * sizeof(GwPoint*)) +
         rows * columns * sizeof(GwPoint);
}

// The block must be aligned for these records and hold at least GwSurfaceBlockSize bytes for the
// same arguments; neither is tested here. Knot and point values are left as they were.
GwSurface* GwLayoutSurface(void* block, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q, uint32_t mu,
                           uint32_t mv) {
  char* bytes = static_cast<char*>(block);
  GwSurface* surface = reinterpret_cast<GwSurface*>(bytes);
  GwPointMatrix* net = reinterpret_cast<GwPointMatrix*>(bytes + kNetOffset);
  GwKnotVector* knotsU = reinterpret_cast<GwKnotVector*>(bytes + kKnotsUOffset);
  GwKnotVector* knotsV = reinterpret_cast<GwKnotVector*>(bytes + kKnotsVOffset);
  std::size_t offset = kArraysOffset;
  knotsU->m = mu;
  knotsU->knots = reinterpret_cast<double*>(bytes + offset);
  offset += stCount(mu) * sizeof(double);
  knotsV->m = mv;
  knotsV->knots = reinterpret_cast<double*>(bytes + offset);
  offset += stCount(mv) * sizeof(double);
  GwPoint** rows = reinterpret_cast<GwPoint**>(bytes + offset);
  offset += stRound(stCount(lastRow) * sizeof(GwPoint*));
  GwPoint* points = reinterpret_cast<GwPoint*>(bytes + offset);
  // The wide index lets the loop end even when lastRow is the largest 32-bit value.
  for (std::size_t i = 0; i <= lastRow; ++i) rows[i] = points + i * stCount(lastColumn);
  net->lastRow = lastRow;
  net->lastColumn = lastColumn;
  net->rows = rows;
  surface->net = net;
  surface->p = p;
  surface->q = q;
  surface->knotsU = knotsU;
  surface->knotsV = knotsV;
  return surface;
}

GwSurface* GwAllocSurface(uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q, uint32_t mu, uint32_t mv,
                          GxMemPool* poolHint) {
  const std::size_t size = GwSurfaceBlockSize(lastRow, lastColumn, mu, mv);
  // A size of 0 means overflow, so it must not reach the allocator.
  if (size == 0) return nullptr;
  void* block = GxCalloc(1, size, poolHint);
  if (block == nullptr) return nullptr;
  return GwLayoutSurface(block, lastRow, lastColumn, p, q, mu, mv);
}

GwSurface* GwDuplicateSurface(const GwSurface* surface, GxMemPool* poolHint) {
  if (surface == nullptr || GwIsSurfaceEmpty(surface) || surface->net->rows == nullptr ||
      surface->knotsU->knots == nullptr || surface->knotsV->knots == nullptr)
    return nullptr;
  const GwPointMatrix* net = surface->net;
  GwSurface* copy = GwAllocSurface(net->lastRow, net->lastColumn, surface->p, surface->q, surface->knotsU->m,
                                   surface->knotsV->m, poolHint);
  if (copy == nullptr) return nullptr;
  std::memcpy(copy->knotsU->knots, surface->knotsU->knots, stCount(surface->knotsU->m) * sizeof(double));
  std::memcpy(copy->knotsV->knots, surface->knotsV->knots, stCount(surface->knotsV->m) * sizeof(double));
  // Copied row by row because the source's rows need not be adjacent; the copy's always are.
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    std::memcpy(copy->net->rows[i], net->rows[i], stCount(net->lastColumn) * sizeof(GwPoint));
  return copy;
}

int GwDumpSurface(const GwSurface* surface, std::FILE* file) {
  if (file == nullptr) return GW_FAIL(kGwErrorNoFile);
  if (surface == nullptr || GwIsSurfaceEmpty(surface) || surface->net->rows == nullptr ||
      surface->knotsU->knots == nullptr || surface->knotsV->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const GwPointMatrix* net = surface->net;
  const bool rational = GwIsSurfaceRational(surface);
  // From here on, ok stops every later loop at the first failed write; what was already written
  // stays in the file.
  bool ok = std::fprintf(file, "%u %u\n%hu %hu\n%hd\n", net->lastRow, net->lastColumn, surface->p, surface->q,
                         static_cast<short>(rational ? 1 : 0)) > 0;
  for (uint32_t i = 0; ok && i <= net->lastRow; ++i)
    for (uint32_t j = 0; ok && j <= net->lastColumn; ++j) {
      const GwPoint& P = net->rows[i][j];
      ok = (rational ? std::fprintf(file, "%18.16f %18.16f %18.16f %18.16f\n", P.x, P.y, P.z, P.w)
                     : std::fprintf(file, "%18.16f %18.16f %18.16f\n", P.x, P.y, P.z)) > 0;
    }
  for (uint32_t i = 0; ok && i <= surface->knotsU->m; ++i) ok = std::fprintf(file, "%18.16f\n", surface->knotsU->knots[i]) > 0;
  for (uint32_t i = 0; ok && i <= surface->knotsV->m; ++i) ok = std::fprintf(file, "%18.16f\n", surface->knotsV->knots[i]) > 0;
  return ok ? 0 : GW_FAIL(kGwErrorNoFile);
}
