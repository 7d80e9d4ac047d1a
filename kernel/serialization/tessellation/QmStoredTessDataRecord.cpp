/*
 * Moves stored tessellations of faces, wires and 2D wires between memory and a native stream, in
 * the layout that the stream's version asks for. Content goes from the common base outwards:
 * identifiers and coordinates, then normals and index arrays, then faces, then the pending
 * poly-B-rep data of the poly-face classes. A reader depends on this order, because wire entries
 * are checked against the coordinates and faces against the index array read before them. The
 * version branches of a writer and its reader have to match, so the two must be changed together.
 * Styles travel as indexes, which is why PrepareSerialization registers them before Serialize
 * runs.
 */
#include "serialization/tessellation/QmStoredTessDataRecord.h"

#include "serialization/tessellation/QmPolyBrepDataRecord.h"
#include "serialization/graphics/QmStyleIndex.h"

#include <vector>

#include "base/QmStrongAssertFailed.h"

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/tessellation/QmCompactVertexColors.h"
#include "serialization/tessellation/QmCoordinateQuantization.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "serialization/tessellation/QmPolyBrepDataRecord.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessStyleIndex.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "serialization/stream/QmStreamArrayReader.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmAnyTessDataPointer.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace id = qm::ident;

namespace {

// Stream versions at which the layout changes. Each is the first version with the new form, so the
// tests are "at least" for the new layout and "below" for the old one.
constexpr uint32_t kDataStreamVersion = 6300;
constexpr uint32_t kStateVersion = 6158;
constexpr uint32_t kTextureVersion = 6278;
constexpr uint32_t kUsedEntitiesWordVersion = 6284;
constexpr uint32_t kFaceWordVersion = 5286;
// Compared with the kernel version of the stream, not with the stream version like the others.
constexpr uint32_t kStyleListKernelVersion = 7190;
constexpr uint32_t kFirstBlock = kQmStreamArrayFirstBlock;

// Marks the stream as corrupt and gives the readers' failure value, so that a failed read takes
// one return statement.
int Fail(QmDeserialization& reader) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  return 0;
}


bool Is(const QmAnyTessData& t, uint32_t type) { return t.IsKindOf(type); }

// An index: UnsignedInteger from 6300, Integer below.
void WriteIndex(QmSerialization& w, uint32_t value) {
  // Below 6300 the value passes through a signed Integer and is cast back on reading, which keeps
  // its bits: 0xFFFFFFFF travels as -1 and returns as 0xFFFFFFFF.
  if (w.GetVersion() >= kDataStreamVersion)
    w.WriteUnsignedInteger(value);
  else
    w.WriteInteger(static_cast<int32_t>(value));
}
bool ReadIndex(QmDeserialization& r, uint32_t& value) {
  if (r.GetVersion() >= kDataStreamVersion) return r.ReadUnsignedInteger(&value);
  int32_t v = 0;
  if (!r.ReadInteger(&v)) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// A null array is written like an empty one, as a count of 0, so the reader cannot tell the two
// apart.
void WriteIndexes(QmSerialization& w, const QmTArray<uint32_t>* values) {
  const uint32_t n = values != nullptr ? values->GetCount() : 0;
  w.WriteUnsignedInteger(n);
  for (uint32_t i = 0; i < n; ++i) WriteIndex(w, values->GetData()[i]);
}
bool ReadIndexes(QmDeserialization& r, QmTArray<uint32_t>& out) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return false;
  return ReadStreamArray(out, n, [&r](uint32_t& v) { return ReadIndex(r, v); });
}

// Floats: a bit count (written 0), the count, then doubles, or with a bit
// count b > 0 a box and b-bit codes.
void WriteFloats(QmSerialization& w, const QmSharedFloatArray* holder) {
  const uint32_t n = holder != nullptr ? holder->m_aValues.GetCount() : 0;
  w.WriteUnsignedInteger(0);
  w.WriteUnsignedInteger(n);
  // A double holds any float value exactly, so the narrowing in ReadFloats gives the same float
  // back.
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(static_cast<double>(holder->m_aValues.GetData()[i]));
}
bool ReadFloats(QmDeserialization& r, QmTArray<float>& out) {
  uint32_t bits = 0, n = 0;
  if (!r.ReadUnsignedInteger(&bits) || !r.ReadUnsignedInteger(&n)) return false;
  // Zero bits per value means plain doubles, the one form WriteFloats produces. Quantized values
  // are understood on reading only.
  if (bits == 0)
    return ReadStreamArray(out, n, [&r](float& v) {
      double d = 0;
      if (!r.ReadDouble(&d)) return false;
      v = static_cast<float>(d);
      return true;
    });
  // Each code is read into a 32-bit word, so a larger bit count cannot be held.
  if (bits > 32) return false;
  QmgBox box;
  if (!box.Deserialize(r)) return false;
  QmTArray<uint32_t> codes;
  // All codes are read before the output is sized, so a count the stream cannot supply fails here
  // and out is not grown for it.
  if (!ReadStreamArray(codes, n, [&r, bits](uint32_t& c) { return r.ReadBits(bits, &c); })) return false;
  // The bounds are handed over as the low corner, then the high corner, each in the order x, y, z.
  const double b[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ, box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  // The old values are not needed and the count is set by hand after the resize. The n floats have
  // no meaningful value until Dequantize has filled them.
  out.m_uiCount = 0;
  out.SetCapacity(n);
  out.m_uiCount = n;
  if (n != 0) QmCoordinateQuantization::Dequantize(codes.GetData(), n, b, bits, out.GetData());
  return true;
}

// Streams below 6158 hold the state as a one-byte code: 16, 32, 64 and 128 become 0, 1, 2 and 4,
// with 3 left out. Any other state is written as 0xFF, which StateFromCode turns into 0, so such a
// state does not survive the trip.
uint8_t StateCode(uint16_t state) {
  switch (state) {
    case 16: return 0;
    case 32: return 1;
    case 64: return 2;
    case 128: return 4;
    default: return 0xFF;
  }
}
uint16_t StateFromCode(uint8_t code) {
  switch (code) {
    case 0: return 16;
    case 1: return 32;
    case 2: return 64;
    case 4: return 128;
    default: return 0;
  }
}

// Passes a missing holder on as null, which WriteIndexes accepts.
const QmTArray<uint32_t>* IndexArray(const QmSharedIndexArray* holder) { return holder != nullptr ? &holder->m_aValues : nullptr; }

// ---- content by level -----------------------------------------------------------------------

void WriteStoredContent(QmStoredTessData& t, QmSerialization& w) {
  QmStoredTessDataRecord::WriteIdentifierPair(w, t.m_auiIdentifiers);
  WriteFloats(w, t.m_pCoordinates);
  // From 6158 the whole state word stands here, for wires as well. Below that only the surface
  // classes carry it, as the one-byte code that WriteSContent adds after the bounding sphere.
  if (w.GetVersion() >= kStateVersion) w.WriteUnsignedInteger(t.m_usState);
}

int ReadStoredContent(QmStoredTessData& t, QmDeserialization& r) {
  if (!QmStoredTessDataRecord::ReadIdentifierPair(r, t.m_auiIdentifiers)) return Fail(r);
  // Read straight into the object, because the later checks of wire entries and faces ask it for
  // the number of coordinates.
  if (!ReadFloats(r, t.GetCoordinatesForWrite())) return Fail(r);
  // In an older stream the state stays as the object had it. For surface classes ReadSContent sets
  // it afterwards, for wires nothing does.
  if (r.GetVersion() >= kStateVersion) {
    uint32_t state = 0;
    if (!r.ReadUnsignedInteger(&state)) return Fail(r);
    t.m_usState = static_cast<uint16_t>(state);
  }
  return 1;
}

void WriteSContent(QmStoredSTessData& t, QmSerialization& w) {
  WriteStoredContent(t, w);
  const uint32_t version = w.GetVersion();
  WriteFloats(w, t.m_pNormals);
  WriteIndexes(w, IndexArray(t.m_pWireIndexes));
  WriteIndexes(w, IndexArray(t.m_pTriangulatedIndexes));
  const QmBoundingSphere& s = t.m_oBoundingSphere;
  w.WriteDouble(s.m_afCenter[0]);
  w.WriteDouble(s.m_afCenter[1]);
  w.WriteDouble(s.m_afCenter[2]);
  w.WriteDouble(s.m_fRadius);
  // The place of the code, after the sphere and before the texture coordinates, is fixed by the
  // layout that ReadSContent expects.
  if (version < kStateVersion) w.WriteCharacter(static_cast<char>(StateCode(t.m_usState)));
  if (version >= kTextureVersion) {
    // These values come without the leading bit count that WriteFloats puts before its arrays, so
    // the loop cannot be replaced by a call to it.
    const QmSharedFloatArray* tex = t.m_pTextureCoordinates;
    const uint32_t n = tex != nullptr ? tex->m_aValues.GetCount() : 0;
    w.WriteUnsignedInteger(n);
    for (uint32_t i = 0; i < n; ++i) w.WriteDouble(static_cast<double>(tex->m_aValues.GetData()[i]));
  }
}

int ReadSContent(QmStoredSTessData& t, QmDeserialization& r) {
  if (!ReadStoredContent(t, r)) return 0;
  const uint32_t version = r.GetVersion();
  // Normals and indexes go through local arrays, so that the object's own arrays are asked for
  // writing only when there is something to store. An empty list leaves them as they were.
  QmTArray<float> normals;
  if (!ReadFloats(r, normals)) return Fail(r);
  if (normals.GetCount() != 0) t.GetNormalsForWrite() = normals;
  QmTArray<uint32_t> wire, triangulated;
  if (!ReadIndexes(r, wire) || !ReadIndexes(r, triangulated)) return Fail(r);
  // A wire entry names a point of the coordinates read before it.
  const uint64_t floats = t.GetNumberOfCoordinates();
  // An entry is the offset of the point's x in the flat float array. It must be a multiple of 3
  // with three floats from there on: of 12 floats, 9 passes, while 10 and 12 fail. The sum is
  // formed in 64 bits, so an offset close to the 32-bit limit cannot wrap round and pass.
  for (uint32_t i = 0; i < wire.GetCount(); ++i)
    if (wire[i] % 3 != 0 || uint64_t{wire[i]} + 3 > floats) return Fail(r);
  if (wire.GetCount() != 0) t.GetWireIndicesForWrite() = wire;
  // The triangulated entries are not checked yet, since that takes a face's entities to interpret
  // them. FaceFits does it as soon as a face has been read.
  if (triangulated.GetCount() != 0) t.GetTriangulatedIndicesForWrite() = triangulated;
  double sphere[4];
  for (double& v : sphere)
    if (!r.ReadDouble(&v)) return Fail(r);
  t.m_oBoundingSphere.m_afCenter[0] = static_cast<float>(sphere[0]);
  t.m_oBoundingSphere.m_afCenter[1] = static_cast<float>(sphere[1]);
  t.m_oBoundingSphere.m_afCenter[2] = static_cast<float>(sphere[2]);
  t.m_oBoundingSphere.m_fRadius = static_cast<float>(sphere[3]);
  if (version < kStateVersion) {
    char code = 0;
    if (!r.ReadCharacter(&code)) return Fail(r);
    // An unknown code gives state 0 and does not fail the read.
    t.m_usState = StateFromCode(static_cast<uint8_t>(code));
  }
  if (version >= kTextureVersion) {
    uint32_t n = 0;
    if (!r.ReadUnsignedInteger(&n)) return Fail(r);
    QmTArray<float> tex;
    if (!ReadStreamArray(tex, n, [&r](float& v) {
          double d = 0;
          if (!r.ReadDouble(&d)) return false;
          v = static_cast<float>(d);
          return true;
        }))
      return Fail(r);
    // As with the normals, an empty list does not touch the object's texture coordinates.
    if (n != 0) t.GetTextureCoordinatesForWrite() = tex;
  }
  return 1;
}

// A 2D wire record: its start, its codes, then its two totals.
void WriteWireRecord(const QmAnyWireTessData& record, QmSerialization& w) {
  w.WriteUnsignedInteger(record.m_uiStart);
  const uint32_t n = record.m_aCodes.GetCount();
  w.WriteUnsignedInteger(n);
  for (uint32_t i = 0; i < n; ++i) w.WriteUnsignedInteger(record.m_aCodes.GetData()[i]);
  w.WriteUnsignedInteger(record.m_uiTotalCodes);
  w.WriteUnsignedInteger(record.m_uiTotalFloats);
}

// Start, codes and totals are taken as they stand. Records can refer to one another, so
// ReadW2DContent checks them together once the last one is there.
bool ReadWireRecord(QmAnyWireTessData& record, QmDeserialization& r) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&record.m_uiStart) || !r.ReadUnsignedInteger(&n)) return false;
  if (!ReadStreamArray(record.m_aCodes, n, [&r](unsigned int& v) { return r.ReadUnsignedInteger(&v); })) return false;
  return r.ReadUnsignedInteger(&record.m_uiTotalCodes) && r.ReadUnsignedInteger(&record.m_uiTotalFloats);
}

void WriteW2DContent(QmStoredW2DTessData& t, QmSerialization& w) {
  WriteStoredContent(t, w);
  WriteWireRecord(t.m_oDefaultRecord, w);
  // The default record is written before this count and is not included in it.
  w.WriteUnsignedInteger(static_cast<uint32_t>(t.m_aWireRecords.size()));
  for (const QmAnyWireTessData& record : t.m_aWireRecords) WriteWireRecord(record, w);
}

int ReadW2DContent(QmStoredW2DTessData& t, QmDeserialization& r) {
  if (!ReadStoredContent(t, r)) return 0;
  uint32_t n = 0;
  if (!ReadWireRecord(t.m_oDefaultRecord, r) || !r.ReadUnsignedInteger(&n)) return Fail(r);
  // The records grow as they are read: a count alone reserves nothing.
  t.m_aWireRecords.clear();
  for (uint32_t i = 0; i < n; ++i) {
    t.m_aWireRecords.emplace_back();
    if (!ReadWireRecord(t.m_aWireRecords.back(), r)) return Fail(r);
  }
  // Growing one by one can leave spare room in the vector; it is given back once the number of
  // records is final.
  t.m_aWireRecords.shrink_to_fit();
  // Records that refer to themselves or nest without end would send every
  // later walk round or down for ever.
  if (t.CheckRecordTree() != 0) return Fail(r);
  return 1;
}

// Upper limit for the colour array of one face: four bytes for each triangulated index of the
// whole tessellation, plus the flag byte in front. With 30 indexes this is 121, so a face may
// announce up to 120 colour bytes. The index array must have been read before this is asked.
uint64_t ColourBound(const QmStoredSTessData& t) { return uint64_t{t.GetNumberOfTriangulatedIndexes()} * 4 + 1; }

// A face read from a stream whose entities run past the index array or
// name a point the coordinates do not hold would send every later query
// outside the arrays.
bool FaceFits(const QmStoredSTessData& t, const QmStoredFaceTessData& face) {
  return face.PointEntriesFit(t.GetTriangulatedIndexes(), t.GetNumberOfTriangulatedIndexes(),
                              t.GetNumberOfCoordinates());
}

void WriteFaces(QmStoredSCalcTessData& t, QmSerialization& w) {
  w.WriteUnsignedInteger(static_cast<uint32_t>(t.m_aFaces.size()));
  for (const QmStoredFaceTessData& f : t.m_aFaces) QmStoredTessDataRecord::WriteFace(f, w);
}

int ReadFaces(QmStoredSCalcTessData& t, QmDeserialization& r) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return Fail(r);
  t.m_aFaces.clear();
  for (uint32_t i = 0; i < n; ++i) {
    // The face is made in place and checked before the next one starts, so a count that is too
    // high ends at the first face the stream cannot supply. After a failure the faces read so far
    // stay in the list, the last one possibly half filled.
    t.m_aFaces.emplace_back();
    if (!QmStoredTessDataRecord::ReadFace(t.m_aFaces.back(), r, ColourBound(t))) return Fail(r);
    if (!FaceFits(t, t.m_aFaces.back())) return Fail(r);
  }
  return 1;
}

}  // namespace

// ---- identifier pair -----------------------------------------------------------------------------

namespace {

// From 5081 the pending entries of an array can share one pool of points that is written once.
constexpr uint32_t kSharedPoolVersion = 5081;
// From 5123 a raw poly-face tessellation can carry its pending data in the stream.
constexpr uint32_t kPendingDataVersion = 5123;

void WritePolyFaceStyle(QmSerialization& w, uint16_t style) {
  QmStyleIndex::WriteStyleIndex(w, style);
}
// A style that yields no transparency gives 255, the value FoldTransparency takes as nothing to
// fold. Setting it again after a failed call makes the result independent of what that call left
// in the variable.
uint8_t StyleTransparency(uint16_t style) {
  uint8_t transparency = 255;
  if (!QmStyleIndex::GetStyleTransparency(style, transparency)) transparency = 255;
  return transparency;
}
// Streams below 5286 hold the transparency beside the style index. It is merged by exchanging the
// index for that of a style that includes it; a style of 0xFFFF (none) or a transparency of 255
// leaves the index as it is. The cast matters where char is signed: the byte 255 would arrive as
// -1 and never equal 255.
uint16_t FoldTransparency(uint16_t style, char transparency) {
  const uint8_t t = static_cast<uint8_t>(transparency);
  return style != 0xFFFF && t != 255 ? QmStyleIndex::FoldTransparencyIntoStyle(t, style) : style;
}

// The pending entries of the poly-face array: whether they share the first
// entry's pool, then each entry's content (the first with its pool, the
// others without it when shared), their styles, behaviours and the
// converted flag.
void WritePendingArray(QmStoredArrayOfSolidFaceTessDataPolyFace& t, QmSerialization& w) {
  const uint32_t version = w.GetVersion();
  // Starts true, so an array of no or one entry counts as shared. Among several entries a single
  // empty one makes it false.
  bool shared = true;
  for (size_t i = 1; i < t.m_aPending.size(); ++i)
    shared = shared && t.m_aPending[i] && t.m_aPending[0] &&
             t.m_aPending[i]->GetPoolOfPoints() == t.m_aPending[0]->GetPoolOfPoints();
  if (version >= kSharedPoolVersion) w.WriteBit(shared);
  w.WriteUnsignedInteger(static_cast<uint32_t>(t.m_aPending.size()));
  // Written in place of an empty entry, so that the number of contents agrees with the count
  // before them.
  QmPolyBrepData empty;
  for (size_t i = 0; i < t.m_aPending.size(); ++i) {
    const QmPolyBrepData& entry = t.m_aPending[i] ? *t.m_aPending[i] : empty;
    // The pool goes along unless an earlier entry has already brought it. Three entries on one
    // pool give, from 5081 on, entry 0 with its pool and entries 1 and 2 without; below 5081 all
    // three carry it.
    QmPolyBrepDataRecord::WriteContent(entry, w, version < kSharedPoolVersion || !shared || i == 0);
  }
  const uint32_t styles = t.m_aStyles.GetCount();
  w.WriteUnsignedInteger(styles);
  for (uint32_t i = 0; i < styles; ++i) WritePolyFaceStyle(w, t.m_aStyles.GetData()[i]);
  // Below 5286 the transparencies follow as a second list with its own count, after all the styles
  // and not between them. ReadPendingArray refuses the stream when the two counts differ.
  if (version < kFaceWordVersion) {
    w.WriteUnsignedInteger(styles);
    for (uint32_t i = 0; i < styles; ++i) w.WriteCharacter(static_cast<char>(StyleTransparency(t.m_aStyles.GetData()[i])));
  }
  w.WriteUnsignedInteger(t.m_aBehaviours.GetCount());
  for (uint32_t i = 0; i < t.m_aBehaviours.GetCount(); ++i) w.WriteCharacter(static_cast<char>(t.m_aBehaviours.GetData()[i]));
  w.WriteBit(t.m_ucConverted != 0);
}

int ReadPendingArray(QmStoredArrayOfSolidFaceTessDataPolyFace& t, QmDeserialization& r) {
  const uint32_t version = r.GetVersion();
  bool shared = false;
  uint32_t n = 0;
  if (version >= kSharedPoolVersion && !r.ReadBit(&shared)) return Fail(r);
  if (!r.ReadUnsignedInteger(&n)) return Fail(r);
  t.m_aPending.clear();
  for (uint32_t i = 0; i < n; ++i) {
    QmCstPtr<QmPolyBrepData> entry(new QmPolyBrepData);
    const bool withBase = version < kSharedPoolVersion || !shared || i == 0;
    // Entry 0 exists at this point: withBase can be false only for i > 0, and each entry is put
    // into the list before it is read. The pool has to be set here, because CheckIndexes below
    // measures the entry's indexes against it.
    if (!withBase) entry->SetPoolOfPoints(t.m_aPending[0]->GetPoolOfPoints());
    t.m_aPending.push_back(entry);
    if (!QmPolyBrepDataRecord::ReadContent(*entry, r, withBase)) return 0;
    if (!QmPolyBrepDataRecord::CheckIndexes(*entry)) return Fail(r);
  }
  uint32_t styles = 0;
  if (!r.ReadUnsignedInteger(&styles) ||
      !ReadStreamArray(t.m_aStyles, styles, [&r](unsigned short& st) {
        uint16_t v = 0xFFFF;
        if (!QmStyleIndex::ReadStyleIndex(r, v)) return false;
        st = v;
        return true;
      }))
    return Fail(r);
  if (version < kFaceWordVersion) {
    uint32_t count = 0;
    // Bytes and styles belong together by position. Equal counts also keep the loop, which
    // rewrites each style in place, within the style list.
    if (!r.ReadUnsignedInteger(&count) || count != styles) return Fail(r);
    for (uint32_t i = 0; i < count; ++i) {
      char c = 0;
      if (!r.ReadCharacter(&c)) return Fail(r);
      t.m_aStyles.GetData()[i] = FoldTransparency(t.m_aStyles.GetData()[i], c);
    }
  }
  // An empty style or behaviour list is accepted, but one that is filled and shorter than the
  // entries is not: with 3 entries, 0, 3 or 5 styles pass and 2 fail.
  uint32_t bytes = 0;
  bool converted = false;
  if (!r.ReadUnsignedInteger(&bytes) || !ReadStreamArray(t.m_aBehaviours, bytes, [&r](unsigned char& b) {
        char c = 0;
        if (!r.ReadCharacter(&c)) return false;
        b = static_cast<unsigned char>(c);
        return true;
      }) ||
      !r.ReadBit(&converted))
    return Fail(r);
  // Pending entries are converted later against these lists: they must
  // cover every entry.
  if (!t.m_aPending.empty() && ((styles != 0 && styles < n) || (bytes != 0 && bytes < n))) return Fail(r);
  t.m_ucConverted = converted ? 1 : 0;
  return 1;
}

void WritePendingRaw(QmStoredSRawTessDataPolyFace& t, QmSerialization& w) {
  const uint32_t version = w.GetVersion();
  if (version >= kPendingDataVersion) {
    // Once converted, the data is part of the face record that Serialize has already written, so a
    // pointer still held is not written a second time.
    const QmPolyBrepData* data = t.m_ucConverted == 0 ? t.m_pPendingData.Get() : nullptr;
    w.WriteBoolean(data != nullptr);
    if (data != nullptr) {
      QmPolyBrepDataRecord::WriteContent(*data, w, true);
      WritePolyFaceStyle(w, t.m_usStyle);
      if (version < kFaceWordVersion) w.WriteCharacter(static_cast<char>(StyleTransparency(t.m_usStyle)));
    }
  }
  // This flag is written in every version; below 5123 it is all there is of the pending part.
  w.WriteBit(t.m_ucConverted != 0);
}

int ReadPendingRaw(QmStoredSRawTessDataPolyFace& t, QmDeserialization& r) {
  const uint32_t version = r.GetVersion();
  bool has = false, converted = false;
  if (version >= kPendingDataVersion) {
    if (!r.ReadBoolean(&has)) return Fail(r);
    if (has) {
      QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData);
      t.m_pPendingData = data;
      uint16_t style = 0xFFFF;
      if (!QmPolyBrepDataRecord::ReadContent(*data, r, true)) return 0;
      // The indexes are checked as soon as the content is complete, so that a later conversion
      // does not meet one outside the pool.
      if (!QmPolyBrepDataRecord::CheckIndexes(*data) || !QmStyleIndex::ReadStyleIndex(r, style)) return Fail(r);
      if (version < kFaceWordVersion) {
        char c = 0;
        if (!r.ReadCharacter(&c)) return Fail(r);
        style = FoldTransparency(style, c);
      }
      // Set only along with pending data; otherwise the tessellation keeps the style it came with.
      t.m_usStyle = style;
    }
  }
  if (!r.ReadBit(&converted)) return Fail(r);
  t.m_ucConverted = converted ? 1 : 0;
  // Converted data has no pending part left.
  if (converted) ReleaseCountedPtr(t.m_pPendingData);
  return 1;
}

}  // namespace

void QmStoredTessDataRecord::WriteIdentifierPair(QmSerialization& w, const uint32_t pair[2]) {
  // There are four layouts. Below 3336 only the first number is written, from 3336 to 4028 both,
  // and from 4029 on only the second. A number the layout leaves out is lost on the way.
  const uint32_t version = w.GetVersion();
  if (version < 3336) {
    w.WriteUnsignedInteger(pair[0]);
  } else if (version < 4029) {
    w.WriteBoolean(1);
    w.WriteUnsignedInteger(pair[0]);
    w.WriteBoolean(pair[1] != 0);
    if (pair[1] != 0) {
      // A byte count of 4, then the bytes of the number, lowest first: 0x01020304 goes out as 04,
      // 03, 02, 01.
      w.WriteInteger(4);
      for (int i = 0; i < 4; ++i) w.WriteCharacter(static_cast<char>(pair[1] >> (8 * i)));
    }
  } else if (version < 4195) {
    // The length before the number is 0 when there is none and 8 when an Integer follows.
    if (pair[1] == 0) {
      w.WriteUnsignedInteger(0);
    } else {
      w.WriteUnsignedInteger(8);
      w.WriteInteger(static_cast<int32_t>(pair[1]));
    }
  } else {
    w.WriteUnsignedInteger(pair[1]);
  }
}

int QmStoredTessDataRecord::ReadIdentifierPair(QmDeserialization& r, uint32_t pair[2]) {
  // Follows the four layouts of WriteIdentifierPair. A number the stream does not carry keeps the
  // value it had in pair, so the caller has to pass in initialised numbers.
  const uint32_t version = r.GetVersion();
  if (version < 3336) {
    uint32_t v = 0;
    if (!r.ReadUnsignedInteger(&v)) return Fail(r);
    // Zero means that no number was given, and the former value stays.
    if (v != 0) pair[0] = v;
    return 1;
  }
  if (version < 4029) {
    bool set = false;
    if (!r.ReadBoolean(&set)) return Fail(r);
    if (!set) return 1;
    bool second = false;
    if (!r.ReadUnsignedInteger(&pair[0]) || !r.ReadBoolean(&second)) return Fail(r);
    if (second) {
      int32_t count = 0;
      // The bytes are assembled into one 32-bit number, so no other byte count is accepted.
      if (!r.ReadInteger(&count) || count != 4) return Fail(r);
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        char c = 0;
        if (!r.ReadCharacter(&c)) return Fail(r);
        // Going through uint8_t prevents sign extension: a byte of 0xFF taken as a signed char
        // would set the higher bytes of the number as well.
        v |= uint32_t{static_cast<uint8_t>(c)} << (8 * i);
      }
      pair[1] = v;
    }
    return 1;
  }
  if (version < 4195) {
    uint32_t length = 0;
    if (!r.ReadUnsignedInteger(&length)) return Fail(r);
    if (length == 8) {
      int32_t v = 0;
      if (!r.ReadInteger(&v)) return Fail(r);
      pair[1] = static_cast<uint32_t>(v);
    } else if (length > 4) {
      // Content of another length is read and dropped character by character, which keeps the
      // stream in step without allocating for the length. For lengths up to 4 nothing follows.
      for (uint32_t i = 0; i < length; ++i) {
        char c = 0;
        if (!r.ReadCharacter(&c)) return Fail(r);
      }
    }
    return 1;
  }
  return r.ReadUnsignedInteger(&pair[1]) ? 1 : Fail(r);
}

// ---- face record ---------------------------------------------------------------------------------

void QmStoredTessDataRecord::WriteFace(const QmStoredFaceTessData& f, QmSerialization& w) {
  const uint32_t version = w.GetVersion();
  if (w.GetKernelVersion() >= kStyleListKernelVersion) {
    w.WriteUnsignedInteger(f.m_aStyles.GetCount());
    for (uint32_t i = 0; i < f.m_aStyles.GetCount(); ++i) QmTessStyleIndex::Write(w, f.m_aStyles.GetData()[i]);
  } else {
    // Kernels below 7190 know one style per face: the first of the list, or 0xFFFF when the list
    // is empty.
    QmTessStyleIndex::Write(w, f.m_aStyles.GetCount() != 0 ? f.m_aStyles.GetData()[0] : 0xFFFF);
  }
  if (version >= kFaceWordVersion) {
    w.WriteUnsignedInteger(f.m_usBehaviour);
  } else {
    // The styles' transparency is not known here: none.
    w.WriteCharacter(static_cast<char>(255));
    // Only the low byte of the behaviour fits here: 0x0102 arrives as 0x02.
    w.WriteCharacter(static_cast<char>(f.m_usBehaviour & 0xFF));
  }
  WriteIdentifierPair(w, f.m_auiIdentifiers);
  WriteIndex(w, f.m_uiWireStart);
  const uint32_t wires = f.m_aWireSizes.GetCount();
  w.WriteUnsignedInteger(wires);
  for (uint32_t i = 0; i < wires; ++i) w.WriteUnsignedInteger(f.m_aWireSizes.GetData()[i]);
  // The edge identifiers have no count of their own; ReadFace takes as many as there are wires.
  // Missing ones are therefore filled up with -1 and surplus ones left out: 3 wires with 1
  // identifier give that identifier, -1, -1.
  for (uint32_t i = 0; i < wires; ++i)
    w.WriteInteger(i < f.m_aWireEdgeIdentifiers.GetCount() ? f.m_aWireEdgeIdentifiers.GetData()[i] : -1);
  WriteIndex(w, f.m_uiExtraWireStart);
  w.WriteUnsignedInteger(f.m_aExtraWireSizes.GetCount());
  for (uint32_t i = 0; i < f.m_aExtraWireSizes.GetCount(); ++i) w.WriteUnsignedInteger(f.m_aExtraWireSizes.GetData()[i]);
  // Below 6284 only the low byte of the word is carried; higher bits are dropped.
  if (version >= kUsedEntitiesWordVersion)
    w.WriteUnsignedInteger(f.m_usUsedEntities);
  else
    w.WriteCharacter(static_cast<char>(f.m_usUsedEntities & 0xFF));
  WriteIndex(w, f.m_uiTriangulatedStart);
  w.WriteUnsignedInteger(f.m_aTriangulatedSizes.GetCount());
  for (uint32_t i = 0; i < f.m_aTriangulatedSizes.GetCount(); ++i) w.WriteUnsignedInteger(f.m_aTriangulatedSizes.GetData()[i]);
  if (version >= kStateVersion) {
    // Byte 0 of the colour array is a flag whose lowest bit tells four components per colour from
    // three; the colours start at byte 1. The count in the stream leaves the flag out, so 13 bytes
    // in memory are written as 12. An array that holds nothing but the flag counts as empty.
    const uint32_t n = f.m_aucVertexColors.GetCount();
    w.WriteUnsignedInteger(n >= 2 ? n - 1 : 0);
    if (n >= 2) {
      const bool four = (f.m_aucVertexColors.GetData()[0] & 1) != 0;
      w.WriteBit(four);
      // Below 6300 the compact form is chosen when it is shorter, and this bit tells the reader
      // so. From 6300 the compact form is always used although the bit is written false, so the
      // reader has to test the version as well.
      const bool compact = version < kDataStreamVersion && QmCompactVertexColors::IsShorter(f.m_aucVertexColors, four);
      w.WriteBit(compact);
      if (compact || version >= kDataStreamVersion)
        QmCompactVertexColors::Write(w, four ? 4 : 3, f.m_aucVertexColors);
      else
        for (uint32_t i = 1; i < n; ++i) w.WriteCharacter(static_cast<char>(f.m_aucVertexColors.GetData()[i]));
    }
  }
  const QmBoundingSphere& s = f.m_oBoundingSphere;
  w.WriteDouble(s.m_afCenter[0]);
  w.WriteDouble(s.m_afCenter[1]);
  w.WriteDouble(s.m_afCenter[2]);
  w.WriteDouble(s.m_fRadius);
  if (version >= kTextureVersion) w.WriteUnsignedInteger(f.m_usTextureIndexCount);
}

int QmStoredTessDataRecord::ReadFace(QmStoredFaceTessData& f, QmDeserialization& r, uint64_t maxColourBytes) {
  const uint32_t version = r.GetVersion();
  auto readStyle = [&r](uint16_t& s) { return QmTessStyleIndex::Read(r, s) != 0; };
  if (r.GetKernelVersion() >= kStyleListKernelVersion) {
    uint32_t n = 0;
    if (!r.ReadUnsignedInteger(&n) || !ReadStreamArray(f.m_aStyles, n, readStyle)) return Fail(r);
  } else {
    uint16_t style = 0xFFFF;
    if (!readStyle(style)) return Fail(r);
    // The one style of an older kernel becomes the whole list, even when it is 0xFFFF.
    f.m_aStyles.SetCapacity(0);
    f.m_aStyles.Append(style);
  }
  uint32_t value = 0;
  if (version >= kFaceWordVersion) {
    if (!r.ReadUnsignedInteger(&value)) return Fail(r);
    f.m_usBehaviour = static_cast<uint16_t>(value);
  } else {
    char transparency = 0, word = 0;
    if (!r.ReadCharacter(&transparency) || !r.ReadCharacter(&word)) return Fail(r);
    // The transparency byte is read to stay in step and is not used. The list can be empty here
    // when a newer kernel wrote no style into a stream below 5286; the face then gets one entry
    // for no style.
    if (f.m_aStyles.GetCount() == 0) f.m_aStyles.Append(0xFFFF);
    f.m_usBehaviour = static_cast<uint8_t>(word);
  }
  if (!ReadIdentifierPair(r, f.m_auiIdentifiers) || !ReadIndex(r, f.m_uiWireStart)) return Fail(r);
  uint32_t n = 0;
  // Sizes travel as 32-bit numbers and are held in 16 bits, so values up to 65535 come through
  // unchanged and of larger ones the low 16 bits are kept.
  auto read16 = [&r](uint16_t& v) {
    uint32_t u = 0;
    if (!r.ReadUnsignedInteger(&u)) return false;
    v = static_cast<uint16_t>(u);
    return true;
  };
  if (!r.ReadUnsignedInteger(&n) || !ReadStreamArray(f.m_aWireSizes, n, read16) ||
      !ReadStreamArray(f.m_aWireEdgeIdentifiers, n, [&r](int32_t& v) { return r.ReadInteger(&v); }))
    return Fail(r);
  if (!ReadIndex(r, f.m_uiExtraWireStart) || !r.ReadUnsignedInteger(&n) || !ReadStreamArray(f.m_aExtraWireSizes, n, read16))
    return Fail(r);
  if (version >= kUsedEntitiesWordVersion) {
    if (!r.ReadUnsignedInteger(&value)) return Fail(r);
    f.m_usUsedEntities = static_cast<uint16_t>(value);
  } else {
    char c = 0;
    if (!r.ReadCharacter(&c)) return Fail(r);
    // The cast keeps a byte above 127 from being sign-extended into the upper half of the word.
    f.m_usUsedEntities = static_cast<uint8_t>(c);
  }
  if (!ReadIndex(r, f.m_uiTriangulatedStart) || !r.ReadUnsignedInteger(&n) ||
      !ReadStreamArray(f.m_aTriangulatedSizes, n, [&r](uint32_t& v) { return r.ReadUnsignedInteger(&v); }))
    return Fail(r);
  // Emptied first, because a stream below 6158 or a face without colours stores nothing here and
  // would leave former colours in place.
  f.m_aucVertexColors.SetCapacity(0);
  if (version >= kStateVersion) {
    uint32_t bytes = 0;
    if (!r.ReadUnsignedInteger(&bytes)) return Fail(r);
    if (bytes > 0) {
      // Tested before the array is sized, since the bytes are allocated in one piece and a false
      // count would otherwise decide how much. The sum is formed in 64 bits, because in 32 bits a
      // count of 0xFFFFFFFF would wrap to 0 and pass.
      if (uint64_t{bytes} + 1 > maxColourBytes) return Fail(r);
      bool four = false, compact = false;
      if (!r.ReadBit(&four) || !r.ReadBit(&compact)) return Fail(r);
      // The size has to be set before the colours are read: the compact reader is handed the array
      // and no separate count.
      f.m_aucVertexColors.SetSize(bytes + 1);
      f.m_aucVertexColors.GetData()[0] = four ? 1 : 0;
      if (compact || version >= kDataStreamVersion) {
        if (!QmCompactVertexColors::Read(r, four ? 4 : 3, f.m_aucVertexColors)) return Fail(r);
      } else {
        for (uint32_t i = 1; i <= bytes; ++i) {
          char c = 0;
          if (!r.ReadCharacter(&c)) return Fail(r);
          f.m_aucVertexColors.GetData()[i] = static_cast<uint8_t>(c);
        }
      }
    }
  }
  // All four values are read before any is stored, so a failure leaves the face's sphere as it
  // was.
  double sphere[4];
  for (double& v : sphere)
    if (!r.ReadDouble(&v)) return Fail(r);
  f.m_oBoundingSphere.m_afCenter[0] = static_cast<float>(sphere[0]);
  f.m_oBoundingSphere.m_afCenter[1] = static_cast<float>(sphere[1]);
  f.m_oBoundingSphere.m_afCenter[2] = static_cast<float>(sphere[2]);
  f.m_oBoundingSphere.m_fRadius = static_cast<float>(sphere[3]);
  if (version >= kTextureVersion) {
    if (!r.ReadUnsignedInteger(&value)) return Fail(r);
    f.m_usTextureIndexCount = static_cast<uint16_t>(value);
  }
  return 1;
}

// ---- classes ---------------------------------------------------------------------------------------

bool QmStoredTessDataRecord::HasRecord(const QmAnyTessData& t) {
  // IsKindOf accepts derived classes, so the poly-face classes need not be named. Serialize and
  // Deserialize build on this test: what is neither a wire, a 2D wire nor raw is then cast to
  // QmStoredSCalcTessData without a further check.
  return Is(t, id::TypeOf<id::QmStoredSCalcTessData>()) || Is(t, id::TypeOf<id::QmStoredSRawTessData>()) ||
         Is(t, id::TypeOf<id::QmStoredWTessData>()) || Is(t, id::TypeOf<id::QmStoredW2DTessData>());
}

uint32_t QmStoredTessDataRecord::Serialize(QmAnyTessData& t, QmSerialization& w) {
  // Refused before anything is written, so the stream stays unchanged.
  if (!HasRecord(t)) return 0;
  // Older streams carry no pending data: it goes into the face record first.
  if (Is(t, id::TypeOf<id::QmStoredSRawTessDataPolyFace>()) && w.GetVersion() < kPendingDataVersion)
    static_cast<QmStoredSRawTessDataPolyFace&>(t).ConvertPendingPolyBrepData();
  // Comes first because ReadNativeByType chooses the class to create by it. Deserialize starts
  // after it.
  w.WriteTypeId(t.GetType());
  if (Is(t, id::TypeOf<id::QmStoredW2DTessData>())) {
    WriteW2DContent(static_cast<QmStoredW2DTessData&>(t), w);
    return 1;
  }
  if (Is(t, id::TypeOf<id::QmStoredWTessData>())) {
    QmStoredWTessData& wire = static_cast<QmStoredWTessData&>(t);
    WriteStoredContent(wire, w);
    WriteIndexes(w, &wire.m_aWireIndexes);
    return 1;
  }
  QmStoredSTessData& s = static_cast<QmStoredSTessData&>(t);
  WriteSContent(s, w);
  if (Is(t, id::TypeOf<id::QmStoredSRawTessData>())) {
    QmStoredSRawTessData& raw = static_cast<QmStoredSRawTessData&>(t);
    const uint32_t version = w.GetVersion();
    // Streams below 6158 have a list of style ranges at this place. It is written with a count of
    // 0, and Deserialize skips whatever other streams hold there.
    if (version < kStateVersion) {
      w.WriteUnsignedInteger(0);
    } else if (w.GetKernelVersion() < kStyleListKernelVersion) {
      w.WriteUnsignedInteger(raw.m_oFace.m_aStyles.GetCount());
      for (uint32_t i = 0; i < raw.m_oFace.m_aStyles.GetCount(); ++i)
        QmTessStyleIndex::Write(w, raw.m_oFace.m_aStyles.GetData()[i]);
    }
    WriteFace(raw.m_oFace, w);
    // The float list (a cache of this kernel's) travels empty.
    w.WriteUnsignedInteger(0);
    if (Is(t, id::TypeOf<id::QmStoredSRawTessDataPolyFace>()))
      WritePendingRaw(static_cast<QmStoredSRawTessDataPolyFace&>(t), w);
    return 1;
  }
  QmStoredSCalcTessData& calc = static_cast<QmStoredSCalcTessData&>(t);
  WriteFaces(calc, w);
  // The additions of the derived classes come after the faces, and a tessellation of neither class
  // ends with them.
  if (Is(t, id::TypeOf<id::QmStoredArrayOfSolidFaceTessDataPolyFace>()))
    WritePendingArray(static_cast<QmStoredArrayOfSolidFaceTessDataPolyFace&>(t), w);
  if (Is(t, id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()))
    QmGraphicParametersRecord::Serialize(static_cast<QmSCalcTessData&>(t).m_oParameters, w);
  return 1;
}

int QmStoredTessDataRecord::Deserialize(QmAnyTessData& t, QmDeserialization& r) {
  if (!HasRecord(t)) return Fail(r);
  if (Is(t, id::TypeOf<id::QmStoredW2DTessData>())) return ReadW2DContent(static_cast<QmStoredW2DTessData&>(t), r);
  if (Is(t, id::TypeOf<id::QmStoredWTessData>())) {
    // Wire tessellations have no native form from 6300 on.
    if (r.GetVersion() >= kDataStreamVersion) return 0;
    QmStoredWTessData& wire = static_cast<QmStoredWTessData&>(t);
    if (!ReadStoredContent(wire, r) || !ReadIndexes(r, wire.m_aWireIndexes)) return Fail(r);
    return 1;
  }
  QmStoredSTessData& s = static_cast<QmStoredSTessData&>(t);
  // Must come first: the colour limit and the check of each face below use the index array and the
  // coordinates it fills.
  if (!ReadSContent(s, r)) return 0;
  if (Is(t, id::TypeOf<id::QmStoredSRawTessData>())) {
    QmStoredSRawTessData& raw = static_cast<QmStoredSRawTessData&>(t);
    const uint32_t version = r.GetVersion();
    uint32_t n = 0;
    if (version < kStateVersion) {
      // Style ranges of older streams, read and dropped.
      if (!r.ReadUnsignedInteger(&n)) return Fail(r);
      for (uint32_t i = 0; i < n; ++i) {
        int32_t first = 0, last = 0;
        uint16_t style = 0;
        if (!r.ReadInteger(&first) || !r.ReadInteger(&last) || !QmTessStyleIndex::Read(r, style)) return Fail(r);
        // Below 5286 each range ends with a transparency byte, which has to be consumed too.
        char transparency = 0;
        if (version < kFaceWordVersion && !r.ReadCharacter(&transparency)) return Fail(r);
      }
    } else if (r.GetKernelVersion() < kStyleListKernelVersion) {
      if (!r.ReadUnsignedInteger(&n) ||
          !ReadStreamArray(raw.m_oFace.m_aStyles, n, [&r](uint16_t& st) { return QmTessStyleIndex::Read(r, st) != 0; }))
        return Fail(r);
    }
    // The one face of a raw tessellation passes the same colour limit and entity check as each
    // face of ReadFaces.
    if (!ReadFace(raw.m_oFace, r, ColourBound(raw)) || !FaceFits(raw, raw.m_oFace)) return Fail(r);
    if (!r.ReadUnsignedInteger(&n)) return Fail(r);
    // A stream may hold a filled list although Serialize writes none. Its values are read to reach
    // what follows and then dropped.
    for (uint32_t i = 0; i < n; ++i) {
      double d = 0;
      if (!r.ReadDouble(&d)) return Fail(r);
    }
    if (Is(t, id::TypeOf<id::QmStoredSRawTessDataPolyFace>()))
      return ReadPendingRaw(static_cast<QmStoredSRawTessDataPolyFace&>(t), r);
    return 1;
  }
  QmStoredSCalcTessData& calc = static_cast<QmStoredSCalcTessData&>(t);
  // The pending entries or the graphic parameters follow directly, so the faces must be read to
  // their end before either.
  if (!ReadFaces(calc, r)) return 0;
  if (Is(t, id::TypeOf<id::QmStoredArrayOfSolidFaceTessDataPolyFace>()))
    return ReadPendingArray(static_cast<QmStoredArrayOfSolidFaceTessDataPolyFace&>(t), r);
  if (Is(t, id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()) &&
      !QmGraphicParametersRecord::Deserialize(static_cast<QmSCalcTessData&>(t).m_oParameters, r))
    return Fail(r);
  return 1;
}

uint32_t QmStoredTessDataRecord::PrepareSerialization(QmAnyTessData& t, QmSerializationHelper& writeData) {
  uint32_t count = 0;
  // The styles of the faces must be in the graphics tables before Serialize writes them as
  // indexes. A tessellation may return no faces at all, which the loop condition covers.
  const QmStoredFaceTessData* faces = static_cast<const QmAnyTessData&>(t).GetFaces(&count);
  for (uint32_t i = 0; faces != nullptr && i < count; ++i)
    for (uint32_t s = 0; s < faces[i].m_aStyles.GetCount(); ++s)
      writeData.GetGraphicsTables().RegisterStyle(faces[i].m_aStyles.GetData()[s]);
  if (Is(t, id::TypeOf<id::QmStoredArrayOfSolidFaceTessDataPolyFace>())) {
    auto& polyFace = static_cast<QmStoredArrayOfSolidFaceTessDataPolyFace&>(t);
    // Pending entries are not faces yet, so the loop above does not see their styles. They are
    // registered from the entries and, below, from the style list that goes with them.
    for (const QmCstPtr<QmPolyBrepData>& e : polyFace.m_aPending)
      if (e) QmPolyBrepDataRecord::PrepareSerialization(*e, writeData);
    for (uint32_t i = 0; i < polyFace.m_aStyles.GetCount(); ++i)
      writeData.GetGraphicsTables().RegisterStyle(polyFace.m_aStyles.GetData()[i]);
  } else if (Is(t, id::TypeOf<id::QmStoredSRawTessDataPolyFace>())) {
    auto& raw = static_cast<QmStoredSRawTessDataPolyFace&>(t);
    // The same holds for the single pending part of a raw tessellation, whose own style is
    // registered whether or not data is pending.
    if (raw.m_pPendingData) QmPolyBrepDataRecord::PrepareSerialization(*raw.m_pPendingData, writeData);
    writeData.GetGraphicsTables().RegisterStyle(raw.m_usStyle);
  }
  return 0;
}

int QmStoredTessDataRecord::ReadNativeTessellation(QmDeserialization& r, QmCstPtr<QmMemoryManageableObject>& out) {
  // A broken invariant met on outside data ends this read only.
  try {
    return ReadNativeByType(r, out);
  } catch (const QmStrongAssertFailed&) {
    // Turns the broken invariant into the usual failure, a result of 0 with the stream marked
    // corrupt. Exceptions of other types pass through to the caller.
    return Fail(r);
  }
}

// Reads the type id, creates the object it names and hands the rest to that object's reader. From
// 6300 the ids are the PRC codes 172, 175 and 176, below that the kernel's own type ids. An id
// that fits neither set fails, because the length of its content is unknown and the stream could
// not be followed further.
int QmStoredTessDataRecord::ReadNativeByType(QmDeserialization& r, QmCstPtr<QmMemoryManageableObject>& out) {
  out = nullptr;
  uint32_t type = 0;
  if (!r.ReadTypeId(&type)) return Fail(r);
  if (r.GetVersion() >= kDataStreamVersion) {
    QmCstPtr<QmBaseTessData> prc;
    int ok = 0;
    switch (type) {
      case 172: {
        QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
        // Takes its own reference, so the object stays alive when t goes out of scope at the end
        // of the case.
        prc = t.Get();
        ok = QmTessDataPRCReader::Read3D(*t, r);
        break;
      }
      case 175: {
        QmCstPtr<Qm3DWireTessData> t(new Qm3DWireTessData);
        prc = t.Get();
        ok = QmTessDataPRCReader::ReadWire(*t, r);
        break;
      }
      case 176: {
        QmCstPtr<QmMarkupTessData> t(new QmMarkupTessData);
        prc = t.Get();
        ok = QmTessDataPRCReader::ReadMarkup(*t, r);
        break;
      }
      default:
        return Fail(r);
    }
    // Handed out even when the reader returned 0, so the caller must go by the result and not by
    // whether out is set.
    out = prc.Get();
    return ok;
  }
  // Below 6300 an id of 0 stands for no tessellation. This is a success with out left null, so a
  // caller has to test out as well.
  if (type == 0) return 1;
  QmCstPtr<QmAnyTessData> stored;
  if (type == id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()) stored = new QmCalcArrayOfSolidFaceTessData;
  else if (type == id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>()) stored = new QmStoredArrayOfSolidFaceTessData;
  else if (type == id::TypeOf<id::QmStoredSRawTessData>()) stored = new QmStoredSRawTessData;
  else if (type == id::TypeOf<id::QmStoredSCalcTessData>()) stored = new QmStoredSCalcTessData;
  else if (type == id::TypeOf<id::QmStoredWCalcTessData>()) stored = new QmStoredWCalcTessData;
  else if (type == id::TypeOf<id::QmStoredWRawTessData>()) stored = new QmStoredWRawTessData;
  else if (type == id::TypeOf<id::QmStoredW2DTessData>()) stored = new QmStoredW2DTessData;
  else if (type == id::TypeOf<id::QmStoredSRawTessDataPolyFace>()) stored = new QmStoredSRawTessDataPolyFace;
  else if (type == id::TypeOf<id::QmStoredArrayOfSolidFaceTessDataPolyFace>())
    stored = new QmStoredArrayOfSolidFaceTessDataPolyFace;
  if (stored) {
    // Set before the content is read: after a failure out can hold a partly filled object.
    out = stored.Get();
    return Deserialize(*stored, r);
  }
  // The PRC family of tessellations below 6300: their internal id, then
  // their PRC record with its code.
  QmCstPtr<QmBaseTessData> prc;
  if (type == id::TypeOf<id::Qm3DTessData>() || type == id::TypeOf<id::Qm3DWireTessData>() ||
      type == id::TypeOf<id::QmMarkupTessData>()) {
    if (!QmTessDataPRCReader::ReadTessellation(r, prc)) return Fail(r);
    // The class was announced by the id read first and is then chosen again by the PRC code inside
    // the record. Both have to agree, otherwise the caller would get another class than the stream
    // declared.
    if (!prc || prc->GetType() != type) return Fail(r);
    out = prc.Get();
    return 1;
  }
  return Fail(r);
}

// Writes the table reference of the tessellation and the index next to it. The tessellation must
// have been added to the table before; without write data the reference is 0, which reads back as
// a null pointer.
void QmStoredTessDataRecord::SerializePointer(const QmAnyTessDataPointer& p, QmSerialization& w) {
  QmSerializationHelper* data = w.GetFileWriteData();
  w.WriteUnsignedInteger(data != nullptr ? data->GetTessellationTable().GetReference(p.m_pTessData.Get()) : 0);
  w.WriteInteger(p.m_iIndex);
}

int QmStoredTessDataRecord::DeserializePointer(QmAnyTessDataPointer& p, QmDeserialization& r) {
  uint32_t reference = 0;
  int32_t number = 0;
  if (!r.ReadUnsignedInteger(&reference) || !r.ReadInteger(&number)) return Fail(r);
  // Dropped first, so that a reference that finds nothing leaves the pointer null and not on its
  // former tessellation. The read still succeeds in that case.
  p.m_pTessData = nullptr;
  QmDeserializationHelper* data = r.GetFileReadData();
  if (reference != 0 && data != nullptr) {
    // The reference is the table index plus one, so 1 names entry 0. Table entries are plain
    // managed objects, which is why the kind is tested before the cast.
    QmMemoryManageableObject* t = data->GetTessellationTable().GetTessellation(reference - 1);
    if (t != nullptr && t->IsKindOf(id::TypeOf<id::QmAnyTessData>())) p.m_pTessData = static_cast<QmAnyTessData*>(t);
  }
  // Kept as read, even when no tessellation was found for it.
  p.m_iIndex = number;
  return 1;
}
