#pragma once
// The PRC bit-stream reader: the base of the kernel's PRC reader. Every
// read answers non-zero (true) on success and false on failure, leaving
// an error code in the input stream (4 at the end of the data, 1 for a
// malformed value, unless an error was set already). Encodings: see
// QmgSerialization.h.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBitReader.h"
#include "qmkgeom/QmgInputStream.h"

class QmgCountedObjectWithType;
class QmgCurve;
class QmgSurface;
template <class T>
class QmgCountedPtr;
class QmgMemoryInputStream;
class QmgDataInputStream;

class QMKGEOM_API QmgDeserialization {
 public:
  QmgDeserialization();
  // Over a stream (the top layer, not owned). olderThan6300: the data is
  // of a version below 6300 (legacy doubles).
  QmgDeserialization(QmgInputStream* stream, int reserved, bool olderThan6300);
  // Over one stream handed over by the caller, which this reader then owns.
  explicit QmgDeserialization(QmgInputStream* ownedStream);
  // Over bytes a writer produced in memory: from 6300 read through the
  // data layer (compressed sections), below 6300 as a legacy stream.
  QmgDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300);
  QmgDeserialization(const QmgDeserialization&) = delete;
  QmgDeserialization& operator=(const QmgDeserialization&) = delete;
  virtual ~QmgDeserialization();

  void SetStream(QmgInputStream* stream);
  QmgInputStream* GetStream() const { return m_pStream; }
  bool IsOlderThan6300() const { return m_bOlder; }

  virtual uint32_t GetVersion() const;
  void SetVersion(uint32_t version) { m_uiVersion = version; }
  virtual uint32_t GetKernelVersion() const;
  virtual const char* GetPassword() const;
  // Ends the current bit data of the stream (see QmgInputStream::Flush).
  virtual bool Flush();

  // Error state: the stream's code (3, system, without a stream).
  uint32_t GetError() const;
  bool HasError() const { return GetError() != 0; }
  void SetError(uint32_t code);
  void SetErrorOnce(uint32_t code);

  // --- primitives -------------------------------------------------------
  bool ReadUnsignedInteger(uint32_t* value, int set = 1) {
    (void)set;
    QmgBitReader& b = *m_pBits;
    if (b.HasWord()) {
      // The whole value (at most 37 bits) from one word of the window.
      const uint64_t w = b.PeekWord();
      uint32_t used = 1;
      uint32_t v = 0;
      if ((w >> 63) != 0) {
        for (uint32_t k = 0;; ++k) {
          v |= static_cast<uint32_t>((w << used) >> 56) << (8 * k);
          used += 9;
          if (((w << (used - 1)) >> 63) == 0) break;
          if (k == 3) {  // a fifth group cannot belong to a 32-bit value
            b.Advance(used);
            return FailCorrupt();
          }
        }
      }
      b.Advance(used);
      *value = v;
      return true;
    }
    uint32_t flag;
    if (!b.ReadBits(1, &flag)) return false;
    if (flag == 0) {
      *value = 0;
      return true;
    }
    return ReadUnsignedIntegerRest(value);
  }
  bool ReadInteger(int32_t* value, int set = 1);
  bool ReadUnsigned32(uint32_t* value, int set = 1);
  bool ReadBoolean(bool* value, int set = 1) {
    (void)set;
    uint32_t bit;
    if (!m_pBits->ReadBits(1, &bit)) return false;
    *value = bit != 0;
    return true;
  }
  bool ReadBit(bool* value, int set = 1) { return ReadBoolean(value, set); }
  bool ReadCharacter(char* value, int set = 1) {
    (void)set;
    uint32_t byte;
    if (!m_pBits->ReadBits(8, &byte)) return false;
    *value = static_cast<char>(byte);
    return true;
  }
  // Reads a character array of at most capacity characters into chars;
  // count receives its length. A longer array fails with error 1.
  bool ReadCharacterArray(char* chars, uint32_t capacity, uint32_t* count);
  // By the stream's version: ISO Double, or the legacy form below 6300.
  bool ReadDouble(double* value, int set = 1);
  bool ReadDoubleISO(double* value);
  bool ReadDoubleLegacy(double* value, int set = 1);
  // count Doubles in a row, in the stream's form (see ReadDouble); on a
  // failure the values before the one that failed are set.
  bool ReadDoubles(double* values, uint32_t count);
  bool ReadTypeId(uint32_t* typeId, int set = 1) { return ReadUnsignedInteger(typeId, set); }
  // count raw bytes (see QmgSerialization::WriteByteBlock).
  bool ReadBytes(uint32_t count, void* buffer);
  // n bits (0 to 32).
  bool ReadBits(uint32_t n, uint32_t* value) { return m_pBits->ReadBits(n, value); }
  bool ReadUnsignedIntegerWithBitCount(uint32_t* value, uint32_t groupBits);
  // A user-data block (UnsignedInteger bit count, then the bits), dropped.
  bool SkipUserData();

  // Strings in the ISO form; out receives a block of QmKGeomAllocate
  // (UTF-8, zero-terminated) or null for a null string. The kernel's
  // reader overrides these for older versions.
  virtual bool ReadString(char** out);

  // Runs a schema description's token list against this reader; the
  // kernel's reader overrides it with its token interpreter. The base
  // has none and fails.
  virtual bool ExecuteSchemaTokens(const uint32_t* tokens, uint32_t count);
  // One curve or surface in PRC form, type code first: a new object
  // (count 0) in *out, null for type code 0; false on a read error or an
  // unknown or invalid record (traced).
  bool DeserializeCurve(QmgCountedPtr<QmgCurve>* out);
  bool DeserializeSurface(QmgCountedPtr<QmgSurface>* out);
  // Library objects by PRC type, after the caller read the type code:
  // curve codes (11 to 26) fill a QmgCountedPtr<QmgCurve>, surface codes
  // (76 to 94) a QmgCountedPtr<QmgSurface> that destination points to.
  // By category (10 curve, 75 surface) the type code is read first. Any
  // other type or category fails with error 1 (traced).
  virtual bool ReadObjectOfType(uint32_t prcType, void* destination);
  virtual bool ReadObjectOfCategory(uint32_t category, void* destination);
  // One object of the library's own families after the caller read its
  // family code: 10 (curves) and 75 (surfaces) read the object's type
  // code and then its record; a curve or surface type code (11 to 26, 76
  // to 94) reads the record of that type. *out receives the new object
  // (null for type code 0). Any other code fails with error 1 (traced),
  // leaving *out null.
  virtual bool DeserializeObject(uint32_t code, QmgCountedPtr<QmgCountedObjectWithType>* out);
  // Base information of a curve or surface object, called back by the
  // library's readers; the kernel's reader overrides it. The base fails.
  virtual bool DeserializeGeometryBaseInformation(QmgCountedObjectWithType* object);

 private:
  bool ReadUnsignedIntegerRest(uint32_t* value);
  // Sets error 1 (unless one is set); false.
  bool FailCorrupt();

  QmgInputStream* m_pStream = nullptr;
  QmgBitReader* m_pBits;
  QmgInputStream* m_pOwned = nullptr;   // streams this reader made or was given
  QmgInputStream* m_pOwnedBase = nullptr;
  QmgBitReader m_nullBits{nullptr};
  bool m_bOlder = false;
  uint32_t m_uiVersion;
};
