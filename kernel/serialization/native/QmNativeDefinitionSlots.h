#pragma once
// QmNativeDefinitionSlots: the product definitions of a native model-file
// record while it is read. The record gives their count first, then one
// record per definition; the records name each other by index (their
// sub-products and relationships), ahead or behind. A definition is made
// when its record or the first index that names it is read, so that what
// a read costs follows the data read, not the count the stream claims;
// the definitions go into the model file, in index order, when the read
// ends (Commit), or those made so far when it fails.
//
// While the slots are open, the readers of the records find definitions
// through Find, which looks in the open slots of the thread for the model
// being read and in the model's own list otherwise.
#include <cstdint>
#include <unordered_map>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmModelFile;
class QmProductDefinition;

class QM_KERNEL_API QmNativeDefinitionSlots {
 public:
  // Opens count slots for the definitions of the model on this thread.
  QmNativeDefinitionSlots(QmModelFile& model, uint32_t count);
  // Hands what was made to the model (see Commit) unless Commit ran.
  ~QmNativeDefinitionSlots();
  QmNativeDefinitionSlots(const QmNativeDefinitionSlots&) = delete;
  QmNativeDefinitionSlots& operator=(const QmNativeDefinitionSlots&) = delete;

  // The definition of the index, made when first asked for; null for an
  // index at or past the count.
  QmProductDefinition* At(uint32_t index);
  // The definition that takes the record of the index: null past the
  // count, or when the index had a record already (each definition has
  // one record).
  QmProductDefinition* TakeRecord(uint32_t index);
  // The model's definitions become the slots' in index order, those no
  // record and no index named made empty. Once only.
  void Commit();

  // The definition of the index in the model being read: from the slots
  // open on this thread for it, else from the model's list. Null past
  // either.
  static QmProductDefinition* Find(QmModelFile& model, uint32_t index);

 private:
  struct Slot {
    QmCstPtr<QmProductDefinition> m_pDefinition;
    bool m_bRecordRead = false;
  };
  Slot* SlotAt(uint32_t index);

  QmModelFile& m_rModel;
  uint32_t m_uiCount;
  std::unordered_map<uint32_t, Slot> m_oSlots;
  QmNativeDefinitionSlots* m_pOuter;
  bool m_bCommitted = false;
};
