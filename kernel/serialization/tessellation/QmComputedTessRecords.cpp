/*
 * Writes and reads computed tessellation records: pools of points, stripes and faces. The fields
 * follow one another without tags, so a reader must take them in the writer's order, under the
 * same version tests and a matching mode. Serialize puts a type code before the content, while
 * Deserialize gets an object of the right type and reads only what follows that code. A failed
 * read sets the stream's error and comes back as 0 through the callers; what was read until then
 * stays in the object.
 */
#include "serialization/tessellation/QmComputedTessRecords.h"

#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "model/QmServerSerializations.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "serialization/stream/QmStreamArrayReader.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/tessellation/QmTessStyleIndex.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessData.h"
#include "tessellation/QmWireframeTessData.h"

namespace id = qm::ident;

namespace {

constexpr uint16_t kNoStyle = 0xFFFF;

// Lets a reader set the error and answer 0 in one statement. The bool helpers below mostly just
// answer false and leave the error to their int callers; a second Fail further up keeps the first
// error.
int Fail(QmDeserialization& reader, uint32_t code = kQmgStreamCorrupt) {
  reader.SetErrorOnce(code);
  return 0;
}

// Widening a float to double loses nothing, and ReadDoubleAs narrows it again.
void WriteFloats(QmSerialization& w, const float* values, uint32_t n) {
  w.WriteUnsignedInteger(n);
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(static_cast<double>(values[i]));
}

// The legacy flag must match the writer: WritePool uses WriteDoubleLegacy for a tessellation-only
// stream and WriteDouble otherwise.
bool ReadDoubleAs(QmDeserialization& r, bool legacy, float& v) {
  double d = 0;
  if (!(legacy ? r.ReadDoubleLegacy(&d) : r.ReadDouble(&d))) return false;
  v = static_cast<float>(d);
  return true;
}

bool ReadFloatArray(QmDeserialization& r, QmTArray<float>& out, uint32_t n, bool legacy) {
  return ReadStreamArray(out, n, [&](float& v) { return ReadDoubleAs(r, legacy, v); });
}

bool ReadDoubles(QmDeserialization& r, QmTArray<double>& out, uint32_t n) {
  return ReadStreamArray(out, n, [&r](double& v) { return r.ReadDouble(&v); });
}

// Exactly n values are written because the reader expects that number. An array that is too short
// is filled up with zeros: with n = 6 and 4 values present, two zeros follow.
void WriteDoubles(QmSerialization& w, const QmTArray<double>& values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) w.WriteDouble(i < values.GetCount() ? values.GetData()[i] : 0.0);
}

using StripeSets = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

// A null set is written as the count 0, the same as an empty one, so it comes back as an empty
// array and not as null.
void WriteStripeSets(const StripeSets& sets, QmSerialization& w) {
  w.WriteUnsignedInteger(sets.m_uiCount);
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    if (sets.m_pData[i])
      QmComputedTessRecords::WriteStripes(*sets.m_pData[i], w);
    else
      w.WriteUnsignedInteger(0);
  }
}

// The stripe sets are made again: n new empty arrays, each read in place.
bool ReadStripeSets(StripeSets& sets, QmDeserialization& r, uint32_t n) {
  ClearCountedPtrArray(sets);
  for (uint32_t i = 0; i < n; ++i) {
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
    // The array is added before it is read, so after a failure the sets read so far and the
    // partial one remain. Nothing is reserved for n in advance; the loop ends at the first set
    // that does not read.
    AddToCountedPtrArray(sets, stripes.Get());
    if (!QmComputedTessRecords::ReadStripes(*stripes, r)) return false;
  }
  return true;
}

bool ReadCountedStripeSets(StripeSets& sets, QmDeserialization& r) {
  uint32_t n = 0;
  return r.ReadUnsignedInteger(&n) && ReadStripeSets(sets, r, n);
}

void WriteVertex(QmSerialization& w, const QmFaceVertex& v) {
  w.WriteUnsignedInteger(v.m_uiPoint);
  w.WriteUnsignedInteger(v.m_uiNormal);
}
bool ReadVertex(QmDeserialization& r, QmFaceVertex& v) {
  return r.ReadUnsignedInteger(&v.m_uiPoint) && r.ReadUnsignedInteger(&v.m_uiNormal);
}

// Serialize and Deserialize ask this before they cast to QmSolidFaceTessData, and ask about the
// closed form only for an object that passed here.
bool IsFace(const QmTessData& t) { return t.IsKindOf(id::TypeOf<id::QmSolidFaceTessData>()); }
bool IsClosedFace(const QmTessData& t) { return t.IsKindOf(id::TypeOf<id::QmSolidFaceTessDataLClosed>()); }
bool IsWireframe(const QmTessData& t) { return t.IsKindOf(id::TypeOf<id::QmWireframeTessData>()); }

// The mode selects part A (pool, styles, identifiers, loops), the rest (work and iso lines,
// triangles, strips) or both. The kind byte at the end belongs to neither and depends on the
// version alone. Any change here needs its counterpart at the same place in ReadFace.
void WriteFace(const QmSolidFaceTessData& f, QmSerialization& w, const QmTessWriteMode& mode) {
  const uint32_t version = w.GetVersion();
  if (mode.WritesPartA()) {
    QmComputedTessRecords::WriteTessDataContent(f, w, mode);
    // The cast makes the value signed: 0xFFFF is written as -1, and the mask in ReadFace turns -1
    // back into 0xFFFF.
    w.WriteInteger(static_cast<int16_t>(f.m_usStyle));
    QmComputedTessRecords::WriteStylePosition(w, f.m_usBackStyle);
    if (version >= QmComputedTessRecords::kFaceWordVersion) {
      w.WriteUnsignedInteger(f.m_usBehaviour);
    } else if (version >= QmComputedTessRecords::kIdentifierVersion) {
      uint8_t transparency = 255;
      // When the lookup fails, 255 is written, the value that ReadFace does not fold into the
      // style.
      if (!QmStyleIndex::GetStyleTransparency(f.m_usBackStyle, transparency)) transparency = 255;
      w.WriteCharacter(static_cast<char>(transparency));
      // This form keeps only the low byte: a behaviour of 0x0123 is written as 0x23.
      w.WriteCharacter(static_cast<char>(f.m_usBehaviour & 0xFF));
    }
    if (version >= QmComputedTessRecords::kIdentifierVersion)
      QmStoredTessDataRecord::WriteIdentifierPair(w, f.m_auiIdentifiers);
    w.WriteBit(f.m_ucSameSense != 0);
    WriteStripeSets(f.m_aLoops, w);
    // One bit is written for each loop, with 0 where a flag is absent, because the flags have no
    // count of their own and ReadFace reads as many as there are loops.
    for (uint32_t i = 0; i < f.m_aLoops.m_uiCount; ++i)
      w.WriteBit(i < f.m_aLoopFlags.GetCount() && f.m_aLoopFlags.GetData()[i] != 0);
  }
  if (mode.WritesRest()) {
    WriteStripeSets(f.m_aWorkLoops, w);
    WriteStripeSets(f.m_aIsoULines, w);
    WriteStripeSets(f.m_aIsoVLines, w);
    w.WriteUnsignedInteger(f.m_usCountU);
    w.WriteUnsignedInteger(f.m_usCountV);
    if (version >= QmComputedTessRecords::kExtraValuesVersion) {
      w.WriteDouble(f.m_dParam1);
      w.WriteDouble(f.m_dParam2);
      w.WriteUnsignedInteger(QmSolidFaceTessData::GetProcessMaximum());
      for (double v : f.m_aParamBox) w.WriteDouble(v);
      w.WriteBit(f.m_bParamFlag != 0);
    }
    const uint32_t triangles = f.m_aTriangles.GetCount();
    w.WriteUnsignedInteger(triangles);
    for (uint32_t t = 0; t < triangles; ++t)
      for (const QmFaceVertex& v : f.m_aTriangles.GetData()[t].m_aVertices) WriteVertex(w, v);
    if (version >= QmComputedTessRecords::kStripsVersion) {
      const uint32_t strips = f.m_aStripLengths.GetCount();
      w.WriteUnsignedInteger(strips);
      // The strips lie one after another in a single vertex array, and this is the offset of the
      // current one. Lengths are cut to what the array holds, so that the count written always
      // equals the vertices that follow: with 10 vertices and lengths 6, 6 and 3, the strips are
      // written with 6, 4 and 0. The 64-bit offset keeps the sum with n from wrapping.
      uint64_t at = 0;
      for (uint32_t s = 0; s < strips; ++s) {
        const uint32_t n = f.m_aStripLengths.GetData()[s];
        const uint32_t available =
            at + n <= f.m_aStripVertices.GetCount() ? n : static_cast<uint32_t>(f.m_aStripVertices.GetCount() - at);
        w.WriteUnsignedInteger(available);
        for (uint32_t v = 0; v < available; ++v) WriteVertex(w, f.m_aStripVertices.GetData()[at + v]);
        at += available;
      }
    }
  }
  if (version >= QmComputedTessRecords::kStripsVersion) w.WriteCharacter(static_cast<char>(f.m_ucKind));
}

// Mirrors WriteFace field by field. The fields are set as they are read, so a face whose read
// failed is partly changed and should not be used.
int ReadFace(QmSolidFaceTessData& f, QmDeserialization& r, const QmTessReadMode& mode) {
  const uint32_t version = r.GetVersion();
  if (mode.ReadsPartA()) {
    if (!QmComputedTessRecords::ReadTessDataContent(f, r, mode)) return 0;
    int32_t faceIndex = 0;
    uint16_t style = kNoStyle;
    if (!r.ReadInteger(&faceIndex) || !QmComputedTessRecords::ReadStylePosition(r, style)) return Fail(r);
    f.m_usStyle = static_cast<uint16_t>(faceIndex & 0xFFFF);
    if (version >= QmComputedTessRecords::kFaceWordVersion) {
      uint32_t word = 0;
      if (!r.ReadUnsignedInteger(&word)) return Fail(r);
      f.m_usBehaviour = static_cast<uint16_t>(word);
    } else if (version >= QmComputedTessRecords::kIdentifierVersion) {
      char transparency = 0, word = 0;
      if (!r.ReadCharacter(&transparency) || !r.ReadCharacter(&word)) return Fail(r);
      // An opaque style stays as it is; a transparency folds into it.
      if (style != kNoStyle && static_cast<uint8_t>(transparency) != 255)
        style = QmStyleIndex::FoldTransparencyIntoStyle(static_cast<uint8_t>(transparency), style);
      f.m_usBehaviour = static_cast<uint8_t>(word);
    }
    // Stored only now because the transparency follows the style in the stream and may have
    // replaced it with another index.
    f.m_usBackStyle = style;
    if (version >= QmComputedTessRecords::kIdentifierVersion &&
        !QmStoredTessDataRecord::ReadIdentifierPair(r, f.m_auiIdentifiers))
      return Fail(r);
    bool sameSense = false;
    uint32_t loops = 0;
    if (!r.ReadBit(&sameSense) || !r.ReadUnsignedInteger(&loops)) return Fail(r);
    f.m_ucSameSense = sameSense ? 1 : 0;
    if (!ReadStripeSets(f.m_aLoops, r, loops)) return Fail(r);
    // The number of flags is the loop count read above; the stream does not repeat it.
    if (!ReadStreamArray(f.m_aLoopFlags, loops, [&r](uint8_t& m) {
          bool b = false;
          if (!r.ReadBit(&b)) return false;
          m = b ? 1 : 0;
          return true;
        }))
      return Fail(r);
  }
  if (mode.ReadsRest()) {
    uint32_t c0 = 0, c1 = 0;
    // The conditions run from left to right and stop at the first failure, so their order is the
    // order of the stream.
    if (!ReadCountedStripeSets(f.m_aWorkLoops, r) || !ReadCountedStripeSets(f.m_aIsoULines, r) ||
        !ReadCountedStripeSets(f.m_aIsoVLines, r) || !r.ReadUnsignedInteger(&c0) ||
        !r.ReadUnsignedInteger(&c1))
      return Fail(r);
    f.m_usCountU = static_cast<uint16_t>(c0);
    f.m_usCountV = static_cast<uint16_t>(c1);
    if (version >= QmComputedTessRecords::kExtraValuesVersion) {
      uint32_t maximum = 0;
      bool flag = false;
      if (!r.ReadDouble(&f.m_dParam1) || !r.ReadDouble(&f.m_dParam2) || !r.ReadUnsignedInteger(&maximum))
        return Fail(r);
      // The value goes through a static setter and not into f, matching the static getter that
      // WriteFace calls.
      QmSolidFaceTessData::SetProcessMaximum(static_cast<uint16_t>(maximum));
      for (double& v : f.m_aParamBox)
        if (!r.ReadDouble(&v)) return Fail(r);
      if (!r.ReadBit(&flag)) return Fail(r);
      f.m_bParamFlag = flag ? 1 : 0;
    }
    uint32_t triangles = 0;
    if (!r.ReadUnsignedInteger(&triangles) ||
        !ReadStreamArray(f.m_aTriangles, triangles, [&r](QmFaceTriangle& t) {
          for (QmFaceVertex& v : t.m_aVertices)
            if (!ReadVertex(r, v)) return false;
          return true;
        }))
      return Fail(r);
    // Both arrays are reset before the version test, so a face that is read again does not keep
    // old strips, even when the stream has none.
    f.m_aStripVertices.SetCapacity(0);
    f.m_aStripLengths.SetCapacity(0);
    if (version >= QmComputedTessRecords::kStripsVersion) {
      uint32_t strips = 0;
      if (!r.ReadUnsignedInteger(&strips)) return Fail(r);
      for (uint32_t s = 0; s < strips; ++s) {
        uint32_t n = 0;
        QmTArray<QmFaceVertex> vertices;
        if (!r.ReadUnsignedInteger(&n) || !ReadStreamArray(vertices, n, [&r](QmFaceVertex& v) { return ReadVertex(r, v); }))
          return Fail(r);
        // A strip joins the face only once all its vertices are read; n then equals the number of
        // vertices in the local array.
        f.AddTriangleStrip(vertices.GetData(), n);
      }
    }
  }
  if (version >= QmComputedTessRecords::kStripsVersion) {
    char kind = 0;
    if (!r.ReadCharacter(&kind)) return Fail(r);
    f.m_ucKind = static_cast<uint8_t>(kind);
  }
  return 1;
}

}  // namespace

// Only a QmTessSerialization leads to a tessellation-only mode, with its own transfer mode and
// tolerance. Any other writer gets the default mode.
QmTessWriteMode QmTessWriteMode::Of(const QmSerialization& writer) {
  QmTessWriteMode mode;
  if (const auto* tess = dynamic_cast<const QmTessSerialization*>(&writer)) {
    mode.m_bTessellationOnly = true;
    mode.m_uiTransferMode = tess->m_uiMode;
    mode.m_dPointTolerance = tess->m_dPointTolerance;
  }
  return mode;
}

void QmComputedTessRecords::WriteStylePosition(QmSerialization& writer, uint16_t style) {
  writer.WriteInteger(QmTessStyleIndex::WrittenPosition(writer, style));
}

// Answers 0 without setting the stream's error, unlike most int readers here; ReadFace calls Fail
// for it. The style is left untouched on failure.
int QmComputedTessRecords::ReadStylePosition(QmDeserialization& reader, uint16_t& style) {
  int32_t position = -1;
  if (!reader.ReadInteger(&position)) return 0;
  style = QmTessStyleIndex::MappedStyle(reader, position);
  return 1;
}

void QmComputedTessRecords::WritePool(const QmPoolOfPoints* pool, QmSerialization& w) {
  WritePool(pool, w, QmTessWriteMode{});
}

// A null pool is the type code 0 and nothing more, which ReadPool accepts as a valid null pool.
void QmComputedTessRecords::WritePool(const QmPoolOfPoints* pool, QmSerialization& w, const QmTessWriteMode& mode) {
  if (pool == nullptr) {
    w.WriteTypeId(0);
    return;
  }
  const bool normalized = pool->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>());
  w.WriteTypeId(normalized ? kNormalizedPoolTypeId : kPoolTypeId);
  w.WriteUnsignedInteger(pool->m_uiSplitCount);
  const QmTArray<float>* points = pool->GetCoordinates();
  const uint32_t size = points != nullptr ? points->GetCount() : 0;
  // The used length, when set, never reaches past the array.
  const uint32_t n = pool->m_uiUsedLength != 0 && pool->m_uiUsedLength < size ? pool->m_uiUsedLength : size;
  // Without a coordinate array the size and n are 0, so the null pointer is never read through.
  const float* values = points != nullptr ? points->GetData() : nullptr;
  if (!mode.m_bTessellationOnly) {
    WriteFloats(w, values, n);
  } else {
    // A server's stream: the part of the transfer mode, in the plain
    // 64-bit form its readers take.
    const uint32_t split = pool->m_uiSplitCount < n ? pool->m_uiSplitCount : n;
    // With n = 12 and a split of 6, mode 0 sends values 0 to 5, mode 1 sends 6 to 11, and any
    // other mode sends all 12. The count written is 12 in each case, from which ReadPoolContent
    // works out how many values follow.
    const uint32_t from = mode.m_uiTransferMode == 1 ? split : 0;
    const uint32_t to = mode.m_uiTransferMode == 0 ? split : n;
    w.WriteUnsignedInteger(n);
    for (uint32_t i = from; i < to; ++i) w.WriteDoubleLegacy(static_cast<double>(values[i]));
  }
  if (normalized) {
    const QmTArray<float>& normals = static_cast<const QmNormalizedPoolOfPoints*>(pool)->m_oNormalizedCoordinates;
    if (!mode.m_bTessellationOnly) {
      WriteFloats(w, normals.GetData(), normals.GetCount());
    } else {
      // The normals are not split: they are sent whole in each transfer mode.
      w.WriteUnsignedInteger(normals.GetCount());
      for (uint32_t i = 0; i < normals.GetCount(); ++i) w.WriteDoubleLegacy(static_cast<double>(normals.GetData()[i]));
    }
  }
}

// Fills an existing pool, so that the two parts of a split transfer can arrive in separate calls:
// mode 0 reads the first part and mode 1 adds the rest to the same pool.
int QmComputedTessRecords::ReadPoolContent(QmPoolOfPoints& pool, QmDeserialization& r, const QmTessReadMode& mode) {
  const bool server = mode.m_bServerStream;
  if (server && mode.m_uiTransferMode == 1) {
    // In transfer mode 1 the type code that WritePool puts before the second part is consumed
    // here. Its value is not compared with the kind of the pool.
    uint32_t ignored = 0;
    if (!r.ReadTypeId(&ignored)) return Fail(r);
  }
  uint32_t split = 0, n = 0;
  if (!r.ReadUnsignedInteger(&split) || !r.ReadUnsignedInteger(&n)) return Fail(r);
  pool.m_uiSplitCount = split;
  QmTArray<float>* points = pool.GetCoordinates();
  // A pool without an array gets its own one, so there is always a target for the values.
  if (points == nullptr) {
    pool.SetCoordinates(&pool.m_oOwnCoordinates);
    points = &pool.m_oOwnCoordinates;
  }
  if (!server) {
    if (!ReadFloatArray(r, *points, n, false)) return Fail(r);
  } else if (mode.m_uiTransferMode == 0) {
    // Here n is the full size, though only split values follow; it serves just for the check, and
    // the array ends with split values until the second part comes.
    if (split > n || !ReadFloatArray(r, *points, split, true)) return Fail(r);
  } else if (mode.m_uiTransferMode == 1) {
    // The rest after the first part, into the array the first part made.
    if (split > n || points->GetCount() > split) return Fail(r);
    // A separate array is needed because ReadStreamArray sets the count of its target to 0, which
    // would drop the first part. With a split of 6 and n = 12, six values are read here and
    // appended to the first six.
    QmTArray<float> rest;
    if (!ReadFloatArray(r, rest, n - split, true)) return Fail(r);
    points->SetCapacity(n);
    for (uint32_t i = 0; i < rest.GetCount(); ++i) points->Append(rest.GetData()[i]);
  } else if (!ReadFloatArray(r, *points, n, true)) {
    return Fail(r);
  }
  // Zero means that the whole array counts, as WritePool takes it; an older length would no longer
  // fit the new values.
  pool.m_uiUsedLength = 0;
  if (pool.IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>())) {
    uint32_t normals = 0;
    if (!r.ReadUnsignedInteger(&normals) ||
        !ReadFloatArray(r, static_cast<QmNormalizedPoolOfPoints&>(pool).m_oNormalizedCoordinates, normals, server))
      return Fail(r);
  }
  // Called last, when coordinates and normals are both in place; a failed read returns before it.
  pool.OnPointsChanged(nullptr);
  return 1;
}

int QmComputedTessRecords::ReadPool(QmDeserialization& r, QmCstPtr<QmPoolOfPoints>& out) {
  return ReadPool(r, out, QmTessReadMode{});
}

int QmComputedTessRecords::ReadPool(QmDeserialization& r, QmCstPtr<QmPoolOfPoints>& out, const QmTessReadMode& mode) {
  // The result stays null until a pool is read completely. A return of 1 does not promise a pool,
  // since type code 0 also succeeds, so a caller must test the pointer as well.
  out = nullptr;
  uint32_t type = 0;
  if (!r.ReadTypeId(&type)) return Fail(r);
  if (type == 0) return 1;
  QmCstPtr<QmPoolOfPoints> pool;
  if (type == kPoolTypeId)
    pool = new QmPoolOfPoints;
  else if (type == kNormalizedPoolTypeId)
    pool = new QmNormalizedPoolOfPoints;
  else
    return Fail(r);
  if (!pool) return Fail(r, kQmgStreamNoMemory);
  if (!ReadPoolContent(*pool, r, mode)) return 0;
  out = pool;
  return 1;
}

void QmComputedTessRecords::WriteTessDataContent(const QmTessData& t, QmSerialization& w, const QmTessWriteMode& mode) {
  // A tessellation-only stream leaves the pool out of the record. ReadTessDataContent skips it
  // under m_bServerStream, so the two flags have to agree for the same stream.
  if (!mode.m_bTessellationOnly) WritePool(t.GetPoolOfPoints(), w);
}

int QmComputedTessRecords::ReadTessDataContent(QmTessData& t, QmDeserialization& r, const QmTessReadMode& mode) {
  if (mode.m_bServerStream) return 1;
  QmCstPtr<QmPoolOfPoints> pool;
  if (!ReadPool(r, pool)) return 0;
  // Also runs for a null pool, which then replaces the one the object had.
  t.SetPoolOfPoints(pool.Get());
  return 1;
}

// Writes the type code and then the content, and answers 1 in each branch. The reading side must
// use the code to create the object before it calls Deserialize.
uint32_t QmComputedTessRecords::Serialize(const QmTessData& t, QmSerialization& w, const QmTessWriteMode& mode) {
  if (IsFace(t)) {
    const bool closed = IsClosedFace(t);
    w.WriteTypeId(closed ? kClosedFaceTypeId : kSolidFaceTypeId);
    const auto& face = static_cast<const QmSolidFaceTessData&>(t);
    WriteFace(face, w, mode);
    // The closed loops and seam indexes are omitted from the second part of a split transfer.
    // Deserialize returns early under the same condition; if the tests differed, the reader would
    // take later data for loops.
    if (closed && !(mode.m_bTessellationOnly && mode.m_uiTransferMode == 1)) {
      const auto& c = static_cast<const QmSolidFaceTessDataLClosed&>(t);
      WriteStripeSets(c.m_aClosedLoops, w);
      w.WriteUnsignedInteger(c.m_aSeamIndexes.GetCount());
      for (uint32_t i = 0; i < c.m_aSeamIndexes.GetCount(); ++i) w.WriteInteger(c.m_aSeamIndexes.GetData()[i]);
    }
    return 1;
  }
  // Below kWireframeVersion a wireframe is written under the plain code. The content is the same
  // for both codes, so the pool is kept and only the kind is lost.
  w.WriteTypeId(IsWireframe(t) && w.GetVersion() >= kWireframeVersion ? kWireframeTypeId : kTessDataTypeId);
  WriteTessDataContent(t, w, mode);
  return 1;
}

// The kind of t decides which fields are read, so it must match the type code that stood before
// the content.
int QmComputedTessRecords::Deserialize(QmTessData& t, QmDeserialization& r, const QmTessReadMode& mode) {
  if (!IsFace(t)) return ReadTessDataContent(t, r, mode);
  if (!ReadFace(static_cast<QmSolidFaceTessData&>(t), r, mode)) return 0;
  if (!IsClosedFace(t) || (mode.m_bServerStream && mode.m_uiTransferMode == 1)) return 1;
  auto& c = static_cast<QmSolidFaceTessDataLClosed&>(t);
  uint32_t n = 0;
  if (!ReadCountedStripeSets(c.m_aClosedLoops, r) || !r.ReadUnsignedInteger(&n) ||
      !ReadStreamArray(c.m_aSeamIndexes, n, [&r](int& v) {
        int32_t x = 0;
        if (!r.ReadInteger(&x)) return false;
        v = x;
        return true;
      }))
    return Fail(r);
  return 1;
}

// Registers the back style, which WriteFace sends through WriteStylePosition; m_usStyle is written
// as a plain integer and is not registered. The result is 0 for every kind of tessellation,
// whereas Serialize answers 1.
uint32_t QmComputedTessRecords::PrepareSerialization(const QmTessData& t, QmSerializationHelper& writeData) {
  if (IsFace(t)) {
    const uint16_t style = static_cast<const QmSolidFaceTessData&>(t).m_usBackStyle;
    if (style != kNoStyle) writeData.GetGraphicsTables().RegisterStyle(style);
  }
  return 0;
}

void QmComputedTessRecords::WriteStripes(const QmArrayOfStripes& stripes, QmSerialization& w) {
  w.WriteUnsignedInteger(stripes.GetCount());
  for (uint32_t i = 0; i < stripes.GetCount(); ++i) WriteStripe(stripes.GetStripe(i), w);
}

int QmComputedTessRecords::ReadStripes(QmArrayOfStripes& stripes, QmDeserialization& r) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return Fail(r);
  // The stripes held before are dropped, so reading replaces the content and does not add to it.
  ClearCountedPtrArray(stripes.m_aStripes);
  for (uint32_t i = 0; i < n; ++i) {
    QmCstPtr<QmStripe> stripe(new QmStripe);
    stripes.Add(stripe.Get());
    // No Fail is needed here because ReadStripe has set the error itself. The partial stripe stays
    // in the array.
    if (!ReadStripe(*stripe, r)) return 0;
  }
  return 1;
}

// A stripe is its optional kind byte, the counted indexes, two parameters for each index without a
// count, and then two boundary lists counted in pairs.
void QmComputedTessRecords::WriteStripe(const QmStripe& s, QmSerialization& w) {
  if (w.GetVersion() >= kStripeFlagVersion) w.WriteCharacter(static_cast<char>(s.m_ucKind));
  const uint32_t n = s.m_aIndexes.GetCount();
  w.WriteUnsignedInteger(n);
  // A negative index goes out as its 32-bit pattern: -1 is written as 0xFFFFFFFF, and the cast in
  // ReadStripe makes it -1 again.
  for (uint32_t i = 0; i < n; ++i) w.WriteUnsignedInteger(static_cast<uint32_t>(s.m_aIndexes.GetData()[i]));
  WriteDoubles(w, s.m_aParameters, 2 * n);
  // Halving and doubling drops an odd last value: five values are announced as 2 pairs and 4 of
  // them are written.
  w.WriteUnsignedInteger(s.m_aBoundaryStart.GetCount() / 2);
  WriteDoubles(w, s.m_aBoundaryStart, s.m_aBoundaryStart.GetCount() / 2 * 2);
  w.WriteUnsignedInteger(s.m_aBoundaryEnd.GetCount() / 2);
  WriteDoubles(w, s.m_aBoundaryEnd, s.m_aBoundaryEnd.GetCount() / 2 * 2);
}

int QmComputedTessRecords::ReadStripe(QmStripe& s, QmDeserialization& r) {
  if (r.GetVersion() >= kStripeFlagVersion) {
    char flag = 0;
    if (!r.ReadCharacter(&flag)) return Fail(r);
    s.m_ucKind = static_cast<uint8_t>(flag);
  }
  uint32_t n = 0, first = 0, second = 0;
  // The limit keeps 2 * n within 32 bits: 0x7FFFFFFF doubles to 0xFFFFFFFE, while 0x80000000 would
  // wrap to 0 and the parameters would be left unread in the stream.
  if (!r.ReadUnsignedInteger(&n) || n > 0x7FFFFFFFu || !ReadStreamArray(s.m_aIndexes, n, [&r](int& v) {
        uint32_t u = 0;
        if (!r.ReadUnsignedInteger(&u)) return false;
        v = static_cast<int>(u);
        return true;
      }))
    return Fail(r);
  // Both boundary counts are pairs and get the same limit before they are doubled.
  if (!ReadDoubles(r, s.m_aParameters, 2 * n) || !r.ReadUnsignedInteger(&first) || first > 0x7FFFFFFFu ||
      !ReadDoubles(r, s.m_aBoundaryStart, 2 * first) || !r.ReadUnsignedInteger(&second) || second > 0x7FFFFFFFu ||
      !ReadDoubles(r, s.m_aBoundaryEnd, 2 * second))
    return Fail(r);
  return 1;
}
