#pragma once
// QmMesh: an indexed triangle mesh in standard containers (type id
// 1000231), used by the mesh tools. Its shared part (a standard shared
// pointer) has atomic counts, unlike the rest of the model.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMesh : public QmMemoryManageableObject {
  QM_IDENTITY(QmMesh)

 public:
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmMesh();
  QmMesh(const QmMesh&) = delete;
  // Member-wise copy: the base part first, the shared part shared (its
  // count raised before the old one is let go). Self-assignment changes
  // nothing.
  QmMesh& operator=(const QmMesh& other);
  ~QmMesh() override;

  std::vector<double> m_aPoints;
  std::vector<double> m_aNormals;
  std::shared_ptr<void> m_pShared;
  uint32_t m_uiValue = 0;
  std::vector<uint32_t> m_aTriangles;
  std::vector<uint32_t> m_aTriangleNormals;
  std::vector<double> m_aTextureCoordinates;
  std::vector<uint32_t> m_aTriangleTextures;
  std::vector<uint32_t> m_aFaces;
  uint16_t m_usStyle = kNoStyle;
  std::vector<uint16_t> m_aFaceStyles;
};
