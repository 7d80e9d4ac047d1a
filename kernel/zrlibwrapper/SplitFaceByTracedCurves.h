#pragma once
// A face of a B-rep model split along the silhouette curves its surface
// shows when seen along a direction: the face is built as a one-face
// geometry-library B-rep, the surface traces its silhouettes cell by cell
// of its smooth parts, the curves are imprinted into the face and the cut
// face comes back as a new B-rep model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "qmkgeom/QmgVector3d.h"

class GxBrep;
class GxBSplineCurve;
class GxCurve;
class GxFace;
class GxSurface;
class QmBrepModel;

// Splits face index of the model along its silhouettes for the view
// direction. out is released first; 0 with the new model of the cut face
// in out, or 0 and out null when the silhouettes cut nothing and the
// model has a single face. -1 for a missing model, an index out of range,
// a face that cannot be built or lies on several surfaces; the tracer's
// or the imprint's library status; a failing body or model creation's
// status (traced).
QM_KERNEL_API int32_t SplitFaceByTracedCurves(QmBrepModel* model, const QmgVector3d& direction, int32_t index,
                                              QmCstPtr<QmBrepModel>& out);

// The silhouettes of the surface along the direction over its natural
// domain, traced on each cell between the lines where the surface is not
// tangent continuous (the tracer takes no such line inside its domain),
// cells in rows of increasing v, each row by increasing u. The 3D curves
// and their parameter-plane B-splines (one per 3D curve) are appended to
// the outputs, the caller's. kGxSuccess, or the first failing trace's
// status with the curves traced before kept; kGxBadArgument when the
// cells are more than the walk takes.
QM_KERNEL_API GxStatus TraceSurfaceCurvesAlongDirection(const GxSurface& surface, const GxVector3d& direction,
                                                        GxTA<GxCurve*>& curves, GxTA<GxBSplineCurve*>& uvCurves);

// Imprints the curves (lying on the surface, with their parameter-plane
// B-splines when there is one for each) into the B-rep's faces on the
// surface at ten times the B-rep's tolerance; the faces made are appended
// to newFaces. kGxSuccess or the merge's status.
QM_KERNEL_API GxStatus ImprintCurvesOnGxBrep(GxSurface* surface, const GxTA<GxCurve*>& curves,
                                             const GxTA<GxBSplineCurve*>& uvCurves, GxBrep& brep,
                                             GxTA<GxFace*>& newFaces);
