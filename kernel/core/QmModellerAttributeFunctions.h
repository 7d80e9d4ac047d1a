#pragma once
// Finding, adding, removing and merging the modeller attributes of an
// entity (its additional-data entry of kind 11000), and its persistent
// identifier (kind 202).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmgObjectWithAdditionalData;
class QmPRCAllBase;
class QmModellerAttribute;
class QmArrayOfModellerAttributes;

// The additional-data kind of a persistent identifier.
inline constexpr uint32_t kQmKindPersistentId = 202;

// The first attribute whose stored title equals the text without regard to
// case; null when there is none or the entity has no attributes. A key
// title is stored as the empty text.
QM_KERNEL_API QmModellerAttribute* FindModellerAttribute(const QmPRCAllBase* entity, const char16_t* title);
// The first attribute whose displayed title equals the text exactly (a
// null text equals only a null text). The const form reads the attributes
// through FindAttributes, the other through GetAttributes.
QM_KERNEL_API QmModellerAttribute* FindModellerAttributeByTitle(const QmPRCAllBase* entity, const QmString& title);
QM_KERNEL_API QmModellerAttribute* FindModellerAttributeByTitle(QmPRCAllBase* entity, const QmString& title);

// Appends a copy of the attribute unless an equal one is present (the
// array and the kind-11000 entry are created when missing). Returns 0; 200
// for a null entity.
QM_KERNEL_API uint32_t AddModellerAttribute(QmgObjectWithAdditionalData* entity,
                                            const QmModellerAttribute& attribute);
// The same without the equality test.
QM_KERNEL_API uint32_t AppendModellerAttribute(QmgObjectWithAdditionalData* entity,
                                               const QmModellerAttribute& attribute);
// Removes the first attribute equal to the given one; an emptied entry is
// removed, and an emptied additional-data array too. 0 (also when none was
// equal), or 0xFFFFFFFF when the entity has no modeller-attribute entry.
QM_KERNEL_API uint32_t RemoveModellerAttribute(QmgObjectWithAdditionalData* entity,
                                               const QmModellerAttribute& attribute);
// Removes the attribute at index from the array (later ones move down).
// False when out of range.
QM_KERNEL_API bool RemoveModellerAttributeAt(QmArrayOfModellerAttributes& attributes, uint32_t index);
// Appends copies of the source's attributes to the target; with byTitle a
// target attribute with the same displayed title is replaced instead.
QM_KERNEL_API void MergeModellerAttributes(const QmArrayOfModellerAttributes& source,
                                           QmArrayOfModellerAttributes& target, bool byTitle);
// A non-empty text is attached as a new kind-202 entry holding its UTF-8
// bytes (without terminator). Returns 0; 20 for a null or empty text or
// one that does not convert, 200 for a null entity.
QM_KERNEL_API uint32_t SetPersistentId(QmgObjectWithAdditionalData* entity, const QmString& identifier);
// Attaches a new kind-202 entry (flags 1, 1) holding the bytes. Returns 0;
// 200 for a null entity.
QM_KERNEL_API uint32_t AddPersistentIdData(QmgObjectWithAdditionalData* entity, const char* bytes, uint32_t count);
