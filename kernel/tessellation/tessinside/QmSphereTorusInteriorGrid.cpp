#include "tessellation/tessinside/QmSphereTorusInteriorGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmFaceLoopWinding.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessgaps/QmUVSegmentStripe.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kMaximumGridCount = 1000;

// Adds the surface point at (u, v) to the pool and to the stripe.
uint32_t AddGridPoint(const QmgSurface& surface, double u, double v, QmPoolOfPoints& pool, QmStripe& stripe) {
  QmgVector3d p;
  const uint32_t status = surface.Evaluate(QmgVector2d(u, v), &p);
  if (status != 0) return status;
  ExtendTessFaceBox(p);
  stripe.m_aIndexes.Append(static_cast<int>(pool.AddPoint(p)));
  stripe.m_aParameters.Append(u);
  stripe.m_aParameters.Append(v);
  return 0;
}

// The pool point of the face's boundary at p (within 1e-6 in each
// coordinate), if it has one there: a pole the loops reach (a vertex or an
// edge's end) is one point of the mesh, not a second one beside it.
bool BoundaryPoolPointAt(const QmSolidFaceTessData& face, QmPoolOfPoints& pool, const QmgVector3d& p, uint32_t& index) {
  QmTArray<uint32_t> boundary;
  // Every loop's entries, counted first (counting) and then kept.
  uint64_t entries = 0;
  const auto collect = [&](const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, bool counting) {
    for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
      const QmArrayOfStripes* stripes = loops.m_pData[l].Get();
      for (uint32_t s = 0; stripes != nullptr && s < stripes->GetCount(); ++s) {
        const QmTArray<int>& indexes = stripes->GetStripe(s).m_aIndexes;
        if (counting) {
          entries += indexes.GetCount();
          continue;
        }
        for (uint32_t k = 0; k < indexes.GetCount(); ++k)
          if (indexes[k] >= 0) boundary.Append(static_cast<uint32_t>(indexes[k]));
      }
    }
  };
  const bool closed = face.IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessDataLClosed>());
  for (const bool counting : {true, false}) {
    collect(face.m_aLoops, counting);
    collect(face.m_aWorkLoops, counting);
    if (closed) collect(static_cast<const QmSolidFaceTessDataLClosed&>(face).m_aClosedLoops, counting);
    if (counting && entries != 0 && entries <= 0xFFFFFFFFu) boundary.SetCapacity(static_cast<uint32_t>(entries));
  }
  return FindPoolIndexOfPoint(boundary, pool, p, index);
}

// A pole of the grid: the boundary's point there when the loops reach it,
// else a point of its own.
uint32_t AddPolePoint(const QmgSurface& surface, double u, double v, const QmSolidFaceTessData& face,
                      QmPoolOfPoints& pool, QmStripe& stripe) {
  QmgVector3d p;
  uint32_t index = 0;
  if (surface.Evaluate(QmgVector2d(u, v), &p) != 0 || !BoundaryPoolPointAt(face, pool, p, index))
    return AddGridPoint(surface, u, v, pool, stripe);
  ExtendTessFaceBox(p);
  stripe.m_aIndexes.Append(static_cast<int>(index));
  stripe.m_aParameters.Append(u);
  stripe.m_aParameters.Append(v);
  return 0;
}

struct GridPlan {
  QmgDomain domain;
  QmGridSubdivision u, v;
  bool closedU = false, closedV = false;
  bool rowsOfConstantV = false;
  // The seam of u, of v lies inside the face (it covers the surface outside
  // its holes, or its loops go round the direction): the grid line of that
  // seam belongs to it.
  bool seamInsideU = false, seamInsideV = false;
  // The borders across the rows are poles (a whole sphere's rows of
  // constant latitude): no loop chord runs there, so no row half a step
  // inside them.
  bool polesAcross = false;
  // Every other row shifted by half a step along it (rows of odd index):
  // the triangles between two rows are then about equilateral instead of
  // halves of square cells.
  bool staggered = false;
  // The staggered rows run along the latitude to a pole at their start,
  // at their end: the shifted rows end a whole step from it too.
  bool poleAtRowStart = false, poleAtRowEnd = false;
};

// A face framed by the rectangle of the whole domain (its loops are holes)
// on a surface closed in both directions, or closed in u with poles at the
// v ends (the caller passes closedV true then), has no boundary on the
// seams.
bool SeamsInsideFace(const QmSolidFaceTessData& face, bool closedU, bool closedV) {
  if (!closedU || !closedV || !face.IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessDataLClosed>())) return false;
  const auto& closed = static_cast<const QmSolidFaceTessDataLClosed&>(face);
  return closed.m_ucSeamFlags == 1 && closed.m_aSeamIndexes.GetCount() == 1;
}

// The grid's domain starts at the seam of the direction and the face's
// triangulation runs across that seam (see FaceGoesRoundSeam): a band
// between loops going round it, a cap round a pole it holds inside, a band
// of the other direction lying across it.
bool StartsOnSeamInsideFace(const QmSolidFaceTessData& face, const QmgSurface& surface, const QmgDomain& d, int axis) {
  const QmgDomain s = surface.GetDomain();
  const double start = axis == 0 ? d.m_min.m_dX : d.m_min.m_dY, seam = axis == 0 ? s.m_min.m_dX : s.m_min.m_dY;
  const double span = axis == 0 ? s.m_max.m_dX - s.m_min.m_dX : s.m_max.m_dY - s.m_min.m_dY;
  if (!(std::fabs(start - seam) <= 1e-9 * std::max(1.0, std::fabs(span)))) return false;
  const double tolerance = face.m_aParamBox[0] > 0.0 ? face.m_aParamBox[0] : 0.0;
  return FaceGoesRoundSeam(face, surface, axis, QmSurfaceClosureTable::IsClosed(surface, axis == 0), tolerance);
}

// Rows of grid points, each row one stripe; empty rows are dropped. Rows
// and columns run from the first index 1 up to the count less one: no
// point lies on a border of the domain. An open border belongs to the
// loops, and a closed one is the seam, which the loops follow on both
// sides: a grid point there would split the seam's boundary on one side
// only, and the two sides' triangles would no longer meet. Where a seam
// lies inside the face the grid starts on it (index 0): the face is meshed
// across it, and a missing line there would leave cells twice as wide on
// both sides of the seam.
//
// rowCounts, when given, holds each row's own count of parts along it (one
// entry a row index): the row's points divide the span by that count. A
// border that belongs to the loops then gets a row, and each row a point,
// half a step inside it: the loop's own chords may use the whole height,
// and a triangle from two loop points to a grid point a whole step away
// adds the sag across that step to it.
uint32_t BuildGrid(const QmgSurface& surface, const GridPlan& g, QmPoolOfPoints& pool, QmArrayOfStripes& out,
                   const std::vector<uint32_t>* rowCounts = nullptr) {
  const double spanU = g.domain.m_max.m_dX - g.domain.m_min.m_dX, spanV = g.domain.m_max.m_dY - g.domain.m_min.m_dY;
  const double du = spanU / g.u.Divisions();
  const double dv = spanV / g.v.Divisions();
  const uint32_t i0 = g.seamInsideU ? 0 : 1, j0 = g.seamInsideV ? 0 : 1;
  const uint32_t rows = g.rowsOfConstantV ? g.v.m_uiCount : g.u.m_uiCount;
  const uint32_t r0 = g.rowsOfConstantV ? j0 : i0, c0 = g.rowsOfConstantV ? i0 : j0;
  const bool ownCounts = rowCounts != nullptr && rowCounts->size() == rows && rows > r0;
  // Positions in steps, in order: the half steps inside borders (where
  // the grid starts at 1) first and last.
  const auto positions = [ownCounts](uint32_t first, uint32_t count, bool halfSteps, std::vector<double>& at) {
    const bool half = ownCounts && halfSteps && first == 1;
    at.clear();
    at.reserve(count + 2);
    if (half) at.push_back(0.5);
    for (uint32_t k = first; k < count; ++k) at.push_back(k);
    if (half) at.push_back(count - 0.5);
  };
  std::vector<double> rowsAt, at;
  positions(r0, rows, !g.polesAcross, rowsAt);
  for (const double r : rowsAt) {
    const uint32_t index = std::min(rows - 1, std::max(r0, static_cast<uint32_t>(std::lround(std::floor(r)))));
    const bool own = ownCounts && (*rowCounts)[index] != 0;
    const uint32_t columns = own ? (*rowCounts)[index] : g.rowsOfConstantV ? g.u.m_uiCount : g.v.m_uiCount;
    const double along = own ? (g.rowsOfConstantV ? spanU : spanV) / columns : g.rowsOfConstantV ? du : dv;
    positions(c0, columns, true, at);
    if (g.staggered && !own && index % 2 == 1) {
      // Half a step on: between the points of the rows beside it, a point
      // half a step inside each end but a pole's, where it stands a whole
      // step off as the other rows' do (the rows meet there: points half a
      // step off it made triangles facing against the surface).
      at.clear();
      for (uint32_t k = 0; k < columns; ++k) at.push_back(k + 0.5);
      if (g.poleAtRowStart && columns > 1) at.front() = 1.0;
      if (g.poleAtRowEnd && columns > 1) at.back() = columns - 1.0;
      at.erase(std::unique(at.begin(), at.end()), at.end());
    }
    QmCstPtr<QmStripe> row(new QmStripe);
    ReserveStripeEntries(*row, static_cast<uint32_t>(at.size()));
    for (const double c : at) {
      const double u = g.rowsOfConstantV ? g.domain.m_min.m_dX + c * along : g.domain.m_min.m_dX + r * du;
      const double v = g.rowsOfConstantV ? g.domain.m_min.m_dY + r * dv : g.domain.m_min.m_dY + c * along;
      const uint32_t status = AddGridPoint(surface, u, v, pool, *row);
      if (status != 0) return status;
    }
    if (row->m_aIndexes.GetCount() != 0) out.Add(row.Get());
  }
  return 0;
}

// The span of a direction in the surface's own (angular) parameter.
bool OwnSpan(const QmgSurface& surface, bool uDirection, const QmgDomain& d, double& span) {
  const QmgParam1d* map = uDirection ? surface.GetFirstDefiningCurve() : surface.GetSecondDefiningCurve();
  if (map == nullptr) return false;
  const double delta = uDirection ? d.m_max.m_dX - d.m_min.m_dX : d.m_max.m_dY - d.m_min.m_dY;
  span = delta * std::fabs(map->GetOwnScale());
  return true;
}

// The chord height each grid direction is spaced by. A grid cell is cut
// into two triangles along its diagonal, whose middle lies below the
// surface by the sum of the sags of the two sides: each direction may
// use half the request's height, so that the triangles keep all of it.
double GridChordHeight(const QmGraphicParameters& request) { return 0.5 * request.m_dChordHeight; }

bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

// The angle bounds every step: without a finite positive one there is no
// spacing to keep.
bool UsableAngle(const QmGraphicParameters& request) {
  return std::isfinite(request.m_dAngle) && request.m_dAngle > 0.0;
}

bool UsableDomain(const QmgDomain& d) {
  return std::isfinite(d.m_min.m_dX) && std::isfinite(d.m_min.m_dY) && std::isfinite(d.m_max.m_dX) &&
         std::isfinite(d.m_max.m_dY) && !d.IsEmpty();
}

void StoreOutput(QmSolidFaceTessData& face, QmArrayOfStripes* out) {
  if (out->GetCount() != 0) AddToCountedPtrArray(face.m_aInnerWires, out);
}

// The surface's sags at a point of a row: from the point, along its normal,
// to the middle of the chord of parameter length 2h along the row and of
// the chord of length 2k across it (signed: same signs bend to one side).
struct RowBend {
  double along = 0.0, across = 0.0;
  bool measured = false;
};

RowBend BendAt(const QmgSurface& surface, bool rowsOfConstantV, double s, double t, double h, double k) {
  const auto at = [&](double a, double b, QmgVector3d& p) {
    return surface.Evaluate(rowsOfConstantV ? QmgVector2d(a, b) : QmgVector2d(b, a), &p) == 0;
  };
  QmgVector3d p, a0, a1, b0, b1;
  RowBend bend;
  if (!at(s, t, p) || !at(s - h, t, a0) || !at(s + h, t, a1) || !at(s, t - k, b0) || !at(s, t + k, b1)) return bend;
  QmgVector3d n = (a1 - a0).Cross(b1 - b0);
  if (!n.Normalize()) return bend;
  bend.along = ((a0 + a1) * 0.5 - p).Dot(n);
  bend.across = ((b0 + b1) * 0.5 - p).Dot(n);
  bend.measured = std::isfinite(bend.along) && std::isfinite(bend.across);
  return bend;
}

// The parts along a row the chord height needs there. The sag of a chord
// grows with the square of its length. A triangle between two rows lies
// off the surface by the sum of its sags along and across where the
// surface bends to one side both ways, so the row keeps what the spacing
// across leaves of the height; where it bends to opposite sides (a
// saddle) the two partly cancel and each side only has to keep the height
// itself. worst is the count of the row that bends most, fewest the
// angle's; h the parameter step of worst parts (bend measured over 2h).
uint32_t PartsAlongRow(const RowBend& bend, double chord, double spanAlong, double h, uint32_t worst,
                       uint32_t fewest) {
  if (!bend.measured) return worst;
  const double across = 0.25 * std::fabs(bend.across);
  const double budget = bend.along * bend.across > 0.0 ? chord - across : chord;
  const double sag = std::fabs(bend.along);  // of a chord of length 2h
  if (!(budget > 0.0)) return worst;
  if (!(sag > 0.0)) return std::min(worst, fewest);
  const double step = 2.0 * h * std::sqrt(budget / sag);
  const double parts = std::ceil(spanAlong / step);
  if (!(parts < static_cast<double>(worst))) return worst;
  return std::min(worst, std::max(fewest, static_cast<uint32_t>(parts)));
}

// A row takes the finest rows' count or its half. The triangulation works
// in a plane where the finest rows' cells are about square: cells four or
// more times wider than high have circles through their corners that hold
// the points of the row beyond, and triangles that reach across a row.
constexpr uint32_t kRowLevels = 1;
constexpr uint32_t kRowCountTries = 16;

// The parts of a row that needs need of them when the finest rows take
// finest: finest halved when it divides evenly and its half is at least
// need (kRowLevels halvings at most).
uint32_t NestedParts(uint32_t finest, uint32_t need) {
  uint32_t parts = finest;
  for (uint32_t level = 0; level < kRowLevels && parts % 2 == 0 && parts / 2 >= need; ++level) parts /= 2;
  return parts;
}

// Each row's own parts along it, the most that it or a row beside it
// needs (the triangles of a band between two rows take their corners from
// both). The counts nest: each is the finest rows' count or its half, so
// the points of a coarser row stand over points of the finer rows beside
// it and the triangulation joins each row only to the rows next to it
// (rows of unrelated counts, or much coarser ones, let a triangle reach
// across a row, twice the height off the surface). The finest count is
// the one of the few above the worst row's that gives the fewest points.
// Empty when the grid is too coarse to measure (fewer than four parts
// either way): the rows keep the grid's count.
std::vector<uint32_t> RowPartCounts(const QmgSurface& surface, const GridPlan& g, double chord, uint32_t fewest) {
  const QmGridSubdivision& along = g.rowsOfConstantV ? g.u : g.v;
  const QmGridSubdivision& across = g.rowsOfConstantV ? g.v : g.u;
  std::vector<uint32_t> counts;
  if (along.m_uiCount < 4 || across.m_uiCount < 4) return counts;
  const double s0 = g.rowsOfConstantV ? g.domain.m_min.m_dX : g.domain.m_min.m_dY;
  const double s1 = g.rowsOfConstantV ? g.domain.m_max.m_dX : g.domain.m_max.m_dY;
  const double t0 = g.rowsOfConstantV ? g.domain.m_min.m_dY : g.domain.m_min.m_dX;
  const double t1 = g.rowsOfConstantV ? g.domain.m_max.m_dY : g.domain.m_max.m_dX;
  const double h = (s1 - s0) / along.Divisions(), k = (t1 - t0) / across.Divisions();
  const uint32_t rows = across.m_uiCount;
  std::vector<uint32_t> own(rows + 1);
  for (uint32_t r = 0; r <= rows; ++r) {
    // On the domain's bounds the sag across is measured a step inside.
    const double t = std::min(std::max(t0 + r * k, t0 + k), t1 - k);
    own[r] = PartsAlongRow(BendAt(surface, g.rowsOfConstantV, 0.5 * (s0 + s1), t, h, k), chord, s1 - s0, h,
                           along.m_uiCount, fewest);
  }
  std::vector<uint32_t> need(rows);
  for (uint32_t r = 0; r < rows; ++r) need[r] = std::max({own[r], own[r + 1], r > 0 ? own[r - 1] : own[r]});
  uint32_t finest = along.m_uiCount;
  uint64_t least = UINT64_MAX;
  for (uint32_t n = along.m_uiCount; n < along.m_uiCount + kRowCountTries && n <= kMaximumGridCount; ++n) {
    uint64_t total = 0;
    for (uint32_t r = 0; r < rows; ++r) total += NestedParts(n, need[r]);
    if (total < least) {
      least = total;
      finest = n;
    }
  }
  counts.resize(rows);
  for (uint32_t r = 0; r < rows; ++r) counts[r] = NestedParts(finest, need[r]);
  return counts;
}

// The even grid of a sphere face that is no whole sphere, its rows
// staggered. A flat triangle whose corners lie on the sphere is deepest
// below it at the centre of its circumcircle, by R - sqrt(R^2 - c^2) for a
// circumradius c: the chord height allows c up to rho, rho^2 = 2Rh - h^2.
// Halves of square cells reach that with sides of rho sqrt(2) (each
// direction keeping half the height), equilateral triangles with sides of
// rho sqrt(3) and rows 1.5 rho apart: a point covers 2.6 rho^2 instead of
// 2 rho^2. A triangle of side s along the rows and rows b apart has the
// circumradius (b^2 + s^2 / 4) / 2b; narrower ones (towards a pole) have a
// smaller one. The spacing holds where the face is widest: the row length
// along the longitude is taken at the latitude nearest the equator. The
// angle bounds the distance of neighbours in a row and of rows as on the
// square grid (an arc of R times the angle). The rows run the way that
// gives fewer points, never round a closed direction (the rows' shifts
// would not alternate across its seam). False (the plan untouched) where
// the parameter maps are missing or no arrangement keeps the rows'
// triangles between neighbouring rows.
constexpr double kStaggeredStepsAcross = 1.6;

bool PlanStaggeredSphereGrid(const QmgSurface& surface, double radius, const QmGraphicParameters& request,
                             GridPlan& g) {
  const bool latitudeIsU = surface.IsUVSwapped();
  const QmgParam1d* latitudeMap = latitudeIsU ? surface.GetFirstDefiningCurve() : surface.GetSecondDefiningCurve();
  double spanU = 0.0, spanV = 0.0;
  if (latitudeMap == nullptr || !OwnSpan(surface, true, g.domain, spanU) || !OwnSpan(surface, false, g.domain, spanV))
    return false;
  const double r = std::fabs(radius);
  const double l0 = latitudeMap->ToOwn(latitudeIsU ? g.domain.m_min.m_dX : g.domain.m_min.m_dY);
  const double l1 = latitudeMap->ToOwn(latitudeIsU ? g.domain.m_max.m_dX : g.domain.m_max.m_dY);
  const double widest = std::min(l0, l1) <= 0.0 && std::max(l0, l1) >= 0.0
                            ? 1.0
                            : std::fmax(std::fabs(std::cos(l0)), std::fabs(std::cos(l1)));
  const double lengthU = r * spanU * (latitudeIsU ? 1.0 : widest);
  const double lengthV = r * spanV * (latitudeIsU ? widest : 1.0);
  const double h = std::fmin(request.m_dChordHeight, r);
  const double rho = std::sqrt(std::fmax(0.0, 2.0 * r * h - h * h));
  const double arc = r * request.m_dAngle * kPi / 180.0;
  const double side = std::fmin(std::sqrt(3.0) * rho, arc);
  const double apart = std::fmin(arc, rho + std::sqrt(std::fmax(0.0, rho * rho - 0.25 * side * side)));
  if (!UsableStep(side) || !UsableStep(apart)) return false;
  // Points of rows along one direction (along parts) spaced across by
  // across parts: odd rows hold one more.
  const auto points = [](const QmGridSubdivision& along, const QmGridSubdivision& across) {
    const double rows = across.m_uiCount > 1 ? across.m_uiCount - 1.0 : 0.0;
    return rows * (along.m_uiCount - 0.5);
  };
  const QmGridSubdivision alongU = FewestGridSubdivision(lengthU, side), acrossV = FewestGridSubdivision(lengthV, apart);
  const QmGridSubdivision alongV = FewestGridSubdivision(lengthV, side), acrossU = FewestGridSubdivision(lengthU, apart);
  // The triangulation joins neighbouring rows only while a step along them
  // stays below twice the distance across in its plane (the parameters as
  // they are on a sphere): else the circle through a triangle of two rows
  // holds the point of the row beyond, and its triangles reach across a
  // row. Such an arrangement is not taken.
  const double paramU = g.domain.m_max.m_dX - g.domain.m_min.m_dX, paramV = g.domain.m_max.m_dY - g.domain.m_min.m_dY;
  const auto joinsNeighbours = [](double alongSpan, const QmGridSubdivision& along, double acrossSpan,
                                  const QmGridSubdivision& across) {
    return alongSpan / along.Divisions() <= kStaggeredStepsAcross * acrossSpan / across.Divisions();
  };
  const bool canRowsOfV = !g.closedU && joinsNeighbours(paramU, alongU, paramV, acrossV);
  const bool canRowsOfU = !g.closedV && joinsNeighbours(paramV, alongV, paramU, acrossU);
  if (!canRowsOfV && !canRowsOfU) return false;
  const double rowsOfV = points(alongU, acrossV), rowsOfU = points(alongV, acrossU);
  g.rowsOfConstantV =
      !canRowsOfU || (canRowsOfV && (rowsOfV < rowsOfU || (rowsOfV == rowsOfU && acrossV.m_dPower < alongU.m_dPower)));
  g.u = g.rowsOfConstantV ? alongU : acrossU;
  g.v = g.rowsOfConstantV ? acrossV : alongV;
  g.staggered = true;
  const bool alongLatitude = g.rowsOfConstantV == latitudeIsU;
  g.poleAtRowStart = alongLatitude && std::fabs(std::fabs(l0) - 0.5 * kPi) <= 1e-9;
  g.poleAtRowEnd = alongLatitude && std::fabs(std::fabs(l1) - 0.5 * kPi) <= 1e-9;
  return true;
}

}  // namespace

double InteriorAngularStep(double radius, double chordHeight, double angleRadians) {
  double x = 1.0 - chordHeight / std::fabs(radius);
  if (!(x >= -1.0 && x <= 1.0)) x = 0.0;
  const double step = 2.0 * std::acos(x);
  return angleRadians < step ? angleRadians : step;
}

QmGridSubdivision FewestGridSubdivision(double ownSpan, double step) {
  QmGridSubdivision s;
  const double ratio = std::ceil(ownSpan / step);
  s.m_uiCount = !(ratio > 1.0) ? 1u : ratio >= kMaximumGridCount ? kMaximumGridCount : static_cast<uint32_t>(ratio);
  s.m_dPower = s.m_uiCount;
  return s;
}

QmGridSubdivision InteriorGridSubdivision(double ownSpan, double step) {
  QmGridSubdivision s;
  const double ratio = ownSpan / step;
  // Doubling stops at 2^31: the count is capped long before.
  while (s.m_dPower < ratio && s.m_dPower < 2147483648.0) s.m_dPower *= 2.0;
  s.m_uiCount = s.m_dPower >= kMaximumGridCount ? kMaximumGridCount : static_cast<uint32_t>(s.m_dPower);
  return s;
}

int TessellateSphereInside(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
                           QmSolidFaceTessData& face, bool closedU, bool closedV) {
  if (!surface.IsKindOf(kQmgTypeSphere)) return kQmInteriorBadArgument;
  const double radius = static_cast<const QmgSphere&>(surface).GetRadius();
  if (std::fabs(radius) == 0.0) return -1;
  GridPlan g;
  double spanU = 0.0, spanV = 0.0;
  if (!OwnSpan(surface, true, domain, spanU) || !OwnSpan(surface, false, domain, spanV)) return -1;
  QmPoolOfPoints* pool = face.GetPoolOfPoints();
  const double step = InteriorAngularStep(radius, GridChordHeight(request), request.m_dAngle * kPi / 180.0);
  if (pool == nullptr || !UsableAngle(request) || !UsableStep(step) || !UsableDomain(domain))
    return kQmInteriorBadArgument;
  g.domain = domain;
  g.closedU = closedU;
  g.closedV = closedV;
  // A face holding both poles and framed by the whole domain, or going
  // round the poles between its loops or round one pole inside its loop:
  // its u seam lies inside it.
  g.seamInsideU = (closedU && SeamsInsideFace(face, closedU, true)) || StartsOnSeamInsideFace(face, surface, domain, 0);
  // The fewest lines each way. A whole sphere framed by its seam edge, from
  // pole to pole, also takes rows of constant latitude with the points
  // their own circle needs (fewer towards the poles). Other faces keep the
  // lines even: the triangles between their loops and the grid are held
  // to the height by the chord pass of the triangulation, not by a grid
  // finer than the step (a power of two each way gave up to four times
  // the points).
  const bool ownRows = closedU && !g.seamInsideU && std::fabs(spanV - kPi) <= 1e-9 * kPi;
  g.u = FewestGridSubdivision(spanU, step);
  g.v = FewestGridSubdivision(spanV, step);
  g.rowsOfConstantV = g.v.m_dPower < g.u.m_dPower;
  // Other faces take rows staggered by half a step, unless the face is
  // meshed across its seam (the rows' shifts would meet there unmatched).
  if (!ownRows && !g.seamInsideU) PlanStaggeredSphereGrid(surface, radius, request, g);
  std::vector<uint32_t> rowCounts;
  // Fewer than 8 rows: too few to save on, the even grid.
  if (ownRows && g.rowsOfConstantV && g.v.m_uiCount >= 8) {
    g.polesAcross = true;
    const double a = request.m_dAngle * kPi / 180.0;
    rowCounts = RowPartCounts(surface, g, request.m_dChordHeight, FewestGridSubdivision(spanU, a).m_uiCount);
  }
  if (!rowCounts.empty()) {
    // The finest rows' count is the grid's along them.
    g.u.m_uiCount = *std::max_element(rowCounts.begin(), rowCounts.end());
    g.u.m_dPower = g.u.m_uiCount;
  } else if (ownRows) {
    // Too coarse: the even grid.
    g.polesAcross = false;
    g.u = InteriorGridSubdivision(spanU, step);
    g.v = InteriorGridSubdivision(spanV, step);
    g.rowsOfConstantV = g.v.m_dPower < g.u.m_dPower;
  }

  QmCstPtr<QmArrayOfStripes> out(new QmArrayOfStripes);
  QmCstPtr<QmStripe> poles(new QmStripe);
  const double mid = 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX);
  for (double v : {domain.m_min.m_dY, domain.m_max.m_dY}) {
    const uint32_t status = AddPolePoint(surface, mid, v, face, *pool, *poles);
    if (status != 0) return static_cast<int>(status);
  }
  out->Add(poles.Get());
  const uint32_t status = BuildGrid(surface, g, *pool, *out, &rowCounts);
  if (status != 0) return static_cast<int>(status);
  face.m_usCountU = 1;
  face.m_usCountV = 1;
  StoreOutput(face, out.Get());
  return 0;
}

int TessellateTorusInside(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
                          QmSolidFaceTessData& face, bool closedU, bool closedV) {
  if (!surface.IsKindOf(kQmgTypeTorus)) return kQmInteriorBadArgument;
  const auto& torus = static_cast<const QmgTorus&>(surface);
  double rA = torus.m_dMinorRadius, rB = torus.m_dMajorRadius;
  if (surface.HasReversedOrientation()) std::swap(rA, rB);
  double spanU = 0.0, spanV = 0.0;
  if (!OwnSpan(surface, true, domain, spanU) || !OwnSpan(surface, false, domain, spanV)) return -1;
  const double a = request.m_dAngle * kPi / 180.0;
  const double c = GridChordHeight(request);
  const double outer = std::fabs(rA) + std::fabs(rB);
  const double stepU = outer >= 1e-12 ? InteriorAngularStep(outer, c, a) : a;
  const double stepV = std::fabs(rA) >= 1e-12 ? InteriorAngularStep(rA, c, a) : a;
  QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (pool == nullptr || !UsableAngle(request) || !UsableStep(stepU) || !UsableStep(stepV) || !UsableDomain(domain))
    return kQmInteriorBadArgument;
  GridPlan g;
  g.domain = domain;
  g.closedU = closedU;
  g.closedV = closedV;
  const bool rest = SeamsInsideFace(face, closedU, closedV);
  g.seamInsideU = (rest && closedU) || StartsOnSeamInsideFace(face, surface, domain, 0);
  g.seamInsideV = (rest && closedV) || StartsOnSeamInsideFace(face, surface, domain, 1);
  // The fewest lines each way; a whole torus framed by its seam edges
  // takes rows of their own counts. Other faces keep the lines even (the
  // chord pass of the triangulation holds the triangles at their loops to
  // the height).
  const bool ownRows = closedU && closedV && !g.seamInsideU && !g.seamInsideV;
  g.u = FewestGridSubdivision(spanU, stepU);
  g.v = FewestGridSubdivision(spanV, stepV);
  g.rowsOfConstantV = g.u.m_dPower > g.v.m_dPower;
  std::vector<uint32_t> rowCounts;
  if (ownRows) {
    const uint32_t fewest = FewestGridSubdivision(g.rowsOfConstantV ? spanU : spanV, a).m_uiCount;
    rowCounts = RowPartCounts(surface, g, request.m_dChordHeight, fewest);
  }
  if (!rowCounts.empty()) {
    // The finest rows' count is the grid's along them.
    QmGridSubdivision& along = g.rowsOfConstantV ? g.u : g.v;
    along.m_uiCount = *std::max_element(rowCounts.begin(), rowCounts.end());
    along.m_dPower = along.m_uiCount;
  }
  QmCstPtr<QmArrayOfStripes> out(new QmArrayOfStripes);
  const uint32_t status = BuildGrid(surface, g, *pool, *out, &rowCounts);
  if (status != 0) return static_cast<int>(status);
  face.m_usCountU = static_cast<uint16_t>(std::lround(g.u.Divisions()));
  face.m_usCountV = static_cast<uint16_t>(std::lround(g.v.Divisions()));
  StoreOutput(face, out.Get());
  return 0;
}
