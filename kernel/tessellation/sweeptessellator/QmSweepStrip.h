#pragma once
// SweepStrip: one triangle strip of a sweep's side surface: its points
// (shared vectors with their coordinate offsets), its normals (one per
// point, or one for the whole strip when all agree), the count word and
// the face tessellation kind (8 strip with a normal per point, 128 strip
// with one normal; 0 before the normals are computed).
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"

// A shared 3D vector and the offset of its first float in the stored
// tessellation's coordinate (or normal) array: three times its number.
// Two values are the same point when they share the vector object and
// the offset.
struct VectorWithIndex {
  std::shared_ptr<QmgVector3d> m_pVector;
  uint32_t m_uiIndex = 0;
  bool SamePoint(const VectorWithIndex& o) const { return m_pVector == o.m_pVector && m_uiIndex == o.m_uiIndex; }
};

class QM_KERNEL_API SweepStrip {
 public:
  static constexpr uint32_t kKindPerPointNormals = 8;
  static constexpr uint32_t kKindOneNormal = 128;
  static constexpr uint32_t kOneNormalMark = 0x40000000u;

  void AddPoint(const VectorWithIndex& point) { m_aPoints.push_back(point); }
  // Angle-weighted vertex normals; one normal (kind 128) when no two
  // consecutive ones differ by more than the tolerance (squared distance),
  // otherwise one per point (kind 8). A strip without point is left alone.
  void ComputeNormals();
  // Appends the normals as floats and gives them their offsets.
  void WriteNormals(QmTArray<float>& normals);
  // Normal and point offsets alternating, N0, P0, N1, P1, ..., the rest of
  // the longer list when the other runs out.
  void GetIndices(QmTArray<uint32_t>& indices) const;

  double m_dNormalTolerance = 5e-9;
  std::vector<VectorWithIndex> m_aPoints;
  std::vector<VectorWithIndex> m_aNormals;
  uint32_t m_uiCountWord = 0;
  uint32_t m_uiKind = 0;
};

// The normal of the corner spanned by two directions, weighted by the
// corner's angle (asin of the sine of the unit directions' cross product):
// zero for a degenerate corner.
QM_KERNEL_API QmgVector3d ComputeCornerNormal(const QmgVector3d& u, const QmgVector3d& v);
// One normal per strip point, the seam of a closed strip merged.
QM_KERNEL_API void ComputeStripVertexNormals(const SweepStrip& strip, std::vector<QmgVector3d>& normals);
// Position of the first normal farther than the tolerance (squared) from
// its successor; the count when there is none.
QM_KERNEL_API size_t FindNormalJump(const std::vector<QmgVector3d>& normals, double tolerance);
// The same writing as SweepStrip::WriteNormals on a plain list.
QM_KERNEL_API void WriteNormalsWithIndex(std::vector<VectorWithIndex>& normals, QmTArray<float>& array);
