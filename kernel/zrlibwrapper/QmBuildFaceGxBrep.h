#pragma once
// One face of a B-rep model as a geometry-library B-rep of its own: the
// face is extracted into a one-face model, its geometry shrunk to what the
// face uses, converted to the kinds the request allows (copy-and-convert)
// and translated into a GxBrep. FindOrBuildFaceGxBrep keeps the result on
// the kernel face (QmGxBrepPointer) and takes it again for a request with
// equal options.
#include <cstdint>

#include "base/QmKernelExport.h"

class GxBrep;
class QmBrepData;
class QmBrepModel;
class QmCurveSurfaceTypesHolder;
class QmFace;
struct QmCopyAndConvertOptions;

// Whether some face of the model lies on a surface the geometry library
// does not hold natively (other than a B-spline surface or a plane).
QM_KERNEL_API bool ModelNeedsFaceConversion(const QmBrepModel& model);

// Face index of the model as a new GxBrep (the caller's) in out. Without
// force, a one-face model that needs no conversion is translated as it is
// (its scale baked in); otherwise it is copied and converted with per-face
// options taking the caller's tolerance, unit factor, target scale, kind
// lists, record-source-faces flag and conversion byte F, and with shrink,
// uv-curve clamping, seam splitting and plane conversion on. 0, or -1
// (traced, out null) for an index out of range, a failed extraction,
// conversion or translation.
QM_KERNEL_API int32_t BuildFaceGxBrep(QmBrepModel& model, int32_t index, bool force,
                                      const QmCopyAndConvertOptions& options, GxBrep*& out);

// The B-rep of face index of the body (whose owner must be a B-rep
// model), kept on the face: the face's own when it was built with options
// equal to these (QmGxBrepPointer::SameRequest) in the calling thread's
// bridge context (GxBridgeContext), else built with force and
// attached in place of a record built otherwise. The face keeps ownership;
// null on failure.
QM_KERNEL_API GxBrep* FindOrBuildFaceGxBrep(QmBrepData& body, QmFace& face, int32_t index,
                                           const QmCopyAndConvertOptions& options, QmCurveSurfaceTypesHolder* kinds);
