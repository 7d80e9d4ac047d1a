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
//   - UpdateTree marks the views removed on request, moves the markups'
//     links to bodies onto the occurrences holding them and turns density
//     and mass-unit attributes into material properties.
//   - Without a model both answer -1; a model without root occurrence
//     (an empty file) is left as it is.
//   - A nested read of an occurrence carries its JT property name.
//   - PostTreatOccurrences builds the occurrence data of the first root's
//     tree (QmJTOccurrenceData) and resolves with it the links the reader
//     left in product-information entries.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "readers/QmJTOccurrenceData.h"
#include "readers/QmSpecifictreatement.h"
#include "readers/TJTTreeFlattener.h"

class QmJTComplementTour;
class QmJTDataIndex;
class QmJTSharedSons;
class QmPRCAllBase;
class QmProductInformationEntry;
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
  // The occurrence data of the first root's tree (BuildOccurrenceData);
  // then the view maps and the data by name are emptied. 0.
  int32_t PostTreatOccurrences() override;

  // The data of the occurrence (its items' named data and its children's
  // results among its children); on the way the views are entered by the
  // CAD identifiers of their graphics, a parentless prototype's tree is
  // built too, and the entries of each occurrence's product information
  // are resolved: kind 1 links the markup of the last argument's
  // identifier, in the data the arguments between the first and the last
  // name, to the view of the first argument's identifier; kind 2 lists the
  // entity the arguments after the first name in that view (an entry shown
  // without location makes the view list instead every visible part of the
  // occurrence the entries do not name); kinds 4 and 5 link the markup of
  // the first argument's identifier to the faces or edges of the last
  // argument's CAD identifier, found below the data the path names, else
  // below the occurrence's. The result: the occurrence's data under its
  // name, or, without a name, its children's.
  QmJTOccurrenceData::Map BuildOccurrenceData(QmProductOccurrence* occurrence);

  // Volume and mass factors go down the tree; an occurrence that already
  // has material properties is left alone with its subtree.
  void ApplyDensities(QmProductOccurrence* occurrence, double volumeFactor, double massFactor);
  // Moves each link of the first root's markups that names a body onto the
  // occurrence holding that body: the first, depth first from the link's
  // occurrence, whose part has a B-rep model of the body. A link no
  // occurrence there holds keeps its occurrence. Nothing without a root.
  void RelinkMarkups();
  static void ReadDensityAttributes(QmStep* entity, double volumeFactor, double& massFactor);
  static void SetPhysicalDensity(QmStep* entity, double value);
  // The text of the first "__PRC_RESERVED_ATTRIBUTE_JTPropName" attribute
  // whose first value is a string; empty when none.
  static QmString GetJTPropName(const QmPRCAllBase* entity);
  static bool NeedsJTPropName(QmProductOccurrence* occurrence);

  bool m_bClonePrototypes = true;
  std::map<uint32_t, QmView*> m_oViewsById;
  std::map<uint32_t, QmProductOccurrence*> m_oViewOwnersById;
  // The occurrence data by JT property name; the first one of a name stays.
  QmJTOccurrenceData::Map m_oDataByName;
  TLogger* m_pLogger = nullptr;
  std::set<QmProductOccurrence*>* m_pKeptOccurrences = nullptr;
  TJTTreeFlattener m_oFlattener;
  QmOccurrenceRecordMap m_oReferenceRecords;
  QmOccurrenceRecordMap* m_pLinkRecords = nullptr;
  bool m_bMarkViews = false;

 private:
  void ApplyDensitiesBelow(QmProductOccurrence* occurrence, double volumeFactor, double massFactor, uint32_t depth);
  void Print(const char* format, ...);
  struct PassStep;
  // The occurrence's data (null past the depth bound or for no
  // occurrence); a named one, and the named data below an unnamed one,
  // are entered in handTo (when given) by name.
  struct PassBuild;
  QmJTOccurrenceData* BuildOccurrenceDataBelow(QmProductOccurrence* occurrence, uint32_t depth,
                                               QmJTOccurrenceData::Map* handTo, PassBuild& build);
  void ResolveEntries(QmJTOccurrenceData& data, QmJTDataIndex& index, QmJTSharedSons& shared,
                      const QmJTComplementTour& tour);
  QmView* FindViewById(int32_t identifier) const;
  void LinkViewToMarkup(QmJTOccurrenceData& data, const QmProductInformationEntry& entry, QmJTDataIndex& index);
  void LinkMarkupToTopology(QmJTOccurrenceData& data, const QmProductInformationEntry& entry, QmJTDataIndex& index);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateJTSpecifictreatment();
