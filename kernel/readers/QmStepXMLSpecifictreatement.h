#pragma once
// QmStepXMLSpecifictreatement: the treatment of trees whose sub-files are
// linked as external data rather than copied part definitions. Loading an
// occurrence links the read root as external data of the end of its
// prototype chain (when that end hangs under an occurrence whose flag word
// is exactly 0x2000); unloading drops the external data no loaded
// occurrence uses any more.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmStepXMLSpecifictreatement : public QmSpecifictreatement {
 public:
  bool ApplyLoadRequest() override;
  void SynchronizeOccurrence(QmProductOccurrence* occurrence, QmProductOccurrence* reference, bool loaded) override;
  // The external-data holders (FindExternalDataHolder) of the loaded
  // occurrences, children first, each once.
  void CollectLoadedExternalData(QmProductOccurrence* occurrence, QmCountedPtrArray<QmProductOccurrence>& list);
  // The holder of every unloaded occurrence that is not in the list loses
  // its external data.
  void DropUnloadedExternalData(QmProductOccurrence* occurrence, const QmCountedPtrArray<QmProductOccurrence>& list);
};

// A new unbound treatment owned by the caller.
QM_KERNEL_API QmSpecifictreatement* CreateStepXMLTreatment();
