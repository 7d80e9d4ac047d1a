#pragma once
// TriangleAccessor: random access to one triangle of a 3D tessellation by
// face and triangle index, for faces made of triangle lists only (the
// per-vertex, one-normal and textured triangle kinds). Whole kinds are
// skipped by their triangle counts; only the triangle asked for is read.
#include <cstdint>

#include "base/QmKernelExport.h"

class Qm3DTessData;

namespace QmKernel::Tessellation {

class TriangleIndices;

class QM_KERNEL_API TriangleAccessor {
 public:
  explicit TriangleAccessor(const Qm3DTessData& tessellation) : m_pTessData(&tessellation) {}

  const Qm3DTessData& GetTessData() const { return *m_pTessData; }
  // Fills the reference with the triangle's face and triangle index, its
  // point and normal indexes (a one-normal triangle's normal at every
  // corner) and one texture triple per texture set: 0; 20 for a face past
  // the last (traced 200) or a triangle past the face's; -1 (traced 200)
  // for a face with fans, strips or poly faces. A triangle whose entries
  // lie past the index array gives 20 (traced 200); the reference is then
  // left with its face and triangle index only.
  uint32_t GetTriangle(uint32_t face, uint32_t triangle, TriangleIndices& out) const;

 private:
  const Qm3DTessData* m_pTessData;
};

}  // namespace QmKernel::Tessellation
