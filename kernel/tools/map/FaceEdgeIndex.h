#pragma once
// QmKernelTools::Map::FaceEdgeIndex: the B-rep face of each face record of a
// body's 3D tessellation and the B-rep edge of each of its tessellated wires,
// with the representation item they describe and its placement. Items carry
// it as a pointer attribute of kind kQmKindFaceEdgeIndex. It keeps a counted
// reference on every face and edge it lists, so they outlive their body. No
// type identity.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "transformation/QmMatrix.h"

class Qm3DTessData;
class QmBrepData;

// The additional-data kind of the pointer attribute that holds an item's
// face and edge index.
inline constexpr uint32_t kQmKindFaceEdgeIndex = 204;

namespace QmKernelTools::Map {

// The map from the id by which a tessellation names a face or a wire to the
// position of that object in its index. Not necessarily a bijection: after a
// re-keying several ids may lead to one position, or past the object count.
class QM_KERNEL_API BaseIndex {
 public:
  // The position of the id, or -1 when the map lacks it.
  int32_t GetPosition(uint32_t id) const;
  // id i -> positions[i] for every i, the old pairs dropped.
  void SetPositions(const QmTArray<uint32_t>& positions);
  // id i -> i for i below count, the old pairs dropped.
  void SetIdentity(uint32_t count);
  // id i -> old map[oldIds[i]] for every i. -1 with the map unchanged when
  // an old id is absent; else 0.
  int32_t Remap(const QmTArray<uint32_t>& oldIds);

  // The ids are always 0 to some count: the position of id i is entry i.
  std::vector<uint32_t> m_aPositions;
};

template <class T>
class QM_KERNEL_API ProtectedObjectIndex : public BaseIndex {
 public:
  ProtectedObjectIndex() = default;
  ProtectedObjectIndex(const ProtectedObjectIndex&) = delete;
  ProtectedObjectIndex& operator=(const ProtectedObjectIndex&) = delete;
  virtual ~ProtectedObjectIndex();

  // Lists the count objects (null allowed) with counted references, their
  // flags 0 and the map the identity over count ids.
  virtual void SetObjects(uint32_t count, T* const* objects);
  // The object of the id (no reference given), or null when the id is absent
  // or leads past the count.
  T* GetObjectOfId(uint32_t id) const;
  // The same lists, references and flags as the other index.
  void CopyFrom(const ProtectedObjectIndex& other);

  uint32_t GetCount() const { return m_uiCount; }

  // Entries past the count keep their references until the array grows.
  std::vector<QmCstPtr<T>> m_aObjects;
  uint32_t m_uiCount = 0;
  // One byte a position; 0 not set.
  QmTArray<unsigned char> m_aFlags;
};

extern template class ProtectedObjectIndex<QmFace>;
extern template class ProtectedObjectIndex<QmEdge>;

class QM_KERNEL_API FaceEdgeIndex : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKernelTools_Map_FaceEdgeIndex)

 public:
  FaceEdgeIndex() = default;
  FaceEdgeIndex(const FaceEdgeIndex&) = delete;
  FaceEdgeIndex& operator=(const FaceEdgeIndex&) = delete;
  ~FaceEdgeIndex() override;

  // Face id i: the i-th face of the body; edge id i: the i-th distinct edge
  // met over the faces' loops (vertex and computed loops skipped), each
  // co-edge's edge position appended to m_aCoEdgeEdgePositions. Where the
  // tessellation gives a face's vertex loops wires of one point of their
  // own, each such wire takes a position too, that of a null edge listed
  // last, so that the k-th wire keeps the k-th position. 200 for a
  // null argument (nothing changed), the face collection's status, or -1
  // when the body's face count differs from the tessellation's face record
  // count (both indexes then stay filled); a body without faces gives the
  // identity over the tessellation's face records. Else 0.
  int32_t Build(const QmBrepData* body, const Qm3DTessData* tessellation);
  // The item (counted; null allowed) and, when given, its placement.
  void SetItem(const QmCstPtr<QmRepresentationItem>& item, const QmMatrix* placement);
  // The item (no reference given), its placement copied into placement.
  QmRepresentationItem* GetItem(QmMatrix& placement) const;
  QmFace* GetFace(uint32_t id) const { return m_oFaces.GetObjectOfId(id); }
  QmEdge* GetEdge(uint32_t id) const { return m_oEdges.GetObjectOfId(id); }
  // Empties the co-edge positions; from another index, copies its face and
  // edge indexes (not its item, placement or co-edge positions).
  void CopyIndexes(const FaceEdgeIndex& other);

  ProtectedObjectIndex<QmFace> m_oFaces;
  ProtectedObjectIndex<QmEdge> m_oEdges;
  // For every co-edge met by Build, in walk order, its edge's position: the
  // k-th wire of the body's tessellation lies on the edge of the k-th co-edge.
  QmTArray<uint32_t> m_aCoEdgeEdgePositions;
  QmCstPtr<QmRepresentationItem> m_pItem;
  QmMatrix m_oPlacement;
};

}  // namespace QmKernelTools::Map
