/*
 * Keeps the storage of curves and surfaces consistent: it sizes, compacts, copies and checks
 * records whose point and knot counts are stored as last indices, so each array holds one element
 * more than its count. Arrays live either as separate blocks from a GwWorkMemory or, for curves,
 * inside one block whose offsets GwLayoutCurve fixes. GwAllocCurve, GwDuplicateCurve and
 * GwCopyCurveInto all go through that layout. Whether a curve is rational or 3d is read from marks
 * in its first control point, and GwCheckCurve is what confirms that the other points agree.
 */
#include "geomlib/nurbs/GwCurveRecord.h"

#include <cmath>
#include <cstring>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwPoints.h"

// Overwrites the pointers without releasing anything, so a curve that still owns arrays must give
// them up first.
void GwInitCurve(GwCurve* curve) {
  curve->points = nullptr;
  curve->knots = nullptr;
  curve->p = kGwUnsetDegree;
}

// Looks only at the records; the arrays behind them may still be null, which GwCheckCurve tests
// separately, as it does a null curve.
bool GwIsCurveEmpty(const GwCurve* curve) {
  return curve->points == nullptr || curve->p == kGwUnsetDegree || curve->knots == nullptr;
}

int GwEnsureCurve(GwCurve* curve, uint32_t n, uint16_t p, uint32_t m, GwWorkMemory* work) {
  if (GwIsCurveEmpty(curve)) return GwNewCurve(curve, n, p, m, work);
  // The current last indices serve as the capacity, and the test comes before any write, so a
  // refused curve is unchanged. After shrinking from n = 20 to n = 6, a later request for n = 10
  // is refused although the array has not moved.
  if (curve->points->n < n || curve->knots->m < m) return 1;
  curve->points->n = n;
  curve->knots->m = m;
  curve->p = p;
  return 0;
}

// Sheds the slack that GwEnsureCurve leaves: a curve shrunk from n = 20 to n = 6 moves its 7 live
// points to a new array. The old arrays go back to the lists of work, so this suits curves whose
// arrays came from there.
int GwCompactCurve(GwCurve* curve, GwWorkMemory* work) {
  if (GwIsCurveEmpty(curve)) return 1;
  const uint32_t n = curve->points->n;
  const uint32_t m = curve->knots->m;
  GwPoint* points = GwAllocPoints(n, work);
  double* knots = points != nullptr ? GwAllocDoubles(m, work) : nullptr;
  // Knots stay null when the points could not be allocated, so this one test covers both failures
  // while the curve still holds its old arrays.
  if (knots == nullptr) {
    GwReleaseBlock(work, kGwListPoints, points);
    return 1;
  }
  std::memcpy(points, curve->points->points, (std::size_t{n} + 1) * sizeof(GwPoint));
  std::memcpy(knots, curve->knots->knots, (std::size_t{m} + 1) * sizeof(double));
  GwReleaseBlock(work, kGwListPoints, curve->points->points);
  GwReleaseBlock(work, kGwListDoubles, curve->knots->knots);
  curve->points->points = points;
  curve->knots->knots = knots;
  return 0;
}

void GwInitSurface(GwSurface* surface) {
  surface->net = nullptr;
  surface->knotsU = nullptr;
  surface->knotsV = nullptr;
  surface->p = surface->q = kGwUnsetDegree;
}

bool GwIsSurfaceEmpty(const GwSurface* surface) {
  return surface->net == nullptr || surface->p == kGwUnsetDegree || surface->q == kGwUnsetDegree ||
         surface->knotsU == nullptr || surface->knotsV == nullptr;
}

// All four sizes are tested before the first write, so a refusal leaves the surface as it was.
int GwEnsureSurface(GwSurface* surface, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q, uint32_t mu,
                    uint32_t mv, GwWorkMemory* work) {
  if (GwIsSurfaceEmpty(surface)) return GwNewSurface(surface, lastRow, lastColumn, p, q, mu, mv, work);
  if (surface->net->lastRow < lastRow || surface->net->lastColumn < lastColumn || surface->knotsU->m < mu ||
      surface->knotsV->m < mv)
    return 1;
  // The rows keep their places; a narrower row leaves its tail unused.
  surface->net->lastRow = lastRow;
  surface->net->lastColumn = lastColumn;
  surface->knotsU->m = mu;
  surface->knotsV->m = mv;
  surface->p = p;
  surface->q = q;
  return 0;
}

bool GwIsSurfaceRational(const GwSurface* surface) { return surface->net->rows[0][0].w != kGwNonRationalW; }

int GwCopyCurveData(const GwCurve* source, GwCurve* target, GwWorkMemory* work) {
  if (GwIsCurveEmpty(source)) return 1;
  const uint32_t n = source->points->n;
  const uint32_t m = source->knots->m;
  // A filled target larger than the source shrinks to its sizes. Source and target may be the same
  // curve, since memmove accepts overlapping areas.
  if (GwEnsureCurve(target, n, source->p, m, work) != 0) return 1;
  std::memmove(target->points->points, source->points->points, (std::size_t{n} + 1) * sizeof(GwPoint));
  std::memmove(target->knots->knots, source->knots->knots, (std::size_t{m} + 1) * sizeof(double));
  return 0;
}

namespace {

// The records first, then the knots, then the points; every area keeps the
// alignment of doubles.
constexpr std::size_t stRound(std::size_t size) { return (size + alignof(GwPoint) - 1) / alignof(GwPoint) * alignof(GwPoint); }
constexpr std::size_t kPointVectorOffset = stRound(sizeof(GwCurve));
constexpr std::size_t kKnotVectorOffset = kPointVectorOffset + stRound(sizeof(GwPointVector));
constexpr std::size_t kKnotsOffset = kKnotVectorOffset + stRound(sizeof(GwKnotVector));

}  // namespace

std::size_t GwCurveBlockSize(uint32_t n, uint32_t m) {
  // Sizes of 32-bit counts always fit in 64 bits.
  return kKnotsOffset + (std::size_t{m} + 1) * sizeof(double) + (std::size_t{n} + 1) * sizeof(GwPoint);
}

GwCurve* GwLayoutCurve(void* block, uint32_t n, uint16_t p, uint32_t m) {
  char* bytes = static_cast<char*>(block);
  GwCurve* curve = reinterpret_cast<GwCurve*>(bytes);
  GwPointVector* points = reinterpret_cast<GwPointVector*>(bytes + kPointVectorOffset);
  GwKnotVector* knots = reinterpret_cast<GwKnotVector*>(bytes + kKnotVectorOffset);
  knots->m = m;
  knots->knots = reinterpret_cast<double*>(bytes + kKnotsOffset);
  points->n = n;
  // The points follow the last knot without rounding, which relies on GwPoint needing no stricter
  // alignment than double. GwCurveBlockSize adds up the same areas, so the two must change
  // together.
  points->points = reinterpret_cast<GwPoint*>(bytes + kKnotsOffset + (std::size_t{m} + 1) * sizeof(double));
  curve->points = points;
  curve->knots = knots;
  curve->p = p;
  return curve;
}

GwCurve* GwAllocCurve(uint32_t n, uint16_t p, uint32_t m, GxContext* context) {
  // The zeroed knots give an empty parameter range, so GwCheckCurve rejects the curve until real
  // knots are filled in.
  void* block = GxCalloc(1, GwCurveBlockSize(n, m), context != nullptr ? context->GetMemPool() : nullptr);
  if (block == nullptr) return nullptr;
  return GwLayoutCurve(block, n, p, m);
}

GwCurve* GwDuplicateCurve(const GwCurve* curve, GxContext* context) {
  if (GwIsCurveEmpty(curve)) return nullptr;
  GwCurve* copy = GwAllocCurve(curve->points->n, curve->p, curve->knots->m, context);
  if (copy != nullptr) GwCopyCurveInto(curve, copy);
  return copy;
}

uint32_t GwCopyCurveInto(const GwCurve* curve, void* block) {
  const uint32_t n = curve->points->n;
  const uint32_t m = curve->knots->m;
  // The source may be the block itself (a curve copied onto its own block).
  GwPoint* sourcePoints = curve->points->points;
  double* sourceKnots = curve->knots->knots;
  const uint16_t p = curve->p;
  // Rewrites the records at the start of the block, hence the sizes, degree and array pointers are
  // read beforehand.
  GwCurve* target = GwLayoutCurve(block, n, p, m);
  std::memmove(target->knots->knots, sourceKnots, (std::size_t{m} + 1) * sizeof(double));
  std::memmove(target->points->points, sourcePoints, (std::size_t{n} + 1) * sizeof(GwPoint));
  return 1000;
}

bool GwIsCurveRational(const GwCurve* curve) { return curve->points->points[0].w != kGwNonRationalW; }

bool GwIsCurve3d(const GwCurve* curve) { return curve->points->points[0].z != kGwPlanarZ; }

bool GwIsCurveClosed(const GwCurve* curve) {
  const GwPoint first = GwToCartesian(curve->points->points[0]);
  const GwPoint last = GwToCartesian(curve->points->points[curve->points->n]);
  const double dx = first.x - last.x, dy = first.y - last.y, dz = first.z - last.z;
  // Compares squared lengths and so needs no root: a gap of 5e-8 gives 2.5e-15 and counts as
  // closed, 2e-7 gives 4e-14 and does not.
  return dx * dx + dy * dy + dz * dz < 1e-14;
}

// Marks every point, not just the first, because GwCheckCurve refuses a mix; the former z values
// are lost.
void GwMakeCurvePlanar(GwCurve* curve) {
  for (uint32_t i = 0; i <= curve->points->n; ++i) curve->points->points[i].z = kGwPlanarZ;
}

int GwCheckCurve(const GwCurve* curve) {
  if (curve == nullptr || GwIsCurveEmpty(curve) || curve->points->points == nullptr || curve->knots->knots == nullptr)
    return GW_FAIL(kGwErrorBadCurve);
  const uint32_t p = curve->p;
  const uint32_t n = curve->points->n;
  const uint32_t m = curve->knots->m;
  // The sum is formed in std::size_t so that a large n does not wrap in 32 bits. For p = 3 and n =
  // 6, m must be 10. With n >= p, the index m - p equals n + 1 and lies above p.
  if (p > kGwMaxDegree || n < p || std::size_t{m} != std::size_t{n} + p + 1) return GW_FAIL(kGwErrorBadCurve);
  const double* knots = curve->knots->knots;
  // Equal neighbours pass, so repeated knots are allowed.
  for (uint32_t i = 0; i <= m; ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i - 1] > knots[i])) return GW_FAIL(kGwErrorBadKnots);
  if (!(knots[p] < knots[m - p])) return GW_FAIL(kGwErrorBadKnots);
  const GwPoint* points = curve->points->points;
  const bool rational = points[0].w != kGwNonRationalW;
  const bool planar = points[0].z == kGwPlanarZ;
  for (uint32_t i = 0; i <= n; ++i) {
    const GwPoint& point = points[i];
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return GW_FAIL(kGwErrorBadPoint);
    // The planar mark is compared before finiteness is asked, so z is only required to be finite
    // on a 3d curve.
    if ((point.z == kGwPlanarZ) != planar || (!planar && !std::isfinite(point.z))) return GW_FAIL(kGwErrorBadPoint);
    if ((point.w != kGwNonRationalW) != rational) return GW_FAIL(kGwErrorBadPoint);
    if (rational && (!std::isfinite(point.w) || point.w == 0.0)) return GW_FAIL(kGwErrorBadPoint);
  }
  return 0;
}

// Row k needs room for k + 1 entries. Row 4 takes 1 + 3 = 4 and 3 + 3 = 6 from row 3, then mirrors
// the 4, giving 1 4 6 4 1. Entries fit int32_t up to n = 33.
void GwBuildBinomialTable(int32_t* const* rows, uint32_t n) {
  rows[0][0] = 1;
  for (uint32_t k = 1; k <= n; ++k) {
    rows[k][0] = 1;
    rows[k][k] = 1;
    // Each row is symmetric: fill its first half from the previous row and
    // mirror it.
    for (uint32_t i = 1; i <= k / 2; ++i) {
      rows[k][i] = rows[k - 1][i - 1] + rows[k - 1][i];
      rows[k][k - i] = rows[k][i];
    }
  }
}
