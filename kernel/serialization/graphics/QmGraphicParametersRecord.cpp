/*
 * Writes and reads tessellation parameters, either alone or followed by the point pool and the
 * tessellations themselves. The writer picks the form from its mode and announces it in the first
 * bit. In the longer form the transfer mode steers the rest: it decides how the pool is coded and
 * whether the reader makes new objects or continues existing ones. A mode 1 record therefore has
 * to be read into the same parameters after the record that made their pool and tessellations.
 * Poly-breps go through QmPolyBrepDataRecord, all other entries through QmComputedTessRecords.
 */
#include "serialization/graphics/QmGraphicParametersRecord.h"

#include <algorithm>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/tessellation/QmCoordinateQuantization.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/tessellation/QmPolyBrepDataRecord.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamArrayReader.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmWireframeTessData.h"

namespace id = qm::ident;

namespace {

int Fail(QmDeserialization& reader, uint32_t code = kQmgStreamCorrupt) {
  reader.SetErrorOnce(code);
  return 0;
}

void BoxToArray(const QmgBox& b, double box[6]) {
  box[0] = b.m_min.m_dX, box[1] = b.m_min.m_dY, box[2] = b.m_min.m_dZ;
  box[3] = b.m_max.m_dX, box[4] = b.m_max.m_dY, box[5] = b.m_max.m_dZ;
}

// Counts single coordinates, not points, and limits the split to what the pool holds: with 30
// coordinates a split of 12 gives 12, while an unset split or one of 45 gives 30. A pool without
// coordinates gives 0, which callers use to avoid touching its data.
uint32_t SplitCount(const QmPoolOfPoints& pool) {
  const QmTArray<float>* points = pool.GetCoordinates();
  const uint32_t count = points != nullptr ? points->GetCount() : 0;
  if (count == 0) return 0;
  return pool.m_uiSplitCount == QmPoolOfPoints::kNoSplit || pool.m_uiSplitCount > count ? count
                                                                                          : pool.m_uiSplitCount;
}

// The box of the whole points within the first part of the pool.
QmgBoundingBox FirstPartBox(const QmPoolOfPoints* pool) {
  QmgBoundingBox box;
  if (pool == nullptr || pool->GetCoordinates() == nullptr) return box;
  const float* p = pool->GetCoordinates()->GetData();
  const uint32_t split = SplitCount(*pool);
  bool any = false;
  // Only whole triples count: a split of 8 takes the points at 0 and 3 and leaves out coordinates
  // 6 and 7.
  for (uint32_t i = 0; i + 3 <= split; i += 3) {
    const QmgVector3d v(p[i], p[i + 1], p[i + 2]);
    // The first point sets both corners, so the default content of the box cannot widen the
    // result.
    if (!any) {
      box.m_min = v, box.m_max = v;
      any = true;
      continue;
    }
    box.m_min.m_dX = std::min(box.m_min.m_dX, v.m_dX), box.m_max.m_dX = std::max(box.m_max.m_dX, v.m_dX);
    box.m_min.m_dY = std::min(box.m_min.m_dY, v.m_dY), box.m_max.m_dY = std::max(box.m_max.m_dY, v.m_dY);
    box.m_min.m_dZ = std::min(box.m_min.m_dZ, v.m_dZ), box.m_max.m_dZ = std::max(box.m_max.m_dZ, v.m_dZ);
  }
  return box;
}

bool IsPolyBrep(const QmTessData& t) { return t.IsKindOf(id::TypeOf<id::QmPolyBrepData>()); }

// The reader expects a type id before the content of each entry that is present. For a poly-brep
// it is written here; for other kinds that is left to QmComputedTessRecords::Serialize.
void WriteEntry(const QmTessData& t, QmSerialization& w, const QmTessWriteMode& mode) {
  if (IsPolyBrep(t)) {
    w.WriteTypeId(QmPolyBrepDataRecord::kTypeId);
    QmPolyBrepDataRecord::WriteContent(static_cast<const QmPolyBrepData&>(t), w, !mode.m_bTessellationOnly);
    return;
  }
  QmComputedTessRecords::Serialize(t, w, mode);
}

// Expects the type id to be consumed already, and picks the format by the object's own kind. The
// caller must therefore pass an object that matches the id.
int ReadEntryContent(QmTessData& t, QmDeserialization& r, const QmTessReadMode& mode) {
  if (IsPolyBrep(t)) return QmPolyBrepDataRecord::ReadContent(static_cast<QmPolyBrepData&>(t), r, false);
  return QmComputedTessRecords::Deserialize(t, r, mode);
}

// The entries beyond n released; the array grows to n as the entries are
// read (so that a count the stream does not hold costs nothing).
void ShrinkArray(QmArrayOfTessData& array, uint32_t n) {
  while (array.m_aTessData.m_uiCount > n) array.m_aTessData.m_pData[--array.m_aTessData.m_uiCount] = nullptr;
}

}  // namespace

uint32_t QmGraphicParametersRecord::Serialize(const QmGraphicParameters& p, QmSerialization& writer) {
  return Serialize(p, writer, QmTessWriteMode::Of(writer));
}

uint32_t QmGraphicParametersRecord::Serialize(const QmGraphicParameters& p, QmSerialization& writer,
                                              const QmTessWriteMode& mode) {
  const bool form = mode.m_bTessellationOnly;
  const QmArrayOfTessData* array = p.GetFaceTessellations();
  const QmPoolOfPoints* pool = array != nullptr ? array->GetPoolOfPoints() : nullptr;
  // The first part of a server's tessellation is quantised on the box of
  // its own points, which the record carries as its reference box.
  const bool quantised = form && mode.m_uiTransferMode == 0;
  // This same box is written to the record and used for the codes, because the reader decodes with
  // the box it finds in the record. Using different boxes would shift and scale the points.
  const QmgBoundingBox box = quantised ? FirstPartBox(pool) : p.m_oReferenceBox;
  writer.WriteBit(form);
  if (form) writer.WriteInteger(static_cast<int32_t>(mode.m_uiTransferMode));
  writer.WriteDouble(p.m_dDivisor);
  writer.WriteDouble(p.m_dAngle);
  writer.WriteInteger(static_cast<int32_t>(p.m_uiFlags));
  box.Serialize(writer);
  writer.WriteDouble(p.m_dChordHeight);
  writer.WriteCharacter(static_cast<char>(p.m_aucOptions[0]));
  writer.WriteCharacter(static_cast<char>(p.m_aucOptions[1]));
  const uint32_t count = array != nullptr ? array->GetCount() : 0;
  writer.WriteUnsignedInteger(count);
  if (!form) return 1;

  const bool second = mode.m_uiTransferMode == 1;
  const bool withPoolFlag = writer.GetVersion() >= kHasPoolVersion;
  if (withPoolFlag && !second) writer.WriteBoolean(pool != nullptr);
  // Without a flag the reader expects a pool in any case. So an older version, or transfer mode 1,
  // gets an empty pool when there is none; only a flag written as false lets the pool be left out.
  if (pool != nullptr || !withPoolFlag || second) {
    QmPoolOfPoints empty;
    const QmPoolOfPoints& written = pool != nullptr ? *pool : empty;
    if (quantised) {
      double b[6];
      BoxToArray(box, b);
      // kNoQuantisation is a marker and not a length, so a tolerance of 0 goes into the bit count
      // instead.
      const double tolerance = mode.m_dPointTolerance == QmTessWriteMode::kNoQuantisation ? 0.0 : mode.m_dPointTolerance;
      WriteQuantizedPool(writer, written, b, tolerance);
    } else {
      QmComputedTessRecords::WritePool(&written, writer, mode);
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const QmTessData* t = array->GetAt(i);
    writer.WriteBoolean(t != nullptr);
    if (t != nullptr) WriteEntry(*t, writer, mode);
  }
  return 1;
}

void QmGraphicParametersRecord::WriteQuantizedPool(QmSerialization& writer, const QmPoolOfPoints& pool,
                                                   const double box[6], double tolerance) {
  const uint32_t bits = QmCoordinateQuantization::ComputeBitCount(tolerance, box);
  const uint32_t n = SplitCount(pool);
  writer.WriteInteger(static_cast<int32_t>(bits));
  writer.WriteInteger(static_cast<int32_t>(n));
  // Both integers are written even for an empty pool, since the reader takes them unconditionally.
  // Returning here also keeps null coordinates from being dereferenced below.
  if (n == 0) return;
  std::vector<uint32_t> codes(n);
  QmCoordinateQuantization::Quantize(pool.GetCoordinates()->GetData(), n, box, bits, codes.data());
  // Each code takes exactly the announced number of bits, so 9 coordinates at 10 bits take 90
  // bits.
  for (uint32_t c : codes) writer.WriteBitField(c, bits);
}

int QmGraphicParametersRecord::ReadQuantizedPool(QmDeserialization& reader, QmPoolOfPoints& pool, const double box[6]) {
  int32_t bits = 0, n = 0;
  // A code has to fit a uint32_t, hence 1 to 32 bits. A negative count is refused before the casts
  // below could turn it into a huge one.
  if (!reader.ReadInteger(&bits) || !reader.ReadInteger(&n) || bits < 1 || bits > 32 || n < 0) return Fail(reader);
  QmTArray<uint32_t> codes;
  // The codes go into a temporary array first, so a stream that ends early leaves the pool
  // unchanged.
  if (!ReadStreamArray(codes, static_cast<uint32_t>(n),
                       [&reader, bits](uint32_t& c) { return reader.ReadBits(static_cast<uint32_t>(bits), &c); }))
    return Fail(reader);
  QmTArray<float>& points = pool.m_oOwnCoordinates;
  // The pool is switched to its own array, so decoding does not write into coordinates it may have
  // been pointing to elsewhere.
  pool.SetCoordinates(&points);
  points.SetCapacity(0);
  points.SetCapacity(static_cast<uint32_t>(n));
  // Set by hand because Dequantize fills the raw buffer and appends nothing.
  points.m_uiCount = static_cast<uint32_t>(n);
  if (n > 0) {
    QmCoordinateQuantization::Dequantize(codes.GetData(), static_cast<uint32_t>(n), box, static_cast<uint32_t>(bits),
                                         points.GetData());
    // Everything read here belongs to the first part, so the split lies at the end of the
    // coordinates.
    pool.m_uiSplitCount = static_cast<uint32_t>(n);
  }
  pool.OnPointsChanged(nullptr);
  return 1;
}

int QmGraphicParametersRecord::Deserialize(QmGraphicParameters& p, QmDeserialization& reader) {
  QmTessReadMode mode;
  return Deserialize(p, reader, mode);
}

int QmGraphicParametersRecord::Deserialize(QmGraphicParameters& p, QmDeserialization& reader, QmTessReadMode& mode) {
  bool tessellationForm = false;
  if (!reader.ReadBit(&tessellationForm)) return Fail(reader);
  // Only a server's stream carries the tessellation form.
  if (tessellationForm && !mode.m_bServerStream) return Fail(reader);
  int32_t transfer = 0;
  if (tessellationForm && !reader.ReadInteger(&transfer)) return Fail(reader);
  // The fields are read into locals and copied only when all have arrived, so a failure up to that
  // point leaves the parameters as they were.
  double divisor = 0, angle = 0, chord = 0;
  int32_t flags = 0;
  char first = 0, second = 0;
  uint32_t count = 0;
  QmgBoundingBox box;
  if (!reader.ReadDouble(&divisor) || !reader.ReadDouble(&angle) || !reader.ReadInteger(&flags) ||
      !box.Deserialize(reader) || !reader.ReadDouble(&chord) || !reader.ReadCharacter(&first) ||
      !reader.ReadCharacter(&second) || !reader.ReadUnsignedInteger(&count))
    return Fail(reader);
  p.m_dDivisor = divisor;
  p.m_dAngle = angle;
  p.m_uiFlags = static_cast<uint32_t>(flags);
  p.m_oReferenceBox = box;
  p.m_dChordHeight = chord;
  p.m_aucOptions[0] = static_cast<uint8_t>(first);
  p.m_aucOptions[1] = static_cast<uint8_t>(second);
  if (!tessellationForm) return 1;

  const uint32_t m = static_cast<uint32_t>(transfer);
  // Stored before the pool and the entries are read, because their readers receive this mode.
  mode.m_uiTransferMode = m;
  if (!p.m_pFaceTessellations) p.m_pFaceTessellations = new QmArrayOfTessData;
  QmArrayOfTessData& array = *p.m_pFaceTessellations;
  if (m != 1) ShrinkArray(array, count);
  // Mode 1 walks the slots that are already there; the other modes walk the count from the record.
  // With five old slots and a count of 3, ShrinkArray has just cleared slots 4 and 3.
  const uint32_t entries = m != 1 ? count : array.GetCount();

  QmCstPtr<QmPoolOfPoints> pool;
  if (m == 1) {
    QmPoolOfPoints* existing = array.GetPoolOfPoints();
    // Mode 1 continues a pool and never creates one, so a missing pool is an error.
    if (existing == nullptr || !QmComputedTessRecords::ReadPoolContent(*existing, reader, mode)) return Fail(reader);
    pool = existing;
  } else {
    // Stays true for versions before 4195, whose records have no flag and hold a pool in any case.
    bool hasPool = true;
    if (reader.GetVersion() >= kHasPoolVersion && !reader.ReadBoolean(&hasPool)) return Fail(reader);
    if (hasPool) {
      if (m == 0) {
        pool = new QmNormalizedPoolOfPoints;
        double b[6];
        BoxToArray(box, b);
        if (!ReadQuantizedPool(reader, *pool, b)) return 0;
      } else if (!QmComputedTessRecords::ReadPool(reader, pool, mode)) {
        return 0;
      }
    }
  }

  for (uint32_t i = 0; i < entries; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader);
    // Adds one null slot when the loop reaches the end of the array, so index i is valid for the
    // assignments below. In mode 1 this does not happen, as the loop ends at the array's size.
    if (i == array.GetCount()) AddToCountedPtrArray(array.m_aTessData, static_cast<QmTessData*>(nullptr));
    if (!present) {
      array.m_aTessData.m_pData[i] = nullptr;
      continue;
    }
    uint32_t type = 0;
    if (!reader.ReadTypeId(&type)) return Fail(reader);
    if (m == 1) {
      // The second part goes into the object the first part made (a
      // wireframe went to the parameters).
      QmTessData* existing = array.GetAt(i);
      // Either id stands for a wireframe, here as in the switch below that makes the object.
      const bool wire = type == QmComputedTessRecords::kTessDataTypeId || type == QmComputedTessRecords::kWireframeTypeId;
      if (existing == nullptr && wire) existing = p.m_pWireframeTessellation.Get();
      // The content is read by the object's kind, so an object that does not match the id would
      // misread the stream. For a wireframe, either id is accepted with any QmWireframeTessData.
      const bool sameKind = existing != nullptr && (existing->GetType() == type ||
                                                    (wire && existing->IsKindOf(id::TypeOf<id::QmWireframeTessData>())));
      if (!sameKind || !ReadEntryContent(*existing, reader, mode))
        return Fail(reader);
      continue;
    }
    QmCstPtr<QmTessData> made;
    bool wireframe = false;
    // No length precedes an entry, so an unknown type cannot be skipped and ends the read.
    switch (type) {
      case QmComputedTessRecords::kTessDataTypeId:
      case QmComputedTessRecords::kWireframeTypeId:
        made = new QmWireframeTessData;
        wireframe = true;
        break;
      case QmComputedTessRecords::kSolidFaceTypeId:
        made = new QmSolidFaceTessData(nullptr, 1, 0xFFFF, 0xFFFF);
        break;
      case QmComputedTessRecords::kClosedFaceTypeId:
        made = new QmSolidFaceTessDataLClosed;
        break;
      case QmPolyBrepDataRecord::kTypeId:
        made = new QmPolyBrepData;
        break;
      default:
        return Fail(reader);
    }
    if (!made) return Fail(reader, kQmgStreamNoMemory);
    if (!ReadEntryContent(*made, reader, mode)) return 0;
    // The entries share the one pool read above. The pointer is null when the record says it has
    // no pool.
    made->SetPoolOfPoints(pool.Get());
    // A wireframe goes to the parameters and leaves slot i as it is; if the record holds several,
    // the last one stays.
    if (wireframe)
      p.m_pWireframeTessellation = made;
    else
      array.m_aTessData.m_pData[i] = made;
  }
  // The array gets its new pool only after every entry has been read, so a failure in the loop
  // leaves its former pool in place. In mode 1 the pool already belongs to the array.
  if (m != 1) array.SetPoolOfPoints(pool.Get());
  return 1;
}

// Walks the same entries as Serialize and splits them by kind in the same way. It returns 0 on
// every path, so the result says nothing about whether there was something to register.
uint32_t QmGraphicParametersRecord::PrepareSerialization(const QmGraphicParameters& p,
                                                         QmSerializationHelper& writeData) {
  const QmArrayOfTessData* array = p.GetFaceTessellations();
  if (array == nullptr) return 0;
  for (uint32_t i = 0; i < array->GetCount(); ++i) {
    const QmTessData* t = array->GetAt(i);
    if (t == nullptr) continue;
    if (IsPolyBrep(*t))
      QmPolyBrepDataRecord::PrepareSerialization(static_cast<const QmPolyBrepData&>(*t), writeData);
    else
      QmComputedTessRecords::PrepareSerialization(*t, writeData);
  }
  return 0;
}
