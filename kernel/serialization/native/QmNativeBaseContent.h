#pragma once
// QmNativeBaseContent: the content that opens every native record of a
// QmStep (streams below version 6300, and entities without a PRC form):
//   Boolean  the entity has a graphics block, then the block:
//            Boolean same-record (else the native graphics record, which
//            becomes the current record), Boolean same-name (else the
//            name as a wide string, which becomes the current name), and
//            the identifiers by version (WriteIdentifiers)
//   from version 2302 the attached additional data: UnsignedInteger n,
//            then per item written with its owner: below 6300 an
//            UnsignedInteger index (0: the item's record follows; k: the
//            k-th item read so far), from 6300 the record alone.
// A referencable entity (IsReferencablePRCType of its PRC type) from
// version 6300 on has its PRC base content instead.
//
// Readers return non-zero on success; a failure leaves the stream error
// set (1 corrupt data, 2 out of memory) and returns 0. Writers return 1,
// 0 when the stream refuses a mandatory part.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmGraphics;
class QmStep;
class QmPRCAllBase;
class QmgObjectWithAdditionalData;
class QmSerialization;
class QmDeserialization;
class QmSerializationHelper;

class QM_KERNEL_API QmNativeBaseContent {
 public:
  // Versions at which the base content changes.
  static constexpr uint32_t kAdditionalDataVersion = 2302;
  static constexpr uint32_t kIdentifierFlagVersion = 3336;
  static constexpr uint32_t kIdentifierBlockVersion = 4029;
  static constexpr uint32_t kPersistentIdentifierVersion = 4195;
  static constexpr uint32_t kPRCVersion = 6300;

  // The entity is referencable (its PRC type is one of the referencable
  // types) and so goes through its PRC form from version 6300 on.
  static bool IsReferencable(const QmPRCAllBase& entity);

  // The QmStep base content (the entity's native base, first part of every
  // content writer and reader).
  static uint32_t WriteStep(QmStep& entity, QmSerialization& writer);
  static int ReadStep(QmStep& entity, QmDeserialization& reader);
  // The base pre-pass: from 6300 a referencable entity runs its PRC
  // pre-pass; otherwise the block's style is registered.
  static uint32_t PrepareStep(QmStep& entity, QmSerialization& writer);

  // The graphics block with its repeat bits and identifiers.
  static uint32_t WriteGraphics(const QmGraphics& graphics, QmSerialization& writer);
  static int ReadGraphics(QmGraphics& graphics, QmDeserialization& reader);
  // The CAD identifier (A) and persistent identifier (B) by version:
  //   below 3336    UnsignedInteger A (read: 0 keeps A)
  //   3336 to 4028  Boolean A or B set; then UnsignedInteger A, Boolean B
  //                 set, and Integer 4 with B's four bytes as characters
  //                 (little-endian)
  //   4029 to 4194  B set: UnsignedInteger 8 and Integer B; else 0 (read:
  //                 below 5 nothing, 8 an Integer, n other: n - 4
  //                 characters dropped)
  //   from 4195     UnsignedInteger B
  static uint32_t WriteIdentifiers(const QmGraphics& graphics, QmSerialization& writer);
  static int ReadIdentifiers(QmGraphics& graphics, QmDeserialization& reader);
  // The style of the block registered with the file write data.
  static void PrepareGraphics(const QmGraphics& graphics, QmSerialization& writer);

  // The attached additional data (the count and the items written with
  // their owner).
  static uint32_t WriteAdditionalData(const QmgObjectWithAdditionalData& entity, QmSerialization& writer);
  static int ReadAdditionalData(QmgObjectWithAdditionalData& entity, QmDeserialization& reader);

  // Below 6300, when the file write data keeps written indexes: an entity
  // of a link-target kind takes the next written index (the position the
  // reader gives it in its target list); a listed entity records it.
  static void MarkEntityWritten(QmPRCAllBase& entity, QmSerialization& writer);
  // Below 6300, when read entities enter the file read data's target
  // list: the entity is registered there.
  static void RegisterLinkTarget(QmPRCAllBase& entity, QmDeserialization& reader);
};
