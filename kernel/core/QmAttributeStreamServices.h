#pragma once
// The stream bodies of the graphics block's physics part and of the
// additional-data entries of the object model (modeller-attribute arrays,
// pointer attributes, owning attributes). Their native and PRC stream forms
// belong to the serialization code (kernel/serialization), which sits above
// the object model: it registers its functions here and the slots of these
// classes call through this table.
//
// A slot whose function is not registered writes nothing and reads nothing:
// a write answers kQmStatusNotImplemented (22), a read answers false and
// sets the stream's error 1 (corrupt data) when none is set yet, so that a
// reader never takes an unread entry for a valid one.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPhysics;
class QmArrayOfModellerAttributes;
class QmPointerAttribute;
class QmPHasAttribute;
class QmgSerialization;
class QmgDeserialization;
class QmgSchema;

struct QmAttributeStreamServices {
  // QmPhysics: native write and read (from stream version 15083 on) and
  // the schema description "Description of PRC_TYPE_PHYS_Physics Schema".
  uint32_t (*physicsSerialize)(const QmPhysics& physics, QmgSerialization& writer) = nullptr;
  bool (*physicsDeserialize)(QmPhysics& physics, QmgDeserialization& reader) = nullptr;
  void (*physicsSerializeSchema)(const QmPhysics& physics, QmgSchema* schema) = nullptr;
  // Native stream form of the additional-data entries.
  uint32_t (*modellerAttributesSerialize)(const QmArrayOfModellerAttributes& entry,
                                          QmgSerialization& writer) = nullptr;
  bool (*modellerAttributesDeserialize)(QmArrayOfModellerAttributes& entry, QmgDeserialization& reader) = nullptr;
  uint32_t (*pointerAttributeSerialize)(const QmPointerAttribute& entry, QmgSerialization& writer) = nullptr;
  bool (*pointerAttributeDeserialize)(QmPointerAttribute& entry, QmgDeserialization& reader) = nullptr;
  uint32_t (*hasAttributeSerialize)(const QmPHasAttribute& entry, QmgSerialization& writer) = nullptr;
  bool (*hasAttributeDeserialize)(QmPHasAttribute& entry, QmgDeserialization& reader) = nullptr;
};

// The process-wide table (all entries null until their owner registers).
QM_KERNEL_API QmAttributeStreamServices& AttributeStreamServices();

// The answer of a read slot without a registered body: error 1 on the
// stream when it has none yet, then false.
QM_KERNEL_API bool RefuseUnregisteredRead(QmgDeserialization& reader);
