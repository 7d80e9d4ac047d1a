#pragma once
// QmNativeProductDefinitionOrder: the order in which the native model file
// record writes its product definitions when no computed order is at hand:
// a definition is written once every definition that one of its product
// relationships points to, and that the list holds, is written.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmProductDefinition;
class QmPRCWriteOptions;

class QM_KERNEL_API QmNativeProductDefinitionOrder {
 public:
  static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

  // The first index holding the definition, kNotFound when none.
  static uint32_t FindPointerIndex(const QmCountedPtrArray<QmProductDefinition>& list,
                                   const QmProductDefinition* definition);
  // False when index is outside the list; true for a null entry; otherwise
  // true when every relationship's definition is absent from the list or
  // marked in written (one flag per list entry).
  static bool IsReady(const QmCountedPtrArray<QmProductDefinition>& list, uint32_t index,
                      const std::vector<bool>& written);
  // Repeatedly the first definition not yet taken that is ready, until
  // none is left. Definitions caught in a loop of relationships are not
  // listed (the order is then shorter than the list).
  static std::vector<uint32_t> Fallback(const QmCountedPtrArray<QmProductDefinition>& list);
  // The definition itself when bit 1 of its load flags (an internal
  // product) is clear; otherwise the first such definition found depth
  // first through its sub-products that are product definitions; null when
  // there is none (a loop of sub-products is walked once).
  static QmProductDefinition* FindFirstUnflagged(QmProductDefinition* definition);
  // The definitions a file that refers to other files writes, in list
  // order: each that is not an internal product; an internal one only
  // when it has a first definition that is none and no file of the
  // options' referenced-file list holds that one (the file that holds it
  // carries the internal product too).
  static void CollectToWrite(const QmPRCWriteOptions& options, const QmCountedPtrArray<QmProductDefinition>& list,
                             QmCountedPtrArray<QmProductDefinition>& out);
};
