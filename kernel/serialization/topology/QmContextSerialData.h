#pragma once
// QmContextSerialData: what a PRC write or read keeps about one topology
// context of a file structure: the context, its bodies numbered from 1 in
// registration (writing) or stream (reading) order, the serial type each
// body was written or read with (153 to 157, 0 for none) with the
// compression tolerance of compressed bodies, the face graphics of the
// extra-geometry section, and the three reference tables through which
// topology items shared by several parents travel once and are referred
// to by their 1-based index afterwards.
//
// Writing: an entity met for the first time enters a table (its index is
// the table's counter, raised by one); every later meeting finds it in the
// one entity map shared by the three tables. Reading: entities are
// appended in the order they are met, so that the writer's indexes name
// them. Index 0 means none. Topology items use table A, the curves and
// surfaces of topology items tables B and C.
//
// A record is counted so that the out-of-core store can keep the record of
// a swapped context (without its context) as the context's serial data.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "serialization/graphics/QmPRCGraphicsRecord.h"
#include "topology/QmTopoContext.h"

class QmBody;
class QmPRCAllBase;
class QmgObjectWithAdditionalData;
class QmSerialization;
class QmDeserialization;

// Serial types of bodies.
inline constexpr uint32_t kQmSerialTypeNone = 0;
inline constexpr uint32_t kQmSerialTypeSingleWireBody = 153;
inline constexpr uint32_t kQmSerialTypeBrepData = 154;
inline constexpr uint32_t kQmSerialTypeCompressedSingleWireBody = 155;
inline constexpr uint32_t kQmSerialTypeCompressedBrepData = 156;
inline constexpr uint32_t kQmSerialTypeWireBody = 157;
// True for the compressed body and tessellation codes 155, 156 and 173.
QM_KERNEL_API bool IsCompressedSerialType(uint32_t serialType);
// A new body of the serial type (count 0): 153 and 155 a single wire body,
// 154 and 156 a B-rep data, 157 a wire body; null otherwise.
QM_KERNEL_API QmBody* CreateBodyByPRCCode(uint32_t serialType);

// The title of the reserved attribute that marks a body whose compressed
// write failed while its context was compressed.
inline constexpr const char16_t* kQmCompressionErrorAttributeTitle =
    u"__PRC_RESERVED_ATTRIBUTE_PRCCompressionError";

class QM_KERNEL_API QmContextSerialData : public QmgCountedObject {
 public:
  // mode 1 writing, 0 reading; the context is held (may be null).
  QmContextSerialData(uint8_t mode, QmTopoContext* context);
  QmContextSerialData(const QmContextSerialData&) = delete;
  QmContextSerialData& operator=(const QmContextSerialData&) = delete;
  ~QmContextSerialData() override;

  uint8_t GetMode() const { return m_ucMode; }
  QmTopoContext* GetContext() const { return m_pContext.Get(); }
  void SetContext(QmTopoContext* context) { m_pContext = context; }
  bool IsContextInMemory() const;
  bool IsContextRead() const { return m_bContextRead; }

  // ---- bodies -----------------------------------------------------------------------
  // Writing: enters the body (held) under the next 1-based index unless it
  // is there, storing the body scale at that index and the shared scale.
  // The index of the body.
  uint32_t AddBody(QmBody* body, double sharedScale, double bodyScale);
  // Reading: the body (held) under the 1-based index (replacing what was
  // there; the table grows to the index).
  void SetBodyAt(uint32_t index, QmBody* body);
  // Drops the record's hold on its bodies (their serial types stay).
  void ReleaseBodies();
  // The body's 1-based index, 0 when absent.
  uint32_t GetBodyIndex(const QmBody* body) const;
  // The body of a 1-based index, null for 0 or beyond the bodies.
  QmBody* GetBody(uint32_t index) const;
  uint32_t GetBodyCount() const { return static_cast<uint32_t>(m_aBodies.size()); }
  double GetBodyScale(uint32_t index) const;
  double GetSharedScale() const { return m_dSharedScale; }
  // The body of the index; when absent a new empty body made for the item
  // (CreateBodyForItem), moved into the record's context and entered under
  // the index. Null when none can be made.
  QmBody* GetOrCreateBody(uint32_t index, const QmPRCAllBase* item);
  // By the item's type id: a B-rep data for the solid and surface items, a
  // single wire body for a curve; null otherwise.
  static QmBody* CreateBodyForItem(const QmPRCAllBase* item);
  // The serial type and compression tolerance (-1 when not compressed) of
  // a 1-based body index. 1 with the values; 1 and type 0 for a record
  // without serial types; 0 (traced) for an index outside them.
  int GetBodySerialInfo(uint32_t index, uint32_t& serialType, double& tolerance) const;
  std::vector<uint32_t>& GetSerialTypes() { return m_aSerialTypes; }
  std::vector<double>& GetTolerances() { return m_aTolerances; }

  // ---- reference tables ---------------------------------------------------------------
  // The entity's index and whether it is new (then it entered table X);
  // a null entity gives 0 and new, nothing added.
  uint32_t GetOrAddReferenceIndexA(QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t GetOrAddReferenceIndexB(QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t GetOrAddReferenceIndexC(QmgObjectWithAdditionalData* entity, bool& isNew);
  // The index an entity was given in any table, 0 when absent.
  uint32_t FindReferenceIndex(const QmgObjectWithAdditionalData* entity) const;
  // Reading: index 0 appends the entity (may be null) and gives its
  // 0-based position; an index below the count replaces that position; a
  // larger index does nothing (0).
  uint32_t AddReferenceA(QmgObjectWithAdditionalData* entity, uint32_t index);
  uint32_t AddReferenceB(QmgObjectWithAdditionalData* entity, uint32_t index);
  uint32_t AddReferenceC(QmgObjectWithAdditionalData* entity, uint32_t index);
  // The entity of a 1-based index, null for 0 or beyond the table.
  QmgObjectWithAdditionalData* GetReferenceA(uint32_t index) const;
  QmgObjectWithAdditionalData* GetReferenceB(uint32_t index) const;
  QmgObjectWithAdditionalData* GetReferenceC(uint32_t index) const;
  // Empties the three tables and the entity map.
  void ClearReferences();

  // ---- geometry section -----------------------------------------------------------------
  // The context record (code 141), the body count and the bodies.
  uint32_t SerializeContext(QmSerialization& writer);
  // One body: its code and record (code 0 for none); the serial type it
  // was written with and, compressed, the tolerance.
  uint32_t SerializeBody(QmSerialization& writer, QmBody* body, uint32_t& serialType, double& tolerance);
  // The twins; non-zero on success.
  int DeserializeContext(QmDeserialization& reader);
  int DeserializeBody(QmDeserialization& reader, QmCstPtr<QmBody>& out, uint32_t& serialType);

  // ---- extra-geometry section ------------------------------------------------------------
  uint32_t SerializeGeometrySummary(QmSerialization& writer);
  uint32_t SerializeContextGraphics(QmSerialization& writer);
  int DeserializeGeometrySummary(QmDeserialization& reader);
  int DeserializeContextGraphics(QmDeserialization& reader);
  // Gives the faces of the read context the graphics read for them.
  int ApplyFaceGraphics();

 private:
  uint32_t GetOrAdd(int table, QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t AddReading(int table, QmgObjectWithAdditionalData* entity, uint32_t index);
  QmgObjectWithAdditionalData* GetReading(int table, uint32_t index) const;

  uint8_t m_ucMode;
  QmCstPtr<QmTopoContext> m_pContext;
  std::vector<QmCstPtr<QmBody>> m_aBodies;  // index - 1
  std::unordered_map<const QmBody*, uint32_t> m_oBodyMap;
  double m_dSharedScale = 1.0;
  std::vector<double> m_aBodyScales;  // index - 1
  std::vector<uint32_t> m_aSerialTypes;
  std::vector<double> m_aTolerances;
  std::vector<uint8_t> m_aFaceFlags;
  std::vector<QmPRCGraphicsRecord> m_aFaceRecords;
  uint32_t m_auiCounters[3] = {0, 0, 0};
  std::vector<QmCstPtr<QmgObjectWithAdditionalData>> m_aReferences[3];
  std::unordered_map<const QmgObjectWithAdditionalData*, uint32_t> m_oReferenceMap;
  bool m_bContextRead = false;
};
