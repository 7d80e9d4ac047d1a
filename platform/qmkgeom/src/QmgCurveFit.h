#pragma once
// Fitting of a curve by a non-rational B-spline within a tolerance, for
// the kinds without an exact B-spline form and for requests whose limits
// (degree, rational weights) refuse the exact one.
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgInterval.h"

class QmgCurve;
class QmgBSplineCurve;

struct QmgCurveFit {
  // The B-spline of the degree (1 .. 25), parameterised like the curve
  // over the interval (finite, non-empty), whose distance to the curve is
  // at most the tolerance. The start and end points are the curve's; the
  // curve is C(degree - 1) except at the breaks where the source's
  // derivative jumps (C0 there). Starting from the source's breaks, a
  // least-squares fit of samples is measured span by span against the
  // curve, at dense samples (the distance to the point of the same
  // parameter) and by projection of points of the fit onto the curve;
  // the spans that miss the tolerance are halved, for a bounded number of
  // rounds and spans. *error receives the largest distance found. 0; 200
  // for bad arguments, a failed evaluation or a curve that lies in one
  // point; 20 when the tolerance cannot be met within the limits.
  static uint32_t Fit(const QmgCurve& curve, const QmgInterval& interval, uint32_t degree, double tolerance,
                      QmgCountedPtr<QmgBSplineCurve>* out, double* error);
  // The breaks a fit over the interval starts from: the ends and the
  // curve's own breaks inside (the tangent turning by at most half a
  // radian between them), corner[i] set where the first derivative jumps.
  // 0, or 200 when no memory.
  static uint32_t StartingBreaks(const QmgCurve& curve, const QmgInterval& interval, QmgArray<double>* breaks,
                                 QmgArray<uint8_t>* corner);
};
