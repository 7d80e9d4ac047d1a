#pragma once
// QmTopoContextSerialData: one topology context in the kernel's native
// form (streams below 6300, and the native records inside the kernel's own
// streams): the context record, then the bodies registered for it. Inside a
// unit every vertex, curve, surface, edge, co-edge, loop, face, shell and
// connex is numbered within its kind in writing order, so that an entity
// shared by several parents is written once and referred to by its number
// afterwards; the reader numbers the entities in the order it reads them.
//
// The unit being written or read is the current unit of the writer's
// (reader's) context registry (QmContextSerializationHelper); a B-rep data
// written or read without one makes a temporary unit for itself.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

class QmBody;
class QmTopoContext;
class QmSerialization;
class QmDeserialization;

// The kinds that are numbered, in the order of their counters.
enum class QmNativeKind : uint8_t {
  Vertex,
  Edge,
  CoEdge,
  Curve,
  Surface,
  Loop,
  Face,
  Shell,
  Connex,
  Count
};

class QM_KERNEL_API QmTopoContextSerialData {
 public:
  // mode 1 writing, 0 reading; the context is held (may be null).
  QmTopoContextSerialData(uint8_t mode, QmTopoContext* context);
  QmTopoContextSerialData(const QmTopoContextSerialData&) = delete;
  QmTopoContextSerialData& operator=(const QmTopoContextSerialData&) = delete;
  ~QmTopoContextSerialData();

  uint8_t GetMode() const { return m_ucMode; }
  QmTopoContext* GetContext() const { return m_pContext.Get(); }

  // Registers a body for writing (held; first registration kept).
  void AddBody(QmBody* body);
  uint32_t GetBodyCount() const { return static_cast<uint32_t>(m_aBodies.size()); }
  // 0-based; null outside.
  QmBody* GetBody(uint32_t index) const;

  // ---- numbering ---------------------------------------------------------------------
  // Writing: the entity's number within its kind, -1 when not written yet;
  // Number gives the entity the next number of its kind.
  int32_t Find(const QmgObjectWithAdditionalData* entity) const;
  uint32_t Number(QmNativeKind kind, QmgObjectWithAdditionalData* entity);
  // Reading: appends the entity (held) to its kind and gives its number;
  // Get gives the entity of a number, null beyond them.
  uint32_t Add(QmNativeKind kind, QmgObjectWithAdditionalData* entity);
  QmgObjectWithAdditionalData* Get(QmNativeKind kind, uint32_t number) const;

  // The orientation of the face being written or read (2 when none): the
  // shell sets it before each face, and records of streams below version
  // 3279 carry it in the face record, where the shell picks it up again.
  uint8_t GetCurrentFaceOrientation() const { return m_ucFaceOrientation; }
  void SetCurrentFaceOrientation(uint8_t orientation) { m_ucFaceOrientation = orientation; }

  // ---- the unit ------------------------------------------------------------------------
  // The context record, the body count and the bodies (each by its native
  // record). Returns 1; the unit stops between bodies when the writer is
  // cancelled or failed.
  uint32_t Serialize(QmSerialization& writer);
  // The twin: a new context, then the bodies, which join it. 1, or 0 with
  // the stream error set.
  int Deserialize(QmDeserialization& reader);

 private:
  int DeserializeUnit(QmDeserialization& reader);

  uint8_t m_ucMode;
  uint8_t m_ucFaceOrientation = 2;
  QmCstPtr<QmTopoContext> m_pContext;
  std::vector<QmCstPtr<QmBody>> m_aBodies;
  std::unordered_map<const QmgObjectWithAdditionalData*, uint32_t> m_oNumbers;  // number + 1
  uint32_t m_auiCounters[static_cast<int>(QmNativeKind::Count)] = {};
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>> m_aRead[static_cast<int>(QmNativeKind::Count)];
};
