#pragma once
// QmGlobalsKernelTables: the rows of a file structure's globals that carry
// the kernel's own tables and the physical materials, for the globals
// writer and reader to call in their order:
//   drafting standards   count, each standard record (the write data's
//                        standards table, in stream order)
//   cameras              count, each camera's content without its code
//   mapping operators    count, each operator value (Integer)
//   material properties  count, each material-properties record
// The version and user-data conditions of the rows are the caller's.
// Readers add what they read to the session's tables and record the file
// position -> session index maps (standards, material properties) or the
// lists (cameras, mapping operators) in the read data's index maps.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmGlobalsKernelTables {
 public:
  static uint32_t WriteStandards(QmSerialization& writer);
  static int ReadStandards(QmDeserialization& reader);
  static uint32_t WriteCameras(QmSerialization& writer);
  static int ReadCameras(QmDeserialization& reader);
  static uint32_t WriteMappingOperators(QmSerialization& writer);
  static int ReadMappingOperators(QmDeserialization& reader);
  static uint32_t WriteMaterialProperties(QmSerialization& writer);
  static int ReadMaterialProperties(QmDeserialization& reader);
};
