#pragma once
// QmSolidFaceTessData: the computed tessellation of one face (type id
// 1000082) over the point pool of the QmTessData part, shared by every face
// of a body: its boundary loops (chains of stripes), its single triangles
// and triangle strips (vertices as coordinate index, point number x 3, and
// normal index), its front and back style and its bounding sphere.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmTessData.h"

#include "tessellation/QmPoolOfPoints.h"

class QmArrayOfStripes;

// One vertex of a face's triangles and strips.
struct QmFaceVertex {
  uint32_t m_uiPoint = 0;
  uint32_t m_uiNormal = 0;
};
struct QmFaceTriangle {
  QmFaceVertex m_aVertices[3];
};

class QM_KERNEL_API QmSolidFaceTessData : public QmTessData {
  QM_IDENTITY(QmSolidFaceTessData)

 public:
  static constexpr uint16_t kNoStyle = 0xFFFF;

  // No point pool, same sense 1, no styles.
  QmSolidFaceTessData();
  // The pool (null allowed) held by a counted reference; the other members
  // as the default.
  QmSolidFaceTessData(QmPoolOfPoints* pool, uint8_t sameSense, uint16_t style, uint16_t backStyle);
  QmSolidFaceTessData(const QmSolidFaceTessData&) = delete;
  QmSolidFaceTessData& operator=(const QmSolidFaceTessData&) = delete;
  ~QmSolidFaceTessData() override;

  // A new face (count 0) of this class on the same point pool with the
  // same same-sense byte, outer loop, styles, graphics values, bounding
  // sphere, loop markers, triangles and strips; its loops and stripe sets
  // are rebuilt from clones of the stripes, so nothing but the pool is
  // shared with this face. The working loops stay empty; the kind, the two
  // counters, the two parameters, the four values and their flag keep
  // their defaults (they are the tessellators' values for the face they
  // mesh). Null when there is no memory.
  QmTessData* Clone() const override;

  // Empties the array, then appends the face's style unless it has none.
  // 0.
  virtual uint32_t GetStyleIndexes(QmTArray<uint16_t>& out) const;
  // The loop index at the position; a position at or past the count ends
  // in ThrowStrongAssertFailed.
  int32_t GetLoopIndex(uint32_t position) const;
  // Chooses the outer loop from the tessellated loops: the first loop that
  // contains a UV point of every other loop, else the loop whose UV box
  // (boundary points included) has the longest diagonal (the earlier on a
  // tie). 0 with m_usOuterLoop set, or -1 (0xFFFFFFFF, the index left
  // unknown) without loops.
  virtual uint32_t ComputeOuterLoopIndex();
  // Appends a loop (one more reference) to the boundary loops.
  uint32_t AddLoop(QmArrayOfStripes* loop);
  // Appends a strip of the vertices; returns its position.
  uint32_t AddTriangleStrip(const QmFaceVertex* vertices, uint32_t count);
  // Empties the array, then appends every distinct coordinate index of the
  // triangles and then of the strips, in order of first use. 0.
  uint32_t CollectPointIndexes(QmTArray<uint32_t>& out) const;
  // The box of the face: of its triangles and strips when it has any,
  // otherwise the union of its stripe sets' and loops' boxes (a set
  // without points adds nothing). Each point mapped by the matrix when one
  // is given. 0.
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) override;

  // The largest value of the B-rep tessellation's process-wide counter; it
  // travels with every face record and a read stores the value it meets.
  static uint16_t GetProcessMaximum();
  static void SetProcessMaximum(uint16_t value);

 protected:
  // Copies into the new face what Clone copies.
  void CopyContentInto(QmSolidFaceTessData& copy) const;

 public:

  // Working loops of the tessellators (the second stripe sets of the face
  // record) and the boundary loops of the face, one flag byte per loop.
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aWorkLoops;
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aLoops;
  QmTArray<uint8_t> m_aLoopFlags;
  // The display iso lines of constant u and of constant v (the third and
  // fourth stripe sets of the face record).
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aIsoULines;
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aIsoVLines;
  QmTArray<QmFaceTriangle> m_aTriangles;
  // The strips: their vertices one strip after the other, and the vertex
  // count of each.
  QmTArray<QmFaceVertex> m_aStripVertices;
  QmTArray<uint32_t> m_aStripLengths;

  QmTArray<bool> m_aEdgeVisibility;
  uint32_t m_uiTriangleCount = 0;
  uint32_t m_uiStripCount = 0;
  // The same-sense byte: 1 when the face's triangles follow its surface's
  // orientation, 0 when reversed (the face is used against its surface in
  // its shell, and its triangles face away from the surface's normal);
  // stored as one bit. The face index (the value the face reports as its
  // style) and the session graphics style the face is drawn with.
  uint8_t m_ucSameSense = 1;
  uint16_t m_usStyle = kNoStyle;
  uint16_t m_usBackStyle = kNoStyle;
  // The face's graphics values beside its style: behaviour bits and the
  // three identifier words (CAD, CAD persistent, PRC unique).
  uint16_t m_usBehaviour = 0;
  uint32_t m_auiIdentifiers[3] = {0, 0, 0};
  uint8_t m_ucOnClosedSurface = 0;
  uint8_t m_ucKind = 2;
  double m_dParam1 = -1.0;
  double m_dParam2 = -1.0;
  // The tessellators' counters, values and flag that the face record
  // carries beside its meshes.
  uint16_t m_usCountU = 0;
  uint16_t m_usCountV = 0;
  double m_aParamBox[4] = {0.0, 0.0, 0.0, 0.0};
  uint8_t m_bParamFlag = 0;
  QmBoundingSphere m_sBoundingSphere;
  // The index of the outer loop among the loops (0xFFFF: not known).
  uint16_t m_usOuterLoop = 0xFFFF;
  // The loop of the face each boundary run of the triangles follows.
  QmTArray<int> m_aLoopIndexes;
  // The interior point rows of the face (one stripe set per row or point
  // group). The two counters hold the interior resolution in u and in v.
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aInnerWires;
};
