#pragma once
// QmPRCTreeRecords: the part definitions and product occurrences of one
// file structure's tree section, by position, and the record that links
// each occurrence to its part, prototype, external data and sons:
//   part position + 1, prototype position + 1 (then, with a prototype,
//   whether it is in the same file structure and, when not, that file
//   structure's identifier), external-data position + 1 (the same), the
//   number of sons and each son's position.
// The writer collects the lists before the tree is written (Collect); the
// reader appends what it reads and links the records once the structure
// is read (Resolve). The current record is the one of the occurrence
// being written or read.
//
// Each occurrence comes after its prototype, its sons and its external
// data (when this tree holds them): a reader that makes the occurrences
// in list order finds every son made already. Each part definition has
// its compression parameters: the unit of the product information of the
// occurrence through which it was first met and the largest accumulated
// placement scale of the occurrences that use it.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "serialization/topology/QmCompressionParameters.h"
#include "serialization/prc/QmPRCIdentifier.h"

class QmFeatureBasedEntity;
class QmFileStructure;
class QmPartDefinition;
class QmProductOccurrence;
class QmSerialization;
class QmDeserialization;

struct QM_KERNEL_API QmPRCOccurrenceRecord {
  QmCstPtr<QmProductOccurrence> m_pOccurrence;
  uint32_t m_uiPart = 0;
  uint32_t m_uiPrototype = 0;
  uint32_t m_uiExternalData = 0;
  bool m_bPrototypeSameFile = true;
  bool m_bExternalDataSameFile = true;
  QmPRCIdentifier m_oPrototypeFile;
  QmPRCIdentifier m_oExternalDataFile;
  std::vector<uint32_t> m_aSons;
};

class QM_KERNEL_API QmPRCTreeRecords {
 public:
  QmPRCTreeRecords();
  ~QmPRCTreeRecords();
  QmPRCTreeRecords(const QmPRCTreeRecords&) = delete;
  QmPRCTreeRecords& operator=(const QmPRCTreeRecords&) = delete;

  void Clear();

  // ---- writer --------------------------------------------------------------------------
  // Every occurrence reachable from the roots (sons, prototypes, external
  // data), each once, each after its prototype, sons and external data,
  // and their part definitions with their compression parameters; the
  // roots' positions go to rootPositions. A prototype or
  // external data among elsewhere (the roots of the file's other file
  // structures) is not entered: the link to it is a link into another
  // file structure (a root of this tree is entered where it is first
  // linked). Sons are always entered.
  void Collect(const QmCstPtr<QmProductOccurrence>* roots, uint32_t rootCount, std::vector<uint32_t>& rootPositions,
               const std::unordered_set<const QmProductOccurrence*>* elsewhere = nullptr);
  // Position of a collected entity, -1 when absent.
  int32_t FindPart(const QmPartDefinition* part) const;
  int32_t FindOccurrence(const QmProductOccurrence* occurrence) const;
  // The compression parameters of a collected part definition (null when
  // it is not collected).
  QmCompressionParameters* FindPartCompression(const QmPartDefinition* part);
  // The current occurrence's record (nothing without one). A prototype or
  // external data that another file structure of the writer's file holds
  // is written with that structure's identifier.
  void WriteRecord(const QmProductOccurrence& occurrence, QmSerialization& writer) const;

  // ---- reader --------------------------------------------------------------------------
  // Reads the record of the occurrence that is being read into a new
  // entry. Non-zero on success.
  int ReadRecord(QmProductOccurrence& occurrence, QmDeserialization& reader);
  // Links each record's part, prototype, external data and sons (same
  // file structure only; a position outside the lists fails, and so do
  // prototype and external-data links that lead back to where they
  // start, before any of them is made). Non-zero on success.
  int Resolve();
  // Feature-based entities that a part definition of an older stream
  // carried in its sets: every occurrence that the part definition is
  // resolved into receives them.
  void AddPartFeatureEntity(const QmPartDefinition* part, QmFeatureBasedEntity* entity);

  std::vector<QmCstPtr<QmPartDefinition>> m_aParts;
  // Writer: one entry per part definition, in the same order.
  std::vector<QmCompressionParameters> m_aPartCompression;
  std::vector<QmCstPtr<QmProductOccurrence>> m_aOccurrences;
  std::vector<QmPRCOccurrenceRecord> m_aRecords;
  // While an occurrence is written or read: 1, else 0.
  uint32_t m_uiCurrent = 0;

 private:
  void AddOccurrence(QmProductOccurrence* occurrence, const std::unordered_set<const QmProductOccurrence*>* elsewhere,
                     const std::unordered_set<const QmProductOccurrence*>& own);
  void AddPart(QmProductOccurrence& occurrence, double scale);

  std::unordered_map<const void*, uint32_t> m_oPartIndex;
  std::unordered_map<const void*, uint32_t> m_oOccurrenceIndex;
  std::unordered_map<const void*, std::vector<QmCstPtr<QmFeatureBasedEntity>>> m_oPartFeatureEntities;
};
