#pragma once
// QmFileStructure: one file structure of a PRC model file (type id 1000047,
// shared with QmModelFile; PRC type 302): its root occurrences, a value
// used by the PRC layer (1 when new), its 128-bit file-structure identifier
// (zero until the PRC writer gives it the digest of the content), the
// application identifier (the kernel's own), and its five sections.
//
// The PRC internal version of a stream travels on the globals section and
// on the model file as the reserved modeller attribute
// "__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion" (one integer value).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "model/QmFileStructureSection.h"

class QmProductOccurrence;
class QmgObjectWithAdditionalData;

// The kernel's application identifier, the four words a new file
// structure carries.
inline constexpr uint32_t kQmKernelApplicationId[4] = {0x514D4B45u, 0x524E454Cu, 0x00000001u, 0x00000000u};

class QM_KERNEL_API QmFileStructure : public QmPRCBase {
  QM_IDENTITY(QmFileStructure)

 public:
  // No root occurrence.
  QmFileStructure();
  // With the occurrence (when not null) as its one root occurrence (one
  // reference).
  explicit QmFileStructure(QmCstPtr<QmProductOccurrence> rootOccurrence);
  QmFileStructure(const QmFileStructure&) = delete;
  QmFileStructure& operator=(const QmFileStructure&) = delete;
  // The sections go last first, then the root occurrences.
  ~QmFileStructure() override;

  const uint32_t* GetApplicationIdentifier() const { return m_auiApplicationId; }
  const uint32_t* GetFileStructureIdentifier() const { return m_auiFileStructureId; }
  // Copy 16 bytes (four words); a null source is ignored.
  void SetApplicationIdentifier(const uint32_t* identifier);
  void SetFileStructureIdentifier(const uint32_t* identifier);

  QmFileStructureGlobals* GetGlobals() { return &m_oGlobals; }
  QmFileStructureTree* GetTree() { return &m_oTree; }
  QmFileStructureTessellation* GetTessellation() { return &m_oTessellation; }
  QmFileStructureGeometry* GetGeometry() { return &m_oGeometry; }
  QmFileStructureExtraGeometry* GetExtraGeometry() { return &m_oExtraGeometry; }
  QmCountedPtrArray<QmProductOccurrence>& GetRootOccurrences() { return m_aRootOccurrences; }

  QmCountedPtrArray<QmProductOccurrence> m_aRootOccurrences;
  uint32_t m_uiValue = 1;
  uint32_t m_auiFileStructureId[4] = {0, 0, 0, 0};
  uint32_t m_auiApplicationId[4] = {0, 0, 0, 0};
  QmFileStructureGlobals m_oGlobals;
  QmFileStructureTree m_oTree;
  QmFileStructureTessellation m_oTessellation;
  QmFileStructureGeometry m_oGeometry;
  QmFileStructureExtraGeometry m_oExtraGeometry;

 private:
  void SetUp();
};

// The version record of a PRC stream, as far as the reserved attribute
// carries it.
struct QmPRCVersionRecord {
  int32_t m_iInternalVersion = 0;
};

// The title of the reserved attribute.
inline constexpr const char16_t* kQmPRCInternalVersionTitle = u"__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion";

// Replaces every reserved internal-version attribute of the entity by one
// holding the record's version (an integer). 0; 200 for a null entity.
QM_KERNEL_API uint32_t SetPRCInternalVersionAttribute(const QmPRCVersionRecord& record,
                                                      QmgObjectWithAdditionalData* entity);
// Reads every reserved internal-version attribute of the entity in order
// into the record (the last integer wins) and removes them. Returns 0.
QM_KERNEL_API uint32_t TakePRCInternalVersionAttribute(QmgObjectWithAdditionalData* entity,
                                                       QmPRCVersionRecord& record);
