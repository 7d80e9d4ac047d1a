#pragma once
// The writer's choice of a record for each face: an analytic record for
// planes, cylinders, cones, spheres and tori (the reader rebuilds them from
// a few values and the face's boundary), the B-spline record for B-spline
// surfaces, and the surface in the stream's own form for any other kind.
// B-spline faces that are in fact planes, cylinders, cones, spheres or tori
// take the record of that surface (its iso form when the face is bounded by
// four iso lines on straight and circular edges); an offset of a cone is
// analysed as the cone it is. A rolling-ball blend is analysed as its
// approximation over the interval its face covers, when the blend builds
// one; any other surface (and a blend without approximation) as the
// B-spline surface that stands for it over the face's parameter box
// (ApproximateFaceSurface) when one is produced, else in the stream's own
// form.
// The record's reversed flag is set when the surface the reader will
// rebuild runs against the face's own surface.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFace;
class QmTopoContext;
class QmVJFace;
class QmgSurface;

// The kinds whose face records hold the surface as it is: B-spline
// surfaces (15002) and planes (15011).
QM_KERNEL_API bool IsBSplineOrPlaneSurface(const QmgSurface& surface);

// 0 and the record; -1 when the face cannot be coded (no surface, a
// surface that cannot be written). context: the body's topology context,
// whose tolerances the approximation's tessellation takes (null: the
// default tolerances).
QM_KERNEL_API int32_t AnalyseVJFace(QmFace& face, QmCstPtr<QmVJFace>& out, QmTopoContext* context = nullptr);
