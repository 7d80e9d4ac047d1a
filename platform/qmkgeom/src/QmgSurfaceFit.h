#pragma once
// Fitting of a surface by a non-rational B-spline surface within a
// tolerance, for the kinds without an exact form and for requests whose
// limits (degree, rational weights) refuse the exact one.
#include <cstdint>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"

class QmgSurface;
class QmgBSplineSurface;

struct QmgSurfaceFit {
  // Highest number of spans of a surface fit in one direction.
  static constexpr uint32_t kMaxSpans = 160;

  // The B-spline surface of the degrees (1 .. 25), parameterised like the
  // surface over the domain (finite, non-empty, u the outer direction of
  // the net), whose distance to the surface is at most the tolerance. The
  // corners are the surface's points. Starting from the breaks of the iso
  // curves through the middle of the domain, a tensor-product
  // least-squares fit of a grid of samples (rows in v, then the columns of
  // their control points in u, each keeping its end points) is measured
  // cell by cell against the surface, at dense samples (the distance to
  // the point of the same parameters) and by projection of the fit's cell
  // centres onto the surface; the u and v spans of the cells that miss
  // the tolerance are halved, for a bounded number of rounds and spans.
  // *error receives the largest distance found. 0; 200 for bad arguments,
  // a failed evaluation or a surface that lies in one point; 20 when the
  // tolerance cannot be met within the limits.
  static uint32_t Fit(const QmgSurface& surface, const QmgDomain& domain, uint32_t uDegree, uint32_t vDegree,
                      double tolerance, QmgCountedPtr<QmgBSplineSurface>* out, double* error);
};
