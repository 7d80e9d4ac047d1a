#pragma once
// QmTessellationSerializationHelper: the tessellation table of one file
// structure. Every tessellation of a file structure is written once, in the
// structure's tessellation section, under its number (its position in the
// table); the entities that use it write only the number + 1 (0 for none).
// Two entities share a tessellation when they hold the same object: the
// object registered twice keeps its first number.
//
// Writing (mode 1, in a file write data): the pre-passes register the
// tessellations with AddTessellation, the entity writers write
// FindTessellation + 1, and WriteSection writes the section.
//
// Reading (mode 0, in a file read data): the entity readers record the
// numbers they meet with AddPendingLink while the section is not read; the
// section reader fills the table and resolves the links (each entity then
// receives its tessellation); afterwards LinkTessellation links at once.
//
// The table holds one reference on every tessellation (stored form,
// QmAnyTessData, or PRC form, QmBaseTessData) and one on every entity of a
// pending link. Failures are traced with 0xFFFFFFFF.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmPRCAllBase.h"

class QmAnyTessData;
class QmBaseTessData;
class QmDeserialization;
class QmPRCAllBase;
class QmSerialization;

// The compression values a tessellation was registered with: the writer's
// compression tolerance (a length at the size the model is shown at), the
// current scale (the unit, the part's scale and the placement scale of the
// content being prepared, multiplied) and the scale factor (the writer's
// compression scales, multiplied). The tessellation's points are in its
// own units, so the compressed coder writes with the tolerance divided by
// scale x scale factor; a tolerance of 0 lets the coder choose.
struct QmTessellationCompressionValues {
  double m_dTolerance = 0.0;
  double m_dScale = 1.0;
  double m_dScaleFactor = 1.0;
};

class QM_KERNEL_API QmTessellationSerializationHelper {
 public:
  static constexpr uint8_t kModeReading = 0;
  static constexpr uint8_t kModeWriting = 1;

  explicit QmTessellationSerializationHelper(uint8_t mode);
  QmTessellationSerializationHelper(const QmTessellationSerializationHelper&) = delete;
  QmTessellationSerializationHelper& operator=(const QmTessellationSerializationHelper&) = delete;
  // ReleaseAll, and the pending links are dropped.
  ~QmTessellationSerializationHelper();

  uint8_t GetMode() const { return m_ucMode; }
  // The number of tessellations in the table.
  uint32_t GetCount() const { return static_cast<uint32_t>(m_aTessellations.size()); }

  // ---- writing --------------------------------------------------------------------------
  // Gives a tessellation that is not in the table the next number and takes
  // a reference on it, with the compression values (default ones when
  // null). A tessellation already there keeps its number. Null, or an
  // object that is neither a stored nor a PRC tessellation: nothing.
  void AddTessellation(QmMemoryManageableObject* tessellation,
                       const QmTessellationCompressionValues* values = nullptr);
  // AddTessellation with the values of the writer at this moment
  // (CompressionValuesOf).
  void AddTessellation(QmMemoryManageableObject* tessellation, const QmSerialization& writer);
  // The writer's values: its B-rep compression tolerance, the unit x scale
  // x current scale of its file write data's compression parameters (those
  // of the part being prepared; 1 without write data) and its compression
  // scale x compression scale factor.
  static QmTessellationCompressionValues CompressionValuesOf(const QmSerialization& writer);
  // The tolerance the compressed coder is given for values: the tolerance
  // in the tessellation's own units (a scale that is not a finite value
  // above 1e-12 counts as 1).
  static double CoderToleranceOf(const QmTessellationCompressionValues& values);
  // Its number, or -1 when it is not registered (the writers then write 0).
  int32_t FindTessellation(const QmMemoryManageableObject* tessellation) const;
  // The reference an entity writes: the number + 1, 0 for none or an
  // unregistered tessellation.
  uint32_t GetReference(const QmMemoryManageableObject* tessellation) const {
    return static_cast<uint32_t>(FindTessellation(tessellation) + 1);
  }
  // The registered values of number index (defaults out of range).
  QmTessellationCompressionValues GetCompressionValues(uint32_t index) const;
  // The sum of the triangle counts of the registered tessellations.
  uint32_t GetTriangleCount() const;
  // Writes the section's content: the count, then every tessellation in
  // number order (see the source for the forms by version). Stops early
  // when the writer is cancelled or its stream failed.
  void WriteSection(QmSerialization& writer);
  // Drops the references of all tessellations and empties the table.
  void ReleaseAll();

  // ---- reading --------------------------------------------------------------------------
  // Records that entity names the tessellation of reference (number + 1).
  // 0 (traced) for a null entity or the reference 0; else 1.
  int AddPendingLink(uint32_t reference, QmPRCAllBase* entity);
  // The entity for a reference met while reading: recorded while the
  // section is not read yet, linked at once afterwards. 0 on failure.
  int LinkOrRecord(uint32_t reference, QmPRCAllBase* entity, bool keepPRCForm);
  // When the last pending link names oldEntity, it names newEntity: 1
  // (also when it names newEntity already); 0 without links or when the
  // last one names another entity.
  int ReplaceLastLinkEntity(QmPRCAllBase* oldEntity, QmPRCAllBase* newEntity);
  uint32_t GetPendingLinkCount() const { return static_cast<uint32_t>(m_aPendingLinks.size()); }
  // The tessellation of a 0-based number, or null.
  QmMemoryManageableObject* GetTessellation(uint32_t number) const;
  // The section of a stream of version 6300 or later: the count, then each
  // tessellation by its PRC type code; then the links are resolved.
  // Non-zero on success; a failure sets the stream error (1 when none is
  // set) and is traced.
  int ReadPRCSection(QmDeserialization& reader, bool keepPRCForm);
  // The native form of the section (streams below 6300). Non-zero on
  // success.
  int ReadNativeSection(QmDeserialization& reader, bool keepPRCForm);
  bool IsSectionRead() const { return m_bSectionRead; }
  // Links every pending link in order; the first failure is traced and
  // ends the resolution (0). The links are dropped afterwards.
  int ResolveLinks(bool keepPRCForm);
  // Gives the entity the tessellation of number (see the source for what
  // each kind of entity receives). 0 (traced) when the table holds no
  // tessellation under the number; 1 otherwise, also for an entity that
  // takes no tessellation.
  int LinkTessellation(uint32_t number, QmPRCAllBase& entity, bool keepPRCForm);
  // The stored form of a PRC tessellation: 0 and a new stored tessellation
  // (count 0) in out, or -1 when the kind has no stored form or the
  // conversion fails.
  static int32_t ConvertToStored(QmBaseTessData& tessellation, QmAnyTessData*& out);

 private:
  struct PendingLink {
    uint32_t m_uiNumber = 0;
    QmCstPtr<QmPRCAllBase> m_pEntity;
  };
  // Puts a read tessellation under number (replacing what was there).
  void SetTessellation(uint32_t number, QmMemoryManageableObject* tessellation);

  uint8_t m_ucMode;
  bool m_bSectionRead = false;
  // By number; the map gives a tessellation's number while writing.
  std::vector<QmCstPtr<QmMemoryManageableObject>> m_aTessellations;
  std::unordered_map<const QmMemoryManageableObject*, uint32_t> m_oNumbers;
  std::vector<QmTessellationCompressionValues> m_aCompression;
  std::vector<PendingLink> m_aPendingLinks;
};
