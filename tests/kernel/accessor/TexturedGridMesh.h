#pragma once
// Test meshes of a surface whose texture pairs are its parameters: one
// face record of textured triangles over a grid of n x n cells of a
// parameter box (normal, texture, point per vertex).
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

inline QmCstPtr<Qm3DTessData> TexturedGridMesh(const QmgSurface& surface, const QmgDomain& box, uint32_t n) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  QmTArray<float>& points = t->GetCoordinatesForWrite();
  QmTArray<float>& normals = t->GetNormalsForWrite();
  QmTArray<float>& uv = t->GetTextureCoordinatesForWrite();
  for (uint32_t j = 0; j <= n; ++j)
    for (uint32_t i = 0; i <= n; ++i) {
      const QmgVector2d p{box.m_min.m_dX + (box.m_max.m_dX - box.m_min.m_dX) * i / n,
                          box.m_min.m_dY + (box.m_max.m_dY - box.m_min.m_dY) * j / n};
      QmgVector3d point, normal{0, 0, 1};
      surface.Evaluate(p, &point);
      surface.ComputeNormalAt(p, nullptr, &normal, nullptr);
      for (double c : {point.m_dX, point.m_dY, point.m_dZ}) points.Append(static_cast<float>(c));
      for (double c : {normal.m_dX, normal.m_dY, normal.m_dZ}) normals.Append(static_cast<float>(c));
      uv.Append(static_cast<float>(p.m_dX));
      uv.Append(static_cast<float>(p.m_dY));
    }
  QmFaceTessData* r = t->SetNumberOfFaces(1);
  r->m_usUsedEntitiesFlag = kQmTessTriangleTextured;
  r->m_aSizesTriangulated.Append(2 * n * n);
  auto vertex = [&](uint32_t i, uint32_t j) {
    const uint32_t k = j * (n + 1) + i;
    for (uint32_t index : {3 * k, 2 * k, 3 * k}) t->m_aTriangulatedIndexes.Append(index);
  };
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1);
      vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1);
    }
  return t;
}

// The tessellation's texture pairs, flat.
inline std::vector<float> TexturePairs(Qm3DTessData& t) {
  const QmTArray<float>& uv = t.GetTextureCoordinatesForWrite();
  return std::vector<float>(uv.GetData(), uv.GetData() + uv.GetCount());
}
