#pragma once
// QmJTSpecifictreatment: the treatment of the product trees of the JT
// reader.
//   - The prototype expansion can be switched off: the environment
//     variable ZR_JT_CLONE_PROTOTYPE with exactly the value "OFF".
//   - PrepareTree flattens the tree (TJTTreeFlattener, when the reader gave
//     a kept set and link records) and strips ".part" and ".asm" from the
//     names of the first root's subtree.
//   - Occurrences made by the expansion drop the copied product-information
//     entries and take over the reader's records of their source.
//   - UpdateTree marks the views removed on request and turns density and
//     mass-unit attributes into material properties.
//   - A nested read of an occurrence carries its JT property name.
#include <map>
#include <set>

#include "base/QmString.h"
#include "readers/QmSpecifictreatement.h"
#include "readers/TJTTreeFlattener.h"

class QmPRCAllBase;
class QmStep;
class QmView;
class TLogger;

class QM_KERNEL_API QmJTSpecifictreatment : public QmSpecifictreatement {
 public:
  QmJTSpecifictreatment();

  // The reader's context for the next run: the model file, the logger
  // (null: nothing printed), whether views are marked removed, the
  // occurrences flattening keeps, the reference records (copied) and the
  // link records (kept by pointer). The caller keeps the set, the link
  // records and the logger alive during the run.
  void SetOptions(QmModelFile* modelFile, TLogger* logger, bool markViews, std::set<QmProductOccurrence*>* kept,
                  const QmOccurrenceRecordMap& referenceRecords, QmOccurrenceRecordMap* linkRecords);

  void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) override;
  void OnOccurrenceExpanded(QmProductOccurrence* created, QmProductOccurrence* source) override;
  QmReadParameters* CreateReadParameters(QmProductOccurrence* occurrence) override;
  int32_t PrepareTree() override;
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;

  // Volume and mass factors go down the tree; an occurrence that already
  // has material properties is left alone with its subtree.
  void ApplyDensities(QmProductOccurrence* occurrence, double volumeFactor, double massFactor);
  static void ReadDensityAttributes(QmStep* entity, double volumeFactor, double& massFactor);
  static void SetPhysicalDensity(QmStep* entity, double value);
  // The text of the first "__PRC_RESERVED_ATTRIBUTE_JTPropName" attribute
  // whose first value is a string; empty when none.
  static QmString GetJTPropName(const QmPRCAllBase* entity);
  static bool NeedsJTPropName(QmProductOccurrence* occurrence);

  bool m_bClonePrototypes = true;
  std::map<uint32_t, QmView*> m_oViewsById;
  std::map<uint32_t, QmProductOccurrence*> m_oViewOwnersById;
  TLogger* m_pLogger = nullptr;
  std::set<QmProductOccurrence*>* m_pKeptOccurrences = nullptr;
  TJTTreeFlattener m_oFlattener;
  QmOccurrenceRecordMap m_oReferenceRecords;
  QmOccurrenceRecordMap* m_pLinkRecords = nullptr;
  bool m_bMarkViews = false;

 private:
  void ApplyDensitiesBelow(QmProductOccurrence* occurrence, double volumeFactor, double massFactor, uint32_t depth);
  void Print(const char* format, ...);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateJTSpecifictreatment();
