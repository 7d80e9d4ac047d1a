/*
 * Answers queries about one face record and converts it to and from a PRC face record. The entity
 * and triangle queries go through qmstored::ForEachEntity, which decodes the used-entities word
 * together with the size entries, so counts, entity numbers and triangle numbers share one order.
 * The record holds only offsets; callers pass in the index and coordinate arrays that those
 * offsets refer to. Conversion from PRC takes arrays over from the source, while conversion to PRC
 * either copies or empties this record. Fans and strips can also be split into plain triangles,
 * which rewrites indexes, sizes and vertex colours together.
 */
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"

// The 0 for a missing entry lets the walk treat a kind bit without a size entry as a kind with no
// entities. An entry 0x40000005 gives 5 here and keeps bit 30 in GetTriangulatedSize.
uint32_t QmStoredFaceTessData::GetMaskedTriangulatedSize(uint32_t i) const {
  return i < m_aTriangulatedSizes.GetCount() ? m_aTriangulatedSizes.GetData()[i] & kQmStoredSizeMask : 0;
}

uint32_t QmStoredFaceTessData::GetTriangulatedSize(uint32_t i) const {
  return i < m_aTriangulatedSizes.GetCount() ? m_aTriangulatedSizes.GetData()[i] : 0;
}

uint32_t QmStoredFaceTessData::GetWireSize(int32_t i) const {
  // Tested before the cast, which would turn -1 into 4294967295.
  if (i < 0) ThrowStrongAssertFailed();
  return m_aWireSizes[static_cast<uint32_t>(i)] & kQmStoredWireSizeMask;
}

void QmStoredFaceTessData::SetWireClosing(int32_t i, bool closing) {
  if (i < 0) ThrowStrongAssertFailed();
  uint16_t& size = m_aWireSizes[static_cast<uint32_t>(i)];
  // Only bit 15 changes: 0x4005 becomes 0xC005 when closing and goes back to 0x4005, so the wire
  // count and the stripe kind bit survive.
  size = closing ? static_cast<uint16_t>(size | kQmStoredWireClosing)
                 : static_cast<uint16_t>(size & ~kQmStoredWireClosing);
}

// Since a loop ends at a closing wire, this is also the number of finished loops; trailing wires
// without the bit add nothing.
uint32_t QmStoredFaceTessData::GetClosingWireCount() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_aWireSizes.GetCount(); ++i)
    if ((m_aWireSizes.GetData()[i] & kQmStoredWireClosing) != 0) ++count;
  return count;
}

uint8_t QmStoredFaceTessData::GetStyleTransparency() const {
  if (m_aStyles.GetCount() == 0) return 255;
  // A style number has meaning only in the session's table, so a missing table gives the same 255
  // as a missing style.
  const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  if (styles == nullptr) return 255;
  const QmCategory1LineStyle* style = styles->GetStyle(m_aStyles.GetData()[0]);
  return style == nullptr ? 255 : style->GetTransparency();
}

uint32_t QmStoredFaceTessData::GetEntityCount() const { return GetEntityCountOfKinds(0xFFFF); }

uint32_t QmStoredFaceTessData::GetEntityCountOfKinds(uint16_t mask) const {
  uint32_t count = 0;
  qmstored::ForEachEntity(*this, mask, [&](const qmstored::FacePrimitive&) {
    ++count;
    return true;
  });
  return count;
}

// Two single triangles and a strip of 5 vertices give 1 + 1 + 3 = 5. A fan or strip of fewer than
// 3 vertices counts as an entity but adds no triangle.
uint32_t QmStoredFaceTessData::GetTriangleCount() const {
  uint32_t count = 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    count += qmstored::TrianglesOfEntity(p);
    return true;
  });
  return count;
}

// Summed in 64 bits because a single size entry can already claim nearly 2^30 vertices. The count
// starts at the face's triangulated start, not at the beginning of the index array.
uint64_t QmStoredFaceTessData::GetTriangulatedEntryCount() const {
  uint64_t count = 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    count += p.EntryCount();
    return true;
  });
  return count;
}

uint32_t QmStoredFaceTessData::LocateEntity(const uint32_t* indexes, uint32_t k, const uint32_t*& first,
                                            uint32_t& vertexCount, uint8_t& oneNormal, uint16_t& kind) const {
  // Cleared up front because the return value is 0 either way: a caller recognises a missing
  // entity by kind 0, as GetEntityTriangleCount does.
  first = nullptr;
  vertexCount = 0;
  oneNormal = 0;
  kind = 0;
  uint32_t n = 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    if (n++ != k) return true;
    if (indexes != nullptr) first = indexes + m_uiTriangulatedStart + p.firstEntry;
    vertexCount = p.vertexCount;
    oneNormal = p.oneNormal ? 1 : 0;
    kind = p.kind;
    return false;
  });
  return 0;
}

uint32_t QmStoredFaceTessData::GetEntityTriangleCount(uint32_t k) const {
  const uint32_t* first = nullptr;
  uint32_t vertexCount = 0;
  uint8_t oneNormal = 0;
  uint16_t kind = 0;
  // Null indexes are enough here, since only the kind and the vertex count are used.
  LocateEntity(nullptr, k, first, vertexCount, oneNormal, kind);
  if (kind == 0) return 0;
  if ((kind & kQmStoredTriangleKinds) != 0) return 1;
  return vertexCount < 3 ? 0 : vertexCount - 2;
}

// Skips whole entities until t falls inside one, then works with the number left over. With two
// triangles and a strip of 5 vertices, t = 3 passes 2 and leaves triangle 1 of the strip, an odd
// one, so its vertices are 3, 2, 1. The index array must be present and hold the face's entries;
// entries stays unwritten on -1.
int32_t QmStoredFaceTessData::LocateTriangle(const uint32_t* indexes, uint32_t t, const uint32_t* entries[3]) const {
  int32_t status = -1;
  uint32_t passed = 0;
  // 0x00EE selects the untextured triangle, fan and strip kinds. They precede the textured kinds
  // in bit order, so t means the same triangle here as in a count over the whole face.
  qmstored::ForEachEntity(*this, 0x00EE, [&](const qmstored::FacePrimitive& p) {
    const uint32_t triangles = qmstored::TrianglesOfEntity(p);
    if (t >= passed + triangles) {
      passed += triangles;
      return true;
    }
    uint32_t v[3];
    qmstored::TriangleVertices(p, t - passed, v);
    const uint32_t* base = indexes + m_uiTriangulatedStart + p.firstEntry;
    for (int i = 0; i < 3; ++i) entries[i] = base + p.PointEntry(v[i]);
    status = 0;
    return false;
  });
  return status;
}

int32_t QmStoredFaceTessData::GetTrianglePoints(const float* coordinates, const uint32_t* indexes, uint32_t t,
                                                const float* points[3]) const {
  const uint32_t* entries[3] = {nullptr, nullptr, nullptr};
  if (LocateTriangle(indexes, t, entries) != 0) return -1;
  // A point index is already a float offset, so it is added without multiplying by 3.
  for (int i = 0; i < 3; ++i) points[i] = coordinates + *entries[i];
  return 0;
}

uint32_t QmStoredFaceTessData::FillFromFaceTessData(QmFaceTessData& face) {
  m_usBehaviour = face.m_usBehaviour;
  m_auiIdentifiers[0] = face.m_uiIdentifier;
  m_auiIdentifiers[1] = face.m_uiPersistentIdentifier;
  m_auiIdentifiers[2] = face.m_uiUniqueIdentifier;
  m_uiWireStart = face.m_uiStartWire;
  m_uiTriangulatedStart = face.m_uiStartTriangulated;
  m_usUsedEntities = face.m_usUsedEntitiesFlag;
  m_usTextureIndexCount = face.m_usNumberOfTextureCoordinateIndexes;
  m_uiExtraWireStart = 0;
  QmMoveArrayStorage(m_aStyles, face.m_aStyles);
  // Has to follow the move: the single face style is a fallback for an empty style array and must
  // not be added to a filled one.
  if (m_aStyles.GetCount() == 0 && face.m_usStyle != kNoStyle) m_aStyles.Append(face.m_usStyle);
  QmMoveArrayStorage(m_aucVertexColors, face.m_aucRGBAVertices);
  QmMoveArrayStorage(m_aTriangulatedSizes, face.m_aSizesTriangulated);
  // The PRC wire sizes are 32-bit entries; the stored ones keep 16 bits.
  const uint32_t wires = face.m_aSizesWire.GetCount();
  // Emptied even when the source has no wires, so that nothing from an earlier filling stays
  // behind.
  m_aWireSizes.SetCapacity(0);
  m_aWireEdgeIdentifiers.SetCapacity(0);
  if (wires != 0) {
    // Written in place into the blocks made for them (a record of a large
    // mesh has a wire per triangle).
    m_aWireSizes.SetCapacity(wires);
    m_aWireEdgeIdentifiers.SetCapacity(wires);
    const uint32_t* from = face.m_aSizesWire.GetData();
    uint16_t* sizes = m_aWireSizes.GetData();
    int32_t* edges = m_aWireEdgeIdentifiers.GetData();
    for (uint32_t i = 0; i < wires; ++i) {
      // The cast keeps the low 16 bits, flags included: 0x8005 stays a closing wire of 5 indexes.
      sizes[i] = static_cast<uint16_t>(from[i]);
      // -1 stands for no edge identifier; the two arrays stay parallel, one entry per wire.
      edges[i] = -1;
    }
    // Writing through the data pointers does not change the counts, so they are set by hand once
    // the elements are filled.
    m_aWireSizes.m_uiCount = wires;
    m_aWireEdgeIdentifiers.m_uiCount = wires;
  }
  face.m_aSizesWire.SetCapacity(0);
  return 0;
}

namespace {

// Reads the styles and wire sizes of the record, so it must run before either is moved out or
// emptied. Wire sizes are widened to 32 bits with their flag bits kept.
void CopyHeader(const QmStoredFaceTessData& from, QmFaceTessData& face) {
  face.m_uiIdentifier = from.m_auiIdentifiers[0];
  face.m_uiPersistentIdentifier = from.m_auiIdentifiers[1];
  face.m_uiUniqueIdentifier = from.m_auiIdentifiers[2];
  face.m_usBehaviour = from.m_usBehaviour;
  face.m_usStyle = from.m_aStyles.GetCount() != 0 ? from.m_aStyles.GetData()[0] : QmStoredFaceTessData::kNoStyle;
  face.m_uiStartWire = from.m_uiWireStart;
  face.m_usNumberOfTextureCoordinateIndexes = from.m_usTextureIndexCount;
  face.m_aSizesWire.SetCapacity(0);
  if (from.m_aWireSizes.GetCount() != 0) {
    face.m_aSizesWire.SetCapacity(from.m_aWireSizes.GetCount());
    for (uint32_t i = 0; i < from.m_aWireSizes.GetCount(); ++i) face.m_aSizesWire.Append(from.m_aWireSizes.GetData()[i]);
  }
}

// With move the source ends up empty, which is why from is not const; without it both arrays hold
// the same content.
template <class T>
void CopyOrMove(QmTArray<T>& to, QmTArray<T>& from, bool move) {
  if (move)
    QmMoveArrayStorage(to, from);
  else
    to = from;
}

}  // namespace

uint32_t QmStoredFaceTessData::ToFaceTessData(QmFaceTessData& face, bool move) {
  CopyHeader(*this, face);
  face.m_usUsedEntitiesFlag = m_usUsedEntities;
  face.m_uiStartTriangulated = m_uiTriangulatedStart;
  CopyOrMove(face.m_aStyles, m_aStyles, move);
  CopyOrMove(face.m_aucRGBAVertices, m_aucVertexColors, move);
  CopyOrMove(face.m_aSizesTriangulated, m_aTriangulatedSizes, move);
  // The wire sizes were widened element by element in CopyHeader, so their storage cannot be
  // handed over; emptying them gives the same result for the caller.
  if (move) m_aWireSizes.SetCapacity(0);
  return 0;
}

uint32_t QmStoredFaceTessData::ToTriangulatedFaceTessData(QmFaceTessData& face, const QmTArray<uint32_t>& indexes,
                                                          QmTArray<uint32_t>& newIndexes, bool move) {
  CopyHeader(*this, face);
  // The four target kinds, in bit order: per-vertex triangles, one-normal
  // triangles, and both textured.
  static constexpr uint16_t kTargets[4] = {0x0002, 0x0020, 0x0200, 0x2000};
  // Triangles are collected per target kind because the size array takes one count per kind, while
  // the walk may alternate between targets: a fan of a one-normal kind without bit 30 in its size
  // entry goes to the per-vertex bucket.
  QmTArray<uint32_t> buckets[4];
  uint32_t counts[4] = {0, 0, 0, 0};
  const uint64_t available = indexes.GetCount();
  // Vertex colours follow the vertex references, so they are rewritten for
  // the triangles' vertices (one colour per vertex of each triangle).
  const bool coloured = m_aucVertexColors.GetCount() >= 2;
  const uint32_t components = coloured && (m_aucVertexColors.GetData()[0] & 1) != 0 ? 4 : 3;
  QmTArray<uint8_t> colourBuckets[4];
  // Number of vertices in the entities already walked, which is where the current entity's colours
  // begin. With three components and one triangle passed, vertex 1 of the next entity has its
  // colour at byte 1 + (3 + 1) * 3 = 13.
  uint64_t reference = 0;
  bool fits = true;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    const bool textured = qmtess::IsTexturedKind(p.kind);
    const int target = (textured ? 2 : 0) + (p.oneNormal ? 1 : 0);
    const uint64_t base = uint64_t{m_uiTriangulatedStart} + p.firstEntry;
    // The whole entity is checked before its first entry is read, and in 64 bits so that a large
    // start plus a large size cannot wrap around.
    if (base + p.EntryCount() > available) {
      fits = false;
      return false;
    }
    const uint32_t* e = indexes.GetData() + base;
    const uint32_t triangles = qmstored::TrianglesOfEntity(p);
    for (uint32_t j = 0; j < triangles; ++j) {
      uint32_t v[3];
      qmstored::TriangleVertices(p, j, v);
      QmTArray<uint32_t>& out = buckets[target];
      // A one-normal triangle holds its normal once, ahead of its points, so the entity's single
      // normal is repeated for each triangle split from it. Otherwise a normal precedes each
      // vertex: a strip of 4 vertices without textures becomes 2 triangles of 6 entries.
      if (p.oneNormal) out.Append(e[0]);
      for (uint32_t vertex : v) {
        if (!p.oneNormal) out.Append(e[p.NormalEntry(vertex)]);
        const uint64_t point = p.PointEntry(vertex);
        // A vertex's texture indexes lie directly before its point index and keep that place in
        // the output.
        for (uint32_t k = 0; k < p.textures; ++k) out.Append(e[point - p.textures + k]);
        out.Append(e[point]);
        if (coloured) {
          const uint64_t at = 1 + (reference + vertex) * components;
          for (uint32_t c = 0; c < components; ++c)
            colourBuckets[target].Append(at + c < m_aucVertexColors.GetCount()
                                             ? m_aucVertexColors.GetData()[at + c]
                                             : static_cast<uint8_t>(0));
        }
      }
      ++counts[target];
    }
    // Advances by the entity's own vertices, not by those written: a strip of 4 moves it by 4
    // although 6 vertices went out.
    reference += p.vertexCount;
    return true;
  });
  // Up to here the triangles are only in local buckets, so newIndexes and this record's arrays are
  // unchanged on failure.
  if (!fits) return 0xFFFFFFFFu;
  face.m_uiStartTriangulated = newIndexes.GetCount();
  face.m_usUsedEntitiesFlag = static_cast<uint16_t>(m_usUsedEntities & kQmStoredPolyFaceKinds);
  face.m_aSizesTriangulated.SetCapacity(0);
  // Bucket order is ascending bit order, as a later walk expects. An empty bucket sets no bit and
  // adds no size, which keeps sizes and kinds in step.
  for (int i = 0; i < 4; ++i) {
    if (counts[i] == 0) continue;
    face.m_usUsedEntitiesFlag = static_cast<uint16_t>(face.m_usUsedEntitiesFlag | kTargets[i]);
    face.m_aSizesTriangulated.Append(counts[i]);
    for (uint32_t k = 0; k < buckets[i].GetCount(); ++k) newIndexes.Append(buckets[i].GetData()[k]);
  }
  CopyOrMove(face.m_aStyles, m_aStyles, move);
  face.m_aucRGBAVertices.SetCapacity(0);
  if (coloured) {
    face.m_aucRGBAVertices.Append(m_aucVertexColors.GetData()[0]);
    // Colours go out in the same bucket order as the indexes, so the n-th colour still belongs to
    // the n-th vertex.
    for (int i = 0; i < 4; ++i)
      for (uint32_t k = 0; k < colourBuckets[i].GetCount(); ++k)
        face.m_aucRGBAVertices.Append(colourBuckets[i].GetData()[k]);
  }
  // The colours and sizes were rewritten rather than handed over, so the old arrays are simply
  // dropped, and only after their last use above.
  if (move) {
    m_aucVertexColors.SetCapacity(0);
    m_aTriangulatedSizes.SetCapacity(0);
    m_aWireSizes.SetCapacity(0);
  }
  return 0;
}
