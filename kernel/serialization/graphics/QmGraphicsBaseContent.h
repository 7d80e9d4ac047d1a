#pragma once
// QmGraphicsBaseContent: the base content that every graphics entry of a
// file structure's tables (styles, patterns, materials, pictures, texture
// definitions, lights, cameras, scene parameters) writes before its own
// fields: the PRC base content of a QmPRCBase (QmPRCBaseContent): the
// attribute data, the name as a repeatable string and, for the
// referencable types, the CAD identifiers (from version 7043) and the
// unique identifier. The entity's own PRC type decides referencability.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCBase;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmGraphicsBaseContent {
 public:
  // True for the PRC types whose entities carry the three identifiers.
  static bool IsReferencableType(uint32_t prcType);
  // Writes the base content of the entity (prcType: the entity's PRC
  // type, which the entity answers itself). Returns 1.
  static uint32_t Write(const QmPRCBase& entity, uint32_t prcType, QmSerialization& writer);
  // Reads it into the entity. Non-zero on success; 0 with the stream error
  // set (1, corrupt data) when none is set yet.
  static int Read(QmPRCBase& entity, uint32_t prcType, QmDeserialization& reader);
};
