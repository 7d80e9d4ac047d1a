#pragma once
// The Dupin indicatrix of a surface at a point: the conics
// k1 x^2 + k2 y^2 = +1 and = -1 in the principal frame (x along the
// direction of the larger principal curvature). Where two surfaces touch,
// the directions in which their indicatrices meet are the directions of
// equal normal curvature, the tangents of the intersection branches
// through the point (GxAdvSurfaceIntersector::HandleSingularPoint).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxConic;
class GxContext;

// The principal curvatures k1 >= k2 of a derivative block (S, Sv, Svv, Su,
// Suv, ...) against its unit normal in the ninth place, with unit
// directions such that (d1, d2, normal) is right-handed. kGxBadArgument
// where the first partials do not span a plane.
QM_GEOMLIB_API GxStatus GxComputePrincipalCurvatures(const GxVector3d block[9], double* k1, double* k2,
                                                     GxVector3d* d1, GxVector3d* d2);
// 0 when the block's normal curvatures along u and v both vanish (a flat
// point as far as these two directions tell), else 1.
QM_GEOMLIB_API uint32_t GxClassifyCurvatureSigns(const GxVector3d block[9]);
// The indicatrix conics of the block measured against the reference
// normal, into the positive-side and the negative-side arrays (emptied
// first; the conics are the caller's), with the curvatures and directions
// used (a curvature a thousand times smaller than the other is set to 0).
QM_GEOMLIB_API GxStatus GxBuildIndicatrixConics(GxContext* context, const GxVector3d block[9],
                                                const GxVector3d& referenceNormal, GxTA<GxConic*>& positive,
                                                GxTA<GxConic*>& negative, GxVector3d* d1, GxVector3d* d2,
                                                double* k1, double* k2);
// Appends the unit direction unless a listed one has a dot product above
// 0.9 with it (opposite directions are both kept); at most capacity.
QM_GEOMLIB_API void GxAddDistinctDirection(const GxVector3d& direction, uint32_t* count, GxVector3d* list,
                                           uint32_t capacity);
