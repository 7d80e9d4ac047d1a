/*
 * Answers questions about one face record by walking its primitives, and checks or rewrites the
 * entries the record owns in index arrays shared with other records. The counts, the primitive
 * lookup and RemapIndexes go through qmtess::ForEachPrimitive, which derives each primitive's
 * place from the kind flags and size entries. CheckIndexesAfterRead walks the same layout by hand,
 * because it must also follow streams without normal entries and repair what it reads. It changes
 * size entries and indexes in place, and its skipped count carries over from record to record, so
 * records have to be checked in stream order.
 */
#include "tessellation/QmFaceTessData.h"

#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"

uint32_t QmFaceTessData::GetSizeEntry(uint32_t i) const { return GetRawSizeEntry(i) & 0x3FFFFFFFu; }

uint32_t QmFaceTessData::GetRawSizeEntry(uint32_t i) const {
  return i < m_aSizesTriangulated.GetCount() ? m_aSizesTriangulated[i] : 0;
}

uint32_t QmFaceTessData::GetTriangleCount() const {
  uint32_t triangles = 0;
  qmtess::ForEachPrimitive(*this, [&triangles](const qmtess::FacePrimitive& p) {
    // An emptied fan or strip has 0 vertices; without this test the unsigned n - 2 would wrap to a
    // huge count.
    if (p.vertexCount > 2) triangles += qmtess::IsTriangleKind(p.kind) ? 1 : p.vertexCount - 2;
    return true;
  });
  return triangles;
}

uint32_t QmFaceTessData::GetNumberOfPrimitivesOfKinds(uint16_t kindMask) const {
  uint32_t primitives = 0;
  qmtess::ForEachPrimitive(*this, [&primitives, kindMask](const qmtess::FacePrimitive& p) {
    // The mask is applied inside the full walk because a kind's size entries are found only by
    // passing those of the kinds before it. Empty fans and strips count too.
    if ((p.kind & kindMask) != 0) ++primitives;
    return true;
  });
  return primitives;
}

uint32_t QmFaceTessData::GetNumberOfVertexReferences() const {
  uint32_t references = 0;
  qmtess::ForEachPrimitive(*this, [&references](const qmtess::FacePrimitive& p) {
    references += p.vertexCount;
    return true;
  });
  return references;
}

uint32_t QmFaceTessData::GetNumberOfClosedWires() const {
  uint32_t closed = 0;
  for (uint32_t i = 0; i < m_aSizesWire.GetCount(); ++i)
    if ((m_aSizesWire[i] & kQmTessClosedWire) != 0) ++closed;
  return closed;
}

uint32_t QmFaceTessData::FindPrimitive(const uint32_t* indexData, uint32_t primitive, const uint32_t*& entry,
                                       uint32_t& vertexCount, uint32_t& oneNormal, uint16_t& kind) const {
  entry = nullptr;
  vertexCount = 0;
  oneNormal = 0;
  kind = 0;
  uint32_t number = 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(indexData);
  qmtess::ForEachPrimitive(*this, [&](const qmtess::FacePrimitive& p) {
    if (number++ != primitive) return true;
    // The address is computed on integers so that a null indexData yields a plain byte offset:
    // with a start of 10, the second plain triangle has first entry 6 and gives 4 * (10 + 6) = 64.
    entry = reinterpret_cast<const uint32_t*>(base + 4u * (uintptr_t{m_uiStartTriangulated} + p.firstEntry));
    vertexCount = p.vertexCount;
    oneNormal = p.oneNormal ? 1 : 0;
    kind = p.kind;
    return false;
  });
  return 0;
}

uint32_t QmFaceTessData::GetNumberOfTrianglesOfPrimitive(uint32_t primitive) const {
  const uint32_t* entry = nullptr;
  uint32_t vertices = 0, oneNormal = 0;
  uint16_t kind = 0;
  FindPrimitive(nullptr, primitive, entry, vertices, oneNormal, kind);
  // No walked primitive has kind 0, so it marks a number past the last one.
  if (kind == 0 || vertices < 3) return 0;
  return qmtess::IsTriangleKind(kind) ? 1 : vertices - 2;
}

namespace {

// Whether the index starts a whole tuple of `width` floats among `floats`
// (a count that is not a multiple of the width leaves a cut last tuple).
bool StartsWholeTuple(uint32_t index, uint32_t floats, uint32_t width) {
  // Comparing tuple numbers rejects the cut tail: with 8 floats and width 3, index 3 passes, but
  // index 6 fails because 6 / 3 = 2 is not below 8 / 3 = 2.
  return index % width == 0 && index / width < floats / width;
}

}  // namespace

bool QmFaceTessData::CheckIndexesAfterRead(const QmBaseTessData& tessellation, QmTArray<uint32_t>& indexes,
                                           const QmTArray<uint32_t>& wireIndexes, bool normalsOmitted,
                                           uint32_t& skipped) {
  const uint32_t pointFloats = tessellation.GetNumberOfCoordinates();
  const uint32_t normalFloats = tessellation.GetNumberOfNormalCoordinates();
  const uint32_t textureFloats = tessellation.GetNumberOfTextureCoordinates();
  const uint64_t size = indexes.GetCount();
  if (uint64_t{m_uiStartTriangulated} > size + skipped) return false;

  uint64_t position = m_uiStartTriangulated;  // logical: as if every normal entry were present
  const uint32_t k = m_usNumberOfTextureCoordinateIndexes;
  // Reads the entry at the logical position; false when it lies past the
  // array.
  // A record that starts before the normal entries left out of the
  // records before it has no entry there.
  auto entryAt = [&](uint32_t*& out) {
    if (position < skipped || position >= size + skipped) return false;
    // Example without normals: a second one-triangle record starts at 6 with skipped 3. Its first
    // normal moves position to 7 and skipped to 4, so the point is read from 7 - 4 = 3, right
    // after the first triangle's three points.
    out = &indexes[static_cast<uint32_t>(position - skipped)];
    ++position;
    return true;
  };
  auto normal = [&]() {
    if (normalsOmitted) {
      ++skipped;
      ++position;
      return true;
    }
    uint32_t* e = nullptr;
    if (!entryAt(e)) return false;
    if (StartsWholeTuple(*e, normalFloats, 3)) return true;
    // Entry 0 is a valid replacement only if at least one whole normal exists.
    if (normalFloats < 3) return false;
    *e = 0;
    return true;
  };
  auto texture = [&](bool textured) {
    if (!textured) return true;
    for (uint32_t t = 0; t < k; ++t) {
      uint32_t* e = nullptr;
      if (!entryAt(e)) return false;
      if (StartsWholeTuple(*e, textureFloats, 2)) continue;
      if (textureFloats < 2) return false;
      *e = 0;
    }
    return true;
  };
  auto point = [&]() {
    uint32_t* e = nullptr;
    if (!entryAt(e)) return false;
    // Unlike normals and texture entries, a bad point is not replaced: it would change the shape,
    // so the record is refused.
    return StartsWholeTuple(*e, pointFloats, 3);
  };

  uint32_t sizeIndex = 0;
  for (const uint16_t kind : qmtess::kKindsInOrder) {
    if ((m_usUsedEntitiesFlag & kind) == 0) continue;
    const bool textured = qmtess::IsTexturedKind(kind);
    if (qmtess::IsTriangleKind(kind)) {
      const uint32_t t = GetSizeEntry(sizeIndex++);
      for (uint32_t i = 0; i < t; ++i) {
        if (qmtess::IsOneNormalKind(kind)) {
          if (!normal()) return false;
          for (int v = 0; v < 3; ++v)
            if (!texture(textured) || !point()) return false;
        } else {
          for (int v = 0; v < 3; ++v)
            if (!normal() || !texture(textured) || !point()) return false;
        }
      }
      continue;
    }
    const uint32_t f = GetSizeEntry(sizeIndex++);
    for (uint32_t i = 0; i < f; ++i, ++sizeIndex) {
      if (sizeIndex >= m_aSizesTriangulated.GetCount()) return false;
      const uint32_t raw = m_aSizesTriangulated[sizeIndex];
      const uint32_t n = raw & 0x3FFFFFFFu;
      if (n < 3) {
        // Writing 0 also clears bit 30. A size of 0 with that bit still set would count one normal
        // entry in later walks and shift every primitive after it.
        m_aSizesTriangulated[sizeIndex] = 0;
        continue;
      }
      const bool single = qmtess::IsOneNormalKind(kind) && (raw & kQmTessOneNormalEntry) != 0;
      if (single && !normal()) return false;
      for (uint32_t v = 0; v < n; ++v)
        if ((!single && !normal()) || !texture(textured) || !point()) return false;
    }
  }

  // The sum is kept in 64 bits so that large sizes cannot wrap round and pass the test.
  uint64_t wireEnd = m_uiStartWire;
  for (uint32_t i = 0; i < m_aSizesWire.GetCount(); ++i) wireEnd += m_aSizesWire[i] & 0x3FFFu;
  if (wireEnd > wireIndexes.GetCount()) return false;

  const uint32_t colours = m_aucRGBAVertices.GetCount();
  if (colours == 0) return true;
  if (colours == 1) return false;
  const uint64_t width = (m_aucRGBAVertices[0] & 1) != 0 ? 4 : 3;
  // This runs after short fans and strips were emptied, so their vertices need no colours. One
  // RGBA triangle needs 1 + 4 * 3 = 13 bytes.
  return colours == 1 + width * GetNumberOfVertexReferences();
}

void QmFaceTessData::RemapIndexes(const QmTArray<uint32_t>& pointMap, const QmTArray<uint32_t>& normalMap,
                                  QmTArray<uint32_t>& indexes) const {
  const bool trianglesOnly = m_aSizesTriangulated.GetCount() == 1 && (m_usUsedEntitiesFlag & kQmTessTriangle) != 0;
  auto entry = [&](uint64_t at) -> uint32_t& {
    if (at > 0xFFFFFFFFu) ThrowStrongAssertFailed();
    return indexes[static_cast<uint32_t>(at)];
  };
  qmtess::ForEachPrimitive(*this, [&](const qmtess::FacePrimitive& p) {
    if (trianglesOnly && p.kind != kQmTessTriangle) return false;
    const uint64_t base = uint64_t{m_uiStartTriangulated} + p.firstEntry;
    if (p.oneNormal) {
      // The shared normal is mapped once, outside the vertex loop; mapping it per vertex would
      // send an already new index through the map again.
      uint32_t& n = entry(base);
      n = normalMap[n / 3];
    }
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      if (!p.oneNormal) {
        uint32_t& n = entry(base + p.NormalEntry(v));
        n = normalMap[n / 3];
      }
      uint32_t& pt = entry(base + p.PointEntry(v));
      pt = pointMap[pt / 3];
    }
    return true;
  });
}
