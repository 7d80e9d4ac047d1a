#pragma once
// The geometry helpers of the face comparison: points between a compared
// face's world frame (the model's placement applied), model frame (B-rep
// coordinates times the model's unit scale, the frame of its tessellation)
// and B-rep frame; points placed on the exact face from a tessellation
// triangle or by projection; the UV centroid of a triangle across the seam
// of a closed surface.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmArrayOfTessData;
class QmgSurface;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

// The one surface all faces of the face's model lie on; null without a
// model, without faces or when they lie on several surfaces.
QM_KERNEL_API QmgSurface* GetCompareFaceSurface(const QmCompareFaceData& face);

// The axes and origin of the placement's global transformation (or of its
// inverse) and its largest scale factor; placed false (identity, 1)
// without a placement. 0, or the status of a failing matrix (traced); -1
// for a placement that cannot be inverted.
QM_KERNEL_API int32_t GetCompareFacePlacement(const QmCompareFaceData& face, bool inverse, bool& placed,
                                              QmgAxis2Placement& placement, double& largestScale);

// World to model frame (the inverse of the placement's global
// transformation, translation included or not), then, when asked, divided
// by the unit scale. 0; -1 (traced) for a placement that cannot be
// inverted or a face without model; the status of a failing matrix.
QM_KERNEL_API int32_t CompareFaceWorldToLocal(const QmCompareFaceData& face, const QmgVector3d& point,
                                              QmgVector3d& out, bool divideByScale, bool withTranslation);
// Model to world frame: multiplied by the unit scale when asked, then the
// placement's global transformation.
QM_KERNEL_API int32_t CompareFaceLocalToWorld(const QmCompareFaceData& face, const QmgVector3d& point,
                                              QmgVector3d& out, bool multiplyByScale, bool withTranslation);

// The model-frame point projected onto the surface of the model's first
// face (every solution; the first taken): found, its UV, the surface point
// (model frame) and its distance. 0, or the status of a failing step
// (traced); -1 (traced) without a surface.
QM_KERNEL_API int32_t ProjectPointOnCompareFace(const QmCompareFaceData& face, const QmgVector3d& point,
                                                double tolerance, bool& found, QmgVector2d& uv,
                                                QmgVector3d& surfacePoint, double& distance);

// The mean of the UV of the triangle's corners (coordinate indices), taken
// from uvs or else from the face's UV array: on a closed direction corners
// 1 and 2 are first moved by one period towards corner 0 when they lie
// more than half a period away, and the mean is wrapped into the domain.
// A corner past the UV array ends in ThrowStrongAssertFailed. 0; -1
// (traced) without a surface.
QM_KERNEL_API int32_t ComputeTriangleUVCentroid(const QmCompareFaceData& face, const uint32_t corners[3],
                                                QmgVector2d& uv, const QmTArray<QmgVector2d>* uvs);

// A world point on the exact face for triangle number triangle of the set's
// first tessellation: the surface at the triangle's UV centroid, or, when
// that point does not lie over the triangle, the projection of the
// triangle's centroid. 0; -1 (traced) without a single surface or a
// triangle past the tessellation; the status of a failing step.
QM_KERNEL_API int32_t ComputeTriangleFacePoint(const QmCompareFaceData& face, uint32_t triangle,
                                               const QmArrayOfTessData& set, const QmTArray<QmgVector2d>* uvs,
                                               QmgVector2d& uv, QmgVector3d& point);

// The world point projected onto the face from the UV centroid of triangle
// number triangle of the face's tessellation (globally when that local
// projection fails or, unless acceptAnyDistance, lands farther than the
// tolerance): found when a solution lies strictly within the tolerance (or
// at any distance when accepted), with its UV and its world point. 0; -1
// (traced) for a triangle past the tessellation or no single surface; the
// status of a failing step.
QM_KERNEL_API int32_t ProjectPointOnCompareFaceNearTriangle(const QmgVector3d& point, const QmCompareFaceData& face,
                                                            uint32_t triangle, double tolerance, QmgVector2d& uv,
                                                            QmgVector3d& out, bool& found, bool acceptAnyDistance);

}  // namespace QmKernelTools::Compare
