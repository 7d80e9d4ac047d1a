#pragma once
// A benchmark triangle list as a kernel tessellation: one face record of
// plain triangles over single-precision points, as the meshes' peers read
// them.
#include "HausdorffMeshes.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace hausdorffbench {

inline QmCstPtr<Qm3DTessData> ToTessellation(const BenchMesh& mesh) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& xyz = tess->GetCoordinatesForWrite();
  for (const auto& p : mesh.points)
    for (double v : p) xyz.Append(static_cast<float>(v));
  QmFaceTessData* record = tess->SetNumberOfFaces(1);
  record->m_usUsedEntitiesFlag = kQmTessTriangle;
  record->m_aSizesTriangulated.Append(static_cast<uint32_t>(mesh.triangles.size()));
  for (const auto& t : mesh.triangles)
    for (uint32_t p : t) {
      tess->m_aTriangulatedIndexes.Append(0);
      tess->m_aTriangulatedIndexes.Append(3 * p);
    }
  return tess;
}

}  // namespace hausdorffbench
