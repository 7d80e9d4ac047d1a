#pragma once
// The PRC stream operations of the assembly constraints, their linked items,
// the constraint sets and the flexibilities (PRC entities 1501 to 1510).
// The stream format belongs to the PRC serialization of kinematics, which
// registers its bodies here; until it does, every operation answers
// kQmStatusNotImplemented (22) and reads or writes nothing.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmSerialization;
class QmDeserialization;

struct QmMechanismStreamServices {
  // The entity's content after its PRC type code (dispatch on GetPRCType).
  uint32_t (*serializePRC)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*prepareSerializationPRC)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*deserializePRC)(QmPRCAllBase& entity, QmDeserialization& reader) = nullptr;
};
QM_KERNEL_API QmMechanismStreamServices& MechanismStreamServices();

// The registered body's answer, or 22 (traced under product/mechanism)
// when none is registered.
QM_KERNEL_API uint32_t MechanismSerializePRC(QmPRCAllBase& entity, QmSerialization& writer);
QM_KERNEL_API uint32_t MechanismPrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer);
QM_KERNEL_API uint32_t MechanismDeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader);
