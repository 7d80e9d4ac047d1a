/*
 * Creates and copies plain mapping types; the code is stored as given and the caller owns the
 * result.
 */
#include "graphic/QmMappingType.h"

QmMappingType::~QmMappingType() = default;

QmMappingType* QmMappingType::Clone() const { return new QmMappingType(*this); }

int32_t CreateMappingType(uint32_t mappingType, QmMappingType*& out) {
  out = new QmMappingType(mappingType);
  return 0;
}
