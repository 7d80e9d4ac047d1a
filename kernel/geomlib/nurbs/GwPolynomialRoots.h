#pragma once
// Closed-form real roots of polynomials of degree 2, 3 and 4: the quadratic
// by the reduced formula, the cubic by Cardano's formula (the trigonometric
// form for three real roots), the quartic by Ferrari's method through a
// resolvent cubic. c[i] is the coefficient of x^i. Every zero test uses
// the caller's tolerance; a leading coefficient below it drops the equation
// to the next lower degree, and the quartic keeps only roots farther apart
// than the tolerance. Roots come in the order the formulas give them.
//
// kGxSuccess with the count and the roots; kGxBadArgument with no root for
// a coefficient or tolerance that is not finite. An equation whose
// coefficients are all below the tolerance has no isolated root: count 0.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

// roots: room for 2, 3 and 4 roots.
QM_GEOMLIB_API GxStatus GwSolveQuadratic(const double c[3], double tol, uint32_t* count, double roots[2]);
QM_GEOMLIB_API GxStatus GwSolveCubic(const double c[4], double tol, uint32_t* count, double roots[3]);
QM_GEOMLIB_API GxStatus GwSolveQuartic(const double c[5], double tol, uint32_t* count, double roots[4]);
// Appends x unless a stored root lies within the tolerance or the array
// (of room capacity) is full.
QM_GEOMLIB_API void GwAddDistinctRoot(double x, double tol, uint32_t* count, double* roots, uint32_t capacity);
