#pragma once
// QmOccurrenceRecordTable: the flat table of product occurrences that the
// native write of a model file works from: one record per occurrence met,
// in the order of completion (an occurrence's record comes after those of
// its prototype and sons), with the largest scale at which each is used.
//
// A record holds the occurrence, the index of its prototype's record, the
// index of the record that first used the same part definition (with a
// first-user flag on that one), a root flag and its sons' records. A part
// definition met for the first time brings the records of the occurrences
// its imported solids refer to (before the record of its user).
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmModelFile;
class QmPartDefinition;
class QmProductOccurrence;

struct QM_KERNEL_API QmOccurrenceRecord {
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  QmCstPtr<QmProductOccurrence> m_pOccurrence;
  uint8_t m_ucFirstUser = 0;
  uint32_t m_uiPrototype = kNone;
  uint32_t m_uiPart = kNone;
  uint8_t m_ucRoot = 0;
  std::vector<uint32_t> m_aSons;
};

class QM_KERNEL_API QmOccurrenceRecordTable {
 public:
  // Builds the table from the model file's root occurrences (those without
  // prototype first, then those with one). With scales, one scale per
  // record: the largest scale (the product of the largest scale factors
  // of the locations down to it; a missing location counts as 1) at which
  // the record's occurrence is used. Returns 0.
  uint32_t Build(const QmModelFile& modelFile, bool withScales);
  // One record and its subtree: the record index (that of the existing
  // record when the occurrence has one; kNone for an occurrence met again
  // while its own subtree is built, which only a cycle does).
  uint32_t BuildRecord(QmProductOccurrence& occurrence, const double* scale);

  std::vector<QmOccurrenceRecord> m_aRecords;
  std::vector<double> m_aScales;

 private:
  struct Kept {
    uint32_t m_uiIndex = 0;
    double m_dScale = 0.0;
  };
  std::unordered_map<const QmProductOccurrence*, Kept> m_oOccurrences;
  std::unordered_map<const QmPartDefinition*, Kept> m_oParts;
  std::unordered_set<const QmProductOccurrence*> m_oInProgress;
};
