// The face record of a computed face tessellation.
#include <algorithm>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

// Refills this record from a computed face and appends the face's wire and triangle indexes to the
// target's arrays, noting where each block starts. Points go through pointMap or, when it is null
// or empty, get pointOffset; normals get normalOffset either way. A null work loop or an index
// count past 32 bits ends in ThrowStrongAssertFailed, not in a return code.
uint32_t QmFaceTessData::SetFromSolidFaceTessData(Qm3DTessData& target, QmSolidFaceTessData& face,
                                                  uint32_t pointOffset, uint32_t normalOffset,
                                                  const QmTArray<uint32_t>* pointMap,
                                                  const QmTArray<uint32_t>* textureIndexes) {
  const bool mapped = pointMap != nullptr && pointMap->GetCount() != 0;
  const bool textured = textureIndexes != nullptr && textureIndexes->GetCount() != 0;
  // Point indexes count coordinates, three per point, while the map holds whole points: if the map
  // sends point 4 to 9, index 12 becomes 27. The offset is not added when a map is used.
  auto point = [&](uint32_t p) -> uint32_t { return mapped ? (*pointMap)[p / 3] * 3 : p + pointOffset; };

  m_uiIdentifier = face.m_auiIdentifiers[0];
  m_uiPersistentIdentifier = face.m_auiIdentifiers[1];
  m_uiUniqueIdentifier = face.m_auiIdentifiers[2];
  m_usBehaviour = face.m_usBehaviour;
  m_usStyle = face.m_usStyle;
  m_aStyles.SetCapacity(0);
  m_aStyles.Append(face.m_usStyle);
  m_usUsedEntitiesFlag = 0;
  if (face.m_aTriangles.GetCount() != 0) m_usUsedEntitiesFlag |= textured ? kQmTessTriangleTextured : kQmTessTriangle;
  // Strip vertices carry no texture entry, so strips keep the plain kind
  // whose entries they have.
  if (face.m_aStripLengths.GetCount() != 0) m_usUsedEntitiesFlag |= kQmTessTriangleStripe;
  m_usNumberOfTextureCoordinateIndexes = textured ? 1 : 0;

  // Wires, one per stripe.
  if (face.m_aWorkLoops.m_uiCount == 0)
    for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) AddToCountedPtrArray(face.m_aWorkLoops, face.m_aLoops.m_pData[l].Get());
  m_uiStartWire = target.m_aWireIndexes.GetCount();
  uint32_t stripes = 0;
  for (uint32_t l = 0; l < face.m_aWorkLoops.m_uiCount; ++l)
    if (face.m_aWorkLoops.m_pData[l]) stripes += face.m_aWorkLoops.m_pData[l]->GetCount();
  m_aSizesWire.SetCapacity(0);
  m_aSizesWire.SetCapacity(stripes);
  for (uint32_t l = 0; l < face.m_aWorkLoops.m_uiCount; ++l) {
    if (!face.m_aWorkLoops.m_pData[l]) ThrowStrongAssertFailed();
    const QmArrayOfStripes& loop = *face.m_aWorkLoops.m_pData[l];
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmStripe& stripe = loop.GetStripe(s);
      uint32_t count = 0;
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i) {
        // Negative indexes are neither appended nor counted, so the size entry below matches what
        // was written; a stripe with none left still gets an entry, with a count of 0.
        if (stripe.m_aIndexes[i] < 0) continue;
        target.m_aWireIndexes.Append(point(static_cast<uint32_t>(stripe.m_aIndexes[i])));
        ++count;
      }
      uint32_t size = count;
      if (stripe.GetKind() == 2) size |= 0x4000u;
      // Only the last stripe of a loop carries the closing flag, which marks where the loop ends:
      // stripes of 4 and 3 points, neither of kind 2, give 4 and 3 | kQmTessClosedWire.
      if (s + 1 == loop.GetCount()) size |= kQmTessClosedWire;
      m_aSizesWire.Append(size);
    }
  }

  m_uiStartTriangulated = target.m_aTriangulatedIndexes.GetCount();
  m_aSizesTriangulated.SetCapacity(0);
  QmTArray<unsigned int>& ix = target.m_aTriangulatedIndexes;
  const uint32_t triangles = face.m_aTriangles.GetCount();
  if (triangles != 0) {
    // The entries are written in place, in the room made for all of them
    // (the assembly makes it for every record at once), and counted once
    // written. Short of room, the block grows at least as appending grows
    // it, so that records appended one at a time do not each copy it.
    const uint64_t entries = uint64_t{3} * triangles * (textured ? 3u : 2u);
    if (entries > uint64_t{ix.GetCapacity()} - ix.GetCount()) {
      const uint64_t needed = uint64_t{ix.GetCount()} + entries;
      if (needed > 0xFFFFFFFFull) ThrowStrongAssertFailed();
      // Close to the 32-bit limit the exact need is used instead of asking for a growth step.
      // Otherwise the larger of the two wins, since one face can need more than a step.
      const uint64_t grown = ix.GetCount() < 0xE0000000u ? QmArrayGrowth(ix.GetCount()) : needed;
      ix.SetCapacity(static_cast<uint32_t>(std::max(needed, grown)));
    }
    // Taken after the resize, which may move the block.
    unsigned int* to = ix.GetData() + ix.GetCount();
    const QmFaceTriangle* from = face.m_aTriangles.GetData();
    for (uint32_t t = 0; t < triangles; ++t)
      for (uint32_t v = 0; v < 3; ++v) {
        const QmFaceVertex& vertex = from[t].m_aVertices[v];
        *to++ = vertex.m_uiNormal + normalOffset;
        // Looked up by corner, three per triangle in triangle order, and written without an
        // offset, so the array must hold 3 * triangles entries.
        if (textured) *to++ = (*textureIndexes)[3 * t + v];
        *to++ = point(vertex.m_uiPoint);
      }
    ix.m_uiCount += static_cast<uint32_t>(entries);
    m_aSizesTriangulated.Append(triangles);
  }
  const uint32_t strips = face.m_aStripLengths.GetCount();
  if (strips != 0) {
    // Strips add their number and then each length, behind the triangle count if there is one: 2
    // triangles and strips of 4 and 5 vertices give 2, 2, 4, 5.
    m_aSizesTriangulated.Append(strips);
    uint32_t at = 0;
    for (uint32_t s = 0; s < strips; ++s) {
      const uint32_t n = face.m_aStripLengths[s];
      for (uint32_t v = 0; v < n; ++v, ++at) {
        const QmFaceVertex& vertex = face.m_aStripVertices[at];
        ix.Append(vertex.m_uiNormal + normalOffset);
        ix.Append(point(vertex.m_uiPoint));
      }
      m_aSizesTriangulated.Append(n);
    }
  }
  return 0;
}
