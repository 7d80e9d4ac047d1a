// The check of a stored face's point entries against its arrays.
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

// Walks the face's entities and stops at the first one whose entries run past the index array or
// whose points are not whole xyz triples inside the coordinates; a face without entities fits.
bool QmStoredFaceTessData::PointEntriesFit(const uint32_t* triangulatedIndexes, uint64_t indexCount,
                                           uint64_t coordinateFloats) const {
  bool fits = true;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& e) {
    const uint64_t base = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
    if (base + e.EntryCount() > indexCount || (e.EntryCount() != 0 && triangulatedIndexes == nullptr)) {
      fits = false;
      return false;
    }
    for (uint32_t v = 0; v < e.vertexCount; ++v) {
      const uint32_t point = triangulatedIndexes[base + e.PointEntry(v)];
      // With 9 floats, 6 passes because 6 + 3 = 9, while 7 is no multiple of 3 and 9 runs past the
      // end.
      if (point % 3 != 0 || uint64_t{point} + 3 > coordinateFloats) {
        fits = false;
        return false;
      }
    }
    return true;
  });
  return fits;
}
