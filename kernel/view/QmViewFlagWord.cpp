#include "view/QmViewFlagWord.h"

#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

namespace {

constexpr uint32_t kRefused = 0xFFFFFFFFu;

// The entity's item of the kind when it is a base-types item; null
// otherwise.
QmgAdditionalDataBaseTypes* stFindItem(const QmgObjectWithAdditionalData& entity,
                                       QmgCountedPtr<QmgAdditionalData>& held) {
  held = entity.FindAdditionalData(kQmViewFlagWordKind);
  if (!held || !held->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return nullptr;
  return static_cast<QmgAdditionalDataBaseTypes*>(held.Get());
}

const int32_t* stFindWord(const QmgObjectWithAdditionalData& entity, QmgCountedPtr<QmgAdditionalData>& held) {
  QmgAdditionalDataBaseTypes* item = stFindItem(entity, held);
  if (item == nullptr || item->m_aiIntegers.Count() != 1) return nullptr;
  return &item->m_aiIntegers[0];
}

uint32_t stAttachWord(QmgObjectWithAdditionalData& entity, uint32_t word) {
  QmgCountedPtr<QmgAdditionalDataBaseTypes> item(new QmgAdditionalDataBaseTypes(kQmViewFlagWordKind, 1, 1));
  if (!item || item->m_aiIntegers.Append(static_cast<int32_t>(word)) == 0xFFFFFFFFu) return 200;
  return entity.AddAdditionalData(item.Get()) == 0 ? 0 : 200;
}

// Applies the change to the word: set ORs bits in, clear takes them out,
// replace writes them. Without an item, set and replace create one.
enum class Change { kSet, kClear, kReplace };

uint32_t stChangeWord(QmgObjectWithAdditionalData& entity, uint32_t bits, Change change) {
  QmgCountedPtr<QmgAdditionalData> held;
  QmgAdditionalDataBaseTypes* item = stFindItem(entity, held);
  if (item == nullptr) {
    // An item of the kind that is not a base-types item holds no word.
    if (held) return kRefused;
    return change == Change::kClear ? 0 : stAttachWord(entity, bits);
  }
  if (item->m_aiIntegers.Count() != 1) return kRefused;
  uint32_t word = static_cast<uint32_t>(item->m_aiIntegers[0]);
  switch (change) {
    case Change::kSet:
      word |= bits;
      break;
    case Change::kClear:
      word &= ~bits;
      break;
    case Change::kReplace:
      word = bits;
      break;
  }
  item->m_aiIntegers[0] = static_cast<int32_t>(word);
  return 0;
}

}  // namespace

bool HasViewFlagWord(const QmgObjectWithAdditionalData& entity) {
  QmgCountedPtr<QmgAdditionalData> held;
  return stFindWord(entity, held) != nullptr;
}

bool TestViewFlagWord(const QmgObjectWithAdditionalData& entity, uint32_t mask) {
  QmgCountedPtr<QmgAdditionalData> held;
  const int32_t* word = stFindWord(entity, held);
  return word == nullptr || (static_cast<uint32_t>(*word) & mask) != 0;
}

bool GetViewFlagA(const QmgObjectWithAdditionalData& entity) {
  QmgCountedPtr<QmgAdditionalData> held;
  const int32_t* word = stFindWord(entity, held);
  return word == nullptr || (static_cast<uint32_t>(*word) & kQmViewFlagANotSet) == 0;
}

bool GetViewFlagB(const QmgObjectWithAdditionalData& entity) {
  QmgCountedPtr<QmgAdditionalData> held;
  const int32_t* word = stFindWord(entity, held);
  return word != nullptr && (static_cast<uint32_t>(*word) & kQmViewFlagB) != 0;
}

bool GetViewFlagC(const QmgObjectWithAdditionalData& entity) {
  QmgCountedPtr<QmgAdditionalData> held;
  const int32_t* word = stFindWord(entity, held);
  return word != nullptr && (static_cast<uint32_t>(*word) & kQmViewFlagC) != 0;
}

uint32_t SetViewFlagBits(QmgObjectWithAdditionalData& entity, uint32_t bits) {
  return stChangeWord(entity, bits, Change::kSet);
}

uint32_t ClearViewFlagBits(QmgObjectWithAdditionalData& entity, uint32_t bits) {
  return stChangeWord(entity, bits, Change::kClear);
}

uint32_t SetViewFlagA(QmgObjectWithAdditionalData& entity, bool value) {
  return value ? ClearViewFlagBits(entity, kQmViewFlagANotSet) : SetViewFlagBits(entity, kQmViewFlagANotSet);
}

uint32_t SetViewFlagB(QmgObjectWithAdditionalData& entity, bool value) {
  return value ? SetViewFlagBits(entity, kQmViewFlagB) : ClearViewFlagBits(entity, kQmViewFlagB);
}

uint32_t SetViewFlagC(QmgObjectWithAdditionalData& entity, bool value) {
  return value ? SetViewFlagBits(entity, kQmViewFlagC) : ClearViewFlagBits(entity, kQmViewFlagC);
}

uint32_t SetViewFlagWord(QmgObjectWithAdditionalData& entity, bool bit4, bool bit8, bool bit16, bool bit32,
                         bool bit64, bool bit128) {
  const uint32_t word = (bit4 ? 4u : 0u) | (bit8 ? 8u : 0u) | (bit16 ? 16u : 0u) | (bit32 ? 32u : 0u) |
                        (bit64 ? 64u : 0u) | (bit128 ? 128u : 0u);
  return stChangeWord(entity, word, Change::kReplace);
}
