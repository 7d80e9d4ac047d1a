/*
 * Keeps the bit reader m_bits supplied with bytes from a source that derived classes provide.
 * Refill serves three kinds of window: the source's own memory when it is contiguous, a raw
 * buffer, or inflated output. Compressed parts open through StartCompressedPart or on a refill,
 * and Flush closes them and moves reading on to the raw bytes behind them. m_inflateStart and the
 * source position must stay in step with the window, since Tell and Flush compute from them.
 */
#include "qmkgeom/QmgInputStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "QmgWholeInflate.h"

namespace {
constexpr std::size_t kWindowBytes = 1 << 17;
constexpr std::size_t kInputBytes = 1 << 16;
constexpr uint64_t kMaxContiguousPiece = 1u << 30;
}  // namespace

QmgInputStream::QmgInputStream() : m_bits(this) {}

QmgInputStream::~QmgInputStream() {
  CloseInflate();
  QmKGeomFree(m_window);
  QmKGeomFree(m_zin);
  for (uint32_t i = m_readItems.Count(); i-- > 0;) QmgCountedObject::Release(m_readItems[i]);
}

// An error also blocks m_bits. Code that changes the window while an error stands calls Block
// again to keep it so.
void QmgInputStream::SetError(uint32_t code) {
  QmgStream::SetError(code);
  if (code != kQmgStreamOk) m_bits.Block();
}

bool QmgInputStream::UsesLegacyDoubles() const { return m_legacyDoubles; }
bool QmgInputStream::SourceSeek(uint64_t) { return false; }
bool QmgInputStream::SourceRemaining(uint64_t*) const { return false; }
bool QmgInputStream::GetContiguous(const uint8_t**, std::size_t*) const { return false; }

uint32_t QmgInputStream::ReadBits(uint32_t n) {
  uint32_t v = 0;
  return m_bits.ReadBits(n, &v) ? v : 0;
}

void QmgInputStream::DropWindow() {
  m_bits.SetWindow(nullptr, 0, 0);
  if (HasError()) m_bits.Block();
  m_contigActive = false;
}

bool QmgInputStream::Refill() {
  if (HasError()) return false;
  // A part inflated whole is in the window from its start: its end ends it.
  if (m_wholeActive) return false;
  if (m_zstream != nullptr) return RefillInflate();
  // With compressed sections, the first refill opens the part. If it was inflated whole, the
  // window is already complete, and an empty output counts as no bytes.
  if (m_inflateSections) {
    if (!OpenInflate()) return false;
    if (m_wholeActive) return m_bits.Bytes() != 0;
    return RefillInflate();
  }
  return RefillRaw();
}

bool QmgInputStream::RefillRaw() {
  if (m_contigActive) return false;
  const uint8_t* data;
  std::size_t bytes;
  // Contiguous memory is taken only into an empty window, as switching would lose bytes read
  // ahead. The window then spans the source from byte 0, so window and source positions agree:
  // byte 12 is bit 96.
  if (m_bits.Bytes() == 0 && GetContiguous(&data, &bytes)) {
    uint64_t pos = SourcePosition();
    if (pos >= bytes) return false;
    m_contig = data;
    m_contigBytes = bytes;
    m_contigActive = true;
    SourceSeek(bytes);  // the whole source is now in the window
    m_bits.SetWindow(data, bytes, pos * 8);
    return true;
  }
  if (m_sourceEnded) return false;
  if (m_window == nullptr) {
    m_window = static_cast<uint8_t*>(QmKGeomAllocate(kWindowBytes));
    if (m_window == nullptr) {
      SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
    m_windowCap = kWindowBytes;
  }
  // The unread tail moves to the front and new bytes follow it. With 131072 bytes in the window
  // and position 1048571, byte 131071 moves to the front and the position becomes 3.
  uint64_t pos = m_bits.Position();
  std::size_t from = static_cast<std::size_t>(pos >> 3);
  std::size_t left = m_bits.Bytes() - from;
  if (left != 0) std::memmove(m_window, m_bits.Data() + from, left);
  std::size_t got = ReadSource(m_window + left, m_windowCap - left);
  if (got == 0) m_sourceEnded = true;
  m_bits.SetWindow(m_window, left + got, pos & 7);
  return got != 0;
}

bool QmgInputStream::OpenInflate() {
  if (m_zstream != nullptr || m_wholeActive) return true;
  // The part end counts for one opening: it is cleared here, and a value of 0 skips both attempts
  // at inflating whole below.
  const uint64_t partEnd = QmgHasWholeInflate() ? m_partEnd : 0;
  m_partEnd = 0;
  auto* z = static_cast<z_stream*>(QmKGeomAllocate(sizeof(z_stream)));
  if (z == nullptr) {
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  std::memset(z, 0, sizeof(*z));
  if (m_window == nullptr) {
    m_window = static_cast<uint8_t*>(QmKGeomAllocate(kWindowBytes));
    m_windowCap = m_window ? kWindowBytes : 0;
  }
  if (m_window == nullptr || inflateInit(z) != Z_OK) {
    QmKGeomFree(z);
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  // The compressed data starts at the next whole byte.
  uint64_t bytePos = (m_bits.Position() + 7) >> 3;
  if (m_contigActive) {
    m_inflateStart = bytePos;
    uint64_t rest = m_contigBytes > bytePos ? m_contigBytes - bytePos : 0;
    if (partEnd > bytePos && OpenWholeContiguous(std::min(rest, partEnd - bytePos))) {
      inflateEnd(z);
      QmKGeomFree(z);
      return true;
    }
    z->next_in = const_cast<Bytef*>(m_contig + bytePos);
    z->avail_in = static_cast<uInt>(rest > kMaxContiguousPiece ? kMaxContiguousPiece : rest);
  } else {
    // Read-ahead bytes of the raw window are the first compressed bytes,
    // every one of them: the input block holds them all (the window is
    // the output's from here on).
    const std::size_t left = m_bits.Bytes() > bytePos ? m_bits.Bytes() - static_cast<std::size_t>(bytePos) : 0;
    const std::size_t need = std::max(kInputBytes, left);
    if (m_zin == nullptr || m_zinCap < need) {
      QmKGeomFree(m_zin);
      m_zin = static_cast<uint8_t*>(QmKGeomAllocate(need));
      m_zinCap = m_zin ? need : 0;
    }
    if (m_zin == nullptr) {
      inflateEnd(z);
      QmKGeomFree(z);
      SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
    // The source already stands behind the bytes read ahead, so they are subtracted: at 131072
    // with 131000 of them, the part starts at 72.
    m_inflateStart = SourcePosition() - left;
    if (partEnd > m_inflateStart && OpenWhole(left, bytePos, partEnd - m_inflateStart)) {
      inflateEnd(z);
      QmKGeomFree(z);
      return true;
    }
    // OpenWhole may have failed after reading from the source. Those bytes must still reach zlib,
    // so the recorded pieces follow later in RefillInflate.
    if (m_ahead != nullptr) {
      // The bytes read ahead go to zlib first, in their pieces.
      z->next_in = m_ahead;
    } else {
      if (left != 0) std::memcpy(m_zin, m_bits.Data() + bytePos, left);
      z->next_in = m_zin;
    }
    z->avail_in = static_cast<uInt>(left);
  }
  m_zstream = z;
  m_inflated = 0;
  m_inflateEnded = false;
  // m_window takes output from here on, which is why unread raw bytes had to be copied out of it
  // first.
  m_bits.SetWindow(m_window, 0, 0);
  return true;
}

// Needs m_inflateStart set. On false no member has changed, and OpenInflate goes on window by
// window. On success CloseInflate frees the output block.
bool QmgInputStream::OpenWholeContiguous(uint64_t bytes) {
  uint8_t* out = nullptr;
  std::size_t produced = 0, used = 0;
  if (bytes > kMaxContiguousPiece ||
      !QmgInflateWhole(m_contig + m_inflateStart, static_cast<std::size_t>(bytes), m_inflateLimit, &out, &produced,
                       &used))
    return false;
  m_whole = out;
  m_wholeUsed = used;
  m_wholeActive = true;
  m_bits.SetWindow(m_whole, produced, 0);
  return true;
}

// False does not mean that nothing was read. Bytes already taken from the source stay in m_ahead
// with their piece sizes, so that OpenInflate and RefillInflate can replay them.
bool QmgInputStream::OpenWhole(std::size_t left, uint64_t bytePos, uint64_t bytes) {
  // The part's bytes: those read ahead into the window, then whole pieces
  // of the source as zlib's inflate would take them, as far as the source
  // holds them.
  uint64_t rest = 0;
  if (bytes > kMaxContiguousPiece || !SourceRemaining(&rest) || left + rest < bytes) return false;
  // Rounds up to whole pieces: for 200000 bytes with 60000 read ahead and a block of 65536, 140000
  // are missing and 3 pieces are planned, cut to what the source holds.
  const uint64_t pieces = bytes > left ? (bytes - left + m_zinCap - 1) / m_zinCap : 0;
  const uint64_t room = left + std::min<uint64_t>(pieces * m_zinCap, rest);
  m_ahead = static_cast<uint8_t*>(QmKGeomAllocate(room == 0 ? 1 : static_cast<std::size_t>(room)));
  if (m_ahead == nullptr) return false;
  if (left != 0) std::memcpy(m_ahead, m_bits.Data() + bytePos, left);
  std::size_t have = left;
  for (uint64_t i = 0; i < pieces && !HasError(); ++i) {
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(m_zinCap, room - have));
    if (want == 0) break;
    const std::size_t got = ReadSource(m_ahead + have, want);
    if (got == 0) break;
    if (m_aheadPieces.Append(static_cast<uint32_t>(got)) == 0xFFFFFFFFu) {
      SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
    have += got;
    if (got < want) break;
  }
  m_aheadAt = left;
  m_aheadPiece = 0;
  uint8_t* out = nullptr;
  std::size_t produced = 0, used = 0;
  if (HasError() || !QmgInflateWhole(m_ahead, have, m_inflateLimit, &out, &produced, &used)) return false;
  QmKGeomFree(m_ahead);
  m_ahead = nullptr;
  m_aheadPieces.Clear();
  m_whole = out;
  m_wholeUsed = used;
  m_wholeActive = true;
  m_bits.SetWindow(m_whole, produced, 0);
  return true;
}

// m_bits must let go of m_whole before it is freed. The pointers are reset, so a second call has
// nothing to close. m_window and m_zin stay for the next part.
void QmgInputStream::CloseInflate() {
  if (m_wholeActive) {
    m_bits.SetWindow(nullptr, 0, 0);
    QmKGeomFree(m_whole);
    m_whole = nullptr;
    m_wholeActive = false;
  }
  QmKGeomFree(m_ahead);
  m_ahead = nullptr;
  m_aheadPieces.Clear();
  if (m_zstream == nullptr) return;
  inflateEnd(static_cast<z_stream*>(m_zstream));
  QmKGeomFree(m_zstream);
  m_zstream = nullptr;
}

// Adds at least one byte behind the unread output or returns false. The loop repeats because zlib
// may take input without giving any output yet.
bool QmgInputStream::RefillInflate() {
  auto* z = static_cast<z_stream*>(m_zstream);
  if (m_inflateEnded) return false;
  uint64_t pos = m_bits.Position();
  std::size_t from = static_cast<std::size_t>(pos >> 3);
  std::size_t left = m_bits.Bytes() - from;
  if (left != 0) std::memmove(m_window, m_window + from, left);
  std::size_t produced = 0;
  while (produced == 0) {
    if (z->avail_in == 0) {
      if (m_contigActive) {
        uint64_t used = m_inflateStart + z->total_in;
        uint64_t rest = m_contigBytes > used ? m_contigBytes - used : 0;
        z->next_in = const_cast<Bytef*>(m_contig + used);
        z->avail_in = static_cast<uInt>(rest > kMaxContiguousPiece ? kMaxContiguousPiece : rest);
      } else if (m_aheadPiece < m_aheadPieces.Count()) {
        const uint32_t piece = m_aheadPieces[m_aheadPiece++];
        z->next_in = m_ahead + m_aheadAt;
        z->avail_in = piece;
        m_aheadAt += piece;
      } else {
        std::size_t got = HasError() ? 0 : ReadSource(m_zin, m_zinCap);
        z->next_in = m_zin;
        z->avail_in = static_cast<uInt>(got);
      }
      if (HasError()) return false;
    }
    // Noted before the call, because inflate may use up its input and simply want more. Only a
    // call that had no input and gave no output shows truncated data.
    bool noInput = z->avail_in == 0;
    z->next_out = m_window + left;
    z->avail_out = static_cast<uInt>(m_windowCap - left);
    int ret = inflate(z, Z_NO_FLUSH);
    produced = m_windowCap - left - z->avail_out;
    m_inflated += produced;
    if (m_inflated > m_inflateLimit) {
      SetErrorOnce(kQmgStreamDecompression);
      QmKGeomTraceError(kQmgStreamDecompression, u"qmkgeom/inputstream", __LINE__, 0);
      return false;
    }
    if (ret == Z_STREAM_END) {
      m_inflateEnded = true;
      break;
    }
    if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT || ret == Z_STREAM_ERROR) {
      SetErrorOnce(kQmgStreamDecompression);
      QmKGeomTraceError(kQmgStreamDecompression, u"qmkgeom/inputstream", __LINE__, 0);
      return false;
    }
    if (ret == Z_MEM_ERROR) {
      SetErrorOnce(kQmgStreamNoMemory);
      return false;
    }
    if (produced == 0 && noInput) {
      // The compressed data stops before its end.
      if (left == 0) {
        SetErrorOnce(kQmgStreamEndOfData);
        QmKGeomTraceError(kQmgStreamEndOfData, u"qmkgeom/inputstream", __LINE__, 0);
        return false;
      }
      // Unread output remains, so no error is set yet; a later refill that starts with none left
      // sets it.
      break;
    }
  }
  m_bits.SetWindow(m_window, left + produced, pos & 7);
  return produced != 0;
}

// Returns how many bytes it got, possibly fewer than asked. Inflated data, or a position inside a
// byte, goes through m_bits 8 bits at a time; otherwise bytes are copied in bulk.
std::size_t QmgInputStream::ReadAlignedSome(void* bytes, std::size_t count) {
  auto* out = static_cast<uint8_t*>(bytes);
  if (HasError() || count == 0) return 0;
  if (IsInflating() || (m_bits.Position() & 7) != 0) {
    std::size_t i = 0;
    uint32_t v;
    for (; i < count; ++i) {
      if (!m_bits.ReadBits(8, &v)) break;
      out[i] = static_cast<uint8_t>(v);
    }
    return i;
  }
  std::size_t done = 0;
  uint64_t avail = m_bits.Available() >> 3;
  if (avail != 0) {
    std::size_t n = avail < count ? static_cast<std::size_t>(avail) : count;
    std::memcpy(out, m_bits.Data() + (m_bits.Position() >> 3), n);
    m_bits.SetWindow(m_bits.Data(), m_bits.Bytes(), m_bits.Position() + n * 8);
    done = n;
  }
  // The window is used up by now, so order is kept: for 100 bytes with 10 in the window, the other
  // 90 skip the buffer.
  if (done < count && !m_contigActive && !m_sourceEnded) {
    std::size_t got = ReadSource(out + done, count - done);
    done += got;
  }
  return done;
}

bool QmgInputStream::ReadAligned(void* bytes, std::size_t count) {
  if (ReadAlignedSome(bytes, count) == count) return true;
  SetErrorOnce(kQmgStreamEndOfData);
  return false;
}

bool QmgInputStream::Flush() {
  if (IsInflating()) {
    // A part inflated whole ends where its bytes end, as one that zlib
    // inflated to its end.
    const bool ended = m_wholeActive || m_inflateEnded;
    // The end is computed first, as CloseInflate frees the z_stream that holds total_in.
    const uint64_t end =
        m_inflateStart + (m_wholeActive ? m_wholeUsed : static_cast<const z_stream*>(m_zstream)->total_in);
    // Bytes read ahead that zlib has not been given yet: the source goes
    // back to where the window-by-window reads would have left it.
    const bool ahead = m_ahead != nullptr && m_aheadPiece < m_aheadPieces.Count();
    const uint64_t given = m_inflateStart + m_aheadAt;
    CloseInflate();
    if (m_contigActive) {
      // Go on with raw bytes right after the consumed compressed data.
      m_bits.SetWindow(m_contig, m_contigBytes, end * 8);
      if (HasError()) m_bits.Block();
    } else {
      DropWindow();
      // Input blocks can reach past the end of the part: with a start of 100 and 40 bytes used,
      // the source returns to 140. Clearing m_sourceEnded lets raw reading go on from there.
      if (ended)
        SourceSeek(end);
      else if (ahead)
        SourceSeek(given);
      m_sourceEnded = false;
    }
    return !HasError();
  }
  if (m_inflateSections) {
    DropWindow();
    return !HasError();
  }
  // Raw bits: skip to the next byte boundary.
  uint64_t pos = m_bits.Position();
  if ((pos & 7) != 0) m_bits.SetWindow(m_bits.Data(), m_bits.Bytes(), (pos + 7) & ~7ull);
  if (HasError()) m_bits.Block();
  return !HasError();
}

// Gives a position in source bytes, not in inflated output. A part inflated whole counts as used
// up as soon as it is open, and a raw byte partly read counts as read.
uint64_t QmgInputStream::Tell() const {
  if (m_wholeActive) return m_inflateStart + m_wholeUsed;
  if (m_zstream != nullptr) return m_inflateStart + static_cast<const z_stream*>(m_zstream)->total_in;
  uint64_t next = (m_bits.Position() + 7) >> 3;
  if (m_contigActive) return next;
  if (m_inflateSections) return SourcePosition();
  // Unread bytes in the window are taken off: source at 1000, 200 bytes in the window and bit
  // position 81 give 1000 - (200 - 11) = 811.
  return SourcePosition() - (m_bits.Bytes() - next);
}

bool QmgInputStream::Seek(uint64_t position) {
  CloseInflate();
  DropWindow();
  m_partEnd = 0;
  m_sourceEnded = false;
  return SourceSeek(position);
}

bool QmgInputStream::RemainingBytes(uint64_t* out) const {
  uint64_t rest;
  if (!SourceRemaining(&rest)) return false;
  // Position plus rest is the source's length; subtracting Tell counts bytes read ahead but not
  // yet used as remaining.
  uint64_t total = SourcePosition() + rest;
  uint64_t here = Tell();
  *out = total > here ? total - here : 0;
  return true;
}

// Fails when a part is already open. RefillRaw's result can be ignored: without a contiguous
// window, OpenInflate reads through the source.
bool QmgInputStream::StartCompressedPart() {
  if (IsInflating() || HasError()) return false;
  if (!m_contigActive && m_bits.Bytes() == 0) {
    // Nothing read yet: make the contiguous source (if any) the window.
    const uint8_t* data;
    std::size_t bytes;
    if (GetContiguous(&data, &bytes)) RefillRaw();
  }
  return OpenInflate();
}

// The reference is taken after the append succeeds, so a failed call leaves the item's count
// alone. The destructor releases it.
bool QmgInputStream::AddReadItem(QmgAdditionalData* item) {
  if (item == nullptr || m_readItems.Append(item) == 0xFFFFFFFFu) return false;
  item->AddReference();
  return true;
}

// Numbers start at 1; 0 or a number above the count gives null.
QmgAdditionalData* QmgInputStream::GetReadItem(uint32_t k) const {
  return k >= 1 && k <= m_readItems.Count() ? m_readItems[k - 1] : nullptr;
}
