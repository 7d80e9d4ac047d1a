#pragma once
// QmPRCBaseContent: the content that opens every entity in a PRC stream,
// by the entity's root class:
//   QmPRCAllBase  attributes
//   QmPRCBase     attributes, name (repeatable string), and for a
//                 referencable PRC type the CAD identifier and CAD
//                 persistent identifier (from version 7043) and the PRC
//                 unique identifier
//   QmStep        attributes, name and identifiers (always, taken from its
//                 graphics block), the graphics record with its repeat
//                 bit, the physics record (from version 15083: an
//                 Integer 1 and the record, or 0 when it equals the
//                 previous step's)
// After the fields of each level the reader passes over what the file's
// schema declares beyond them (levels 1 and 2).
//
// The readers are the roots' DeserializePRC (registered in
// core/QmEntityRootServices.h when the library loads); the writers are
// called by the entity writers first, before their own fields.
//
// The attribute data is the PRC form of the entity's modeller
// attributes: a count, then per attribute the code 201, its title (a bit
// telling whether it is a key, then the key or the text), the value count
// and per value the title, the type (Integer) and the value. Without the
// save-attributes option only reserved attributes
// ("__PRC_RESERVED_ATTRIBUTE...") and validation properties
// (core/QmValidationPropertyTitles.h) among the modeller attributes are
// written. With it, every item written with the entity that has an
// attribute form travels: the modeller attributes, and view flags,
// persistent identifiers, CAD colour indexes, parsed data and physical
// properties as their reserved attributes (core/QmReservedAttributes.h);
// these attributes are made for the write only, the entity keeps its
// items. Reading a file of the kernel's own turns them back into the
// items; another application's file keeps its attributes as read. The
// reserved unit attribute is not kept when read.
//
// In stream mode (the writer's save parameter byte, the reader's read
// parameter byte) the attribute data is instead the count of the items
// written with the entity and their native records (type id, then
// content), as the native base content carries them.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmPRCBase;
class QmStep;
class QmgObjectWithAdditionalData;
class QmSerialization;
class QmDeserialization;
class QmModellerAttribute;

class QM_KERNEL_API QmPRCBaseContent {
 public:
  // Writers; each returns 1 (0 when an item of a stream-mode attribute
  // data could not be written: the stream's error is set).
  static uint32_t WriteAttributeData(const QmgObjectWithAdditionalData& entity, QmSerialization& writer);
  static uint32_t WriteAllBase(QmPRCAllBase& entity, QmSerialization& writer);
  static uint32_t WriteBase(QmPRCBase& entity, QmSerialization& writer);
  static uint32_t WriteStep(QmStep& entity, QmSerialization& writer);

  // Readers; non-zero on success. The attribute data read replaces the
  // entity's modeller attributes and adds the items carried by reserved
  // attributes (other additional data stays).
  static int ReadAttributeData(QmgObjectWithAdditionalData& entity, QmDeserialization& reader);
  static int ReadAllBase(QmPRCAllBase& entity, QmDeserialization& reader);
  static int ReadBase(QmPRCBase& entity, QmDeserialization& reader);
  // The step gets a new graphics block only when every field was read.
  static int ReadStep(QmStep& entity, QmDeserialization& reader);

  // Pre-passes on the writer's file write data: the schema description
  // of the entity; a QmPRCBase of a referencable type is registered; a
  // step's style and material properties are registered.
  static uint32_t PrepareAllBase(QmPRCAllBase& entity, QmSerialization& writer);
  static uint32_t PrepareBase(QmPRCBase& entity, QmSerialization& writer);
  static uint32_t PrepareStep(QmStep& entity, QmSerialization& writer);

  // The user data that ends an entity, read: raw (kept on the entity as
  // its stored user data) when user data is foreign or kernelFields is
  // false; else the bit count is read and returned in bits, and the caller
  // reads its kernel fields (inside QmDeserializationNestedRead).
  // Non-zero on success; readKernelFields tells the caller which case it is.
  static int BeginUserData(QmPRCAllBase& entity, QmDeserialization& reader, bool kernelFields, bool& readKernelFields,
                           uint32_t& bits);

  // One attribute's content (its code 201 read by the caller) into the
  // attribute. Non-zero on success.
  static int ReadAttribute(QmModellerAttribute& attribute, QmDeserialization& reader);
};
