#pragma once
// Straight UV segments of a surface turned into stripe entries whose 3D
// points are shared through a list of pool indexes.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

class QmgSurface;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmStripe;

inline constexpr uint32_t kNoLastIndex = 0xFFFFFFFFu;

// The first listed index whose pool point lies within 1e-6 of the point in
// each coordinate.
QM_KERNEL_API bool FindPoolIndexOfPoint(const QmTArray<uint32_t>& poolIndexes, QmPoolOfPoints& pool, const QmgVector3d& point,
                          uint32_t& index);
// Appends (index, UV of the point) to the stripe and stores the index in
// the point. Returns the index.
QM_KERNEL_API uint32_t AppendTessPointToStripe(QmEdgeTessPoint& point, QmStripe& stripe, uint32_t index);
// Appends the tessellated points of one segment to the stripe: the first
// takes the last index when set; repeated 3D points take the index of the
// point before; the others share a listed pool point or are added to the
// pool (and listed). A point outside the sanity box (when given) returns -1
// at once. lastIndex receives the index of the last point.
QM_KERNEL_API int32_t AppendTessPointsToStripe(QmEdgeTessPointArray& points, QmStripe& stripe, QmPoolOfPoints& pool,
                                 QmTArray<uint32_t>& poolIndexes, uint32_t& lastIndex, const QmgBox* sanityBox);
// The current face box grown on every side by 5000 times its largest side;
// false (no check) while the face box is empty.
QM_KERNEL_API bool GetSegmentSanityBox(QmgBox& box);
// Tessellates the UV segment on the surface by the request and appends its
// points (AppendTessPointsToStripe with the sanity box). 0, or -1 when the
// tessellation fails or a point lies outside the sanity box.
QM_KERNEL_API int32_t AppendUVSegmentToStripe(const QmgSurface& surface, const QmgVector2d& start, const QmgVector2d& end,
                                const QmGraphicParameters& request, QmTArray<uint32_t>& poolIndexes,
                                QmStripe& stripe, QmPoolOfPoints& pool, uint32_t& lastIndex);
