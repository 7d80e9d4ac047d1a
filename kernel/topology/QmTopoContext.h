#pragma once
// QmTopoContext: the owner of a set of bodies (type id 1000014, PRC type
// 141). It holds the settings its bodies share: the tolerances against
// which their topology was built (granularity, tolerance, smallest face
// thickness, in body units), the model scale those values refer to, a
// behaviour byte telling the topology algorithms how the data were
// authored, and the compressed flag. It also holds the state that the
// out-of-core store keeps for it: the store writes the B-rep content of all
// its bodies into one swap file when virtual memory runs short, leaves the
// body objects in place as empty shells, and reads the content back into
// the same objects when code needs it.
//
// The store's operations are in core/QmTopoContextStore.cpp.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

// Context-wide collections (QmTopologyCollections.cpp).
#include <vector>
#include "base/QmTArray.h"
class QmBrepData;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmLoop;
class QmVertex;
// One record of small indexes per collected item (co-edges: face, loop,
// co-edge; edges: the same and the edge's number; vertices: the same and
// the end, 0 start, 1 end).
using QmTopoIndexRecords = std::vector<QmTArray<uint32_t>>;

class QmBody;
class QmStepOnDisk;
class QmSchemaInMemory;
class QmGraphicsInMemory;
class QmSerialization;
class QmPRCFileReadData;
class QmgCountedObject;

// One node of a context's protector list: a circular singly linked list
// of the guards registered on it, the context holding the last node.
struct QmTopoContextProtector {
  QmStepOnDisk* m_pGuard = nullptr;
  QmTopoContextProtector* m_pNext = nullptr;
};

// Bits of the behaviour byte. Only the low three travel in PRC.
inline constexpr uint8_t kQmTopoContextOuterLoopFirst = 0x01;
inline constexpr uint8_t kQmTopoContextNoClamp = 0x02;
inline constexpr uint8_t kQmTopoContextNoSplit = 0x04;
// Some face may carry geometry other than B-spline surfaces, planes and
// B-spline UV curves (in memory only).
inline constexpr uint8_t kQmTopoContextNonNurbs = 0x08;
inline constexpr uint8_t kQmTopoContextPRCBehaviourMask = 0x07;

// Bits of the memory state byte.
inline constexpr uint8_t kQmTopoContextInMemory = 0x1;
inline constexpr uint8_t kQmTopoContextModified = 0x2;

class QM_KERNEL_API QmTopoContext : public QmPRCBase {
  QM_IDENTITY(QmTopoContext)

 public:
  // No body, in memory and not modified, no swap file; behaviour 0 and the
  // default values (as QmTopoContext(0)).
  QmTopoContext();
  // The given behaviour byte, not compressed, tolerances not set,
  // granularity 0.001, tolerance 0.001, smallest face thickness 0.1,
  // scale 1.0.
  explicit QmTopoContext(uint8_t behaviour);
  QmTopoContext(const QmTopoContext&) = delete;
  QmTopoContext& operator=(const QmTopoContext&) = delete;
  // Deletes the swap file when there is one, destroys the kept schema and
  // serial data, frees the protector list (telling each guard) and leaves
  // the bodies without context.
  ~QmTopoContext() override;

  // A new context (count 0 before out takes it) with the source's
  // behaviour byte and compressed flag and its four values set through
  // SetTolerances; without source a context of behaviour 0. 0.
  static uint32_t CreateFrom(const QmTopoContext* source, QmCstPtr<QmTopoContext>& out);

  // ---- settings ---------------------------------------------------------------
  uint8_t GetBehaviour() const { return m_ucBehaviour; }
  void SetBehaviour(uint8_t behaviour) { m_ucBehaviour = behaviour; }
  bool IsOuterLoopFirst() const { return (m_ucBehaviour & kQmTopoContextOuterLoopFirst) != 0; }
  void SetOuterLoopFirst(bool on) { SetBehaviourBit(kQmTopoContextOuterLoopFirst, on); }
  bool IsNoClamp() const { return (m_ucBehaviour & kQmTopoContextNoClamp) != 0; }
  void SetNoClamp(bool on) { SetBehaviourBit(kQmTopoContextNoClamp, on); }
  bool IsNoSplit() const { return (m_ucBehaviour & kQmTopoContextNoSplit) != 0; }
  void SetNoSplit(bool on) { SetBehaviourBit(kQmTopoContextNoSplit, on); }
  bool HasNonNurbs() const { return (m_ucBehaviour & kQmTopoContextNonNurbs) != 0; }
  void SetNonNurbs(bool on) { SetBehaviourBit(kQmTopoContextNonNurbs, on); }
  bool IsCompressed() const { return m_bCompressed; }
  void SetCompressed(uint8_t compressed) { m_bCompressed = compressed != 0; }

  double GetGranularity() const { return m_dGranularity; }
  double GetTolerance() const { return m_dTolerance; }
  double GetSmallestFaceThickness() const { return m_dSmallestFaceThickness; }
  double GetScale() const { return m_dScale; }
  bool AreTolerancesSet() const { return m_ucTolerancesSet != 0; }
  // values: granularity, tolerance, smallest face thickness, scale (the
  // order of the four fields). Sets the tolerances-set flag.
  void SetTolerances(const double values[4]);
  // Granularity and smallest face thickness from the current model file's
  // settings (0.001 each without one), divided by the scale; tolerance and
  // scale stay. Sets the tolerances-set flag.
  void SetTolerancesFromSession();
  double GetScaledGranularity() const { return m_dScale * m_dGranularity; }
  double GetScaledSmallestFaceThickness() const { return m_dScale * m_dSmallestFaceThickness; }

  // ---- bodies (plain pointers; each body holds a counted reference to
  // its context and leaves the list when it is destroyed) ---------------------
  int32_t GetNumberOfBodies() const { return m_iNumberOfBodies; }
  // Null for an index out of range.
  QmBody* GetBody(int32_t index) const;
  // True when the body is listed.
  bool HasBody(const QmBody* body) const;
  // -1 when the body holds another context; 0 without change when it is
  // listed; otherwise the context is brought into memory, marked modified
  // and the body appended: 0.
  int32_t RegisterBody(QmBody* body);
  // -1 when the body is not listed; otherwise the context is brought into
  // memory, marked modified and the entry removed (order kept): 0.
  int32_t UnregisterBody(QmBody* body);
  // The raw list operations under the two above (no memory step, no mark):
  // AddBody appends the body unless it is listed already.
  void AddBody(QmBody* body);
  void RemoveBody(QmBody* body);

  // ---- merging ------------------------------------------------------------------
  // The other's settings into the target: the scales must agree within
  // (max(|a|, |b|) + 1) x 1e-12 (else -1, nothing changed); the tolerance
  // becomes the larger one; no clamp, no split and non-NURBS are set when
  // the other has them; outer loop first stays only when both have it.
  // 0 (also at once for the same context).
  static int32_t MergeSettings(QmTopoContext& target, QmTopoContext& other);
  // MergeSettings, then every body of the other context moves to the
  // target (the list taken from the last entry to the first). -1 when the
  // scales differ (traced; nothing moves). 0.
  static int32_t MergeInto(QmTopoContext& target, QmTopoContext& other);

  // ---- context-wide collections (QmTopologyCollections.cpp) ----------------------
  // Walk order: the bodies of the list (or the filter body, when listed),
  // connexes, shells, faces, loops, co-edges in stored order; null entries
  // and items that are not B-rep bodies skipped. Distinct items, item n at
  // index n (the array is emptied first); records, when asked, appended
  // one per item as it is first met. All bring the context into memory and
  // mark it modified, except CollectEdgePointers. All return 0.
  // The co-edges of every body whose edge is the given one.
  uint32_t GetCoEdgesOfEdge(const QmEdge* edge, QmArrayBase<QmCstPtr<QmCoEdge>>& out);
  uint32_t CollectCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out, const QmBrepData* body,
                          QmTopoIndexRecords* records);
  // The edge of each co-edge (co-edges without edge skipped).
  uint32_t CollectEdges(QmArrayBase<QmCstPtr<QmEdge>>& out, const QmBrepData* body, QmTopoIndexRecords* records);
  // The same numbering into plain pointers, without any access step.
  uint32_t CollectEdgePointers(QmTArray<QmEdge*>& out, const QmBrepData* body, QmTopoIndexRecords* records) const;
  // For each co-edge the start, then the end vertex of its edge.
  uint32_t CollectVertices(QmArrayBase<QmCstPtr<QmVertex>>& out, const QmBrepData* body,
                           QmTopoIndexRecords* records);
  // No body: all bodies; a body with include: only it; without include:
  // all bodies but it.
  uint32_t CollectFaces(QmArrayBase<QmCstPtr<QmFace>>& out, const QmBrepData* body, bool include);
  uint32_t CollectLoops(QmArrayBase<QmCstPtr<QmLoop>>& out, const QmBrepData* body);
  // The faces of the bodies (default: the body list) numbered: distinct
  // faces in walk order, or with byBody each body from the count of the
  // faces before it (not de-duplicated). 20 (traced 200) when a body does
  // not belong to the context; the output is then unchanged.
  uint32_t BuildFaceIndexMap(QmArrayBase<QmCstPtr<QmFace>>& out, bool byBody, const QmTArray<QmBrepData*>* bodies);

  // ---- PRC and native forms (bodies in the PRC serialization of topology) --------
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  virtual uint32_t Serialize(QmSerialization& writer);
  virtual uint32_t Deserialize(QmDeserialization& reader);

  // ---- memory state ----------------------------------------------------------
  uint8_t GetMemoryState() const { return m_ucMemoryState; }
  bool IsInMemory() const { return (m_ucMemoryState & kQmTopoContextInMemory) != 0; }
  bool IsModified() const { return (m_ucMemoryState & kQmTopoContextModified) != 0; }
  void SetInMemory(bool inMemory);
  void SetModified(bool modified);
  const QmString& GetSwapFilePath() const { return m_sSwapFilePath; }

  // Writes the content of the bodies to the swap file and empties them,
  // when the store is enabled, memory is short (IsVirtualMemoryLow), no
  // in-memory guard is registered first and some B-rep body has more faces
  // than the minimum size. 0 (also when nothing is done), -1 when the file
  // cannot be had or written; a failed write leaves everything in memory.
  int32_t SwapToDisk();
  // Reads the content back into the same body objects. 0 on success or
  // when there is nothing to do (in memory, or an on-disk guard first),
  // -1 on failure (the context is then unchanged).
  int32_t LoadFromDisk();
  // Brings the in-memory bit to the one of the wanted state byte.
  int32_t RestoreMemoryState(uint8_t wantedState);

  // ---- guards ------------------------------------------------------------------
  // Registers a guard: an on-disk guard is refused when an in-memory guard
  // is listed or it is listed itself; an in-memory guard is refused when it
  // is listed, and otherwise first empties a list that holds on-disk
  // guards. Accepted guards are appended.
  void AddProtector(QmStepOnDisk* guard);
  // Unlinks the guard's node (nothing when it is not listed).
  void RemoveProtector(QmStepOnDisk* guard);
  // The store is disabled, or the first guard keeps contexts in memory.
  bool MustStayInMemory() const;
  // The first guard keeps contexts on disk.
  bool MustStayOnDisk() const;
  bool HasProtector(const QmStepOnDisk* guard) const;
  uint32_t GetNumberOfProtectors() const;

  // ---- PRC writing of a model that holds swapped contexts ------------------
  // Copies the PRC bits kept in the swap file into the writer: 1, 0 on a
  // read failure, -1 when the file cannot be opened.
  int32_t ReadFromSwapFile(QmSerialization& writer);
  // Writers of PRC versions below 6300 only: the context (brought into
  // memory first) is written in the native form at the writer's version
  // into the swap file (made when there is none); the bodies' content is
  // then released and both bits cleared (a context that must stay in memory
  // keeps its content and only loses the modified bit). 1. Any failure, or
  // a newer version, sets the writer's error (when none is set) and gives 0.
  int32_t WriteOldVersionSwapFile(QmSerialization& writer);
  // The reload counterpart of WriteOldVersionSwapFile, with the read data
  // given (LoadFromDisk makes its own for such a file): as LoadFromDisk, 0
  // or -1 with the context unchanged.
  int32_t LoadFromOldVersionSwapFile(QmPRCFileReadData& readData);

  // ---- members -------------------------------------------------------------------
  QmBody** m_ppBodies = nullptr;
  int32_t m_iNumberOfBodies = 0;
  int32_t m_iBodyCapacity = 0;
  // The four values, in this order (SetTolerances relies on it).
  double m_dGranularity = 0.001;
  double m_dTolerance = 0.001;
  double m_dSmallestFaceThickness = 0.1;
  double m_dScale = 1.0;
  uint8_t m_ucTolerancesSet = 0;
  // Bits kQmTopoContextOuterLoopFirst ... kQmTopoContextNonNurbs.
  uint8_t m_ucBehaviour = 0;
  bool m_bCompressed = false;

  // The out-of-core part.
  QmString m_sSwapFilePath;
  uint8_t m_ucMemoryState = kQmTopoContextInMemory;
  QmTopoContextProtector* m_pLastProtector = nullptr;
  // What the PRC writer recorded about the context, needed to read it back.
  QmgCountedObject* m_pSerialData = nullptr;
  // The PRC schema in force when the context was written.
  QmSchemaInMemory* m_pSchema = nullptr;
  // The graphics of the faces while the bodies' content is released
  // (owned; null when no face has graphics or the content is in memory).
  QmGraphicsInMemory* m_pFaceGraphics = nullptr;

 private:
  void SetBehaviourBit(uint8_t bit, bool on) {
    m_ucBehaviour = on ? static_cast<uint8_t>(m_ucBehaviour | bit) : static_cast<uint8_t>(m_ucBehaviour & ~bit);
  }
  // Empties the child arrays of the B-rep and wire bodies.
  void ReleaseBodiesContent();
  // The bodies take the child arrays of the bodies read, by position.
  void AdoptBodiesContent(QmBody* const* read, int32_t count);
  void ClearProtectors();
};
