#pragma once
// Pointer attributes of an entity and its father list.
//
// An entity's additional data may hold links (QmPointerAttribute entries of
// kinds 10000 and 10001) and the list of its fathers (kind 10200): the
// entities whose linked items target it. Linked items hold counted
// references to their targets and the father list holds counted
// references back; the cycle is broken explicitly by
// RemoveCyclicReferenceFathers (declared with the entity roots), which the
// entity runs when it is destroyed or assigned.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgCountedObject;
class QmgObjectWithAdditionalData;
class QmPRCAllBase;
class QmArrayOfCyclicReferenceFathers;

// ---- pointer attributes -------------------------------------------------------
// The object of the entity's entry of the kind when that entry is a
// QmPointerAttribute, else null (not counted).
QM_KERNEL_API QmgCountedObject* GetPointerAttribute(const QmgObjectWithAdditionalData* entity, uint32_t kind);
// Removes an entry of the kind, then attaches a new QmPointerAttribute
// (kind, object, flags 1 and 0). Returns 0; 200 for a null entity.
QM_KERNEL_API uint32_t SetPointerAttribute(QmgObjectWithAdditionalData* entity, uint32_t kind,
                                           QmgCountedObject* object);
// Removes the first entry of the kind: 0, or 0xFFFFFFFF when there is none
// (or no entity).
QM_KERNEL_API uint32_t RemovePointerAttribute(QmgObjectWithAdditionalData* entity, uint32_t kind);
// The same for the two link kinds.
QM_KERNEL_API QmgCountedObject* GetPointerAttribute10000(const QmgObjectWithAdditionalData* entity);
QM_KERNEL_API uint32_t SetPointerAttribute10000(QmgObjectWithAdditionalData* entity, QmgCountedObject* object);
QM_KERNEL_API uint32_t RemovePointerAttribute10000(QmgObjectWithAdditionalData* entity);
QM_KERNEL_API QmgCountedObject* GetPointerAttribute10001(const QmgObjectWithAdditionalData* entity);
QM_KERNEL_API uint32_t SetPointerAttribute10001(QmgObjectWithAdditionalData* entity, QmgCountedObject* object);
QM_KERNEL_API uint32_t RemovePointerAttribute10001(QmgObjectWithAdditionalData* entity);

// ---- father lists -----------------------------------------------------------------
// Adds the father (one more use) to the entity's father list, creating the
// list (in a kind-10200 QmPointerAttribute with flags 0 and 0) when
// missing. Returns 0; 200 for a null entity or father.
QM_KERNEL_API uint32_t AddCyclicReferenceFather(QmPRCAllBase* entity, QmPRCAllBase* father);
// The entity's father list, or null.
QM_KERNEL_API QmArrayOfCyclicReferenceFathers* GetCyclicReferenceFathers(const QmPRCAllBase* entity);
// One use of the father less; when the list becomes empty its entry is
// removed. 0, or 0xFFFFFFFF when the entity has no father list.
QM_KERNEL_API uint32_t RemoveCyclicReferenceFather(QmPRCAllBase* entity, QmPRCAllBase* father);
