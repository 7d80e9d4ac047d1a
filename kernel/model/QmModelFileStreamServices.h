#pragma once
// The native stream and writer-module bodies of a model file. The native
// serialization and the writer modules sit above the model file: they
// register their functions here, and the model file's slots call through
// this table. An entry that is not registered gives the answer noted
// beside it (traced), and nothing is read or written.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmModelFileWriterData;
class QmSerialization;
class QmDeserialization;

struct QmModelFileStreamServices {
  // The model file's content in the native stream. Unregistered: 22.
  uint32_t (*serialize)(QmModelFile& model, QmSerialization& writer) = nullptr;
  // The reverse: the content read into the model file (0 on success).
  // Unregistered: 22.
  uint32_t (*deserialize)(QmModelFile& model, QmDeserialization& reader) = nullptr;
  // The writer module's function for a model file. Unregistered: -1.
  int32_t (*writeByPlugin)(QmModelFile& model, QmModelFileWriterData* writerData) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmModelFileStreamServices& ModelFileStreamServices();
