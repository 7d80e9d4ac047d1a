#pragma once
// QmGraphicsBaseContent: the base content that every graphics entry of a
// file structure's tables (styles, patterns, materials, pictures, texture
// definitions, lights, cameras, scene parameters) writes before its own
// fields: the attribute block, the name as a repeatable string and, for the
// referencable types, the CAD identifiers (from version 7043) and the
// unique identifier.
//
// Reading goes through the entity roots' PRC reader (EntityRootServices)
// when it is registered; until then, and for writing, the block is handled
// here with an empty attribute block: an entry that carries modeller
// attributes writes none of them, and a stream whose entry carries some
// fails with error 1 instead of being misread.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCBase;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmGraphicsBaseContent {
 public:
  // True for the PRC types whose entities carry the three identifiers.
  static bool IsReferencableType(uint32_t prcType);
  // Writes the base content for an entity of the PRC type. Returns 1.
  static uint32_t Write(const QmPRCBase& entity, uint32_t prcType, QmSerialization& writer);
  // Reads it into the entity. Non-zero on success; 0 with the stream error
  // set (1, corrupt data) when none is set yet.
  static int Read(QmPRCBase& entity, uint32_t prcType, QmDeserialization& reader);
};
