#pragma once
// QmTopoContext: the owner of a set of bodies (type id 1000014, PRC type
// 141). It holds the tolerances its bodies share and the state that the
// out-of-core store keeps for it: the store writes the B-rep content of all
// its bodies into one swap file when virtual memory runs short, leaves the
// body objects in place as empty shells, and reads the content back into
// the same objects when code needs it.
//
// The store's operations are in core/QmTopoContextStore.cpp.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QmBody;
class QmStepOnDisk;
class QmSchemaInMemory;
class QmSerialization;
class QmPRCFileReadData;
class QmgCountedObject;

// One node of a context's protector list: a circular singly linked list
// of the guards registered on it, the context holding the last node.
struct QmTopoContextProtector {
  QmStepOnDisk* m_pGuard = nullptr;
  QmTopoContextProtector* m_pNext = nullptr;
};

// Bits of the memory state byte.
inline constexpr uint8_t kQmTopoContextInMemory = 0x1;
inline constexpr uint8_t kQmTopoContextModified = 0x2;

class QM_KERNEL_API QmTopoContext : public QmPRCBase {
  QM_IDENTITY(QmTopoContext)

 public:
  // No body, in memory and not modified, no swap file.
  QmTopoContext();
  QmTopoContext(const QmTopoContext&) = delete;
  QmTopoContext& operator=(const QmTopoContext&) = delete;
  // Deletes the swap file when there is one, destroys the kept schema and
  // serial data, frees the protector list (telling each guard) and leaves
  // the bodies without context.
  ~QmTopoContext() override;

  // ---- bodies (plain pointers; each body holds a counted reference to
  // its context and leaves the list when it is destroyed) ---------------------
  int32_t GetNumberOfBodies() const { return m_iNumberOfBodies; }
  // Null for an index out of range.
  QmBody* GetBody(int32_t index) const;
  // Appends the body unless it is listed already.
  void AddBody(QmBody* body);
  void RemoveBody(QmBody* body);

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
  // Writers of PRC versions below 6300 only: the writer's stream is copied
  // into the swap file (made when there is none), 1. Any failure, or a
  // newer version, sets the writer's error (when none is set) and gives 0.
  int32_t WriteOldVersionSwapFile(QmSerialization& writer);
  // The reload counterpart of WriteOldVersionSwapFile.
  int32_t LoadFromOldVersionSwapFile(QmPRCFileReadData& readData);

  // ---- members -------------------------------------------------------------------
  QmBody** m_ppBodies = nullptr;
  int32_t m_iNumberOfBodies = 0;
  int32_t m_iBodyCapacity = 0;
  double m_dGranularity = 0.0;
  double m_dTolerance = 0.0;
  double m_dSmallestFaceThickness = 0.0;
  double m_dScale = 1.0;
  uint8_t m_ucTolerancesSet = 0;
  // Bit 1 outer loop first, bit 2 curves not clamped, bit 4 faces not split.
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

 private:
  // Empties the child arrays of the B-rep and wire bodies.
  void ReleaseBodiesContent();
  void ClearProtectors();
};
