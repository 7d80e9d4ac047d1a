#pragma once
// QmV5Specifictreatement: the treatment of the product trees of the V5
// reader.
//   - The expansion pairs or creates children from the prototype's
//     children, carrying hidden state and style hints over.
//   - UpdateTree checks over the first root's tree whether a component
//     file is newer than the assembly recorded it: a warning once per
//     component ("RCV5:325"), the instance's children brought in line with
//     the component, children whose component failed to load (load status
//     5) dropped; then hidden and empty occurrences are pruned and every
//     part is treated: lines far longer than their part are shortened to
//     its size.
#include <map>

#include "readers/QmSpecifictreatement.h"

class QmgBox;
class QmRepresentationItem;

class QM_KERNEL_API QmV5Specifictreatement : public QmSpecifictreatement {
 public:
  static constexpr double kLongLine = 100000.0;

  void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) override;
  void TreatPartDefinition(QmPartDefinition* part) override;
  int32_t UpdateTree() override;

  void CheckFileDates(QmProductOccurrence* occurrence, std::map<const QmProductOccurrence*, uint32_t>& reported,
                      QmFileStructureSet& dropped);
  void CheckOccurrenceFileDate(QmProductOccurrence* occurrence,
                               std::map<const QmProductOccurrence*, uint32_t>& reported, QmFileStructureSet& dropped);
  // A new child of the parent instantiating the prototype child, with one
  // such child below it for each of the prototype child's children.
  void AddChildFromPrototypeChild(QmProductOccurrence* parent, QmProductOccurrence* prototypeChild);
  // Inserts, where the prototype has a childless component with external
  // data that the occurrence lacks, an occurrence with a copy of its
  // product information.
  static void AddMissingExternalChildren(QmProductOccurrence* occurrence, QmProductOccurrence* prototype);

  static QmgBox ComputeItemsBox(const QmCountedPtrArray<QmRepresentationItem>& items);
  static uint32_t TrimLongLines(const QmCountedPtrArray<QmRepresentationItem>& items, const QmgBox& box);
  // 0 when the line was shortened to 1.1 times the box diagonal; -1 for
  // anything but a line (or, with mustBeLong, a line under kLongLine).
  static int32_t TrimLongLine(QmRepresentationItem* item, const QmgBox& box, bool mustBeLong);

 private:
  void ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  void AddChildBelow(QmProductOccurrence* parent, QmProductOccurrence* prototypeChild, uint32_t depth);
  uint32_t m_uiDepth = 0;
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmV5Specifictreatement();
// Whether the occurrence's file is not older than its prototype's (true
// without a prototype or a product information on either side).
QM_KERNEL_API bool stIsNotOlderThanPrototype(QmProductOccurrence* occurrence);
