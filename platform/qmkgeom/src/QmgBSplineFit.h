#pragma once
// Least-squares B-spline fitting shared by the curve and surface fits:
// clamped knot vectors over break values, sample parameters per span, the
// fit of samples with the first and last control points held at the first
// and last sample (a banded normal system solved by banded Cholesky), and
// the halving of the spans that miss the tolerance.
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBox.h"

struct QmgBSplineFit {
  // Highest number of spans a fit may use in one direction.
  static constexpr uint32_t kMaxSpans = 4096;
  // Rounds of knot insertion before the fit gives up.
  static constexpr uint32_t kMaxRounds = 24;

  // The samples' box is one point (within 1e-12 of the coordinates' size):
  // nothing to fit.
  static bool IsPoint(const QmgBox& extent);
  // Full clamped knot vector of the degree over the increasing breaks
  // (ends included): the ends degree + 1 times, an interior break once, or
  // degree times where corner[i] is set (a break at which the source's
  // derivative jumps). corner may be null. false when no memory.
  static bool ClampedKnots(const QmgArray<double>& breaks, const QmgArray<uint8_t>* corner, uint32_t degree,
                           QmgArray<double>* knots);
  // perSpan + 1 parameters in each span, shared ends once, increasing.
  static bool SpanSamples(const QmgArray<double>& breaks, uint32_t perSpan, QmgArray<double>* params);
  // Control points (dimension doubles each) of the least-squares fit of
  // the values (dimension doubles per parameter) by the B-spline of the
  // degree on the knots, the first and last control points being the
  // first and last value (the fit keeps its ends). The parameters must be
  // increasing from the knot range's start to its end with at least
  // degree + 1 of them in each span. false when the normal system is not
  // positive definite or no memory.
  static bool FitWithFixedEnds(uint32_t degree, const QmgArray<double>& knots, const QmgArray<double>& params,
                               const double* values, uint32_t dimension, QmgArray<double>* controls);
  // The breaks with every marked span (marked[i] for [breaks[i],
  // breaks[i + 1]]) cut into marked[i] equal pieces (1: halved), corner
  // flags following (new breaks are not corners). false when the result would exceed kMaxSpans or no memory.
  static bool SplitSpans(const QmgArray<double>& breaks, const QmgArray<uint8_t>& marked, QmgArray<double>* outBreaks,
                         QmgArray<uint8_t>* corner);
};
