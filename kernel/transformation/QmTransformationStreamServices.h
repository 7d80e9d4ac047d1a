#pragma once
// The bodies behind the stream and writer slots of the transformation
// classes. The native and PRC layouts belong to the serialization code
// (kernel/serialization) and the writer table to the writer plug-ins
// (kernel/writers), which sit above this area: they register their
// functions here and the slots call through this table. A slot whose
// function is not registered answers kQmStatusNotImplemented (22); the
// writer slot answers -1, as the writer table's default entry does.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmTransformation3d;
class QmCartesianTransformation3d;
class QmGeneralTransformation3d;
class QmSerialization;
class QmDeserialization;
class QmModelFileWriterData;

struct QmTransformationStreamServices {
  // Native write and read (type id, then the fields).
  uint32_t (*cartesianSerialize)(QmCartesianTransformation3d& t, QmSerialization& writer) = nullptr;
  uint32_t (*cartesianDeserialize)(QmCartesianTransformation3d& t, QmDeserialization& reader) = nullptr;
  uint32_t (*generalSerialize)(QmGeneralTransformation3d& t, QmSerialization& writer) = nullptr;
  uint32_t (*generalDeserialize)(QmGeneralTransformation3d& t, QmDeserialization& reader) = nullptr;
  // PRC write and read (PRC type 202 or 207, then the body).
  uint32_t (*cartesianSerializePRC)(QmCartesianTransformation3d& t, QmSerialization& writer) = nullptr;
  uint32_t (*cartesianDeserializePRC)(QmCartesianTransformation3d& t, QmDeserialization& reader) = nullptr;
  uint32_t (*generalSerializePRC)(QmGeneralTransformation3d& t, QmSerialization& writer) = nullptr;
  uint32_t (*generalDeserializePRC)(QmGeneralTransformation3d& t, QmDeserialization& reader) = nullptr;
  // The object's SerializeSchema with the schema part of the PRC writer.
  uint32_t (*serializeSchemaPRC)(QmTransformation3d& t, QmSerialization& writer) = nullptr;
  // The entry of the writer plug-in table for the transformation's kind.
  int32_t (*writeByPlugin)(QmTransformation3d& t, QmModelFileWriterData* writerData) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmTransformationStreamServices& TransformationStreamServices();
