#pragma once
// QmShell: a set of faces of a connex connected through shared edges
// (type id 1000010, PRC type 150): counted faces, one orientation byte per
// face (1 or 0 for the two senses, 2 unknown) and the closed byte (1 when
// every edge of the shell is shared by at least two of its co-edges).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmFace.h"

class QmCoEdge;
class QmMapPtrToPtr;
class QmTopoContext;
class QmVertex;
class ZRVQVisitor;

class QM_KERNEL_API QmShell : public QmTopoItem {
  QM_IDENTITY(QmShell)

 public:
  // No faces; closed.
  QmShell();
  explicit QmShell(uint8_t closed);
  QmShell(const QmShell&) = delete;
  QmShell& operator=(const QmShell&) = delete;
  // Frees the orientations and releases the faces.
  ~QmShell() override;

  // True when the shell has no face.
  bool IsEmpty() const override;
  // Removes the face and its orientation: 0; 20 for null or not a face of
  // the shell.
  uint32_t RemoveChild(QmTopoItem* child) override;

  uint32_t GetNumberOfFaces() const { return m_aFaces.m_uiCount; }
  // The face at the index (plain); an index at or past the count is a
  // strong assertion failure.
  QmFace* GetFace(uint32_t index) const;
  // The orientation byte of the face at the index (2 when none is stored).
  uint8_t GetFaceOrientation(uint32_t index) const;
  bool IsClosed() const { return m_ucClosed != 0; }
  void SetClosed(bool closed) { m_ucClosed = closed ? 1 : 0; }

  // Appends the face (counted) and its orientation: 0; -1 for an
  // orientation above 2 (nothing added).
  uint32_t AddFace(const QmCstPtr<QmFace>& face, uint8_t orientation);
  // Counted assignment of the face and its orientation at the index: 0;
  // -1 when the index is not below the face count.
  uint32_t SetFace(uint32_t index, const QmCstPtr<QmFace>& face, uint8_t orientation);
  // Room for n faces and n orientations (capacities only grow).
  void Reserve(uint32_t n);
  // n face slots (new ones null) and n orientations; filled with SetFace.
  void SetNumberOfFaces(uint32_t n);

  // Every co-edge of every loop of every face -> the face's index.
  void BuildCoEdgeFaceIndexMap(QmMapPtrToPtr& map) const;
  // Every co-edge whose edge starts or ends at the vertex (once each): 0;
  // a null vertex empties the output and gives 20.
  uint32_t GetCoEdgesAtVertex(const QmVertex* vertex, QmArrayBase<QmCstPtr<QmCoEdge>>& out) const;
  // The shell's part of QmBrepData::FindFather.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                      QmTArray<uint32_t>* path);
  // Recomputes the closed byte from the co-edge rings; a face without
  // co-edges keeps the shell open unless its surface is closed (a lone
  // such face: the closure of its surface). 0, or the failure.
  uint32_t UpdateClosedFlag();
  // Propagates face orientations across shared edges. 0.
  uint32_t OrientFaces(QmTopoContext* context);
  // EnterShell, the faces in order, LeaveShell.
  uint32_t Accept(ZRVQVisitor& visitor);

  // ---- checks and vertex pass (TC) --------------------------------------------
  // QmConsistencyChecks.cpp. The connectivity test (unless flag 64), then
  // the check of every face with flag 8 set and flag 16 set when the shell
  // is closed (cleared otherwise). The combined status.
  uint32_t CheckConsistency(QmTopoContext* context, uint8_t flags, QmConsistencyReport* report);
  // 21 when some face cannot be reached from face 0 through shared edges,
  // else 0; the reached flags (one per face) are given when asked.
  uint32_t CheckConnected(const QmMapPtrToPtr& coEdgeFaceIndexMap, QmTArray<uint8_t>* reachedFlags);
  // QmVertexComputation.cpp. Gives every edge end without vertex a
  // multiple vertex shared around its corner: 0, 2 (a UV orientation is
  // unknown) or -1 (an end point could not be computed).
  uint32_t ComputeVertices(QmTopoContext* context);
  // Every vertex some co-edge's edge of the shell uses -> a running number
  // in order of first use.
  void IndexExistingVertices(QmMapPtrToPtr& map) const;

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  // Counted block (QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmFace>> m_aFaces;
  QmTArray<uint8_t> m_aFaceOrientations;
  uint8_t m_ucClosed = 1;
};
