#pragma once
// The curve problems on one patch of a surface cache and one range of a
// curve: their meetings (GxIntersectCurveWithPatch) and the extrema of
// their distance (GxSolveCurveOnPatch). Solutions are appended with the
// curve parameter in t1, (u, v) in t2 and extra[0] and the distance as
// value.
//
// The meetings: Newton solves of C(t) = S(u, v) from starts estimated on
// the patch's tangent plane (the middle of the range, then its ends, then
// the patch's centre), within the tolerance; the range's ends where they
// are ends of the curve's interval or creases, projected on the patch; and
// the searched sides of the patch, each solved as a patch of no width.
//
// The distance extrema (types 3 the nearest, 4 the farthest, 5 every
// common normal): local solves of the common normal from the patch's
// centre and the middle and ends of the range; the range's searched ends
// as points on the patch, and the patch's searched sides as patches of no
// width; for the nearest and the farthest points also alternate
// projections, which the borders of either operand hold (left out for the
// nearest where the interior common normal is a strict minimum inside the
// pair), and the ends of the range and of each searched side (as its
// iso-curve) against the other.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/solvers/GxSurfacePatchPreparation.h"

class GxCurve;
class GxSurface;

// boundaryOnly: only the range's ends and the patch's sides.
QM_GEOMLIB_API GxStatus GxIntersectCurveWithPatch(const GxSurface& surface, const GxPreparedPatch& patch,
                                                  const GxCurve& curve, const GxPreparedPiece& piece,
                                                  double tolerance, bool boundaryOnly, GxSolutionArray& out);
// skipInterior: only the range's ends and the patch's sides (no common
// normal can lie inside the pair).
QM_GEOMLIB_API GxStatus GxSolveCurveOnPatch(const GxSurface& surface, const GxPreparedPatch& patch,
                                            const GxCurve& curve, const GxPreparedPiece& piece, double tolerance,
                                            uint32_t type, bool skipInterior, GxSolutionArray& out);
// The nearest points of the curve over the range and the surface over the
// extent by alternate projections of each on the other from t0 (at most
// 60, until the distance stops falling): a local minimum of the distance,
// also where the border of either holds it.
// The same climbing to the farthest points (farthest true), from the
// patch corner farthest from C(t0).
QM_GEOMLIB_API GxStatus GxExtremeByAlternation(const GxSurface& surface, const GxExtent2d& extent,
                                               const GxCurve& curve, const GxExtent1d& range, double t0,
                                               bool farthest, bool* found, GxPointSolveResult* result);
QM_GEOMLIB_API GxStatus GxNearestByAlternation(const GxSurface& surface, const GxExtent2d& extent,
                                               const GxCurve& curve, const GxExtent1d& range, double t0, bool* found,
                                               GxPointSolveResult* result);
// The ends of each curve against the other, for the nearest (type 3) or
// the farthest (type 4) points: the start of A where its state is below 3
// and its end where its state is below 2 (so that a junction of two
// pieces is taken once), each solved against B over its interval by B's
// local point solve from the middle of the interval; then B's ends
// against A alike. Solutions: t1 = A's parameter, t2 = B's, value = the
// distance, two parameters.
QM_GEOMLIB_API GxStatus GxSolveCurveEndsAgainstCurve(const GxCurve& a, const GxExtent1d& intervalA,
                                                     const uint32_t endsA[2], const GxCurve& b,
                                                     const GxExtent1d& intervalB, const uint32_t endsB[2],
                                                     uint32_t type, double tolerance, GxSolutionArray& out);
// The extent of side k (u min, u max, v min, v max) of the patch: no width
// across the side.
QM_GEOMLIB_API GxExtent2d GxPatchSideExtent(const GxExtent2d& extent, uint32_t k);
