// The stored array of solid faces made from poly-B-rep data: one face
// record per entity, or one per single-face entry of a list.
#include "base/QmStrongAssertFailed.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmPolyBrepStyleLookup.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace id = qm::ident;

namespace {
using PB = QmPolyBrepData;

// A template entry of one kind with one element, filled per entity.
template <class A>
void AppendSplit(const A& source, A PB::*array, std::vector<QmCstPtr<QmPolyBrepData>>& entries,
                 QmTArray<uint16_t>& styles, const QmPolyBrepData& data, int32_t& ordinal,
                 QmPolyBrepStyleLookup& lookup) {
  // Gives each element an entry of its own, together with the style of its ordinal, so entries and
  // styles grow in step. The ordinal runs on across the calls.
  for (uint32_t i = 0; i < source.GetCount(); ++i) {
    QmCstPtr<QmPolyBrepData> entry(new QmPolyBrepData);
    (entry.Get()->*array).Append(source[i]);
    entry->m_dTolerance = data.m_dTolerance;
    entry->UpdateEntityFlags();
    entries.push_back(entry);
    styles.Append(lookup.StyleOf(ordinal));
    ++ordinal;
  }
}

// Totals over all entries, kept in 64 bits so that each sum can be checked before it becomes a
// 32-bit capacity.
struct Reservation {
  uint64_t indexes = 0;
  uint64_t normals = 0;
};

template <class A>
void CountRuns(const A& runs, Reservation& r) {
  // One normal and one point index per vertex: a fan of 5 counts 10.
  for (uint32_t i = 0; i < runs.GetCount(); ++i) r.indexes += 2u * runs[i].GetVertexCount();
}

// Counts runs whose normals have to be written too. With one normal a fan of 5 takes 6 indexes and
// 3 floats, otherwise 10 indexes and 15 floats; forceOne counts the first form whatever the run
// says.
template <class A>
void CountRunsNoNormal(const A& runs, Reservation& r, bool forceOne) {
  for (uint32_t i = 0; i < runs.GetCount(); ++i) {
    const uint32_t v = runs[i].GetVertexCount();
    if (forceOne || runs[i].HasOneNormal()) {
      r.indexes += v + 1u;
      r.normals += 3;
    } else {
      r.indexes += 2u * v;
      r.normals += 3u * v;
    }
  }
}

// The triangulated indexes and one-normal floats the face records of an
// entry will write with merging on.
void CountPolyBrepIndexes(const QmPolyBrepData& d, Reservation& r) {
  // A triangle takes three normal and three point indexes; one without normals takes one normal
  // index, three point indexes and the 3 floats of that normal.
  r.indexes += 6u * d.m_aTriangles.GetCount();
  CountRuns(d.m_aFans, r);
  CountRuns(d.m_aStripes, r);
  r.indexes += 4u * d.m_aTrianglesNoNormal.GetCount();
  r.normals += 3u * d.m_aTrianglesNoNormal.GetCount();
  CountRunsNoNormal(d.m_aFansNoNormal, r, false);
  CountRunsNoNormal(d.m_aStripesNoNormal, r, false);
  for (uint32_t f = 0; f < d.m_aPolyFaces.GetCount(); ++f)
    if (const QmTessDataTriangulated* c = d.m_aPolyFaces[f].m_pTriangulation.Get()) {
      r.indexes += 6u * c->m_aTriangles.GetCount();
      CountRuns(c->m_aFans, r);
      CountRuns(c->m_aStripes, r);
    }
  for (uint32_t f = 0; f < d.m_aPolyFacesNoNormal.GetCount(); ++f)
    if (const QmTessDataTriangulatedNoNormal* c = d.m_aPolyFacesNoNormal[f].m_pTriangulation.Get()) {
      r.indexes += 4u * c->m_aTriangles.GetCount();
      r.normals += 3u * c->m_aTriangles.GetCount();
      CountRunsNoNormal(c->m_aFans, r, true);
      CountRunsNoNormal(c->m_aStripes, r, true);
    }
}

uint32_t ReservationCount(uint64_t n) {
  // Without this check a total of 0x100000000 would be cut to a capacity of 0.
  if (n > 0xFFFFFFFFu) ThrowStrongAssertFailed();
  return static_cast<uint32_t>(n);
}
}  // namespace

uint16_t QmStoredArrayOfSolidFaceTessData::LookUpEntityStyle(const QmObjectArray<QmPolyBrepStyleRange>& ranges,
                                                             int32_t ordinal, int32_t& cursor,
                                                             QmPolyBrepStyleRange& cached) {
  for (uint32_t i = 0; i < ranges.GetCount(); ++i) {
    const QmPolyBrepStyleRange& range = ranges[i];
    if (range.m_iFirst <= ordinal && ordinal <= range.m_iLast) {
      cursor = static_cast<int32_t>(i);
      cached = range;
      return range.m_usStyle;
    }
  }
  return QmPolyBrepData::kNoStyle;
}

// Splits the data into entries of one entity each and hands them to SetFromPolyBrepList, which
// makes one face record per entry. Poly faces, or no entity at all, give -1 with this object
// unchanged.
int32_t QmStoredArrayOfSolidFaceTessData::SetFromPolyBrepData(QmCstPtr<QmPolyBrepData>& source) {
  if (!source) ThrowStrongAssertFailed();
  const QmPolyBrepData& data = *source;
  if ((data.m_ucEntityFlags & PB::kAnyPolyFace) != 0) return -1;
  const uint32_t total = data.GetNumberOfEntities();
  std::vector<QmCstPtr<QmPolyBrepData>> entries;
  entries.reserve(total);
  QmTArray<uint16_t> styles;
  QmTArray<uint8_t> behaviours;
  QmTArray<QmStoredTopologyTriple> triples;
  styles.SetCapacity(total);
  behaviours.SetCapacity(total);
  triples.SetCapacity(total);

  QmPolyBrepStyleLookup lookup(data.m_aStyleRanges);
  int32_t ordinal = 0;
  const uint8_t flags = data.m_ucEntityFlags;
  // The order of the six kinds fixes the ordinals that the style ranges refer to: 2 triangles and
  // 1 fan get 0, 1 and 2. Another order would give entities other styles.
  if ((flags & PB::kTriangles) != 0)
    AppendSplit(data.m_aTriangles, &PB::m_aTriangles, entries, styles, data, ordinal, lookup);
  if ((flags & PB::kFans) != 0) AppendSplit(data.m_aFans, &PB::m_aFans, entries, styles, data, ordinal, lookup);
  if ((flags & PB::kStripes) != 0)
    AppendSplit(data.m_aStripes, &PB::m_aStripes, entries, styles, data, ordinal, lookup);
  if ((flags & PB::kTrianglesNoNormal) != 0)
    AppendSplit(data.m_aTrianglesNoNormal, &PB::m_aTrianglesNoNormal, entries, styles, data, ordinal, lookup);
  if ((flags & PB::kFansNoNormal) != 0)
    AppendSplit(data.m_aFansNoNormal, &PB::m_aFansNoNormal, entries, styles, data, ordinal, lookup);
  if ((flags & PB::kStripesNoNormal) != 0)
    AppendSplit(data.m_aStripesNoNormal, &PB::m_aStripesNoNormal, entries, styles, data, ordinal, lookup);
  if (entries.empty()) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    behaviours.Append(0);
    triples.Append(QmStoredTopologyTriple{});
  }
  // The first entry has to carry the pool, as SetFromPolyBrepList looks for it there.
  entries[0]->SetPoolOfPoints(data.GetPoolOfPoints());
  return SetFromPolyBrepList(styles, behaviours, triples, entries, false);
}

// Builds one record per entry over one shared set of arrays. An empty list answers 0 and a first
// entry without a pool -1; these checks and the assertions on short or null input come before the
// first write, so the old contents are still there when one fails.
int32_t QmStoredArrayOfSolidFaceTessData::SetFromPolyBrepList(const QmTArray<uint16_t>& styles,
                                                              const QmTArray<uint8_t>& behaviours,
                                                              const QmTArray<QmStoredTopologyTriple>& triples,
                                                              const std::vector<QmCstPtr<QmPolyBrepData>>& entries,
                                                              bool merge) {
  const uint32_t n = static_cast<uint32_t>(entries.size());
  if (n == 0) return 0;
  if (!entries[0]) ThrowStrongAssertFailed();
  QmPoolOfPoints* pool = entries[0]->GetPoolOfPoints();
  if (pool == nullptr) return -1;
  if (styles.GetCount() < n || behaviours.GetCount() < n || triples.GetCount() < n) ThrowStrongAssertFailed();
  for (const QmCstPtr<QmPolyBrepData>& e : entries)
    if (!e) ThrowStrongAssertFailed();
  QmNormalizedPoolOfPoints* normalSource =
      pool->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>()) ? static_cast<QmNormalizedPoolOfPoints*>(pool)
                                                                 : nullptr;
  Reservation r;
  for (const QmCstPtr<QmPolyBrepData>& e : entries) CountPolyBrepIndexes(*e, r);

  QmTArray<float>& normals = GetNormalsForWrite();
  if (normalSource != nullptr && normalSource->m_oNormalizedCoordinates.GetCount() != 0) {
    normals.SetCapacity(0);
    // The pool's normals, and its coordinates below, are swapped in rather than copied, so the
    // pool no longer holds them afterwards.
    qmtess::SwapArrays(normals, normalSource->m_oNormalizedCoordinates);
  }
  // Counted after the swap, so the room covers the pool's normals plus those the records will add.
  if (r.normals != 0) normals.SetCapacity(ReservationCount(normals.GetCount() + r.normals));
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  coordinates.SetCapacity(0);
  if (QmTArray<float>* points = pool->GetCoordinates()) qmtess::SwapArrays(coordinates, *points);
  GetWireIndicesForWrite().SetCapacity(0);
  QmTArray<uint32_t>& ix = GetTriangulatedIndicesForWrite();
  ix.SetCapacity(0);
  ix.SetCapacity(ReservationCount(r.indexes));
  // Clearing first makes every record a fresh one; resize alone would keep the earlier ones.
  m_aFaces.clear();
  m_aFaces.resize(n);

  // Starts behind the normals already in the array; the one variable is handed to all the records
  // in entry order.
  uint32_t cursor = normals.GetCount();
  for (uint32_t i = 0; i < n; ++i)
    m_aFaces[i].FillFromPolyBrepData(*this, *entries[i], styles[i], behaviours[i], triples[i].m_aui, 0, 0, cursor,
                                     merge);
  // The face wires come from the boundary edges of the new records.
  ComputeWires(false, nullptr, false);
  return 0;
}
