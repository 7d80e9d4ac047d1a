#pragma once
// A B-spline surface that stands for a surface the face records cannot
// describe, over the parameter box of its face: the grid of parameter
// values comes from a tessellation of the restricted surface, the surface
// is either its own B-spline form (when that is small enough for the grid)
// or the bicubic interpolation of the surface's points and first
// derivatives on the grid.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmFace;
class QmTopoContext;
class QmgBSplineSurface;
class QmgSurface;

// 1. When a face is given: its parameter-space curves are moved into the
//    surface's domain, then every co-edge whose edge has a 3D curve loses
//    its parameter-space curve (the face analysis passes no face: it keeps
//    the curves of the face it writes).
// 2. A one-face model on a copy of the restricted surface gets the four
//    tolerances of the context and is tessellated
//    (CompressionPreparationServices().faceParameterPoints) with the
//    divisor L / (4 T) (L the model box's diagonal, T the coder's base
//    tolerance), angle 0 and flags 13.
// 3. The u and v values of the tessellation's parameter points make two
//    sorted lists of distinct values (InsertVJDistinctValue, a thousandth of
//    the domain width, at least 1e-6); a list of two values or more is
//    completed with the domain ends it lacks.
// 4. The surface's own B-spline form (tolerance T) is the result when its
//    net has fewer than 4 x (u values) x (v values) points.
// 5. Otherwise a list of fewer than three values becomes the two domain
//    ends; the surface's points, first derivatives and twists on the grid
//    are interpolated (QmKGeomInterpolateBicubicSurface); the result is
//    refused when its control net's box diagonal exceeds 100 times that of
//    the grid points.
// 0 with *produced telling whether *out holds the surface (nothing for a
// failed tessellation or a refused net); a failed grid evaluation or
// interpolation is traced and its status returned.
QM_KERNEL_API uint32_t ApproximateFaceSurface(QmTopoContext& context, QmFace* face, const QmgSurface& restricted,
                                              bool* produced, QmgCountedPtr<QmgBSplineSurface>* out);
