/*
 * Approximates a surface by a B-spline surface in rounds of fitting, measuring and refining. Each
 * round derives knots and sample parameters from the current breaks, samples the surface on their
 * grid, fits the rows in v and then the columns in u, and measures the result cell by cell. Cells
 * that miss mark their u or v spans, which are split for the next round; only the breaks and their
 * corner flags carry over. The first round without a miss delivers its fit, and any failing step
 * ends the work with no surface.
 */
#include "QmgSurfaceFit.h"

#include <algorithm>
#include <cmath>

#include "QmgBSplineFit.h"
#include "QmgCurveFit.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmgSurfaceFit"
#include "QmgSurfaceUtil.h"

namespace {

using qmg_surface::Distance;

// Sample intervals per span of the grid, and measuring points per cell
// side (between the samples).
constexpr uint32_t kSamplesPerSpan = 6;
// Odd, so that the middle index 3 gives (3 + 0.5) / 7 = 0.5, the cell's centre, where Fit also
// projects.
constexpr uint32_t kMeasuresPerSide = 7;
// A cell is accepted within this share of the tolerance: the measure is
// taken at points, the deviation between them may be a little larger.
constexpr double kMargin = 0.9;

// The breaks of one direction: those of the iso curve through the middle
// of the other direction, else the two ends.
uint32_t DirectionBreaks(const QmgSurface& surface, const QmgDomain& d, bool uDirection, QmgArray<double>* breaks,
                         QmgArray<uint8_t>* corner) {
  const double a = uDirection ? d.m_min.m_dX : d.m_min.m_dY;
  const double b = uDirection ? d.m_max.m_dX : d.m_max.m_dY;
  const double middle = uDirection ? 0.5 * (d.m_min.m_dY + d.m_max.m_dY) : 0.5 * (d.m_min.m_dX + d.m_max.m_dX);
  QmgCountedPtr<QmgCurve> iso;
  // The third argument of GetIsoCurve tells that u is held fixed, so the breaks in u come from the
  // curve at the middle v: a v range of [0, 4] gives the curve at v = 2. A failure here is no
  // error, the two ends then serve.
  if (surface.GetIsoCurve(middle, 0.0, !uDirection, &iso) == 0 && iso &&
      QmgCurveFit::StartingBreaks(*iso, QmgInterval(a, b), breaks, corner) == 0 && breaks->Count() >= 2)
    return 0;
  // The failed attempt may have left entries, so both arrays start again from empty.
  breaks->m_uiCount = 0;
  corner->m_uiCount = 0;
  if (breaks->Append(a) == 0xFFFFFFFFu || breaks->Append(b) == 0xFFFFFFFFu || !corner->SetSize(2))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

// The (degree + 1)-th difference of the surface along one direction
// across the cell, through the cell's middle: the size of what a
// polynomial piece of that degree misses in that direction. -1 when an
// evaluation fails.
double DirectionDifference(const QmgSurface& surface, double u0, double u1, double v0, double v1, bool uDirection,
                           uint32_t degree) {
  // Capped at 8, so degrees above 7 are judged by the eighth difference, from nine evaluations.
  const uint32_t order = std::min(degree + 1, 8u);
  QmgVector3d sum;
  for (uint32_t k = 0; k <= order; ++k) {
    const double f = static_cast<double>(k) / order;
    const QmgVector2d uv = uDirection ? QmgVector2d(u0 + f * (u1 - u0), 0.5 * (v0 + v1))
                                      : QmgVector2d(0.5 * (u0 + u1), v0 + f * (v1 - v0));
    QmgVector3d p;
    if (surface.Evaluate(uv, &p) != 0) return -1.0;
    // Binomial weights of alternating sign: degree 1 gives order 2 and p0 - 2 p1 + p2, which
    // vanishes for evenly spaced points on a line. In general, polynomials of a degree below the
    // order cancel out.
    const double c = QmgBSplineBasis::Binomial(order, k) * ((k & 1u) != 0 ? -1.0 : 1.0);
    sum = sum + p * c;
  }
  return Distance(sum, QmgVector3d());
}

}  // namespace

// Index 0 of the paired arrays is u and index 1 is v. *out is cleared at the start, and it and
// *error are filled only on success.
uint32_t QmgSurfaceFit::Fit(const QmgSurface& surface, const QmgDomain& d, uint32_t uDegree, uint32_t vDegree,
                            double tolerance, QmgCountedPtr<QmgBSplineSurface>* out, double* error) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // The negated comparisons also refuse NaN, which a plain "tolerance <= 0" would let through.
  if (uDegree == 0 || vDegree == 0 || uDegree > kQmgBSplineMaxDegree || vDegree > kQmgBSplineMaxDegree ||
      !(tolerance > 0.0) || !std::isfinite(tolerance) || !qmg_surface::IsFinite(d) ||
      !(d.m_min.m_dX < d.m_max.m_dX) || !(d.m_min.m_dY < d.m_max.m_dY))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint32_t degree[2] = {uDegree, vDegree};
  QmgArray<double> breaks[2], knots[2], params[2];
  QmgArray<uint8_t> corner[2], marked[2];
  for (int k = 0; k < 2; ++k) {
    if (const uint32_t status = DirectionBreaks(surface, d, k == 0, &breaks[k], &corner[k]); status != 0)
      return status;
    if (breaks[k].Count() - 1 > kMaxSpans) return QMG_FAIL(kQmgSurfaceNoSolution);
  }
  QmgArray<double> grid, rows, column, fitted, net;
  for (uint32_t round = 0; round < QmgBSplineFit::kMaxRounds; ++round) {
    // Sampling grows with the degree to keep the least-squares fits determined: degree 3 takes 6
    // intervals per span, degree 10 takes 12.
    for (int k = 0; k < 2; ++k)
      if (!QmgBSplineFit::ClampedKnots(breaks[k], &corner[k], degree[k], &knots[k]) ||
          !QmgBSplineFit::SpanSamples(breaks[k], std::max(kSamplesPerSpan, degree[k] + 2), &params[k]))
        return QMG_FAIL(kQmgSurfaceBadArgument);
    const uint32_t su = params[0].Count(), sv = params[1].Count();
    // A full knot vector has degree + 1 more knots than control points: 8 knots of degree 3 give
    // 4.
    const uint32_t nu = knots[0].Count() - uDegree - 1, nv = knots[1].Count() - vDegree - 1;
    // The product is formed in 64 bits so that an oversized grid is refused before its 32-bit size
    // could wrap.
    if (static_cast<uint64_t>(su) * sv * 3 > 0x0FFFFFFFull || !grid.SetSize(su * sv * 3) ||
        !rows.SetSize(su * nv * 3) || !column.SetSize(su * 3) || !net.SetSize(nu * nv * 3))
      return QMG_FAIL(kQmgSurfaceBadArgument);
    QmgBox extent;
    for (uint32_t i = 0; i < su; ++i)
      for (uint32_t j = 0; j < sv; ++j) {
        QmgVector3d q;
        if (surface.Evaluate(QmgVector2d(params[0][i], params[1][j]), &q) != 0 || !qmg_surface::IsFinite(q))
          return QMG_FAIL(kQmgSurfaceBadArgument);
        // u is the outer index and each sample takes three doubles, so a row of fixed u is
        // contiguous and goes to the fit in v without a copy. With sv = 7, sample (2, 3) starts at
        // (2 * 7 + 3) * 3 = 51.
        double* g = &grid[(i * sv + j) * 3];
        g[0] = q.m_dX;
        g[1] = q.m_dY;
        g[2] = q.m_dZ;
        extent.Extend(q);
      }
    if (round == 0 && QmgBSplineFit::IsPoint(extent)) return QMG_FAIL(kQmgSurfaceBadArgument);  // the surface is a point
    // Each row of samples (fixed u) fitted in v, then each column of the
    // rows' control points fitted in u.
    for (uint32_t i = 0; i < su; ++i) {
      if (!QmgBSplineFit::FitWithFixedEnds(vDegree, knots[1], params[1], &grid[i * sv * 3], 3, &fitted))
        return QMG_FAIL(kQmgSurfaceNoSolution);
      // fitted is overwritten by the next fit, so its control points are copied out here.
      for (uint32_t c = 0; c < nv * 3; ++c) rows[i * nv * 3 + c] = fitted[c];
    }
    // Control points of one v index lie nv * 3 doubles apart in rows, so they are gathered into
    // column first. The results fill net, again with u as the outer index.
    for (uint32_t j = 0; j < nv; ++j) {
      for (uint32_t i = 0; i < su; ++i)
        for (uint32_t c = 0; c < 3; ++c) column[i * 3 + c] = rows[(i * nv + j) * 3 + c];
      if (!QmgBSplineFit::FitWithFixedEnds(uDegree, knots[0], params[0], column.Data(), 3, &fitted))
        return QMG_FAIL(kQmgSurfaceNoSolution);
      for (uint32_t i = 0; i < nu; ++i)
        for (uint32_t c = 0; c < 3; ++c) net[(i * nv + j) * 3 + c] = fitted[i * 3 + c];
    }
    QmgCountedPtr<QmgBSplineSurface> fit;
    if (QmgBSplineSurface::CreateFromCoefficients(uDegree, vDegree, nu, nv, knots[0].Data(), knots[1].Data(),
                                                  net.Data(), false, &fit) != 0 ||
        !fit)
      return QMG_FAIL(kQmgSurfaceNoSolution);

    // The measure, cell by cell.
    const uint32_t cu = breaks[0].Count() - 1, cv = breaks[1].Count() - 1;
    if (!marked[0].SetSize(cu) || !marked[1].SetSize(cv)) return QMG_FAIL(kQmgSurfaceBadArgument);
    // The marks outlive a round, and stale ones would split spans that now fit.
    for (int k = 0; k < 2; ++k)
      for (uint32_t i = 0; i < marked[k].Count(); ++i) marked[k][i] = 0;
    double worst = 0.0;
    bool missed = false;
    // The projection must be much finer than the tolerance it helps to check: a tolerance of 1e-9
    // lowers this from 1e-12 to 1e-13.
    const double precision = std::min(1e-12, tolerance * 1e-4);
    for (uint32_t i = 0; i < cu; ++i)
      for (uint32_t j = 0; j < cv; ++j) {
        const double u0 = breaks[0][i], u1 = breaks[0][i + 1], v0 = breaks[1][j], v1 = breaks[1][j + 1];
        double cell = 0.0;
        for (uint32_t a = 0; a < kMeasuresPerSide; ++a)
          for (uint32_t b = 0; b < kMeasuresPerSide; ++b) {
            // Half steps keep the points off the cell's edges: they run from 1/14 to 13/14 of each
            // side.
            const QmgVector2d uv(u0 + (u1 - u0) * (a + 0.5) / kMeasuresPerSide,
                                 v0 + (v1 - v0) * (b + 0.5) / kMeasuresPerSide);
            QmgVector3d source, point;
            if (surface.Evaluate(uv, &source) != 0 || fit->Evaluate(uv, &point) != 0)
              return QMG_FAIL(kQmgSurfaceBadArgument);
            double dist = Distance(source, point);
            if (!std::isfinite(dist)) return QMG_FAIL(kQmgSurfaceBadArgument);
            if (a == kMeasuresPerSide / 2 && b == kMeasuresPerSide / 2) {
              uint8_t found = 0;
              QmgSurfacePointResult r;
              // Starts from the centre's own parameters. The result can only raise the distance,
              // and a projection that fails or finds nothing leaves it as it was.
              if (surface.ProjectPointLocal(&d, point, uv, &precision, 0, 0, &found, &r) == 0 && found)
                dist = std::max(dist, r.m_dDistance);
            }
            cell = std::max(cell, dist);
          }
        if (cell > kMargin * tolerance) {
          // Halve the direction that misses most, and the other one too
          // when it misses comparably (or when neither difference tells).
          const double eu = DirectionDifference(surface, u0, u1, v0, v1, true, uDegree);
          const double ev = DirectionDifference(surface, u0, u1, v0, v1, false, vDegree);
          // Covers two zero differences as well as the -1 of a failed evaluation; both directions
          // are then split.
          const bool unclear = !(eu > 0.0 || ev > 0.0) || eu < 0.0 || ev < 0.0;
          // With eu = 1 and ev = 4 both spans are marked, as 1 >= 0.5; with eu = 0.1 only v is.
          // The larger of two finite differences passes its own test, so a missed cell does get a
          // split. A mark halves the span across the whole net, not just in this cell.
          if (unclear || eu >= ev / 8.0) marked[0][i] = 1;
          if (unclear || ev >= eu / 8.0) marked[1][j] = 1;
          missed = true;
        }
        worst = std::max(worst, cell);
      }
    if (!missed) {
      *out = fit;
      // At most kMargin times the tolerance, since no cell was marked.
      if (error != nullptr) *error = worst;
      return 0;
    }
    for (int k = 0; k < 2; ++k) {
      QmgArray<double> next;
      // The corner flags are passed along with the breaks because ClampedKnots reads the two
      // together in the next round.
      if (!QmgBSplineFit::SplitSpans(breaks[k], marked[k], &next, &corner[k]) || next.Count() - 1 > kMaxSpans)
        return QMG_FAIL(kQmgSurfaceNoSolution);
      breaks[k] = next;
    }
  }
  // The rounds ran out with cells still missing; the last fit is not handed out.
  return QMG_FAIL(kQmgSurfaceNoSolution);
}
