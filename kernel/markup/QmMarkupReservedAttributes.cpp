/*
 * Reads and writes integers that travel with an entity as titled modeller attributes. The writers
 * funnel into AddReservedIntegers, which builds one attribute and appends it; the integer readers
 * funnel into GetReservedIntegers, while GetGroupId goes to the attribute directly. A null entity
 * is accepted throughout: reads report nothing found and writes do nothing.
 */
#include "markup/QmMarkupReservedAttributes.h"

#include "base/QmString.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmPRCAllBase.h"
#include "core/QmSingleModellerAttribute.h"

uint32_t QmMarkupReservedAttributes::GetGroupId(const QmPRCAllBase* entity) {
  const QmModellerAttribute* attribute = entity != nullptr ? FindModellerAttribute(entity, kGroupId) : nullptr;
  if (attribute == nullptr || attribute->GetValueCount() == 0) return 0;
  const QmSingleModellerAttribute& first = attribute->GetValue(0);
  // The cast keeps the bits, so a stored -1 comes back as 4294967295; a stored 0 reads the same as
  // no group.
  return first.GetValueType() == kQmAttributeInteger ? static_cast<uint32_t>(first.GetInteger()) : 0u;
}

void QmMarkupReservedAttributes::AddGroupId(QmPRCAllBase* entity, int32_t value) {
  AddReservedInteger(entity, value, kGroupId);
}

bool QmMarkupReservedAttributes::GetReservedIntegers(const QmPRCAllBase* entity, QmTArray<int32_t>& values,
                                                     const char16_t* title) {
  // Emptied before the lookup so that a failed call cannot leave the caller's earlier values
  // behind.
  values.m_uiCount = 0;
  const QmModellerAttribute* attribute = entity != nullptr ? FindModellerAttribute(entity, title) : nullptr;
  if (attribute == nullptr) return false;
  for (uint32_t i = 0; i < attribute->GetValueCount(); ++i) {
    const QmSingleModellerAttribute& value = attribute->GetValue(i);
    // Values of other types are skipped: a text, 7 and 9 give {7, 9}, and texts alone make the
    // call return false.
    if (value.GetValueType() == kQmAttributeInteger) values.Append(value.GetInteger());
  }
  return values.GetCount() != 0;
}

void QmMarkupReservedAttributes::AddReservedIntegers(QmPRCAllBase* entity, const QmTArray<int32_t>& values,
                                                     const char16_t* title) {
  if (entity == nullptr) return;
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  for (uint32_t i = 0; i < values.GetCount(); ++i) attribute.AddInteger(values[i]);
  AppendModellerAttribute(entity, attribute);
}

bool QmMarkupReservedAttributes::GetReservedInteger(const QmPRCAllBase* entity, int32_t& value,
                                                    const char16_t* title) {
  QmTArray<int32_t> values;
  if (!GetReservedIntegers(entity, values, title)) return false;
  // At least one integer is there, since GetReservedIntegers answers false for an empty result.
  value = values[0];
  return true;
}

void QmMarkupReservedAttributes::AddReservedInteger(QmPRCAllBase* entity, int32_t value, const char16_t* title) {
  QmTArray<int32_t> values;
  values.Append(value);
  AddReservedIntegers(entity, values, title);
}
