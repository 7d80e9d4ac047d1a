#pragma once
// QmTopoContextSerialData: one topology context in the kernel's native
// form (streams below 6300, and the native records inside the kernel's own
// streams): the context record, then the bodies registered for it (two
// sets), then the surfaces and curves that items use directly. Inside a
// unit every vertex, curve, surface, edge, co-edge, loop, face, shell and
// connex is numbered within its kind in writing order, so that an entity
// shared by several parents is written once and referred to by its number
// afterwards; the reader numbers the entities in the order it reads them.
//
// The unit being written or read is the current unit of the writer's
// (reader's) context registry (QmContextSerializationHelper); a B-rep data
// written or read without one makes a temporary unit for itself.
//
// The sets keep their entities (counted) after the unit was written or
// read: a body's index in the unit is its position in the first set, or
// the size of the first set plus its position in the second set; the
// surfaces and curves have their positions in their own sets.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

class QmBody;
class QmPRCAllBase;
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

// Sets the bucket count of a new pointer map for an expected count: 0
// leaves it; 1 with oneBucketForOne gives 1 bucket; 1 without, or 2 to 10,
// 13 buckets; 11 to 100, 133 buckets; more leaves the default (4,099).
QM_KERNEL_API void ReserveMapForCount(QmMapPtrToPtr& map, uint64_t count, bool oneBucketForOne);

class QM_KERNEL_API QmTopoContextSerialData {
 public:
  // mode 1 writing, 0 reading; the context is held (may be null).
  QmTopoContextSerialData(uint8_t mode, QmTopoContext* context);
  QmTopoContextSerialData(const QmTopoContextSerialData&) = delete;
  QmTopoContextSerialData& operator=(const QmTopoContextSerialData&) = delete;
  ~QmTopoContextSerialData();

  uint8_t GetMode() const { return m_ucMode; }
  QmTopoContext* GetContext() const { return m_pContext.Get(); }
  // The context is in memory (false without context).
  bool IsContextInMemory() const;

  // ---- registration (writing) ------------------------------------------------------------
  // A body enters the chosen set (held) unless it is in one already; the
  // shared scale becomes sharedScale and bodyScale is kept for the body.
  // With first, both sets' maps are sized for the context's body count. A
  // surface (kind 15031) or curve (kind 14300) enters its set unless
  // present. Anything else is passed over.
  void AddEntity(QmgObjectWithAdditionalData* entity, bool first, bool toFirstSet, double sharedScale,
                 double bodyScale);
  // AddEntity into the first set with unit scales.
  void AddBody(QmBody* body);

  // ---- the sets (both sides) ------------------------------------------------------------
  // The bodies of both sets.
  uint32_t GetBodyCount() const;
  uint32_t GetBodyCount(bool firstSet) const;
  // The body of an index in the unit (first set, then second); null outside.
  QmBody* GetBody(uint32_t index) const;
  uint32_t GetSurfaceCount() const { return static_cast<uint32_t>(m_aSurfaces.size()); }
  uint32_t GetCurveCount() const { return static_cast<uint32_t>(m_aCurves.size()); }
  // A body's index in the unit, a surface's or curve's position in its
  // set; -1 when absent.
  int32_t GetBodyIndex(const QmgObjectWithAdditionalData* entity) const;
  // The body of the index for 1000012 (B-rep data) and 1000019 (wire
  // bodies) when it is of that kind; the surface (1000053 or 15031) or the
  // curve (1000052 or 14300) of that position; null otherwise.
  QmgObjectWithAdditionalData* GetEntity(uint32_t typeId, uint32_t index) const;
  // The faces of the B-rep data of both sets.
  uint32_t GetNumberOfFaces() const;
  double GetSharedScale() const { return m_dSharedScale; }
  // The scale kept for the body at that position of its set (1.0 when
  // none was kept).
  double GetBodyScale(bool firstSet, uint32_t position) const;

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
  // Fills the reachable map with the topology and geometry of the bodies of
  // both sets and with the surfaces and curves of the geometry sets.
  void PrepareEntities();
  // Whether PrepareEntities reached the entity (the map is emptied once
  // the unit is written).
  bool IsReachable(const void* entity) const;
  uint64_t GetReachableCount() const { return m_oReachable.GetCount(); }
  // The context record, the two body sets (count, then the bodies, the
  // writer's scale factors set to the body's and the shared scale before
  // each), the surface set and the curve set (count, then each record).
  // Returns 1; the unit stops between bodies when the writer is cancelled
  // or failed. The numbering is emptied afterwards, the sets stay.
  uint32_t Serialize(QmSerialization& writer);
  // The twin: a new context, then the bodies, which join it, then the
  // surfaces and curves. 1, or 0 with the stream error set; what was read
  // before a failure or a cancellation stays in the sets.
  int Deserialize(QmDeserialization& reader);

 private:
  struct BodySet {
    std::vector<QmCstPtr<QmBody>> m_aBodies;  // by position
    std::vector<double> m_aScales;            // by position, kept scales
    QmMapPtrToPtr m_oPositions;               // body to position + 1
  };

  int DeserializeUnit(QmDeserialization& reader);
  int ReadBodySet(QmDeserialization& reader, BodySet& set);
  int ReadGeometrySet(QmDeserialization& reader, bool surfaces);
  void WriteBodySet(QmSerialization& writer, BodySet& set, bool checkBefore, bool& stopped);
  void AppendBody(BodySet& set, QmBody* body);
  bool AppendGeometry(std::vector<QmCstPtr<QmgObjectWithAdditionalData>>& list, QmMapPtrToPtr& positions,
                      QmgObjectWithAdditionalData* entity);
  void ClearNumbering();

  uint8_t m_ucMode;
  uint8_t m_ucFaceOrientation = 2;
  QmCstPtr<QmTopoContext> m_pContext;
  BodySet m_aSets[2];
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>> m_aSurfaces;
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>> m_aCurves;
  QmMapPtrToPtr m_oSurfacePositions;  // surface to position + 1
  QmMapPtrToPtr m_oCurvePositions;    // curve to position + 1
  double m_dSharedScale = 1.0;
  QmMapPtrToPtr m_oReachable;
  QmMapPtrToPtr m_oNumbers;  // entity to number + 1
  uint32_t m_auiCounters[static_cast<int>(QmNativeKind::Count)] = {};
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>> m_aRead[static_cast<int>(QmNativeKind::Count)];
};
