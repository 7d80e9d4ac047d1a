#pragma once
// The triangulated forms of tessellation data used while converting
// between fans, strips and triangles: a root without members, and the
// forms with and without normals holding their index and record arrays.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBaseTessDataTriangulated : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBaseTessDataTriangulated)

 public:
  QmBaseTessDataTriangulated() = default;
  QmBaseTessDataTriangulated(const QmBaseTessDataTriangulated&) = delete;
  QmBaseTessDataTriangulated& operator=(const QmBaseTessDataTriangulated&) = delete;
  ~QmBaseTessDataTriangulated() override;
};

class QM_KERNEL_API QmTessDataTriangulated : public QmBaseTessDataTriangulated {
  QM_WITHOUT_IDENTITY(QmTessDataTriangulated)

 public:
  QmTessDataTriangulated() = default;
  ~QmTessDataTriangulated() override;

  QmTArray<uint32_t> m_aIndexes;
  QmTArray<uint32_t> m_aRecords;
};

class QM_KERNEL_API QmTessDataTriangulatedNoNormal : public QmBaseTessDataTriangulated {
  QM_WITHOUT_IDENTITY(QmTessDataTriangulatedNoNormal)

 public:
  QmTessDataTriangulatedNoNormal() = default;
  ~QmTessDataTriangulatedNoNormal() override;

  QmTArray<uint32_t> m_aIndexes;
  QmTArray<uint32_t> m_aRecords;
};
