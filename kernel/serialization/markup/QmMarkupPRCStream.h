#pragma once
// QmMarkupPRCStream: markups as PRC entities (type 502, streams from
// version 6300). The standard part comes first, readable by any PRC
// reader:
//   UnsignedInteger 502, the entity base content with graphics,
//   UnsignedInteger markup type and subtype, the linked items and leaders
//   as references (count, then each reference 205) to the entities of the
//   markups block's lists (QmMarkupLeaderPRCStream; a linked item without
//   written place is refused, a leader left out when the user data
//   carries it), UnsignedInteger tessellation index + 1 (0)
// then the user data: the markup's kept user data when it carries some,
// else a nested block with the kind's type id, the common content
// (Boolean position present and its record, Bit markup flag,
// UnsignedInteger option word, option value and behaviour word, Double
// markup double, from kernel version 20332 Bit extra flag) and the kind's
// native content (QmMarkupNativeStream).
//
// Reading makes a generic QmMarkupGraphics of the standard part (type
// and subtype checked and, out of range, set to 0); a block of 0 bits, or
// user data of another application (kept on the markup), leaves it
// generic; otherwise the kind named by the block takes its place (in the
// read data's entity tables too).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmMarkup;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmMarkupPRCStream {
 public:
  static constexpr uint32_t kPRCType = 502;
  static constexpr uint32_t kExtraFlagKernelVersion = 20332;

  // The PRC type and subtype of the markup's kind (QmMarkup::GetPRCTypeAndSubType).
  static void GetPRCTypeAndSubType(const QmMarkup& markup, uint32_t& type, uint32_t& subtype);
  // A type above 15 becomes 0; a subtype not below its type's limit 0
  // (QmMarkup::ValidateMarkupTypeAndSubType with fix).
  static void ValidateTypeAndSubType(uint32_t& type, uint32_t& subtype);

  // 1, or 0 with the stream error set.
  static uint32_t SerializePRC(QmMarkup& markup, QmSerialization& writer);
  static uint32_t PrepareSerializationPRC(QmMarkup& markup, QmSerialization& writer);
  // Reads a type code and the markup: code 0 is no markup (out null), a
  // code of another type is skipped through the file's schema.
  static int ReadPRCMarkup(QmDeserialization& reader, QmCstPtr<QmMarkup>& out);
  // The markup's content after its type code.
  static int ReadContent(QmDeserialization& reader, QmCstPtr<QmMarkup>& out);
};
