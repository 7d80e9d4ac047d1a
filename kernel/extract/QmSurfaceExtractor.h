#pragma once
// The construction geometry of one surface of the geometry library: the
// axis system of a plane, the axis and circles of a cylinder, cone, sphere
// or torus, the defining curves of swept and ruled surfaces, the basis of
// an offset surface; a B-spline surface that is one of the elementary
// kinds within the tolerance gives the geometry of that kind.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "extract/QmExtractedItems.h"

class QmCoordinateSystem;
class QmgSurface;

// Appends the surface's items to out, each sharing the coordinate system
// pointer cs. box (min x, y, z, max x, y, z; may be null) bounds the axes;
// bounded asks for axes clipped to it and the extra construction circles.
// 0; -1 for a null surface, a kind without construction geometry, or a
// surface whose definition fails (items made before stay).
QM_KERNEL_API int32_t ExtractSurface(const QmgSurface* surface, double tolerance, QmCoordinateSystem* cs,
                                     QmExtractedItems& out, const double* box, bool bounded);
