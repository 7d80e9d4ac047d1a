#pragma once
// QmKernelTools::Boolean::Tessellated::Face: one face of a boolean solid,
// seen by the solid and the operations only through these slots. Its points
// live in the owner solid's point pool; the face holds coordinate offsets
// (three times the point number).
//
// States: 0 not classified, 1 in contact with the other solid, 2 inside it
// (or lying on one of its faces with the opposite normal), 3 outside it,
// 4 on it (lying on one of its faces with the same normal). Class bytes of
// points and triangle pieces: 1 not classified, 2 inside, 4 outside, 8 on
// the other solid's boundary, 16 a piece made by splitting and not yet
// classified.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/boolean/MovedPoints.h"
#include "qmkgeom/QmgBox.h"

class Qm3DTessData;
class QmFaceTessData;
class QmMatrix;
class QmPoolOfPointsFastFind;

namespace QmKernelTools::Map {
class TessEdgeMap;
}

namespace QmKernelTools::Boolean::Tessellated {

class Solid;

inline constexpr uint32_t kFaceNotClassified = 0;
inline constexpr uint32_t kFaceContact = 1;
inline constexpr uint32_t kFaceInside = 2;
inline constexpr uint32_t kFaceOutside = 3;
inline constexpr uint32_t kFaceOn = 4;

inline constexpr uint8_t kClassNone = 1;
inline constexpr uint8_t kClassInside = 2;
inline constexpr uint8_t kClassOutside = 4;
inline constexpr uint8_t kClassOn = 8;
inline constexpr uint8_t kClassPending = 16;

class QM_KERNEL_API Face {
 public:
  Face() = default;
  Face(Solid* owner, uint32_t state) : m_pOwner(owner), m_eState(state) {}
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  virtual ~Face();

  // True when the contact of the face with the other solid only touches it.
  virtual bool IsContactOnly() const = 0;
  virtual int32_t ClassifyCoplanar(Solid& other) = 0;
  // Sets the work box to the part of the face in the region and the state
  // to 3 (nothing in it) or 1.
  virtual int32_t ClipToBox(const QmgBox& region, double tolerance) = 0;
  // Records the intersection with a face of the other solid on both faces.
  virtual int32_t Intersect(Face& other, double tolerance) = 0;
  // Polygon faces only: 22 here.
  virtual int32_t Split(Solid& other, double tolerance);
  virtual int32_t TakeSplitFaces(std::vector<Face*>& faces);
  virtual int32_t RemoveParts(bool inside, bool outside, bool on) = 0;
  // Appends the face's record to records (the result's face records to be)
  // and its triangles and wires to the result; 7 when one was written.
  // pointMap: result offset of every pool point number, 0xFFFFFFFF until it
  // is first written.
  virtual int32_t WriteToTessellation(Qm3DTessData& result, std::vector<QmFaceTessData>& records,
                                      std::vector<uint32_t>& pointMap,
                                      Map::TessEdgeMap& edgeMap, std::vector<uint32_t>& chainIds) = 0;
  // Moves the parts of the kept class into the target solid, reversed when
  // asked; pointMap (source offset to target offset) is shared by one merge.
  virtual int32_t MoveTo(Solid& target, bool reverse, uint8_t keptClass, uint32_t newState,
                         MovedPoints& pointMap) = 0;
  // Every point offset o becomes newOffset[o / 3] after the pool's points
  // were merged.
  virtual int32_t RenumberPoints(const std::vector<uint32_t>& newOffset) = 0;
  virtual bool HasContent() const = 0;
  virtual void Clear() {}
  // The face's own geometry; the points belong to the pool.
  virtual void Transform(const QmMatrix& /*matrix*/) {}

  // In contact with the other solid, inside it or on it.
  bool IsInContact() const { return m_eState == kFaceContact || m_eState == kFaceInside || m_eState == kFaceOn; }
  // The owner solid's pool.
  QmPoolOfPointsFastFind* GetOwnerPool() const;
  void SetCreated(bool created) { m_bCreated = created ? 1 : 0; }

  Solid* m_pOwner = nullptr;
  uint32_t m_uiSourceAttributes[3] = {0, 0, 0};
  uint16_t m_usStyle = 0xFFFF;
  QmgBox m_sBox;
  QmgBox m_sWorkBox;
  uint32_t m_eState = kFaceNotClassified;
  int32_t m_iIndex = -1;
  uint8_t m_bCreated = 0;
};

}  // namespace QmKernelTools::Boolean::Tessellated
