#pragma once
// Test support of the tessellation metrics: hand-made meshes (points and
// per-face triangles by point number), put on poly-B-rep or B-rep models,
// and the report leaves read back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accessor/ReportNode.h"
#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace metrictest {

using V = QmgVector3d;

struct Face {
  std::vector<std::array<uint32_t, 3>> triangles;  // point numbers
  std::vector<std::vector<uint32_t>> wires;          // point numbers
};

// A tessellation of the points with one face record per face: plain
// triangles with one shared normal, wires after them.
inline QmCstPtr<Qm3DTessData> Mesh(const std::vector<V>& points, const std::vector<Face>& faces) {
  QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
  QmTArray<float>& coordinates = mesh->GetCoordinates();
  for (const V& p : points)
    for (double c : {p.m_dX, p.m_dY, p.m_dZ}) coordinates.Append(static_cast<float>(c));
  QmTArray<float>& normals = mesh->GetNormalsForWrite();
  for (float value : {0.0f, 0.0f, 1.0f}) normals.Append(value);
  QmFaceTessData* records = mesh->SetNumberOfFaces(static_cast<uint32_t>(faces.size()));
  for (size_t f = 0; f < faces.size(); ++f) {
    QmFaceTessData& record = records[f];
    record.m_usUsedEntitiesFlag = faces[f].triangles.empty() ? 0 : 0x2;
    record.m_uiStartTriangulated = mesh->m_aTriangulatedIndexes.GetCount();
    for (const auto& t : faces[f].triangles)
      for (uint32_t v : t) {
        mesh->m_aTriangulatedIndexes.Append(0);
        mesh->m_aTriangulatedIndexes.Append(3 * v);
      }
    if (!faces[f].triangles.empty()) record.m_aSizesTriangulated.Append(static_cast<uint32_t>(faces[f].triangles.size()));
    record.m_uiStartWire = mesh->m_aWireIndexes.GetCount();
    for (const auto& wire : faces[f].wires) {
      for (uint32_t v : wire) mesh->m_aWireIndexes.Append(3 * v);
      record.m_aSizesWire.Append(static_cast<uint32_t>(wire.size()));
    }
  }
  return mesh;
}

// One face of the triangles.
inline QmCstPtr<Qm3DTessData> Mesh(const std::vector<V>& points, const std::vector<std::array<uint32_t, 3>>& triangles) {
  return Mesh(points, std::vector<Face>{Face{triangles, {}}});
}

inline QmCstPtr<QmPolyBrepModel> PolyBrep(Qm3DTessData* mesh, uint32_t legacyType = QmPolyBrepModel::kFacetedSolid) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetLegacyType(legacyType);
  EXPECT_EQ(model->SetTessellation(mesh), 0u);
  return model;
}

// A B-rep model of the body, tessellated by the standard tessellator and
// its tessellation converted to a 3D tessellation.
inline QmCstPtr<QmBrepModel> TessellatedModel(QmBrepData* body, uint32_t legacyType) {
  QmBrepModel* made = nullptr;
  EXPECT_EQ(QmBrepModel::Create(body, legacyType, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmProductTessellation job;
  EXPECT_EQ(model->Tessellate(1, job), 0u);
  QmTessellationRequest request;
  model->ConvertTessellation(request);
  EXPECT_NE(dynamic_cast<Qm3DTessData*>(model->GetTessellation()), nullptr);
  return model;
}

inline QmExtractedItem ItemOf(QmRepresentationItem* item) {
  QmExtractedItem out;
  out.m_pItem = item;
  return out;
}

// The leaf of that path from the root ("a/b"), or null.
inline const TValue* Leaf(const QmKernel::Accessor::ReportNode& root, const std::string& path) {
  const QmKernel::Accessor::ReportNode* node = &root;
  size_t start = 0;
  while (node != nullptr && start <= path.size()) {
    const size_t end = path.find('/', start);
    node = node->FindChild(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return node != nullptr ? node->GetValue() : nullptr;
}

inline int64_t Count(const QmKernel::Accessor::ReportNode& root, const std::string& path) {
  const TValue* value = Leaf(root, path);
  EXPECT_NE(value, nullptr) << path;
  return value != nullptr ? value->GetInt64() : -1;
}

inline double Measure(const QmKernel::Accessor::ReportNode& root, const std::string& path) {
  const TValue* value = Leaf(root, path);
  EXPECT_NE(value, nullptr) << path;
  return value != nullptr ? value->GetDouble() : -1.0;
}

}  // namespace metrictest
