#pragma once
// Moves a mesh into the global frame of a coordinate system: its points
// as points, its normals as directions, normalised afterwards.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmCoordinateSystem;
class QmMesh;
class QmTransformation3d;

// 0; 20 without a coordinate system or transformation, or when the points
// or normals are not in triples (the points stay transformed when only the
// normals are); otherwise the largest status of the transformation.
QM_KERNEL_API int32_t TransformMesh(QmMesh& mesh, const QmCoordinateSystem* coordinateSystem);
// The two halves. An identity transformation (within 1e-12 in distance,
// angle and scale) leaves the values bit for bit unchanged. After a failing
// triple the following ones are no longer written.
QM_KERNEL_API int32_t TransformMeshPoints(const QmTransformation3d& transformation, std::vector<double>& points);
QM_KERNEL_API int32_t TransformMeshNormals(const QmTransformation3d& transformation, std::vector<double>& normals);
// Points and triangles present, points and normals in whole triples.
QM_KERNEL_API bool IsMeshComplete(const QmMesh& mesh);
