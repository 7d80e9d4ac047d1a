#pragma once
// QmGraphicsRecordStream: the graphics record of an entity (layer, style
// and behaviour bits) in its PRC form and in the kernel's native form, the
// same-as test that the repeat framing uses, and the behaviour-byte
// conversions of older streams.
//
// PRC form: layer + 1 (0 for none), the style index (QmStyleIndex), the
// behaviour as two characters, low byte then the high byte masked to its
// six PRC bits; streams below 7031 carry one converted character instead.
// The native form follows the stream version: the layer as it is below
// 4029, a transparency folded into the style below 5286, a legacy
// behaviour byte below 6300.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmGraphics;
class QmSerialization;
class QmDeserialization;
struct QmPRCGraphicsRecord;

class QM_KERNEL_API QmGraphicsRecordStream {
 public:
  // Same style, same layer and the same 14 PRC behaviour bits (bits 14 and
  // 15 and the physics part are not compared).
  static bool IsSameAs(const QmGraphics& a, const QmGraphics& b);
  static bool IsSameAs(const QmPRCGraphicsRecord& a, const QmPRCGraphicsRecord& b);

  // The PRC record. The writer returns 1; the reader is non-zero on
  // success (0 with the stream error set).
  static uint32_t WritePRCRecord(const QmGraphics& graphics, QmSerialization& writer);
  static int ReadPRCRecord(QmGraphics& graphics, QmDeserialization& reader);
  static uint32_t WritePRCRecord(const QmPRCGraphicsRecord& graphics, QmSerialization& writer);
  static int ReadPRCRecord(QmPRCGraphicsRecord& graphics, QmDeserialization& reader);

  // The native record.
  static uint32_t WriteNativeRecord(const QmGraphics& graphics, QmSerialization& writer);
  // The behaviour that the reader of a native record of the version gets
  // back: each form carries some of the sixteen bits only.
  static uint16_t NativeBehaviourAsRead(uint16_t behaviour, uint32_t version);
  static int ReadNativeRecord(QmGraphics& graphics, QmDeserialization& reader);

  // One-byte behaviour of PRC streams 6300 to 7030: bits 0 to 6 become
  // bits 0, 1, 3, 5, 7, 9 and 11.
  static uint16_t ConvertPRCBehaviourByte(uint8_t value);
  // Legacy native behaviour byte: bits 0, 1, 2, 3, 4, 6, 7 become bits 0,
  // 3, 14, 5, 7, 15, 11; bit 5 is dropped.
  static uint16_t ConvertLegacyBehaviourByte(uint8_t value);
};
