/*
 * Dispatches additional-data items on their type id, in both directions. On writing, IsWritten
 * tells which items have a record and Write hands such an item to the serializer of its class. On
 * reading, ReadAdditionalData takes the id from the stream, makes the matching item and lets it
 * read its own content. An id handled on writing needs its branch on reading too, or the record
 * cannot be read back.
 */
#include "serialization/native/QmNativeAdditionalData.h"

#include <new>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCstPtr.h"
#include "core/QmPHasAttribute.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kModellerAttributesKind = 11000;

template <class T>
constexpr uint32_t IdOf() {
  return ::qm::ident::TypeOf<typename T::QmIdentityTag>();
}

}  // namespace

bool QmNativeAdditionalData::IsWritten(const QmgAdditionalData* item) {
  if (item == nullptr || !item->IsWrittenWithOwner()) return false;
  // The id is compared exactly, so a derived class with an id of its own does not count.
  const uint32_t type = item->GetType();
  return type == IdOf<QmArrayOfModellerAttributes>() || type == IdOf<QmPointerAttribute>() ||
         type == IdOf<QmPHasAttribute>() || type == kQmgTypeAdditionalDataBaseTypes;
}

uint32_t QmNativeAdditionalData::Write(const QmgAdditionalData& item, QmSerialization& writer) {
  const uint32_t type = item.GetType();
  // The base-types branch leaves this at 1; the other writers return a status, and anything but 1
  // is answered as 0.
  uint32_t status = 1;
  if (type == IdOf<QmArrayOfModellerAttributes>())
    status = static_cast<const QmArrayOfModellerAttributes&>(item).Serialize(writer);
  else if (type == IdOf<QmPointerAttribute>())
    status = static_cast<const QmPointerAttribute&>(item).Serialize(writer);
  else if (type == IdOf<QmPHasAttribute>())
    status = static_cast<const QmPHasAttribute&>(item).Serialize(writer);
  else if (type == kQmgTypeAdditionalDataBaseTypes)
    static_cast<const QmgAdditionalDataBaseTypes&>(item).Serialize(writer);
  else
    return 0;
  return status == 1 ? 1 : 0;
}

int QmDeserialization::ReadAdditionalData(QmCstPtr<QmgAdditionalData>& out) {
  out = nullptr;
  uint32_t type = 0;
  if (!ReadTypeId(&type)) return QmStreamFailure(*this, kSource, __LINE__);
  // Id 0 stands for no item: success, with out left null.
  if (type == 0) return 1;
  QmgAdditionalData* item = nullptr;
  if (type == IdOf<QmPointerAttribute>()) {
    item = new QmPointerAttribute;  // kind 0, first flag only
  } else if (type == IdOf<QmArrayOfModellerAttributes>()) {
    auto* attributes = new QmArrayOfModellerAttributes;
    if (attributes != nullptr) {
      attributes->m_uiKind = kModellerAttributesKind;
      attributes->m_ucCloneFlag = 1;
      attributes->m_ucWrittenFlag = 1;
    }
    item = attributes;
  } else if (type == IdOf<QmPHasAttribute>()) {
    item = new QmPHasAttribute;
  } else if (type >= kQmgTypeAdditionalDataRefused && type <= kQmgTypeAdditionalDataVariantC) {
    // The sibling library makes and reads its own items (12070: error 2).
    QmgAdditionalDataBaseTypes* read = QmgAdditionalDataBaseTypes::ReadRecordOfType(type, *this);
    // Null is reported as lack of memory for the refused type and as corrupt data for the others.
    if (read == nullptr)
      return QmStreamFailure(*this, kSource, __LINE__, type == kQmgTypeAdditionalDataRefused ? kQmgStreamNoMemory
                                                                                            : kQmgStreamCorrupt);
    out = read;
    return 1;
  } else {
    return QmStreamFailure(*this, kSource, __LINE__);
  }
  if (item == nullptr) return QmStreamFailure(*this, kSource, __LINE__, kQmgStreamNoMemory);
  // Holds the item while it reads, so a failure releases it. out is assigned only after a complete
  // read and stays null on failure.
  QmCstPtr<QmgAdditionalData> hold(item);
  if (!item->Deserialize(*this)) return QmStreamFailure(*this, kSource, __LINE__);
  out = hold;
  return 1;
}
