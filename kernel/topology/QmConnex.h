#pragma once
// QmConnex: a connected part of a B-rep body, a lump (type id 1000011,
// PRC type 151), made of counted shells.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmShell.h"

class QmEdge;
class QmVertex;
class ZRVQVisitor;

class QM_KERNEL_API QmConnex : public QmTopoItem {
  QM_IDENTITY(QmConnex)

 public:
  QmConnex() = default;
  QmConnex(const QmConnex&) = delete;
  QmConnex& operator=(const QmConnex&) = delete;
  // Releases the shells.
  ~QmConnex() override;

  // True when the connex has no shell.
  bool IsEmpty() const override;
  // Removes the shell: 0; 20 for null or not a shell of the connex.
  uint32_t RemoveChild(QmTopoItem* child) override;

  uint32_t GetNumberOfShells() const { return m_aShells.m_uiCount; }
  // The shell at the index (plain); strong assertion past the count.
  QmShell* GetShell(uint32_t index) const;
  // Appends the shell (counted). 0.
  uint32_t AddShell(const QmCstPtr<QmShell>& shell);
  // Counted assignment at the index: 0; -1 when the index is not below the
  // count.
  uint32_t SetShell(uint32_t index, const QmCstPtr<QmShell>& shell);
  // Room for exactly n shell slots and count n (new slots null); filled
  // with SetShell.
  void SetNumberOfShells(uint32_t n);
  // False without shells; else whether every shell is closed.
  bool AreAllShellsClosed() const;
  // The faces of all shells (counted) and their orientation bytes; the
  // outputs are emptied first. 0.
  uint32_t GetFaces(QmArrayBase<QmCstPtr<QmFace>>& faces, QmTArray<uint8_t>* orientations) const;
  // The distinct edges in order of first use (counted). 0.
  uint32_t GetEdges(QmArrayBase<QmCstPtr<QmEdge>>& out) const;
  // The distinct vertices in order of first use (each co-edge's edge gives
  // its start, then its end vertex). 0.
  uint32_t GetVertices(QmArrayBase<QmCstPtr<QmVertex>>& out) const;
  // The connex's part of QmBrepData::FindFather.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                      QmTArray<uint32_t>* path);
  // EnterConnex, the shells in order, LeaveConnex.
  uint32_t Accept(ZRVQVisitor& visitor);

  // ---- checks and vertex pass (TC) --------------------------------------------
  // QmConsistencyChecks.cpp. Checks every shell (the report's shell index
  // follows); with flag 4 a shell whose faces are not connected is split
  // and the parts are checked in their turn. The combined status.
  uint32_t CheckConsistency(QmTopoContext* context, uint8_t flags, QmConsistencyReport* report);
  // QmVertexComputation.cpp. The vertex pass of every shell: -1 once a
  // shell gave -1, else the last non-zero result, else 0.
  uint32_t ComputeVertices(QmTopoContext* context);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  // Counted block (QmCountedArrays.h).
  QmArrayBase<QmCstPtr<QmShell>> m_aShells;
};
