#pragma once
// Bounds of the foot function f(t) = (C(t) - Q)·C'(t) of a point Q over one
// Bezier piece of a curve cache, from the Bernstein coefficients of f (times
// the cube of the weight function for a rational piece): where they all
// have one sign, f has no zero on the piece, so no perpendicular from Q
// meets it. Also bounds of |C - Q| and |C'| over the piece, which tell how
// small f may become relative to them. Nothing is allocated.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

struct GwCurve;

struct GxFootFunctionBounds {
  // A lower bound of |f| over the piece (0 where the coefficients change
  // sign or vanish).
  double smallest = 0.0;
  // Upper bounds of |C - Q| and of |C'| over the piece.
  double offset = 0.0;
  double speed = 0.0;
  // The largest size among the coefficients' terms, for the round-off
  // allowance of a caller that compares f evaluated another way.
  double size = 0.0;
  // Whether the coefficients change sign exactly once and rise (or fall)
  // all the way, each by more than the allowance given: then f has exactly
  // one zero on the piece and, being monotone there (for a rational piece,
  // f times the cube of the weight), comes near zero only about it.
  bool singleFoot = false;
};

// The largest degree whose bounds are computed; higher degrees answer
// false.
inline constexpr unsigned kGxFootBoundsMaxDegree = 10;

// False (bounds left unset) for a piece that is no single Bezier curve of
// degree 1 to kGxFootBoundsMaxDegree with finite points and positive
// weights, or whose parameter range is empty.
// allowance: the size below which a coefficient or a difference of two
// counts as no sign (a multiple of size, say); 0 for none.
QM_GEOMLIB_API bool GxBoundFootFunction(const GwCurve* piece, const GxVector3d& point, GxFootFunctionBounds* bounds,
                                        double allowance = 0.0);
