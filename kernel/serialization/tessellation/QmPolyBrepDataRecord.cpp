/*
 * Reads and writes the triangle, fan, stripe and face lists of a QmPolyBrepData, and the
 * QmOldPolyBrep item record that can hold one. WriteContent and ReadContent walk the same fields
 * in the same order behind the same version tests, so a change to one needs its counterpart in the
 * other. On reading an item, the placement takes in the record's scale factor, then the data is
 * read, its indexes are checked, and it is turned into a stored tessellation. The functions at the
 * end connect the item record to the native entity factory.
 */
#include "serialization/tessellation/QmPolyBrepDataRecord.h"

#include "core/QmTypeIdentity.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmOldPolyBrep.h"
#include "serialization/tessellation/QmComputedTessRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamArrayReader.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace id = qm::ident;

namespace {

using PB = QmPolyBrepData;
constexpr uint16_t kNoStyle = 0xFFFF;
// ApplyScaleFactor compares this with GetType before it casts a transformation to
// QmCartesianTransformation3d.
constexpr uint32_t kCartesianTypeId = 1000061;

// Returns 0 so that a reader can record the error and leave in one statement.
int Fail(QmDeserialization& reader, uint32_t code = kQmgStreamCorrupt) {
  reader.SetErrorOnce(code);
  return 0;
}

// Reads count elements into an entity array, growing with what the stream
// actually holds.
template <class T, class ReadOne>
bool ReadElements(QmObjectArray<T>& out, QmDeserialization& r, ReadOne readOne) {
  // An unsigned count comes first, then the elements. On a failed element the ones already
  // appended stay in the array, so after false the caller must treat it as incomplete.
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return false;
  out.Release();
  // The count is still unchecked here, so the reservation is capped; a larger array grows through
  // Append as elements really arrive. A wrong, huge count then ends at the first failed read
  // instead of in one huge allocation.
  out.Reserve(n < kQmStreamArrayFirstBlock / 16 ? n : kQmStreamArrayFirstBlock / 16);
  for (uint32_t i = 0; i < n; ++i) {
    T value;
    if (!readOne(value)) return false;
    out.Append(value);
  }
  return true;
}

// Signed indexes travel as unsigned 32-bit values: -1 goes out as 4294967295 and ReadPair casts it
// back to -1. Negative values thus survive reading and are turned down later by CheckIndexes.
void WritePair(QmSerialization& w, const QmPolyFaceIndexPair& p) {
  w.WriteUnsignedInteger(static_cast<uint32_t>(p.m_iFirst));
  w.WriteUnsignedInteger(static_cast<uint32_t>(p.m_iSecond));
}
bool ReadPair(QmDeserialization& r, QmPolyFaceIndexPair& p) {
  uint32_t a = 0, b = 0;
  if (!r.ReadUnsignedInteger(&a) || !r.ReadUnsignedInteger(&b)) return false;
  p.m_iFirst = static_cast<int32_t>(a);
  p.m_iSecond = static_cast<int32_t>(b);
  return true;
}

// Floats are stored as doubles in the stream; the flag picks the double encoding once per record,
// so the element readers need not look at the version.
struct Floats {
  bool legacy;
  bool Read(QmDeserialization& r, float& v) const {
    double d = 0;
    if (!(legacy ? r.ReadDoubleLegacy(&d) : r.ReadDouble(&d))) return false;
    v = static_cast<float>(d);
    return true;
  }
};

// The count written is in vertices, while m_aIndexes holds two entries for each: the point index
// at 2v and the normal index at 2v + 1. A run of 5 vertices writes 5 and then 10 integers.
template <class Run>
void WritePairRun(QmSerialization& w, const Run& run) {
  const uint32_t n = run.GetVertexCount();
  w.WriteUnsignedInteger(n);
  for (uint32_t v = 0; v < n; ++v) {
    w.WriteUnsignedInteger(static_cast<uint32_t>(run.m_aIndexes[2 * v]));
    w.WriteUnsignedInteger(static_cast<uint32_t>(run.m_aIndexes[2 * v + 1]));
  }
}
template <class Run>
bool ReadPairRun(QmDeserialization& r, Run& run) {
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return false;
  // Reserves two entries per vertex, up to 8192. Testing n first also keeps 2 * n from overflowing
  // for a large count.
  run.m_aIndexes.Reserve(n < 4096 ? 2 * n : 8192);
  for (uint32_t v = 0; v < n; ++v) {
    QmPolyFaceIndexPair p;
    if (!ReadPair(r, p)) return false;
    run.AddVertex(p.m_iFirst, p.m_iSecond);
  }
  return true;
}

// Indexes and normals each have their own count, because a run may hold one normal for the whole
// run or one per index. CheckIndexes enforces that relation after reading.
template <class Run>
void WriteNoNormalRun(QmSerialization& w, const Run& run) {
  w.WriteUnsignedInteger(run.m_aIndexes.GetCount());
  for (uint32_t i = 0; i < run.m_aIndexes.GetCount(); ++i) w.WriteInteger(run.m_aIndexes.GetData()[i]);
  w.WriteUnsignedInteger(run.m_aNormals.GetCount());
  for (uint32_t i = 0; i < run.m_aNormals.GetCount(); ++i) w.WriteDouble(run.m_aNormals.GetData()[i]);
}
template <class Run>
bool ReadNoNormalRun(QmDeserialization& r, Run& run, const Floats& floats) {
  uint32_t n = 0, m = 0;
  // The index count is read and its array filled before the normal count m is read, as the two
  // arrays follow one another in the stream.
  if (!r.ReadUnsignedInteger(&n) || !ReadStreamArray(run.m_aIndexes, n, [&r](int& v) {
        int32_t x = 0;
        if (!r.ReadInteger(&x)) return false;
        v = x;
        return true;
      }))
    return false;
  return r.ReadUnsignedInteger(&m) &&
         ReadStreamArray(run.m_aNormals, m, [&](float& v) { return floats.Read(r, v); });
}

// Newer versions write a style index, older ones a position in the file's style table. Versions
// before kTransparencyVersion also get a transparency byte after it, which ReadStyle consumes
// under the same test.
void WriteStyle(QmSerialization& w, uint16_t style) {
  if (w.GetVersion() >= QmPolyBrepDataRecord::kStyleIndexVersion)
    QmStyleIndex::WriteStyleIndex(w, style);
  else
    QmComputedTessRecords::WriteStylePosition(w, style);
  if (w.GetVersion() < QmPolyBrepDataRecord::kTransparencyVersion) {
    uint8_t transparency = 255;
    // A failed lookup falls back to 255, the value ReadStyle treats as opaque; this includes the
    // case where the call changed the variable before failing.
    if (!QmStyleIndex::GetStyleTransparency(style, transparency)) transparency = 255;
    w.WriteCharacter(static_cast<char>(transparency));
  }
}
bool ReadStyle(QmDeserialization& r, uint16_t& style) {
  style = kNoStyle;
  if (r.GetVersion() >= QmPolyBrepDataRecord::kStyleIndexVersion) {
    if (!QmStyleIndex::ReadStyleIndex(r, style)) return false;
  } else if (!QmComputedTessRecords::ReadStylePosition(r, style)) {
    return false;
  }
  if (r.GetVersion() < QmPolyBrepDataRecord::kTransparencyVersion) {
    char transparency = 0;
    // The byte is read even when there is no style, otherwise the next field would start one byte
    // early. It is compared as uint8_t because a signed char would hold 255 as -1.
    if (!r.ReadCharacter(&transparency)) return false;
    // An opaque style stays as it is; a transparency folds into it.
    if (style != kNoStyle && static_cast<uint8_t>(transparency) != 255)
      style = QmStyleIndex::FoldTransparencyIntoStyle(static_cast<uint8_t>(transparency), style);
  }
  return true;
}

// An index is the offset of a point's first float, not a point number, and the two floats after it
// must exist too. With 9 floats, 6 passes (6 + 3 = 9) and 7 fails. The 64-bit arithmetic keeps the
// sum from wrapping.
bool PointOk(int64_t index, uint64_t points) { return index >= 0 && static_cast<uint64_t>(index) + 3 <= points; }

}  // namespace

// The tessellation base can be left out only when withBase is false and the version has reached
// kPoolAlwaysVersion; older versions get it regardless. A reader must pass the same withBase,
// since nothing in the stream tells whether the base is there.
void QmPolyBrepDataRecord::WriteContent(const QmPolyBrepData& d, QmSerialization& w, bool withBase) {
  if (withBase || w.GetVersion() < kPoolAlwaysVersion)
    QmComputedTessRecords::WriteTessDataContent(d, w, QmTessWriteMode::Of(w));
  w.WriteUnsignedInteger(d.m_aTriangles.GetCount());
  for (uint32_t i = 0; i < d.m_aTriangles.GetCount(); ++i)
    for (const QmPolyFaceIndexPair& v : d.m_aTriangles[i].m_aVertices) WritePair(w, v);
  w.WriteUnsignedInteger(d.m_aTrianglesNoNormal.GetCount());
  for (uint32_t i = 0; i < d.m_aTrianglesNoNormal.GetCount(); ++i) {
    const QmPolyBrepTriangleNoNormal& t = d.m_aTrianglesNoNormal[i];
    // Three point indexes come first, then the triangle's single normal as three doubles.
    for (int32_t p : t.m_aiPoints) w.WriteInteger(p);
    for (float n : t.m_afNormal) w.WriteDouble(n);
  }
  w.WriteUnsignedInteger(d.m_aFans.GetCount());
  for (uint32_t i = 0; i < d.m_aFans.GetCount(); ++i) WritePairRun(w, d.m_aFans[i]);
  w.WriteUnsignedInteger(d.m_aFansNoNormal.GetCount());
  for (uint32_t i = 0; i < d.m_aFansNoNormal.GetCount(); ++i) WriteNoNormalRun(w, d.m_aFansNoNormal[i]);
  w.WriteUnsignedInteger(d.m_aStripes.GetCount());
  for (uint32_t i = 0; i < d.m_aStripes.GetCount(); ++i) WritePairRun(w, d.m_aStripes[i]);
  w.WriteUnsignedInteger(d.m_aStripesNoNormal.GetCount());
  for (uint32_t i = 0; i < d.m_aStripesNoNormal.GetCount(); ++i) WriteNoNormalRun(w, d.m_aStripesNoNormal[i]);
  w.WriteUnsignedInteger(d.m_aPolyFaces.GetCount());
  for (uint32_t i = 0; i < d.m_aPolyFaces.GetCount(); ++i) {
    const QmPolyFace& f = d.m_aPolyFaces[i];
    // Faces nest their counts: number of loops, then for each loop its vertex count and its index
    // pairs.
    w.WriteUnsignedInteger(f.m_aLoops.GetCount());
    for (uint32_t l = 0; l < f.m_aLoops.GetCount(); ++l) {
      w.WriteUnsignedInteger(f.m_aLoops[l].GetCount());
      for (uint32_t v = 0; v < f.m_aLoops[l].GetCount(); ++v) WritePair(w, f.m_aLoops[l][v]);
    }
  }
  w.WriteUnsignedInteger(d.m_aPolyFacesNoNormal.GetCount());
  for (uint32_t i = 0; i < d.m_aPolyFacesNoNormal.GetCount(); ++i) {
    const QmPolyFaceNoNormal& f = d.m_aPolyFacesNoNormal[i];
    w.WriteUnsignedInteger(f.m_aLoops.GetCount());
    for (uint32_t l = 0; l < f.m_aLoops.GetCount(); ++l) {
      const QmTArray<int>& loop = f.m_aLoops[l];
      w.WriteUnsignedInteger(loop.GetCount());
      for (uint32_t v = 0; v < loop.GetCount(); ++v) w.WriteInteger(loop.GetData()[v]);
    }
    // The face's one normal follows all its loops, so a reader reaches it only after consuming
    // each loop.
    for (float n : f.m_afNormal) w.WriteDouble(n);
  }
  w.WriteDouble(d.m_dTolerance);
  // Below this version the style ranges are not written at all, and reading such a record leaves
  // the list empty.
  if (w.GetVersion() >= kStyleRangesVersion) {
    w.WriteUnsignedInteger(d.m_aStyleRanges.GetCount());
    for (uint32_t i = 0; i < d.m_aStyleRanges.GetCount(); ++i) {
      const QmPolyBrepStyleRange& range = d.m_aStyleRanges[i];
      w.WriteInteger(range.m_iFirst);
      w.WriteInteger(range.m_iLast);
      WriteStyle(w, range.m_usStyle);
    }
  }
}

int QmPolyBrepDataRecord::ReadContent(QmPolyBrepData& d, QmDeserialization& r, bool withBase) {
  // The default read mode is not a server stream, so all parts of the base are read. A failure
  // returns 0 directly, because the base reader sets the stream error itself.
  if ((withBase || r.GetVersion() < kPoolAlwaysVersion) &&
      !QmComputedTessRecords::ReadTessDataContent(d, r, QmTessReadMode{}))
    return 0;
  const Floats floats{r.GetVersion() <= kDoubleVersion};
  // The order of this chain is the stream order. Each && stops at the first failed list, so
  // nothing is read from a position that has lost its place; the lists already filled remain in d.
  const bool ok =
      ReadElements(d.m_aTriangles, r,
                   [&r](QmPolyBrepTriangle& t) {
                     for (QmPolyFaceIndexPair& v : t.m_aVertices)
                       if (!ReadPair(r, v)) return false;
                     return true;
                   }) &&
      ReadElements(d.m_aTrianglesNoNormal, r,
                   [&](QmPolyBrepTriangleNoNormal& t) {
                     for (int32_t& p : t.m_aiPoints)
                       if (!r.ReadInteger(&p)) return false;
                     for (float& n : t.m_afNormal)
                       if (!floats.Read(r, n)) return false;
                     return true;
                   }) &&
      ReadElements(d.m_aFans, r, [&r](QmTriangleFan& f) { return ReadPairRun(r, f); }) &&
      ReadElements(d.m_aFansNoNormal, r, [&](QmTriangleFanNoNormal& f) { return ReadNoNormalRun(r, f, floats); }) &&
      ReadElements(d.m_aStripes, r, [&r](QmTriangleStripe& s) { return ReadPairRun(r, s); }) &&
      ReadElements(d.m_aStripesNoNormal, r,
                   [&](QmTriangleStripeNoNormal& s) { return ReadNoNormalRun(r, s, floats); }) &&
      ReadElements(d.m_aPolyFaces, r,
                   [&r](QmPolyFace& f) {
                     return ReadElements(f.m_aLoops, r, [&r](QmObjectArray<QmPolyFaceIndexPair>& loop) {
                       return ReadElements(loop, r, [&r](QmPolyFaceIndexPair& p) { return ReadPair(r, p); });
                     });
                   }) &&
      ReadElements(d.m_aPolyFacesNoNormal, r, [&](QmPolyFaceNoNormal& f) {
        if (!ReadElements(f.m_aLoops, r, [&r](QmTArray<int>& loop) {
              uint32_t n = 0;
              return r.ReadUnsignedInteger(&n) && ReadStreamArray(loop, n, [&r](int& v) {
                       int32_t x = 0;
                       if (!r.ReadInteger(&x)) return false;
                       v = x;
                       return true;
                     });
            }))
          return false;
        for (float& n : f.m_afNormal)
          if (!floats.Read(r, n)) return false;
        return true;
      });
  if (!ok || !r.ReadDouble(&d.m_dTolerance)) return Fail(r);
  // Cleared before the version test so that ranges from earlier use of the object do not survive a
  // record that has none.
  d.m_aStyleRanges.Release();
  if (r.GetVersion() >= kStyleRangesVersion) {
    bool styled = false;
    if (!ReadElements(d.m_aStyleRanges, r, [&](QmPolyBrepStyleRange& range) {
          if (!r.ReadInteger(&range.m_iFirst) || !r.ReadInteger(&range.m_iLast) || !ReadStyle(r, range.m_usStyle))
            return false;
          styled = styled || range.m_usStyle != kNoStyle;
          return true;
        }))
      return Fail(r);
    // Ranges that all ended up without a style carry no information, so the list is dropped. One
    // styled range is enough to keep the whole list, unstyled ranges included.
    if (!styled) d.m_aStyleRanges.Release();
  }
  // Must follow the lists, since the flags describe their content; ReadOldPolyBrep uses
  // kAnyPolyFace from them to choose the stored class.
  d.UpdateEntityFlags();
  return 1;
}

uint32_t QmPolyBrepDataRecord::Serialize(const QmPolyBrepData& data, QmSerialization& writer) {
  writer.WriteTypeId(kTypeId);
  WriteContent(data, writer, true);
  return 1;
}

// Starts after the type id, which Serialize writes but the caller must already have read.
int QmPolyBrepDataRecord::Deserialize(QmPolyBrepData& data, QmDeserialization& reader) {
  return ReadContent(data, reader, true);
}

// Enters the styles of the ranges in the file's graphics tables, leaving out kNoStyle, which names
// no style. The return value is 0 whether or not anything was registered.
uint32_t QmPolyBrepDataRecord::PrepareSerialization(const QmPolyBrepData& data, QmSerializationHelper& writeData) {
  for (uint32_t i = 0; i < data.m_aStyleRanges.GetCount(); ++i)
    if (data.m_aStyleRanges[i].m_usStyle != kNoStyle)
      writeData.GetGraphicsTables().RegisterStyle(data.m_aStyleRanges[i].m_usStyle);
  return 0;
}

// Tells whether the point and normal indexes of all lists stay inside the pool's arrays. Without a
// pool both sizes are 0, so data with any vertex fails while empty data passes.
bool QmPolyBrepDataRecord::CheckIndexes(const QmPolyBrepData& d) {
  const QmPoolOfPoints* pool = d.GetPoolOfPoints();
  const QmTArray<float>* coordinates = pool != nullptr ? pool->GetCoordinates() : nullptr;
  const uint64_t points = coordinates != nullptr ? coordinates->GetCount() : 0;
  // A pool that is not normalized counts as having no normals, so each point and normal pair then
  // fails, whereas the lists without normal indexes can still pass.
  const uint64_t normals =
      pool != nullptr && pool->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>())
          ? static_cast<const QmNormalizedPoolOfPoints*>(pool)->m_oNormalizedCoordinates.GetCount()
          : 0;
  auto pair = [&](int32_t p, int32_t n) { return PointOk(p, points) && PointOk(n, normals); };
  for (uint32_t i = 0; i < d.m_aTriangles.GetCount(); ++i)
    for (const QmPolyFaceIndexPair& v : d.m_aTriangles[i].m_aVertices)
      if (!pair(v.m_iFirst, v.m_iSecond)) return false;
  for (uint32_t i = 0; i < d.m_aTrianglesNoNormal.GetCount(); ++i)
    for (int32_t p : d.m_aTrianglesNoNormal[i].m_aiPoints)
      if (!PointOk(p, points)) return false;
  // Generic so that fans and stripes share one check. Entries are taken two at a time, and k + 1 <
  // count keeps the second one inside the array.
  auto pairRuns = [&](const auto& runs) {
    for (uint32_t i = 0; i < runs.GetCount(); ++i)
      for (uint32_t k = 0; k + 1 < runs[i].m_aIndexes.GetCount(); k += 2)
        if (!pair(runs[i].m_aIndexes[k], runs[i].m_aIndexes[k + 1])) return false;
    return true;
  };
  auto noNormalRuns = [&](const auto& runs) {
    for (uint32_t i = 0; i < runs.GetCount(); ++i) {
      const uint32_t n = runs[i].m_aIndexes.GetCount();
      // Accepts one normal for the run or one per index: a run of 4 indexes needs 3 or 12 floats.
      // The 64-bit product keeps a large n from wrapping to a matching count.
      if (runs[i].m_aNormals.GetCount() != 3 && runs[i].m_aNormals.GetCount() != uint64_t{3} * n) return false;
      for (uint32_t k = 0; k < n; ++k)
        if (!PointOk(runs[i].m_aIndexes.GetData()[k], points)) return false;
    }
    return true;
  };
  if (!pairRuns(d.m_aFans) || !pairRuns(d.m_aStripes) || !noNormalRuns(d.m_aFansNoNormal) ||
      !noNormalRuns(d.m_aStripesNoNormal))
    return false;
  for (uint32_t i = 0; i < d.m_aPolyFaces.GetCount(); ++i) {
    const QmPolyFace& f = d.m_aPolyFaces[i];
    for (uint32_t l = 0; l < f.m_aLoops.GetCount(); ++l)
      for (uint32_t v = 0; v < f.m_aLoops[l].GetCount(); ++v)
        if (!pair(f.m_aLoops[l][v].m_iFirst, f.m_aLoops[l][v].m_iSecond)) return false;
  }
  for (uint32_t i = 0; i < d.m_aPolyFacesNoNormal.GetCount(); ++i) {
    const QmPolyFaceNoNormal& f = d.m_aPolyFacesNoNormal[i];
    for (uint32_t l = 0; l < f.m_aLoops.GetCount(); ++l)
      for (uint32_t v = 0; v < f.m_aLoops[l].GetCount(); ++v)
        if (!PointOk(f.m_aLoops[l].GetData()[v], points)) return false;
  }
  return true;
}

namespace {

// The scale factor of the record applies to the item's placement: its
// global transformation (a new identity without placement) scaled
// uniformly, shared through the session's table.
void ApplyScaleFactor(QmOldPolyBrep& item, double factor) {
  QmCstPtr<QmCartesianTransformation3d> scaled;
  QmCoordinateSystem* system = item.GetCoordinateSystem();
  // Null both when the item has no coordinate system and when that system has no global
  // transformation; either way the scaling starts from a new transformation.
  QmCstPtr<QmTransformation3d> global(system != nullptr ? system->GetGlobalTransformation() : nullptr);
  if (global) {
    // Another kind of transformation is left as it is and the factor is not applied; the cast
    // below depends on this test.
    if (global->GetType() != kCartesianTypeId) return;
    // Scales a copy, because the original belongs to a coordinate system that other items may also
    // use.
    scaled = new QmCartesianTransformation3d(*static_cast<QmCartesianTransformation3d*>(global.Get()));
  } else {
    scaled = new QmCartesianTransformation3d;
  }
  // The factor multiplies the scale already there, taken from its x component: a scale of 2 with a
  // factor of 3 gives 6.
  scaled->SetUniformScale(scaled->GetScale().m_dX * factor);
  QmCstPtr<QmCoordinateSystem> placed(new QmCoordinateSystem);
  placed->SetTransformation(scaled.Get());
  QmCoordinateSystem* shared = placed.Get();
  if (QmStepSession* session = GetGlobalSession()) {
    // The session may return an equal system it already holds instead of the new one. Without a
    // session, or on a negative index, the item gets the new system.
    const int32_t index = session->FindOrAddSharedEntity(placed.Get(), 1e-12);
    if (index >= 0) shared = session->GetSharedEntity(index);
  }
  item.SetCoordinateSystemPointer(shared);
}

}  // namespace

// The item content has to come first, since ApplyScaleFactor works on the placement it brings. A
// return of 1 does not imply that there is data: a record whose data flag is false also succeeds.
int QmPolyBrepDataRecord::ReadOldPolyBrep(QmOldPolyBrep& item, QmDeserialization& r) {
  if (!QmNativeRepresentationItems::ReadItemContent(item, r)) return 0;
  if (r.GetVersion() < kLegacyFlagVersion) {
    bool dropped = false;
    // Older records hold one more boolean here; its value is not used, but it must be consumed to
    // reach the scale flag.
    if (!r.ReadBoolean(&dropped)) return Fail(r);
  }
  bool noScale = true, hasData = false;
  double factor = 1.0;
  // The first flag is true when there is no scale, so the factor is in the stream only after a
  // false. Short-circuiting keeps ReadDouble from consuming bytes that belong to the data flag.
  if (!r.ReadBoolean(&noScale) || (!noScale && !r.ReadDouble(&factor)) || !r.ReadBoolean(&hasData)) return Fail(r);
  if (!noScale) ApplyScaleFactor(item, factor);
  if (!hasData) return 1;
  uint32_t type = 0;
  if (!r.ReadTypeId(&type) || type != kTypeId) return Fail(r);
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData);
  // The item shares the object before it is filled, so after a failed read or index check it still
  // holds the partly read data.
  item.m_pPolyBrepData = data;
  if (!ReadContent(*data, r, true)) return 0;
  // Runs before the conversion below, so that SetFromPolyBrepData receives indexes that lie inside
  // the pool.
  if (!CheckIndexes(*data)) return Fail(r);
  // The data becomes a stored tessellation at once; when that fails, the
  // item keeps its data.
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored;
  if ((data->m_ucEntityFlags & PB::kAnyPolyFace) != 0)
    stored = new QmStoredArrayOfSolidFaceTessDataPolyFace;
  else
    stored = new QmStoredArrayOfSolidFaceTessData;
  // Zero means success here, unlike the 1 of the readers. The item then gives up its reference to
  // the poly brep data and keeps the stored form.
  if (stored->SetFromPolyBrepData(item.m_pPolyBrepData) == 0) {
    item.ShareStoredTessellation(stored.Get());
    ReleaseCountedPtr(item.m_pPolyBrepData);
  }
  return 1;
}

uint32_t QmPolyBrepDataRecord::WriteOldPolyBrep(QmOldPolyBrep& item, QmSerialization& w) {
  w.WriteTypeId(kOldPolyBrepTypeId);
  QmNativeRepresentationItems::WriteItemContent(item, w);
  if (w.GetVersion() < kLegacyFlagVersion) w.WriteBoolean(false);
  // Written as "no scale", so no factor follows; ReadOldPolyBrep has already moved a factor it
  // read into the item's placement.
  w.WriteBoolean(true);
  const QmPolyBrepData* data = item.m_pPolyBrepData.Get();
  // An item without data ends with this false flag; otherwise Serialize adds the type id that
  // ReadOldPolyBrep checks before the content.
  w.WriteBoolean(data != nullptr);
  if (data != nullptr) Serialize(*data, w);
  return 1;
}

namespace {
// The casts in these three functions are unchecked and rely on the factory passing entities of the
// type registered below.
uint32_t WriteRow(QmStep& entity, QmSerialization& writer) {
  return QmPolyBrepDataRecord::WriteOldPolyBrep(static_cast<QmOldPolyBrep&>(entity), writer);
}
int ReadRow(QmStep& entity, QmDeserialization& reader) {
  return QmPolyBrepDataRecord::ReadOldPolyBrep(static_cast<QmOldPolyBrep&>(entity), reader);
}
uint32_t PrepareRow(QmStep& entity, QmSerialization& writer) {
  auto& item = static_cast<QmOldPolyBrep&>(entity);
  QmNativeRepresentationItems::PrepareItem(item, writer);
  // Styles are registered only when the item has data and the writer has file write data; without
  // either, just the item's own preparation is done.
  if (item.m_pPolyBrepData)
    if (QmSerializationHelper* data = writer.GetFileWriteData())
      QmPolyBrepDataRecord::PrepareSerialization(*item.m_pPolyBrepData, *data);
  return 0;
}
// The comma expression runs the registration while static objects are initialized and then yields
// true; the variable exists to give that call a place. The functions are listed as write, read,
// prepare.
const bool g_bOldPolyBrepRegistered =
    (QmNativeEntityFactory::Register(QmPolyBrepDataRecord::kOldPolyBrepTypeId, {&WriteRow, &ReadRow, &PrepareRow}),
     true);
}  // namespace
