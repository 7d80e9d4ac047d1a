#pragma once
// The PRC bit-stream writer: the base of the kernel's PRC writer. It
// writes every primitive through the output stream attached by SetStream
// (the top layer; not owned). Each element goes out at once, in call
// order, with no alignment: a field of n bits takes exactly n bits.
//
// Encodings (ISO 14739-1 where the format has the type):
//   UnsignedInteger  ISO UnsignedInteger: 8-bit groups, low group first,
//                    each announced by a 1 bit, closed by a 0 bit.
//   Integer          ISO Integer (same groups, sign-preserving stop rule).
//   Double           ISO Double (prefix code table, then the mantissa
//                    bytes); below version 6300 (legacy layer) the legacy
//                    form: the 64 bits of the IEEE-754 pattern, most
//                    significant first (every value survives exactly).
//   Bit, Boolean     one bit.
//   Character        8 bits.
//   CharacterArray   UnsignedInteger count, then count Characters.
//   Unsigned32       outside the bit data: four bytes, little-endian (the
//                    format's U32); inside bit data: the same four bytes
//                    as Characters, low byte first.
//   TypeId           an ISO UnsignedInteger.
//   BitField(n)      the low n bits, most significant first.
//   UnsignedIntegerWithBitCount(v, k)
//                    groups of k bits, low group first, each announced by
//                    a 1 bit, closed by a 0 bit (k = 8 is the ISO
//                    UnsignedInteger, so the reader's ReadUnsignedInteger
//                    reads it).
//   ByteBlock(n)     n bytes: raw outside bit data, else n Characters.
//   String           ISO String: Bit not-null, UnsignedInteger byte count,
//                    the UTF-8 bytes as Characters (wide strings become
//                    UTF-8).
// Labels are for diagnostics only and are not stored; the set flag is
// accepted and has no effect on the bits.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBitWriter.h"
#include "qmkgeom/QmgOutputStream.h"

class QmgCountedObjectWithType;
class QmgNestedBlockWriter;

class QMKGEOM_API QmgSerialization {
 public:
  QmgSerialization();
  // Writer of a given root object (kept, not owned).
  explicit QmgSerialization(QmgCountedObjectWithType* root);
  // Writer over a stream.
  explicit QmgSerialization(QmgOutputStream* stream);
  QmgSerialization(const QmgSerialization&) = delete;
  QmgSerialization& operator=(const QmgSerialization&) = delete;
  virtual ~QmgSerialization();

  // Attaches the top stream layer (not owned; null detaches).
  void SetStream(QmgOutputStream* stream);
  QmgOutputStream* GetStream() const { return m_pStream; }
  QmgCountedObjectWithType* GetRoot() const { return m_pRoot; }
  void SetRoot(QmgCountedObjectWithType* root) { m_pRoot = root; }
  // A stream is attached and has no error.
  bool IsReady() const { return m_pStream != nullptr && !m_pStream->HasError(); }

  // Version of the data written; the base answers the value given to
  // SetVersion, by default QmKGeomGetCurrentPRCVersion().
  virtual uint32_t GetVersion() const;
  void SetVersion(uint32_t version) { m_uiVersion = version; }
  virtual uint32_t GetKernelVersion() const;
  // Ends the output (pads the bit data, ends compression, flushes the
  // sink). False on error. A memory writer's bytes are then in GetBuffer.
  virtual bool Flush();
  virtual const char* GetPassword() const;
  // Bytes of a flushed memory writer (memory output stream at the bottom
  // of the attached layers, or the stream itself); null otherwise.
  const uint8_t* GetBuffer() const;
  std::size_t GetBufferSize() const;

  // Error state: the attached stream's code (3, system, without a stream).
  uint32_t GetError() const;
  bool HasError() const { return GetError() != 0; }
  void SetError(uint32_t code);

  // --- primitives -------------------------------------------------------
  void WriteUnsignedInteger(uint32_t value, const char* label = nullptr, int set = 1) {
    (void)label;
    (void)set;
    QmgBitWriter& b = *m_pBits;
    while (value != 0) {
      b.WriteBits(0x100u | (value & 0xFFu), 9);
      value >>= 8;
    }
    b.WriteBits(0, 1);
  }
  void WriteInteger(int32_t value, const char* label = nullptr, int set = 1);
  void WriteUnsigned32(uint32_t value, const char* label = nullptr, int set = 1);
  void WriteBoolean(int value, const char* label = nullptr, int set = 1) {
    (void)label;
    (void)set;
    m_pBits->WriteBits(value != 0 ? 1u : 0u, 1);
  }
  void WriteBit(bool value, const char* label = nullptr, int set = 1) {
    (void)label;
    (void)set;
    m_pBits->WriteBits(value ? 1u : 0u, 1);
  }
  // One bit: 1 when the integer is not 0.
  void WriteBitFromInteger(int32_t value, const char* label = nullptr, int set = 1) {
    WriteBit(value != 0, label, set);
  }
  void WriteCharacter(char value, const char* label = nullptr, int set = 1) {
    (void)label;
    (void)set;
    m_pBits->WriteBits(static_cast<uint8_t>(value), 8);
  }
  // UnsignedInteger count, then the characters.
  void WriteCharacterArray(const char* chars, uint32_t count, const char* label = nullptr, int set = 1);
  void WriteDouble(double value, const char* label = nullptr, int set = 1);
  // The ISO Double form, whatever the stream's version.
  void WriteDoubleISO(double value);
  // The legacy form (64 raw bits), whatever the stream's version.
  void WriteDoubleLegacy(double value);
  void WriteTypeId(uint32_t typeId, const char* label = nullptr, int set = 1) {
    WriteUnsignedInteger(typeId, label, set);
  }
  // The low bitCount bits (0 to 32). The tag (9 presence bit, 11 user-data
  // word) is informative.
  void WriteBitField(uint32_t value, uint32_t bitCount, uint32_t tag = 0) {
    (void)tag;
    m_pBits->WriteBits(value, bitCount > 32 ? 32 : bitCount);
  }
  void WriteUnsignedIntegerWithBitCount(uint32_t value, uint32_t groupBits);
  void WriteByteBlock(uint32_t count, const void* bytes);

  // Strings in the ISO form (null: a single 0 bit). The kernel's writer
  // overrides these for older versions.
  virtual void WriteString(const char* text);
  virtual void WriteWideString(const char16_t* text);

  // Base information of a curve or surface object, called back by the
  // library's curve and surface writers; the kernel's writer overrides it.
  // The base writes nothing and answers false.
  virtual bool SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object);

  // Nested user-data blocks (QmgNestedBlockWriter): the innermost open
  // block, or null. While one is open, the primitives write into it.
  QmgNestedBlockWriter* GetNestedBlock() const { return m_pNested; }
  // The bit writer that receives the primitives now.
  QmgBitWriter& CurrentBits() { return *m_pBits; }

 private:
  friend class QmgNestedBlockWriter;

  QmgOutputStream* m_pStream = nullptr;
  QmgCountedObjectWithType* m_pRoot = nullptr;
  QmgBitWriter* m_pBits;  // the stream's bit writer or a nested block's
  QmgBitWriter m_nullBits;  // receives bits while no stream is attached
  QmgNestedBlockWriter* m_pNested = nullptr;
  uint32_t m_uiVersion;
};
