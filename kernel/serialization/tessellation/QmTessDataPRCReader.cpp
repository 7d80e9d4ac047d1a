/*
 * Reads PRC tessellations from a stream into the in-memory classes. ReadTessellation takes the
 * type code, makes the matching object and hands it to Read3D, ReadWire or ReadMarkup, which all
 * begin with ReadBaseContent; the compressed form goes through a function from the services table
 * instead. Fields are read strictly in stream order, since counts, flags and the stream version
 * decide what follows, and each of these readers ends by skipping the schema content of its own
 * type code. Arrays grow with the data that arrives, not with the declared count. A reader gives 1
 * on success and 0 on failure, and an object reaches the caller only after it was read whole.
 */
#include "serialization/tessellation/QmTessDataPRCReader.h"

#include "serialization/markup/QmLeaderTextTables.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmRgbColors.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/tessellation/QmCompactVertexColors.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/tessellation/QmTessStyleIndex.h"
#include "serialization/stream/QmStreamArrayReader.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// The type codes serve twice: to tell which content follows in the stream, and to name the type
// whose schema content is skipped once that content is read.
constexpr uint32_t kTypeBase = 171;
constexpr uint32_t kType3D = 172;
constexpr uint32_t kType3DCompressed = 173;
constexpr uint32_t kTypeFace = 174;
constexpr uint32_t kTypeWire = 175;
constexpr uint32_t kTypeMarkup = 176;
// From this stream version the loops bit is stored on its own; in an older stream it takes the
// value of the faces bit.
constexpr uint32_t kLoopsVersion = 7039;
// From this stream version the recalculation bit is stored, with the crease angle behind it when
// the bit is set; an older stream stores the angle after the texture coordinates instead.
constexpr uint32_t kRecalculateVersion = 7047;
constexpr uint8_t kCompressedFormFlag = 0x80;
// The first block of an array read from a stream; it grows as values
// really arrive, so that a count larger than the data allocates at most
// this block.
constexpr uint32_t kFirstBlock = kQmStreamArrayFirstBlock;

// Gives 0, the failure value of the readers, so that a caller can return the call itself. The
// stream error is left as it is, which suits failures where a deeper call has already reported.
int Trace(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serialtessdata", line, 0);
  return 0;
}

// Fails with stream error 1 (unless one is set) and a trace.
int Corrupt(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  return Trace(line);
}


// Reads count doubles as floats, in runs through a small buffer; the
// array's block grows with the values read as in ReadStreamArray.
bool ReadFloats(QmDeserialization& reader, QmTArray<float>& out, uint32_t count) {
  constexpr uint32_t kRun = 256;
  double run[kRun];
  out.m_uiCount = 0;
  out.SetCapacity(count < kFirstBlock ? count : kFirstBlock);
  for (uint32_t i = 0; i < count;) {
    if (i == out.GetCapacity()) {
      // Doubled in 64 bits so that the product can't wrap, then held to count. Since i is below
      // count here, the new capacity is larger than i and the next run has room for at least one
      // value.
      const uint64_t next = uint64_t{out.GetCapacity()} * 2;
      out.SetCapacity(next < count ? static_cast<uint32_t>(next) : count);
    }
    const uint32_t room = out.GetCapacity() - i;
    const uint32_t n = room < kRun ? room : kRun;
    if (!reader.ReadDoubles(run, n)) return false;
    float* to = out.GetData() + i;
    for (uint32_t k = 0; k < n; ++k) to[k] = static_cast<float>(run[k]);
    i += n;
    // The count follows each finished run, so after a failed read the array holds exactly the
    // values converted so far.
    out.m_uiCount = i;
  }
  return true;
}

bool ReadUnsigneds(QmDeserialization& reader, QmTArray<uint32_t>& out) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return false;
  return ReadStreamArray(out, count, [&reader](uint32_t& v) { return reader.ReadUnsignedInteger(&v); });
}

// The vertex references of a face record's primitives (the colours its
// colour block holds), counted in 64 bits from its size entries.
uint64_t VertexReferences(const QmFaceTessData& face) {
  uint64_t references = 0;
  uint32_t sizeIndex = 0;
  for (const uint16_t kind : qmtess::kKindsInOrder) {
    if ((face.m_usUsedEntitiesFlag & kind) == 0) continue;
    if (qmtess::IsTriangleKind(kind)) {
      references += uint64_t{face.GetSizeEntry(sizeIndex++)} * 3;
      continue;
    }
    const uint32_t f = face.GetSizeEntry(sizeIndex++);
    // f comes from the stream, so the loop also stops at the end of the size entries; a huge f
    // can't keep it running.
    for (uint32_t i = 0; i < f && sizeIndex < face.m_aSizesTriangulated.GetCount(); ++i)
      references += face.GetSizeEntry(sizeIndex++);
  }
  return references;
}

// Sizes the colour block to colours x components + 1 and reads it.
bool ReadColourBlock(QmDeserialization& reader, QmTArray<uint8_t>& block, uint64_t colours, uint8_t flags,
                     uint32_t components) {
  // The extra byte is the first one, which holds the flags, with the colours behind it: 15 colours
  // of 3 components need 46 bytes. The product is taken in 64 bits and refused when it does not
  // fit the block's 32-bit size.
  const uint64_t bytes = colours * components + 1;
  if (bytes > 0xFFFFFFFFu) return false;
  block.SetCapacity(0);
  block.SetSize(static_cast<uint32_t>(bytes));
  block.GetData()[0] = flags;
  return QmCompactVertexColors::Read(reader, components, block) != 0;
}

// Puts the triangulated indexes read into the tessellation. Without the
// recalculation flag the array read is taken as it is. With it, the
// normal entries of the face records' primitives were not written: the
// array gets room up to the last entry the face records use, every normal
// entry 0 and every other entry the next value read; then one zero normal
// and the normals recomputed with the crease angle. False when the values
// read do not fill the entries.
bool InstallTriangulatedIndexes(Qm3DTessData& t, QmTArray<uint32_t>& read, bool recalculate) {
  if (read.GetCount() == 0) return true;
  if (!recalculate) {
    // Trades the storage without copying. From here on read holds what the tessellation had
    // before, so anything that needs the values read must run earlier.
    std::swap(t.m_aTriangulatedIndexes.m_pData, read.m_pData);
    std::swap(t.m_aTriangulatedIndexes.m_uiCount, read.m_uiCount);
    std::swap(t.m_aTriangulatedIndexes.m_uiCapacity, read.m_uiCapacity);
    return true;
  }
  uint64_t last = 0;
  bool any = false;
  std::vector<uint64_t> normals;
  for (uint32_t f = 0; f < t.m_uiFaceRecordCount; ++f) {
    const QmFaceTessData& face = t.m_pFaceRecords[f];
    qmtess::ForEachPrimitive(face, [&](const qmtess::FacePrimitive& p) {
      const uint64_t first = uint64_t{face.m_uiStartTriangulated} + p.firstEntry;
      if (p.vertexCount == 0) return true;
      // A primitive with one normal for all its vertices has a single normal entry, the others one
      // for each vertex. Positions are kept in 64 bits because the start index plus an offset may
      // pass 32 bits.
      const uint32_t count = p.oneNormal ? 1 : p.vertexCount;
      for (uint32_t v = 0; v < count; ++v) normals.push_back(first + p.NormalEntry(v));
      const uint64_t end = first + p.EntryCount() - 1;
      if (!any || end > last) last = end;
      any = true;
      return true;
    });
  }
  // Without a primitive there is no entry to fill: the values read are not installed and the
  // normals stay as they were.
  if (!any) return true;
  // Ensures that last + 1 still fits in 32 bits.
  if (last >= 0xFFFFFFFFu) return false;
  const uint32_t size = static_cast<uint32_t>(last + 1);
  std::vector<uint8_t> isNormal(size, 0);
  for (const uint64_t at : normals)
    if (at < size) isNormal[static_cast<std::size_t>(at)] = 1;
  QmTArray<uint32_t> entries;
  entries.SetCapacity(size);
  uint32_t next = 0;
  // If entries 0, 2 and 4 of six are normals and the values read are 30, 33 and 36, the result is
  // 0, 30, 0, 33, 0, 36. An entry that no primitive covers is not marked as a normal, so it takes
  // a value too.
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t value = 0;
    if (isNormal[i] == 0) {
      if (next >= read.GetCount()) return false;
      value = read.GetData()[next++];
    }
    entries.Append(value);
  }
  t.m_aTriangulatedIndexes = entries;
  // The normal entries are all 0 at this point, so one normal must exist for them to refer to
  // before the recalculation runs.
  QmTArray<float>& normalFloats = t.GetNormalsForWrite();
  normalFloats.m_uiCount = 0;
  normalFloats.SetCapacity(3);
  for (int i = 0; i < 3; ++i) normalFloats.Append(0.0f);
  // The crease angle is kept in degrees and passed on in radians: 30 becomes about 0.5236.
  const double crease = static_cast<double>(t.m_fCreaseAngle) * M_PI / 180.0;
  t.RecalculateNormals(t.GetNumberOfCoordinates() / 3, &crease, 1);
  return true;
}


}  // namespace

int QmTessDataPRCReader::ReadBaseContent(QmBaseTessData& tessellation, QmDeserialization& reader) {
  bool calculated = false;
  uint32_t count = 0;
  if (!reader.ReadBit(&calculated) || !reader.ReadUnsignedInteger(&count)) return Corrupt(reader, __LINE__);
  // Changes bit 2 alone; the other flag bits of the object survive. A count of 0 leaves the
  // coordinates untouched, so the object is expected to be a new one.
  tessellation.m_usFlags = static_cast<uint16_t>(calculated ? (tessellation.m_usFlags | 2) : (tessellation.m_usFlags & ~2));
  if (count != 0 && !ReadFloats(reader, tessellation.GetCoordinatesForWrite(), count)) return Corrupt(reader, __LINE__);
  if (!reader.SkipSchemaContent(kTypeBase)) return Trace(__LINE__);
  return 1;
}

// The used entities and the triangulated sizes must be in place before the colours, because the
// stream gives no colour count: it is worked out from them. maxColours is the number of
// triangulated indexes read for the whole tessellation, which limits what the sizes can make this
// method allocate.
int QmTessDataPRCReader::ReadFace(QmFaceTessData& face, QmDeserialization& reader, uint32_t maxColours) {
  uint32_t styles = 0;
  if (!reader.ReadUnsignedInteger(&styles)) return Corrupt(reader, __LINE__);
  if (!ReadStreamArray(face.m_aStyles, styles, [&reader](uint16_t& s) { return QmTessStyleIndex::Read(reader, s) != 0; }))
    return Corrupt(reader, __LINE__);
  uint32_t value = 0;
  if (!reader.ReadUnsignedInteger(&face.m_uiStartWire) || !ReadUnsigneds(reader, face.m_aSizesWire) ||
      !reader.ReadUnsignedInteger(&value))
    return Corrupt(reader, __LINE__);
  face.m_usUsedEntitiesFlag = static_cast<uint16_t>(value);
  if (!reader.ReadUnsignedInteger(&face.m_uiStartTriangulated) || !ReadUnsigneds(reader, face.m_aSizesTriangulated) ||
      !reader.ReadUnsignedInteger(&value))
    return Corrupt(reader, __LINE__);
  face.m_usNumberOfTextureCoordinateIndexes = static_cast<uint16_t>(value);
  bool colours = false;
  if (!reader.ReadBit(&colours)) return Corrupt(reader, __LINE__);
  if (colours) {
    bool four = false;
    bool optimised = false;
    if (!reader.ReadBit(&four) || !reader.ReadBit(&optimised)) return Corrupt(reader, __LINE__);
    // An optimised colour block is not a form this reader knows.
    if (optimised) return Corrupt(reader, __LINE__);
    const uint64_t count = VertexReferences(face);
    if (count == 0 || count > maxColours) return Corrupt(reader, __LINE__);
    if (!ReadColourBlock(reader, face.m_aucRGBAVertices, count, four ? 1 : 0, four ? 4 : 3))
      return Corrupt(reader, __LINE__);
  }
  // The behaviour word is in the stream only when the record has styles; without them the field
  // keeps its value.
  if (styles > 0) {
    if (!reader.ReadUnsignedInteger(&value)) return Corrupt(reader, __LINE__);
    face.m_usBehaviour = static_cast<uint16_t>(value);
  }
  if (!reader.SkipSchemaContent(kTypeFace)) return Trace(__LINE__);
  return 1;
}

// Everything the face records refer to is read first, as ReadFace needs the count of triangulated
// indexes. These stay in a local array until the end, because with recalculation the stream leaves
// out the normal entries and the full array can be built only once the face records are known.
int QmTessDataPRCReader::Read3D(Qm3DTessData& t, QmDeserialization& reader) {
  if (!ReadBaseContent(t, reader)) return 0;
  // Three floats a point.
  if (t.GetNumberOfCoordinates() % 3 != 0) return Corrupt(reader, __LINE__);
  const uint32_t version = reader.GetVersion();
  bool faces = false;
  if (!reader.ReadBit(&faces)) return Corrupt(reader, __LINE__);
  bool loops = faces;
  if (version >= kLoopsVersion && !reader.ReadBit(&loops)) return Corrupt(reader, __LINE__);
  // Clears bits 1 and 4 and keeps bit 2, which ReadBaseContent has just set. In a stream of
  // version 7000 with faces and calculated coordinates, loops copies faces and the flags become 2
  // + 1 + 4 = 7.
  t.m_usFlags = static_cast<uint16_t>((t.m_usFlags & ~5u) | (faces ? 1u : 0u) | (loops ? 4u : 0u));
  bool recalculate = false;
  if (version >= kRecalculateVersion) {
    if (!reader.ReadBit(&recalculate)) return Corrupt(reader, __LINE__);
    if (recalculate) {
      char flags = 0;
      double angle = 0.0;
      if (!reader.ReadCharacter(&flags) || !reader.ReadDouble(&angle)) return Corrupt(reader, __LINE__);
      t.m_ucNormalsRecalculationFlags = static_cast<uint8_t>(flags);
      t.m_fCreaseAngle = static_cast<float>(angle);
    }
  }
  t.m_ucMustRecalculateNormals = recalculate ? 1 : 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Corrupt(reader, __LINE__);
  if (count % 3 != 0) return Corrupt(reader, __LINE__);
  if (count != 0 && !ReadFloats(reader, t.GetNormalsForWrite(), count)) return Corrupt(reader, __LINE__);
  QmTArray<uint32_t> triangulated;
  if (!ReadUnsigneds(reader, t.m_aWireIndexes) || !ReadUnsigneds(reader, triangulated) ||
      !reader.ReadUnsignedInteger(&count))
    return Corrupt(reader, __LINE__);
  // Every face record is at least a few bits: the records grow as they are
  // read.
  std::vector<QmFaceTessData> records;
  // The reservation stops at 4096 records, so a false count costs little before the stream runs
  // out.
  records.reserve(count < 4096 ? count : 4096);
  for (uint32_t f = 0; f < count; ++f) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Corrupt(reader, __LINE__);
    // The record is added before its code is looked at: content of another type is skipped but
    // leaves a default record, so the later faces keep their positions.
    records.emplace_back();
    if (code == kTypeFace) {
      if (!ReadFace(records.back(), reader, triangulated.GetCount())) return 0;
    } else if (!reader.SkipSchemaContent(code)) {
      return Trace(__LINE__);
    }
  }
  // The face array is made only after all the records were read, so its size is a count the stream
  // has really delivered.
  QmFaceTessData* array = t.SetNumberOfFaces(count);
  for (uint32_t f = 0; f < count; ++f) array[f] = records[f];
  records.clear();
  if (!reader.ReadUnsignedInteger(&count)) return Corrupt(reader, __LINE__);
  if (count % 2 != 0) return Corrupt(reader, __LINE__);
  if (count != 0 && !ReadFloats(reader, t.GetTextureCoordinatesForWrite(), count)) return Corrupt(reader, __LINE__);
  if (version < kRecalculateVersion) {
    double angle = 0.0;
    if (!reader.ReadDouble(&angle)) return Corrupt(reader, __LINE__);
    t.m_fCreaseAngle = static_cast<float>(angle);
  }
  if (!reader.SkipSchemaContent(kType3D)) return Trace(__LINE__);
  // Must come before the installation, which may swap the values out of triangulated, and after
  // the face records and texture coordinates are in place.
  t.CheckIndexesAfterRead(triangulated, recalculate);
  if (!InstallTriangulatedIndexes(t, triangulated, recalculate)) return Corrupt(reader, __LINE__);
  return 1;
}

// The wire indexes come before the colours, since GetColorCount works from the tessellation and
// the stream holds no colour count. A failed read can leave the object partly filled.
int QmTessDataPRCReader::ReadWire(Qm3DWireTessData& t, QmDeserialization& reader) {
  if (!ReadBaseContent(t, reader)) return 0;
  if (t.GetNumberOfCoordinates() % 3 != 0) return Corrupt(reader, __LINE__);
  bool colours = false;
  if (!ReadUnsigneds(reader, t.m_aWireIndexes) || !reader.ReadBit(&colours)) return Corrupt(reader, __LINE__);
  if (colours) {
    bool four = false;
    bool perSegment = false;
    bool optimised = false;
    if (!reader.ReadBit(&four) || !reader.ReadBit(&perSegment) || !reader.ReadBit(&optimised))
      return Corrupt(reader, __LINE__);
    if (optimised) return Corrupt(reader, __LINE__);
    // A colour per vertex or segment: never more than the stream's points,
    // the wires' closing and joining ones counted.
    const uint64_t count = t.GetColorCount(perSegment);
    // With 10 wire index entries and 12 coordinates the bound is 20 + 4 = 24 colours. The sum is
    // in 64 bits so that doubling a large entry count does not wrap.
    const uint64_t bound = uint64_t{t.m_aWireIndexes.GetCount()} * 2 + t.GetNumberOfCoordinates() / 3;
    if (count == 0 || count > bound) return Corrupt(reader, __LINE__);
    // Bit 1 says four components, bit 2 a colour per segment; both together give 3.
    const uint8_t flags = static_cast<uint8_t>((four ? 1 : 0) | (perSegment ? 2 : 0));
    if (!ReadColourBlock(reader, t.m_aColors, count, flags, four ? 4 : 3)) return Corrupt(reader, __LINE__);
  }
  if (!reader.SkipSchemaContent(kTypeWire)) return Trace(__LINE__);
  t.CheckAfterRead();
  return 1;
}

// Copies the code words, replacing file indexes for patterns, colours, styles and fonts on the
// way. Colour and font blocks are one word longer in memory than in the stream, so the array can
// end up longer than the count n read at the start.
int QmTessDataPRCReader::ReadMarkup(QmMarkupTessData& t, QmDeserialization& reader) {
  if (!ReadBaseContent(t, reader)) return 0;
  uint32_t n = 0;
  if (!reader.ReadUnsignedInteger(&n)) return Corrupt(reader, __LINE__);
  QmTArray<unsigned>& codes = t.m_aCodes;
  codes.m_uiCount = 0;
  codes.SetCapacity(n < kFirstBlock ? n : kFirstBlock);
  QmDeserializationHelper* data = reader.GetFileReadData();
  auto readWord = [&reader](uint32_t& w) { return reader.ReadUnsignedInteger(&w); };
  // The target size of the array in memory, not the number of words left to read. It starts as the
  // stream count and rises by one for each block that grows; 64 bits keep it from wrapping.
  uint64_t limit = n;
  while (codes.GetCount() < limit) {
    uint32_t word = 0;
    if (!readWord(word)) return Corrupt(reader, __LINE__);
    const uint32_t kind = word & QmMarkupTessCode::kTypeMask;
    if ((word & QmMarkupTessCode::kExtraData) == 0 ||
        (kind != 0x1200000u && kind != 0x1600000u && kind != 0x1800000u && kind != 0x1A00000u)) {
      codes.Append(word);
      continue;
    }
    uint32_t second = 0;
    if (kind == 0x1200000u) {
      int32_t pattern = 0;
      if (!readWord(second) || !reader.ReadInteger(&pattern)) return Corrupt(reader, __LINE__);
      codes.Append(word);
      codes.Append(second);
      // The file's fill pattern, as the session's; none (all bits set)
      // outside the file's table.
      const int32_t mapped = data != nullptr ? data->GetIndexMaps().MapPatternIndex(pattern) : -1;
      codes.Append(mapped < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(mapped));
    } else if (kind == 0x1600000u) {
      uint32_t index = 0;
      if (!readWord(second) || !reader.ReadUnsignedInteger(&index)) return Corrupt(reader, __LINE__);
      uint32_t session = 0xFFFFFFFFu;
      // All bits set means no colour and passes through. Any other index must lie in the file's
      // colour table, and without file data there is no table, so the read fails.
      if (index != 0xFFFFFFFFu) {
        const QmFileIndexMaps* maps = data != nullptr ? &data->GetIndexMaps() : nullptr;
        if (maps == nullptr || index >= maps->GetCount(QmFileIndexMaps::kColours)) return Corrupt(reader, __LINE__);
        session = static_cast<uint32_t>(maps->GetMapped(QmFileIndexMaps::kColours, index));
      }
      uint32_t packed = 0;
      float rgb[3];
      const QmRgbColors* colours = SessionGraphicsTables().colours;
      // The colour is packed with the first component in the low byte, each rounded and held to 0
      // to 255: 1.0, 0.5, 0.0 give 255, 128, 0, packed as 0x80FF. Without a session colour the
      // packed word stays 0.
      if (session != 0xFFFFFFFFu && colours != nullptr && colours->GetColor(session, rgb)) {
        for (int c = 0; c < 3; ++c) {
          const double v = std::floor(static_cast<double>(rgb[c]) * 255.0 + 0.5);
          packed |= static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v) << (8 * c);
        }
      }
      // The stream's three words (code, second word, colour index) become four, as both the packed
      // colour and the session index are kept. The code word therefore goes up by one, and so does
      // the limit: a stream of 3 words holding just this block gives 4 codes.
      codes.Append(word + 1);
      codes.Append(second);
      codes.Append(packed);
      codes.Append(session);
      ++limit;
    } else if (kind == 0x1800000u) {
      if (!readWord(second)) return Corrupt(reader, __LINE__);
      codes.Append(word);
      codes.Append(second);
      // The style index is in the stream only when the code word counts integers; otherwise the
      // block ends with its second word.
      if ((word & QmMarkupTessCode::kIntegerCountMask) != 0) {
        uint16_t style = 0xFFFF;
        if (!QmTessStyleIndex::Read(reader, style)) return Corrupt(reader, __LINE__);
        codes.Append(style);
      }
    } else {
      // A font block names a key of the file's font table by its place + 1
      // (0 names no key); a place past the table gives the default key.
      uint32_t index = 0;
      if (!readWord(second) || !reader.ReadUnsignedInteger(&index) || index == 0) return Corrupt(reader, __LINE__);
      const QmFontKey key = data != nullptr ? data->GetLeaderTextTables().GetFontKey(index - 1) : QmFontKey();
      // The attribute byte taken as a signed value, kept to 12 bits.
      const int32_t attributes = static_cast<int8_t>(key.GetAttributes() & 0xFFu);
      codes.Append(word + 1);
      codes.Append(second);
      codes.Append(key.PackedWord1());
      // The attributes take the low 12 bits, the font size starts at bit 12 and the character set
      // code at bit 24. The sign reaches into the 12 bits: an attribute byte of 0x80 is -128 and
      // is stored as 0xF80.
      codes.Append((static_cast<uint32_t>(attributes) & 0xFFFu) + key.GetFontSize() * 4096u +
                   key.GetCharSetCode() * 16777216u);
      ++limit;
    }
  }
  // The last entity may have pushed the array past the stream count.
  if (codes.GetCount() > limit) return Corrupt(reader, __LINE__);
  uint32_t texts = 0;
  if (!reader.ReadUnsignedInteger(&texts)) return Corrupt(reader, __LINE__);
  // Drops texts the object already had, so that the list holds only those of this stream.
  t.m_aTexts.Release();
  for (uint32_t i = 0; i < texts; ++i) {
    QmString text;
    if (!reader.ReadWideString(text)) return Corrupt(reader, __LINE__);
    t.m_aTexts.Append(text);
  }
  char behaviour = 0;
  if (!reader.ReadWideString(t.m_sLabel) || !reader.ReadCharacter(&behaviour)) return Corrupt(reader, __LINE__);
  t.m_ucBehaviour = static_cast<uint8_t>(behaviour);
  if (!reader.SkipSchemaContent(kTypeMarkup)) return Trace(__LINE__);
  // Runs last, when codes, texts, label and behaviour are all present; a refusal is traced but
  // sets no stream error here.
  if (!t.Validate()) return Trace(__LINE__);
  return 1;
}

// out is cleared first and set only after a complete read, so it is none after a failure. It is
// also none after success when the type is not one handled here, so a caller must test out as well
// as the result.
int QmTessDataPRCReader::ReadTessellation(QmDeserialization& reader, QmCstPtr<QmBaseTessData>& out) {
  out = nullptr;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Corrupt(reader, __LINE__);
  switch (code) {
    case kType3D: {
      QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
      if (!Read3D(*t, reader)) return Trace(__LINE__);
      out = t.Get();
      return 1;
    }
    case kType3DCompressed: {
      QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
      auto read = CompressedTessellationServices().readCompressed;
      std::vector<uint8_t> closed;
      // The services table may have no compressed reader, which counts as a failed read. This
      // function and Rework give 0 on success, the reverse of the readers in this class.
      if (read == nullptr || read(reader, *t, &closed) != 0) return Corrupt(reader, __LINE__);
      // The flag is set after the read and before Rework, which also receives the closed array
      // that the compressed reader filled.
      t->m_usFlags = static_cast<uint16_t>(t->m_usFlags | kCompressedFormFlag);
      if (t->Rework(Qm3DTessData::kReworkAfterCompressedRead, &closed) != 0) return Corrupt(reader, __LINE__);
      out = t.Get();
      return 1;
    }
    case kTypeWire: {
      QmCstPtr<Qm3DWireTessData> t(new Qm3DWireTessData);
      if (!ReadWire(*t, reader)) return Trace(__LINE__);
      out = t.Get();
      return 1;
    }
    case kTypeMarkup: {
      QmCstPtr<QmMarkupTessData> t(new QmMarkupTessData);
      if (!ReadMarkup(*t, reader)) return Trace(__LINE__);
      out = t.Get();
      return 1;
    }
    default:
      // Content of another type is stepped over by its schema, which leaves the stream ready for
      // what follows; only a failed skip is an error.
      if (!reader.SkipSchemaContent(code)) return Corrupt(reader, __LINE__);
      return 1;
  }
}
