#include "geomlib/nurbs/GwNetMeasures.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

GxVector3d stPoint(const GwSurface* surface, uint32_t i, uint32_t j) {
  const GwPoint C = GwToCartesian(surface->net->rows[i][j]);
  return {C.x, C.y, C.z};
}

// The angle of a turn from its cosine.
double stTurnAngle(double c) { return c >= 1.0 ? 0.0 : c <= -1.0 ? std::numbers::pi : std::acos(c); }

// A bound of stTurnAngle from above without the arc cosine: with x =
// sin(a / 2) = sqrt((1 - c) / 2), a = 2 asin(x), and as no coefficient of
// the series of asin past the first exceeds 1/6, asin(x) <= x + x^3 / (6 (1
// - x^2)). Exact to first order, so small turns are bounded tightly.
double stTurnAngleBound(double c) {
  if (c >= 1.0) return 0.0;
  const double x2 = 0.5 * (1.0 - c), x = std::sqrt(x2);
  return x2 < 1.0 ? 2.0 * x + x * x2 / (3.0 * (1.0 - x2)) : std::numbers::pi;
}

// The turning of a line walked point by point; with cosines, the cosines
// of the turns are kept there in order instead of summed.
struct Turning {
  GxVector3d previous;
  bool hasDirection = false;
  double sum = 0.0;
  double* cosines = nullptr;
  uint32_t count = 0;
  void Step(const GxVector3d& segment, double length) {
    const GxVector3d d = (1.0 / length) * segment;
    if (hasDirection && previous.SquaredLength() > 1e-24) {
      const double c = Dot(previous, d);
      if (cosines != nullptr) cosines[count++] = c;
      else sum += stTurnAngle(c);
    }
    previous = d;
    hasDirection = true;
  }
};

// The largest squared distance of points[1 ..] from the chord of the line,
// the chord's end walking back over coincident points; false when every
// point coincides with the first.
template <typename At>
bool stChordDeviation(At at, uint32_t last, double* worst) {
  const GxVector3d first = at(0);
  uint32_t end = last;
  GxVector3d chord = at(end) - first;
  while (chord.SquaredLength() < 1e-24 && end > 0) chord = at(--end) - first;
  if (chord.SquaredLength() < 1e-24) return false;
  for (uint32_t k = 1; k <= last; ++k) {
    const GxVector3d P = at(k);
    double t = 0.0;
    GxProjectPointOnLine(first, chord, P, &t);
    *worst = std::fmax(*worst, (P - (first + t * chord)).SquaredLength());
  }
  return true;
}

// A line of a patch net or of surface samples: deviation and turning into
// the maxima; steps shorter than a thousandth of the polyline are passed
// over.
// With cosines (room for last entries), the cosines of the turns are kept
// there, their count in count, and angle is left alone.
template <typename At>
void stMeasureLine(At at, uint32_t last, double* deviation, double* angle, double* cosines = nullptr,
                   uint32_t* count = nullptr) {
  double worst = 0.0;
  if (deviation != nullptr && !stChordDeviation(at, last, &worst)) return;
  if (deviation != nullptr) *deviation = std::fmax(*deviation, worst);
  if (angle == nullptr && cosines == nullptr) return;
  double polyline = 0.0;
  for (uint32_t k = 1; k <= last; ++k) polyline += (at(k) - at(k - 1)).Length();
  const double shortest = polyline / 1000.0;
  Turning turning;
  turning.cosines = cosines;
  GxVector3d kept = at(0);
  for (uint32_t k = 1; k <= last; ++k) {
    const GxVector3d segment = at(k) - kept;
    const double length = segment.Length();
    if (!(length > shortest) || length == 0.0) continue;
    turning.Step(segment, length);
    kept = at(k);
  }
  if (cosines != nullptr) *count = turning.count;
  else *angle = std::fmax(*angle, turning.sum);
}

void stFinish(double* uDeviation, double* vDeviation, double* uAngle, double* vAngle) {
  for (double* d : {uDeviation, vDeviation})
    if (d != nullptr) *d = std::sqrt(*d);
  for (double* a : {uAngle, vAngle})
    if (a != nullptr) *a *= 180.0 / std::numbers::pi;
}

void stClear(double* uDeviation, double* vDeviation, double* uAngle, double* vAngle) {
  for (double* d : {uDeviation, vDeviation, uAngle, vAngle})
    if (d != nullptr) *d = 0.0;
}

bool stHasNet(const GwSurface* surface) {
  if (surface == nullptr || surface->net == nullptr || surface->net->rows == nullptr) return false;
  for (uint32_t i = 0; i <= surface->net->lastRow; ++i)
    if (surface->net->rows[i] == nullptr) return false;
  return true;
}

}  // namespace

GxStatus GwMeasureSubNet(const GwSurface* surface, uint32_t i0, uint32_t j0, uint32_t i1, uint32_t j1, double box[6],
                         GxParallelepiped* slab, double corner00[3], double corner10[3], double corner01[3],
                         double corner11[3], double* uDeviation, double* vDeviation, double* uAngle, double* vAngle) {
  if (!stHasNet(surface) || i0 >= i1 || j0 >= j1 || i1 > surface->net->lastRow || j1 > surface->net->lastColumn)
    return kGxBadArgument;
  stClear(uDeviation, vDeviation, uAngle, vAngle);
  if (box != nullptr)
    for (int e = 0; e < 3; ++e) box[e] = kGxNoBound, box[3 + e] = -kGxNoBound;
  const GxVector3d P00 = stPoint(surface, i0, j0), P10 = stPoint(surface, i1, j0), P01 = stPoint(surface, i0, j1),
                   P11 = stPoint(surface, i1, j1);
  const auto write = [](const GxVector3d& P, double* out) {
    if (out != nullptr) out[0] = P.x, out[1] = P.y, out[2] = P.z;
  };
  write(P00, corner00), write(P10, corner10), write(P01, corner01), write(P11, corner11);
  if (slab != nullptr) {
    *slab = GxParallelepiped();
    const GxVector3d d1 = (P00 - P10) + (P01 - P11);
    const GxVector3d d2 = (P00 - P01) + (P10 - P11);
    GxVector3d a, b, c;
    if (d1.SquaredLength() > 1e-24 && GxCompleteOrthonormalFrame(d1, &d2, &a, &b, &c) == kGxSuccess)
      slab->SetDirections(a, b, c);
  }
  const auto extend = [&](const GxVector3d& P) {
    if (box != nullptr) {
      const double c[3] = {P.x, P.y, P.z};
      for (int e = 0; e < 3; ++e) box[e] = std::fmin(box[e], c[e]), box[3 + e] = std::fmax(box[3 + e], c[e]);
    }
    if (slab != nullptr) slab->AddPoint(P);
  };
  // Rows: the v measures, the box and the slab.
  for (uint32_t i = i0; i <= i1; ++i) {
    const auto at = [&](uint32_t k) { return stPoint(surface, i, j0 + k); };
    double worst = 0.0;
    if (vDeviation != nullptr && !stChordDeviation(at, j1 - j0, &worst)) {
      // A pole: no deviation or turning, but its point is bounded too.
      extend(at(0));
      continue;
    }
    if (vDeviation != nullptr) *vDeviation = std::fmax(*vDeviation, worst);
    Turning turning;
    GxVector3d kept = at(0);
    extend(kept);
    for (uint32_t k = 1; k <= j1 - j0; ++k) {
      const GxVector3d P = at(k);
      extend(P);
      if (vAngle == nullptr) continue;
      // A step too short to have a direction gives no angle.
      const GxVector3d segment = P - kept;
      const double length = segment.Length();
      const double scale = std::fmax(std::fabs(P.x), std::fmax(std::fabs(P.y), std::fabs(P.z))) + 1.0;
      if (length < scale * 9.999999999999999e-5) continue;
      turning.Step(segment, length);
      kept = P;
    }
    if (vAngle != nullptr) *vAngle = std::fmax(*vAngle, turning.sum);
  }
  // Columns: the u measures.
  for (uint32_t j = j0; j <= j1; ++j) {
    const auto at = [&](uint32_t k) { return stPoint(surface, i0 + k, j); };
    double worst = 0.0;
    if (uDeviation != nullptr && !stChordDeviation(at, i1 - i0, &worst)) continue;
    if (uDeviation != nullptr) *uDeviation = std::fmax(*uDeviation, worst);
    if (uAngle == nullptr) continue;
    Turning turning;
    GxVector3d kept = at(0);
    for (uint32_t k = 1; k <= i1 - i0; ++k) {
      const GxVector3d P = at(k);
      const GxVector3d segment = P - kept;
      const double length = segment.Length();
      const double scale = std::fmax(std::fabs(P.x), std::fmax(std::fabs(P.y), std::fabs(P.z))) + 1.0;
      if (length < scale * 9.999999999999999e-5) continue;
      turning.Step(segment, length);
      kept = P;
    }
    *uAngle = std::fmax(*uAngle, turning.sum);
  }
  stFinish(uDeviation, vDeviation, uAngle, vAngle);
  return kGxSuccess;
}

GxStatus GwMeasurePatchFlatness(GwSurfacePointFunction evaluate, const void* surface, const GxExtent2d* extent,
                                const GwSurface* patch, double* uDeviation, double* vDeviation, double* uAngle,
                                double* vAngle) {
  stClear(uDeviation, vDeviation, uAngle, vAngle);
  if (!stHasNet(patch)) return kGxBadArgument;
  const uint32_t lastRow = patch->net->lastRow, lastColumn = patch->net->lastColumn;
  // Each point is read by its row and its column, several times in each:
  // a small net is made Cartesian once.
  constexpr uint32_t kHeld = 64;
  const uint32_t columns = lastColumn + 1;
  GxVector3d held[kHeld];
  const bool small = uint64_t{lastRow + 1} * columns <= kHeld;
  if (small)
    for (uint32_t i = 0; i <= lastRow; ++i)
      for (uint32_t j = 0; j <= lastColumn; ++j) held[i * columns + j] = stPoint(patch, i, j);
  const auto point = [&](uint32_t i, uint32_t j) { return small ? held[i * columns + j] : stPoint(patch, i, j); };
  for (uint32_t i = 0; i <= lastRow; ++i)
    stMeasureLine([&](uint32_t k) { return point(i, k); }, lastColumn, vDeviation, vAngle);
  for (uint32_t j = 0; j <= lastColumn; ++j)
    stMeasureLine([&](uint32_t k) { return point(k, j); }, lastRow, uDeviation, uAngle);
  if (evaluate != nullptr) {
    if (extent == nullptr) return kGxOutOfMemory;
    const double u0 = extent->UMin(), u1 = extent->UMax(), v0 = extent->VMin(), v1 = extent->VMax();
    const auto clamp = [](double x, double a, double b) { return std::fmin(std::fmax(x, a), b); };
    // One 5 x 5 grid of samples serves both passes: grid[a][b] is the
    // point at the a-th u and the b-th v.
    GxVector3d grid[5][5];
    for (int a = 0; a <= 4; ++a)
      for (int b = 0; b <= 4; ++b) {
        const double u = clamp(u0 + a * 0.25 * (u1 - u0), u0, u1);
        const double v = clamp(v0 + b * 0.25 * (v1 - v0), v0, v1);
        const GxStatus status = evaluate(surface, u, v, &grid[a][b]);
        if (status != kGxSuccess) return status;
      }
    for (int pass = 0; pass < 2; ++pass) {
      for (int a = 0; a <= 4; ++a) {
        // Pass 0: iso lines in u sampled along v (rows, v measures).
        stMeasureLine([&](uint32_t k) { return pass == 0 ? grid[a][k] : grid[k][a]; }, 4,
                      pass == 0 ? vDeviation : uDeviation, pass == 0 ? vAngle : uAngle);
      }
    }
  }
  stFinish(uDeviation, vDeviation, uAngle, vAngle);
  return kGxSuccess;
}

bool GwMeasurePatchTurning(const GwSurface* patch, double limit, double* uAngle, double* vAngle, bool* within) {
  *uAngle = *vAngle = 0.0;
  *within = false;
  if (!stHasNet(patch)) return false;
  const uint32_t lastRow = patch->net->lastRow, lastColumn = patch->net->lastColumn;
  constexpr uint32_t kHeld = 64;
  const uint32_t columns = lastColumn + 1, rows = lastRow + 1;
  if (uint64_t{rows} * columns > kHeld) return false;
  GxVector3d held[kHeld];
  for (uint32_t i = 0; i <= lastRow; ++i)
    for (uint32_t j = 0; j <= lastColumn; ++j) held[i * columns + j] = stPoint(patch, i, j);
  // The cosines of every line's turns, rows first, walked as the flatness
  // measure walks them (a line whose points all coincide with its first
  // has no turning there either).
  double cosines[2 * kHeld];
  uint32_t starts[2 * kHeld + 1], lines = 0, used = 0;
  for (uint32_t pass = 0; pass < 2; ++pass)
    for (uint32_t l = 0; l < (pass == 0 ? rows : columns); ++l) {
      const uint32_t last = pass == 0 ? lastColumn : lastRow;
      const auto at = [&](uint32_t k) { return pass == 0 ? held[l * columns + k] : held[k * columns + l]; };
      starts[lines++] = used;
      bool chord = false;
      for (uint32_t k = 1; k <= last && !chord; ++k) chord = (at(k) - at(0)).SquaredLength() >= 1e-24;
      uint32_t count = 0;
      if (chord) stMeasureLine(at, last, nullptr, nullptr, cosines + used, &count);
      used += count;
    }
  starts[lines] = used;
  // Each line's turning bounded from above, with a margin far above the
  // rounding of the sums; the arc cosines only where a bound passes the
  // limit.
  const double reach = limit * std::numbers::pi / 180.0 / (1.0 + 1e-9);
  bool passed = false;
  for (uint32_t l = 0; l < lines && !passed; ++l) {
    double bound = 0.0;
    for (uint32_t k = starts[l]; k < starts[l + 1]; ++k) bound += stTurnAngleBound(cosines[k]);
    passed = !(bound <= reach);
  }
  if (!passed) return *within = true, true;
  for (uint32_t l = 0; l < lines; ++l) {
    double sum = 0.0;
    for (uint32_t k = starts[l]; k < starts[l + 1]; ++k) sum += stTurnAngle(cosines[k]);
    double* angle = l < rows ? vAngle : uAngle;
    *angle = std::fmax(*angle, sum);
  }
  stFinish(nullptr, nullptr, uAngle, vAngle);
  return true;
}

GxStatus GwFindNearestAndFarthestNetPoints(const GwSurface* surface, const double point[3], uint32_t k,
                                           double* nearest, uint32_t (*nearestIndex)[2], double* farthest,
                                           uint32_t (*farthestIndex)[2], uint32_t* nearestCount,
                                           uint32_t* farthestCount) {
  *nearestCount = 0;
  *farthestCount = 0;
  if (!stHasNet(surface) || k == 0) return kGxSuccess;
  const GxVector3d X{point[0], point[1], point[2]};
  // Inserts before the first entry that the new distance beats; the last
  // entry falls off a full list.
  const auto insert = [k](double d, uint32_t i, uint32_t j, double* list, uint32_t (*index)[2], uint32_t* count,
                          bool ascending) {
    uint32_t at = 0;
    while (at < *count && !(ascending ? list[at] > d : list[at] < d)) ++at;
    if (at == *count && *count == k) return;
    const uint32_t end = *count < k ? *count : k - 1;
    for (uint32_t m = end; m > at; --m) {
      list[m] = list[m - 1];
      index[m][0] = index[m - 1][0];
      index[m][1] = index[m - 1][1];
    }
    list[at] = d;
    index[at][0] = i;
    index[at][1] = j;
    if (*count < k) ++*count;
  };
  for (uint32_t i = 0; i <= surface->net->lastRow; ++i)
    for (uint32_t j = 0; j <= surface->net->lastColumn; ++j) {
      const double d = (stPoint(surface, i, j) - X).SquaredLength();
      insert(d, i, j, nearest, nearestIndex, nearestCount, true);
      insert(d, i, j, farthest, farthestIndex, farthestCount, false);
    }
  return kGxSuccess;
}
