/*
 * Reads one attribute of an entity and hands out its integer only after the pointers, the integer
 * count and the array have been checked.
 */
#include "geomlib/section/GetSingleLongAttribute107.h"

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxAttribute.h"

bool GetSingleLongAttribute107(const GxAObject* entity, int32_t* value) {
  if (entity == nullptr || value == nullptr) return false;
  const GxAttribute* attribute = entity->FindAttribute(kGxSourceIdAttribute);
  if (attribute == nullptr || attribute->GetIntCount() != 1 || attribute->GetInts() == nullptr) return false;
  *value = attribute->GetInts()[0];
  return true;
}
