/*
 * Cuts boundary polylines where they cross the seam of a closed surface, so that each piece runs
 * on in UV without a jump of a period. The periods are settled first, then the end points are
 * drawn to their neighbours, and only then are jumps looked for. Pieces go into a working list
 * right behind the polyline they came from, and the set is refilled from that list at the end.
 * Stripes hold one index and two parameters per point, and every edit has to keep the two arrays
 * in step.
 */
#include "tools/compare/CompareStripeSeams.h"

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmStripe.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/QmCompareFaceData.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";

uint32_t PointCount(const QmStripe& stripe) { return stripe.m_aIndexes.GetCount(); }
double& U(QmStripe& stripe, uint32_t k) { return stripe.m_aParameters[2 * k]; }
double& V(QmStripe& stripe, uint32_t k) { return stripe.m_aParameters[2 * k + 1]; }

// Refuses zero, negative, infinite and NaN widths, which would make the divisions and half-period
// tests meaningless.
bool UsablePeriod(double period) { return period > 0.0 && std::isfinite(period); }

// value moved by whole periods until it lies within half a period of the
// reference (a value exactly half a period away stays).
double Unwrap(double value, double reference, double period) {
  // The difference may span several periods: value 2.7 against reference 0 with period 1 exceeds
  // the half by 2.2, so three periods are taken off and -0.3 results.
  const double difference = value - reference;
  if (difference < -period / 2) return value + period * std::ceil((-period / 2 - difference) / period);
  if (difference > period / 2) return value - period * std::ceil((difference - period / 2) / period);
  return value;
}

template <class T>
void Insert(QmTArray<T>& array, uint32_t position, const T& value) {
  while (array.GetCount() < position) array.Append(T{});
  // The value is appended and then swapped down to its place: 9 put at position 1 of 5, 6, 7 gives
  // 5, 9, 6, 7.
  array.Append(value);
  for (uint32_t k = array.GetCount() - 1; k > position; --k) {
    const T moved = array[k - 1];
    array[k - 1] = array[k];
    array[k] = moved;
  }
}

// Keeps the first count entries.
template <class T>
void Cut(QmTArray<T>& array, uint32_t count) {
  // Only the count is lowered; the storage stays as it is.
  if (array.GetCount() > count) array.m_uiCount = count;
}

}  // namespace

uint32_t InsertPolylinePoint(QmStripe& stripe, uint32_t position, uint32_t coordinateIndex, const QmgVector2d& uv) {
  // At or past the end the arrays are filled up with zeros and the last entry is overwritten.
  // Position 5 in a stripe of 3 points leaves points 3 and 4 with index 0 and UV (0, 0).
  if (position >= stripe.m_aIndexes.GetCount()) {
    while (stripe.m_aIndexes.GetCount() <= position) stripe.m_aIndexes.Append(0);
    while (stripe.m_aParameters.GetCount() < 2 * (position + 1)) stripe.m_aParameters.Append(0.0);
    stripe.m_aIndexes[position] = static_cast<int>(coordinateIndex);
    stripe.m_aParameters[2 * position] = uv.m_dX;
    stripe.m_aParameters[2 * position + 1] = uv.m_dY;
    return coordinateIndex;
  }
  Insert(stripe.m_aIndexes, position, static_cast<int>(coordinateIndex));
  // V goes in first and U then pushes it one place on, so the pair ends up in the order U, V.
  Insert(stripe.m_aParameters, 2 * position, uv.m_dY);
  Insert(stripe.m_aParameters, 2 * position, uv.m_dX);
  return coordinateIndex;
}

int32_t SplitStripesAtSeams(const QmCompareFaceData& face, QmArrayOfStripes& polylines) {
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (surface == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  const QmgDomain domain = surface->GetDomain();
  double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
  bool closedU = face.m_bClosedU != 0, closedV = face.m_bClosedV != 0;
  // B-spline surfaces keep the closed flags of the record and the width of the domain; for other
  // parametric surfaces both flags are replaced by what the maps say.
  if (!surface->IsKindOf(kQmgTypeBSplineSurface) && surface->IsKindOf(kQmgTypeParametricSurface)) {
    // A direction is closed when its parameter map is periodic, with the
    // map's period.
    const QmgParam1d* maps[2] = {surface->GetFirstDefiningCurve(), surface->GetSecondDefiningCurve()};
    closedU = maps[0] != nullptr && maps[0]->IsKindOf(kQmgTypePeriodicParam1d);
    if (closedU) du = maps[0]->GetPeriod();
    closedV = maps[1] != nullptr && maps[1]->IsKindOf(kQmgTypePeriodicParam1d);
    if (closedV) dv = maps[1]->GetPeriod();
  }
  closedU = closedU && UsablePeriod(du);
  closedV = closedV && UsablePeriod(dv);
  if (!closedU && !closedV) return 0;

  // The list holds the stripes by pointer objects of its own, which keeps them alive while the set
  // is emptied and refilled.
  std::vector<QmCstPtr<QmStripe>> list;
  for (uint32_t i = 0; i < polylines.GetCount(); ++i) list.emplace_back(&polylines.GetStripe(i));

  for (const QmCstPtr<QmStripe>& held : list) {
    QmStripe& stripe = *held.Get();
    const uint32_t n = PointCount(stripe);
    if (n < 2 || stripe.m_aParameters.GetCount() < 2 * n) continue;
    if (closedU) {
      // An end point on the seam may carry the value of either side. Drawing it to its neighbour
      // first avoids a cut that would split off a mere end segment. This changes the stripes in
      // place, even when no cut follows.
      U(stripe, 0) = Unwrap(U(stripe, 0), U(stripe, 1), du);
      U(stripe, n - 1) = Unwrap(U(stripe, n - 1), U(stripe, n - 2), du);
    }
    if (closedV) {
      V(stripe, 0) = Unwrap(V(stripe, 0), V(stripe, 1), dv);
      V(stripe, n - 1) = Unwrap(V(stripe, n - 1), V(stripe, n - 2), dv);
    }
  }

  bool changed = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    QmStripe& stripe = *list[i].Get();
    const uint32_t n = PointCount(stripe);
    if (stripe.m_aParameters.GetCount() < 2 * n) continue;
    for (uint32_t j = 1; j < n; ++j) {
      // A step of more than half a period is taken as a crossing. U is tested first, and V only
      // when U does not jump.
      const bool acrossU = closedU && std::fabs(U(stripe, j - 1) - U(stripe, j)) > du / 2;
      const bool acrossV = !acrossU && closedV && std::fabs(V(stripe, j - 1) - V(stripe, j)) > dv / 2;
      if (!acrossU && !acrossV) continue;
      // The piece starts one period away from point j - 1 and takes the
      // points j to the end as they are; point j of this polyline moves
      // by one period the other way and ends it.
      QmCstPtr<QmStripe> piece(new QmStripe);
      QmgVector2d start(U(stripe, j - 1), V(stripe, j - 1));
      double shift = 0.0;
      if (acrossU) {
        // With period 1 and U going from 0.9 to 0.05 the shift is -1: the piece starts at -0.1 and
        // goes on to 0.05, while this polyline ends at 1.05 after 0.9.
        shift = U(stripe, j) > U(stripe, j - 1) ? du : -du;
        start.m_dX += shift;
      } else {
        shift = V(stripe, j) > V(stripe, j - 1) ? dv : -dv;
        start.m_dY += shift;
      }
      piece->m_aIndexes.Append(stripe.m_aIndexes[j - 1]);
      piece->m_aParameters.Append(start.m_dX);
      piece->m_aParameters.Append(start.m_dY);
      for (uint32_t k = j; k < n; ++k) {
        piece->m_aIndexes.Append(stripe.m_aIndexes[k]);
        piece->m_aParameters.Append(U(stripe, k));
        piece->m_aParameters.Append(V(stripe, k));
      }
      if (acrossU)
        U(stripe, j) -= shift;
      else
        V(stripe, j) -= shift;
      // Point j stays as the new end, so j + 1 points remain. The cut comes after the copy, which
      // still needs the rest of the points.
      Cut(stripe.m_aIndexes, j + 1);
      Cut(stripe.m_aParameters, 2 * (j + 1));
      // Placed directly behind, the piece is the next one the outer loop visits, so further
      // crossings in it are found there.
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, piece);
      changed = true;
      break;
    }
  }
  if (!changed) return 0;
  // The set takes the polylines in their new order.
  for (uint32_t i = 0; i < polylines.m_aStripes.m_uiCount; ++i) polylines.m_aStripes.m_pData[i] = nullptr;
  // The count is set back before the refill, since Add would otherwise put the stripes behind the
  // cleared entries.
  polylines.m_aStripes.m_uiCount = 0;
  for (const QmCstPtr<QmStripe>& stripe : list) polylines.Add(stripe.Get());
  return 0;
}

}  // namespace QmKernelTools::Compare
