// The face record of a computed face tessellation.
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

// Appends the wires and triangles of the face to the target's index arrays and sets up this record
// for them. The face is not const, because its list of work loops may be filled here.
uint32_t QmStoredFaceTessData::FillFromSolidFace(QmStoredSTessData& target, QmSolidFaceTessData& face,
                                                 uint32_t pointOffset, uint32_t normalOffset,
                                                 const QmTArray<int32_t>& renumber) {
  const bool mapped = renumber.GetCount() != 0;
  // Without a table the index is only shifted. With one, p / 3 is the point number and pointOffset
  // plays no part: index 12 with renumber[4] equal to 7 gives 21. A negative element means the
  // point has no new number, and using it throws.
  auto point = [&](uint32_t p) -> uint32_t {
    if (!mapped) return pointOffset + p;
    const int32_t n = renumber[p / 3];
    if (n < 0) ThrowStrongAssertFailed();
    return 3 * static_cast<uint32_t>(n);
  };
  m_usUsedEntities = 0;
  // These bits follow the same conditions as the size entries written below, so each kind set here
  // has its count in the size list.
  if (face.m_aTriangles.GetCount() != 0) m_usUsedEntities |= 0x0002;
  if (face.m_aStripLengths.GetCount() != 0) m_usUsedEntities |= 0x0008;
  m_aStyles.SetCapacity(0);
  m_aStyles.Append(face.m_usStyle);
  m_usBehaviour = face.m_usBehaviour;
  for (int i = 0; i < 3; ++i) m_auiIdentifiers[i] = face.m_auiIdentifiers[i];
  m_oBoundingSphere = face.m_sBoundingSphere;

  // The loops are taken over only if no work loops exist yet; those already present are used as
  // they are.
  if (face.m_aWorkLoops.m_uiCount == 0)
    for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l)
      AddToCountedPtrArray(face.m_aWorkLoops, face.m_aLoops.m_pData[l].Get());
  QmTArray<uint32_t>& wires = target.GetWireIndicesForWrite();
  m_uiWireStart = wires.GetCount();
  uint32_t stripes = 0;
  for (uint32_t l = 0; l < face.m_aWorkLoops.m_uiCount; ++l) {
    // A null loop throws here, before any wire index has been appended to the target.
    if (!face.m_aWorkLoops.m_pData[l]) ThrowStrongAssertFailed();
    stripes += face.m_aWorkLoops.m_pData[l]->GetCount();
  }
  m_aWireSizes.SetCapacity(0);
  m_aWireEdgeIdentifiers.SetCapacity(0);
  if (stripes != 0) {
    m_aWireSizes.SetCapacity(stripes);
    m_aWireEdgeIdentifiers.SetCapacity(stripes);
  }
  for (uint32_t l = 0; l < face.m_aWorkLoops.m_uiCount; ++l) {
    const QmArrayOfStripes& loop = *face.m_aWorkLoops.m_pData[l];
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmStripe& stripe = loop.GetStripe(s);
      const uint32_t count = stripe.m_aIndexes.GetCount();
      uint32_t size = count & 0xFFFFu;
      if (stripe.GetKind() == 2) size |= kQmStoredWireEdgeKind2;
      // The stripes of all loops share one size list, and this flag marks where a loop ends. Loops
      // of 3 and 2 stripes give five sizes, with the flag on the third and the fifth.
      if (s + 1 == loop.GetCount()) size |= kQmStoredWireClosing;
      m_aWireSizes.Append(static_cast<uint16_t>(size));
      // One identifier per size entry, at the same position in its list.
      m_aWireEdgeIdentifiers.Append(stripe.m_iNext);
      for (uint32_t i = 0; i < count; ++i) wires.Append(point(static_cast<uint32_t>(stripe.m_aIndexes[i])));
    }
  }
  // Equals the end of the wires just written, so the extra wires begin empty.
  m_uiExtraWireStart = wires.GetCount();

  QmTArray<uint32_t>& ix = target.GetTriangulatedIndicesForWrite();
  m_uiTriangulatedStart = ix.GetCount();
  m_aTriangulatedSizes.SetCapacity(0);
  const uint32_t triangles = face.m_aTriangles.GetCount();
  if (triangles != 0) {
    for (uint32_t t = 0; t < triangles; ++t)
      for (const QmFaceVertex& vertex : face.m_aTriangles[t].m_aVertices) {
        // Normals are only shifted by their offset; the renumbering table applies to points alone.
        ix.Append(normalOffset + vertex.m_uiNormal);
        ix.Append(point(vertex.m_uiPoint));
      }
    m_aTriangulatedSizes.Append(triangles);
  }
  const uint32_t strips = face.m_aStripLengths.GetCount();
  if (strips != 0) {
    // The number of strips goes first, followed by the length of each: strips of 4 and 5 vertices
    // give 2, 4, 5.
    m_aTriangulatedSizes.Append(strips);
    // Runs on across the strips, whose vertices lie one after another: after a strip of 4, the
    // next begins at vertex 4. The vertex array must hold at least the sum of the lengths.
    uint32_t at = 0;
    for (uint32_t s = 0; s < strips; ++s) {
      const uint32_t n = face.m_aStripLengths[s];
      for (uint32_t v = 0; v < n; ++v, ++at) {
        const QmFaceVertex& vertex = face.m_aStripVertices[at];
        ix.Append(normalOffset + vertex.m_uiNormal);
        ix.Append(point(vertex.m_uiPoint));
      }
      m_aTriangulatedSizes.Append(n);
    }
  }
  return 0;
}
