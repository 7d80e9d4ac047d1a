#pragma once
// The bodies behind the entity roots' serialization and writer slots. They
// belong to the PRC serialization (kernel/serialization) and to the writer
// plug-ins (kernel/writers), which sit above the object model: those areas
// register their functions here, and the root slots call through this
// table. A slot whose function is not registered answers
// kQmStatusNotImplemented (a writer slot: -1, as the writer table's default
// entry does).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmPRCBase;
class QmStep;
class QmSerialization;
class QmDeserialization;
class QmgSchema;
class QmModelFileWriterData;

// "Not implemented by the class".
inline constexpr uint32_t kQmStatusNotImplemented = 22;

struct QmEntityRootServices {
  // PRC pre-pass of the base part of an entity, per root.
  uint32_t (*prcAllBasePrepareSerializationPRC)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*prcBasePrepareSerializationPRC)(QmPRCBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*stepPrepareSerializationPRC)(QmStep& entity, QmSerialization& writer) = nullptr;
  // PRC base content of a QmPRCBase (attributes, name, identifiers) as the
  // sections of a file structure write it after their code.
  uint32_t (*prcBaseSerializeBaseContent)(QmPRCBase& entity, QmSerialization& writer) = nullptr;
  // PRC read of the attribute block (and the base part), per root.
  uint32_t (*prcAllBaseDeserializePRC)(QmPRCAllBase& entity, QmDeserialization& reader) = nullptr;
  uint32_t (*prcBaseDeserializePRC)(QmPRCBase& entity, QmDeserialization& reader) = nullptr;
  uint32_t (*stepDeserializePRC)(QmStep& entity, QmDeserialization& reader) = nullptr;
  // Native-stream pre-pass and read of a QmStep.
  uint32_t (*stepPrepareSerialization)(QmStep& entity, QmSerialization& writer) = nullptr;
  uint32_t (*stepDeserialize)(QmStep& entity, QmDeserialization& reader) = nullptr;
  // Schema description of a QmStep ("PRCBaseWithGraphics").
  void (*stepSerializeSchema)(QmStep& entity, QmgSchema* schema) = nullptr;
  // The QmStep entry of the writer plug-in table.
  int32_t (*stepWriteByPlugin)(QmStep& entity, QmModelFileWriterData* writerData) = nullptr;
  // Native base content of a QmStep (the records of streams below 6300 and
  // of the kernel's native form): written by the PRC serialization core.
  uint32_t (*stepSerializeBaseContent)(QmStep& entity, QmSerialization& writer) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmEntityRootServices& EntityRootServices();
