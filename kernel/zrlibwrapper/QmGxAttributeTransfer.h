#pragma once
// The kernel data that rides on the NURBS library's entities while kernel
// topology is worked on there: the source link (a copy of the entity's
// graphics, attribute 10000), the modeller attributes (attribute 11000) and
// typed records of a kind (a generic attribute under the kind's number).
// The library's copies, splits and merges carry the attributes by their
// behaviour (every one made here is cloned, and clones share what they
// hold); the way back copies, never moves. A transfer whose attribute or
// data is missing or of another class does nothing.
#include <cstdint>

#include "base/QmKernelExport.h"

class GxAObject;
class QmGraphics;
class QmgCountedObject;
class QmgObjectWithAdditionalData;

// Attribute identifiers of the bridge.
inline constexpr uint32_t kQmGxSourceAttribute = 10000;
inline constexpr uint32_t kQmGxModellerAttributes = 11000;

// A new source link holding a copy of the graphics; 0.
QM_KERNEL_API uint32_t AttachGraphicsSource(GxAObject* entity, const QmGraphics& graphics);
// Replaces the entity's source link by one holding the object (a link it
// had goes when the entity was its last owner); 1000.
QM_KERNEL_API uint32_t SetSourceAttribute(GxAObject* entity, QmgCountedObject* object);
// The object of the entity's source link, or null (none, or another kind
// of attribute under its identifier). No reference is taken.
QM_KERNEL_API QmgCountedObject* GetGraphicsSource(const GxAObject* entity);

// A copy of the kernel entity's modeller attributes onto the library
// entity, and back; 0.
QM_KERNEL_API uint32_t CopyModellerAttributesToGx(const QmgObjectWithAdditionalData* kernel, GxAObject* entity);
QM_KERNEL_API uint32_t CopyModellerAttributesToKernel(const GxAObject* entity, QmgObjectWithAdditionalData* kernel);

// The kernel entity's typed record of the kind as a generic attribute
// (identifier = kind; cloned when the record's clone flag is set, else
// dropped by copies), and back (clone flag set only for a cloned
// attribute, flag byte 1 only for flag word 1); 0.
QM_KERNEL_API uint32_t CopyGenericAttributeToGx(const QmgObjectWithAdditionalData* kernel, GxAObject* entity,
                                                uint32_t kind);
QM_KERNEL_API uint32_t CopyGenericAttributeToKernel(const GxAObject* entity, QmgObjectWithAdditionalData* kernel,
                                                    uint32_t identifier);
