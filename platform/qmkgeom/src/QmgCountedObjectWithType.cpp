/*
 * Supplies neutral answers for objects without a kind of their own: type 0, kin to no type, the
 * class name Unknown and an empty schema step.
 */
#include "qmkgeom/QmgCountedObjectWithType.h"

QmgCountedObjectWithType::~QmgCountedObjectWithType() = default;

uint32_t QmgCountedObjectWithType::GetType() const { return 0; }
bool QmgCountedObjectWithType::IsKindOf(uint32_t) const { return false; }
const char* QmgCountedObjectWithType::GetClassName() const { return "Unknown"; }
uint32_t QmgCountedObjectWithType::GetKindOfDepth(uint32_t) const { return kQmgNoKindDepth; }
void QmgCountedObjectWithType::SerializeSchema(QmgSchema*) {}
uint32_t QmgCountedObjectWithType::GetPRCType() const { return 0; }
