#pragma once
// Base of the output streams. Bits from the writer's primitives are packed
// by the stream's bit writer; complete bytes go to the stream's sink,
// through zlib's deflate while a compressed part is open.
//
// Two kinds of bytes reach a stream:
//  - bit data (the primitives): packed, and compressed where the stream
//    compresses;
//  - aligned raw bytes (WriteAligned: file headers, U32 words outside the
//    sections): straight to the sink when no bit data is pending and no
//    compressed part is open; otherwise they join the bit data as
//    Characters.
// Flush ends the pending bit data: zero bits up to the next byte boundary,
// the end of the compressed part when one is open, and the sink's flush.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBitWriter.h"
#include "qmkgeom/QmgStream.h"

class QMKGEOM_API QmgOutputStream : public QmgStream {
 public:
  ~QmgOutputStream() override;

  QmgBitWriter& Bits() { return m_bits; }

  // Raw bytes at a byte boundary of the sink (see above).
  void WriteAligned(const void* bytes, std::size_t count);
  // Ends the pending bit data (and the compressed part). False on error.
  virtual bool Flush();
  // Sink position in bytes (meaningful between sections, after Flush).
  virtual uint64_t Tell() const;
  // Moves the sink's write position (for rewriting a header). Fails while
  // bit data is pending or a compressed part is open.
  virtual bool Seek(uint64_t position);
  // From now on every byte is deflated into one zlib stream, which Flush
  // ends (streams below version 6300). Pending bits are padded to a byte
  // first. False when memory runs out or a part is open already.
  virtual bool StartCompressedPart();
  bool IsCompressing() const { return m_zstream != nullptr; }
  // Whether the writer on top writes doubles in the legacy form (streams
  // below version 6300).
  virtual bool UsesLegacyDoubles() const;

  // Called by the bit writer when its buffer is full.
  void DrainBits();

 protected:
  explicit QmgOutputStream(std::size_t blockBytes = 1 << 16);
  // Delivers bytes to the destination; false (with the error set) on failure.
  virtual bool Sink(const uint8_t* bytes, std::size_t count) = 0;
  virtual uint64_t SinkPosition() const = 0;
  virtual bool SinkSeek(uint64_t position);
  virtual bool SinkFlush();
  // Streams that compress each stretch of bit data on their own (the 6300
  // layer) open a part at the first bit data and close it at Flush.
  void SetCompressEachSection(bool on) { m_compressSections = on; }

 private:
  bool Deflate(const uint8_t* bytes, std::size_t count, bool finish);
  bool OpenDeflate();
  void CloseDeflate();

  QmgBitWriter m_bits;
  void* m_zstream = nullptr;  // z_stream while a compressed part is open
  uint8_t* m_zout = nullptr;
  bool m_compressSections = false;
};
