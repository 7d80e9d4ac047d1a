#pragma once
// The point problems on one patch of a surface cache: the local minima of
// the distance from the point over the patch, found by the surface's
// bounded descent (ProjectPointLocally) from a start estimated on the
// patch's tangent plane, the patch's centre when that start gives nothing.
// A minimum on a side of the patch counts where the domain's border or a
// crease (beyond which the distance grows) holds it; on a side the
// neighbouring patch covers, the descent is taken on over the whole domain
// and counts where it stays in this patch.
//
// Types: 0 the minima within the tolerance, 3 the nearest points, 5 every
// foot (the descent finds the minima of the distance, not its saddles or
// maxima). Solutions are appended with value = distance, t1 = u, t2 = v.
#include <cmath>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfacePatchPreparation.h"

class GxSurface;
struct GxSrfPatch;

// A solution of the patch-level point problems: value = distance, t1 = u,
// t2 = v, two parameters; kind2 1 marks a maximum.
inline GxSolution GxPatchPointSolution(double distance, double u, double v, uint32_t kind2 = 0) {
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.kind2 = kind2;
  s.a.value = distance;
  s.a.t1 = u;
  s.a.t2 = v;
  s.paramCount = 2;
  return s;
}

// interior false: only minima held on a searched side are wanted (no
// normal of the patch points at the point); a minimum farther than
// useless (the nearest point found so far and the tolerance) is dropped
// unchecked.
QM_GEOMLIB_API GxStatus GxSolvePointOnPatch(const GxSurface& surface, const GxPreparedPatch& patch,
                                            const GxVector3d& point, double tolerance, uint32_t type, bool interior,
                                            GxSolutionArray& out, double useless = HUGE_VAL);
// Whether a solve of the point ended at (u, v) where the patch's
// boundary-search switch being off makes it doubtful (GxIsOnUnsearchedSide)
// without being a foot of the point there: such an end is no solution.
// false while the switch is on.
QM_GEOMLIB_API bool GxIsHeldByUnsearchedSide(const GxSurface& surface, const GxPreparedPatch& patch, double u,
                                             double v, const GxVector3d& point);
// Whether the point lies on the surface normal line at (u, v) (the
// offset's part along the tangent plane within (|P| + 1) 1e-9), or the
// normal there vanishes.
QM_GEOMLIB_API bool GxIsPerpendicularFoot(const GxSurface& surface, double u, double v, const GxVector3d& point);
// The start of a patch's descent: the point's first-order foot on the
// tangent plane at the patch's centre, kept in the extent.
QM_GEOMLIB_API GxStatus GxFindPatchStartPoint(const GxSurface& surface, const GxExtent2d& extent,
                                              const GxVector3d& point, double* u, double* v);
// The start of a patch's descent from its Bezier net: the parameters
// standing for the control point nearest the point, or the centre where
// the centre's surface point is nearer, taken on to the point's
// first-order foot on the tangent plane there, kept in the extent. false
// for a patch without a net (nothing written).
QM_GEOMLIB_API bool GxFindPatchNetStartPoint(const GxSurface& surface, const GxPreparedPatch& patch,
                                             const GxVector3d& point, double* u, double* v);
// The local maxima of the distance from the point over the patch, by the
// surface's bounded climb (FindFarthestPointLocally) from the parameters
// of the patch's farthest control point or its centre, whichever surface
// point is farther, and from the patch's four corners. A climb held by an
// inner side or a crease beyond which the distance still grows goes on
// over the whole domain. A result counts where no nearby point of the
// domain is farther. interior false: no normal of the patch points at the
// point, so only a maximum on the domain's border or a crease is wanted.
// Appends each distinct maximum once (value = distance, t1 = u, t2 = v,
// kind2 = 1).
QM_GEOMLIB_API GxStatus GxSolvePointOnPatchFarthest(const GxSurface& surface, const GxPreparedPatch& patch,
                                                    const GxVector3d& point, bool interior, GxSolutionArray& out);
// The points of the patch at the distance from the point, within the
// tolerance: where the curve of such points crosses or touches the
// patch's lower sides and its upper sides on the domain's border (so that
// a side two patches share is searched once), each side sampled and every
// change of sign and dip toward the distance refined; where no side is
// crossed, a point of each curve closed inside the patch round a distinct
// minimum (or maximum) that descents (climbs) from the net start, the
// centre and the corners reach. Solutions as above with kind2 = 0, in the
// order of the sides.
QM_GEOMLIB_API GxStatus GxSolvePointOnPatchAtDistance(const GxSurface& surface, const GxPreparedPatch& patch,
                                                      const GxVector3d& point, double distance, double tolerance,
                                                      GxSolutionArray& out);
// The control point of the patch's net nearest the point (or farthest
// from it), its de-homogenised position measured; false for a patch
// without a net or with a net that is no number (nothing written).
QM_GEOMLIB_API bool GxFindPatchNetControlPoint(const GxPreparedPatch& patch, const GxVector3d& point, bool farthest,
                                               uint32_t* i, uint32_t* j);
// Whether the patch's net lies wholly beyond its control point (i, j) as
// seen from the point: every control point's projection on the line from
// the point through (i, j) at least 0.999999 of the way, and fewer than
// two of them within 0.01 of it: the patch's nearest point then lies on
// its border. false for a point on (i, j), a net that is no number or a
// patch without a net.
QM_GEOMLIB_API bool GxIsExtremeControlPoint(const GxPreparedPatch& patch, const GxVector3d& point, uint32_t i,
                                            uint32_t j);
// The parameters that stand for control point (i, j) of the patch's net:
// i / nu and j / nv of the patch's own box, 0.01 and 0.99 at the ends.
QM_GEOMLIB_API void GxPatchControlPointParameter(const GxSrfPatch& patch, uint32_t i, uint32_t j, double* u,
                                                 double* v);
