#pragma once
// Base of the input streams. The reader's primitives take bits from the
// stream's bit reader, whose window holds either raw bytes of the source
// or bytes that zlib's inflate produced from it.
//
// Raw aligned reads (ReadAligned: file headers, U32 words) take bytes from
// the source when no bit data is open, and from the bit data otherwise
// (then they are Characters at the current bit position).
//
// Inflated data is produced window by window, so memory stays bounded
// whatever the compressed data claims; the inflated size of one
// compressed part is also capped (SetInflateLimit, error 5 beyond it) so
// that a decompression bomb ends instead of running for hours.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBitReader.h"
#include "qmkgeom/QmgStream.h"

class QmgAdditionalData;

inline constexpr uint64_t kQmgDefaultInflateLimit = 1ull << 32;

class QMKGEOM_API QmgInputStream : public QmgStream {
 public:
  ~QmgInputStream() override;

  QmgBitReader& Bits() { return m_bits; }
  void SetError(uint32_t code) override;

  // Reads n bits (0 to 32) into a 32-bit word; 0 with the error set at
  // the end of the data.
  uint32_t ReadBits(uint32_t n);
  // Raw bytes (see above); false (error 4) when fewer are there.
  bool ReadAligned(void* bytes, std::size_t count);
  // Raw bytes as far as there are; returns how many were read.
  std::size_t ReadAlignedSome(void* bytes, std::size_t count);
  // Ends the current bit data: the rest of the current byte and of an
  // open compressed part is dropped. The source stays positioned after
  // the compressed data when its end was reached, else where reading
  // stopped.
  virtual bool Flush();
  // Position in the source, in bytes, of the next raw byte.
  virtual uint64_t Tell() const;
  // Moves to a source position (ends open bit data first).
  virtual bool Seek(uint64_t position);
  // Source bytes from the current position to the end, when known.
  virtual bool RemainingBytes(uint64_t* out) const;
  // Inflates the rest of the data (streams below version 6300).
  virtual bool StartCompressedPart();
  bool IsInflating() const { return m_zstream != nullptr || m_wholeActive; }
  // The compressed part opened next lies before this source position (the
  // end of a file section; 0: not known). Where the build has a one-call
  // inflate, that part is then read and inflated whole, its bytes served
  // from memory; whenever that fails the part is inflated window by window
  // from the same bytes, taken in the same pieces, so the bytes served and
  // the errors are those of zlib's inflate; a part inflated whole counts as
  // read to its end when it is flushed. The next part opened or a seek
  // forgets it.
  void SetCompressedPartEnd(uint64_t end) { m_partEnd = end; }
  void SetInflateLimit(uint64_t bytes) { m_inflateLimit = bytes; }
  uint64_t GetInflateLimit() const { return m_inflateLimit; }
  // Whether the reader on top reads doubles in the legacy form.
  virtual bool UsesLegacyDoubles() const;
  void SetLegacyDoubles(bool on) { m_legacyDoubles = on; }

  // Items of additional data read so far (streams below 6300 refer to
  // them by index, 1-based): the stream holds a reference on each.
  bool AddReadItem(QmgAdditionalData* item);
  uint32_t GetReadItemCount() const { return m_readItems.Count(); }
  // The k-th item read (1-based), null when out of range.
  QmgAdditionalData* GetReadItem(uint32_t k) const;

  // Window refill for the bit reader: keeps the unread bytes and adds new
  // ones; false when no byte could be added.
  bool Refill();

 protected:
  QmgInputStream();
  // Reads up to count bytes of the source; returns how many (0 at its end
  // or on error, with the error set for a failure).
  virtual std::size_t ReadSource(uint8_t* bytes, std::size_t count) = 0;
  virtual uint64_t SourcePosition() const = 0;
  virtual bool SourceSeek(uint64_t position);
  virtual bool SourceRemaining(uint64_t* out) const;
  // A source held in memory as a whole may hand it over without copying.
  virtual bool GetContiguous(const uint8_t** data, std::size_t* bytes) const;
  // Streams that inflate each stretch of bit data on its own (the 6300
  // layer) start inflating at the first bit read and stop at Flush.
  void SetInflateEachSection(bool on) { m_inflateSections = on; }

 private:
  bool OpenInflate();
  // The part's bytes (from the contiguous source, or those read ahead into
  // the window and then the source's) inflated whole (see
  // SetCompressedPartEnd); false when the part is to be inflated window by
  // window.
  bool OpenWholeContiguous(uint64_t bytes);
  bool OpenWhole(std::size_t left, uint64_t bytePos, uint64_t bytes);
  void CloseInflate();
  bool RefillRaw();
  bool RefillInflate();
  void DropWindow();

  QmgBitReader m_bits;
  uint8_t* m_window = nullptr;  // owned window (raw copies or inflated bytes)
  std::size_t m_windowCap = 0;
  const uint8_t* m_contig = nullptr;  // contiguous source, when used directly
  std::size_t m_contigBytes = 0;
  bool m_contigActive = false;
  bool m_sourceEnded = false;
  void* m_zstream = nullptr;
  uint8_t* m_zin = nullptr;
  std::size_t m_zinCap = 0;
  uint64_t m_inflateStart = 0;  // source position where the zlib data began
  uint64_t m_inflated = 0;
  uint64_t m_inflateLimit = kQmgDefaultInflateLimit;
  bool m_inflateEnded = false;
  bool m_inflateSections = false;
  uint64_t m_partEnd = 0;
  // A part inflated whole: its output (the window of the bit reader) and
  // the compressed bytes it took.
  bool m_wholeActive = false;
  uint8_t* m_whole = nullptr;
  uint64_t m_wholeUsed = 0;
  // The compressed bytes read ahead for a part that then went to zlib:
  // handed to it in the pieces they were read in, before the source again.
  uint8_t* m_ahead = nullptr;
  std::size_t m_aheadAt = 0;
  QmgArray<uint32_t> m_aheadPieces;
  uint32_t m_aheadPiece = 0;
  bool m_legacyDoubles = false;
  QmgArray<QmgAdditionalData*> m_readItems;
};
