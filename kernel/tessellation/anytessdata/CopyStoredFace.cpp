/*
 * Works in two passes over the face: the first only checks that entries and indexes lie inside the
 * source arrays, the second appends to the target and rewrites the indexes. Between them the
 * record, its entries and its wire indexes are duplicated, because source and target may share the
 * arrays that grow. One map per element kind, filled through MapElement, links a source element to
 * its place in the target; triangles and wires share the map of points, so a point used by both is
 * appended once.
 */
#include "tessellation/anytessdata/CopyStoredFace.h"

#include <vector>

#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// Appends the element's floats on first use; the mapped float offset.
uint32_t MapElement(std::vector<int64_t>& map, uint32_t index, uint32_t width, const QmTArray<float>& from,
                    QmTArray<float>& to) {
  // Only normals and texture coordinates can be empty here: without coordinates, Fits has already
  // refused the first point.
  if (from.GetCount() == 0) return index;
  // One slot per element, negative until copied. With width 3, index 6 uses slot 2; if the target
  // holds 30 floats, floats 6 to 8 land at 30 to 32 and later uses of index 6 get 30 again.
  int64_t& slot = map[index / width];
  if (slot < 0) {
    slot = to.GetCount();
    for (uint32_t k = 0; k < width; ++k) to.Append(from.GetData()[index + k]);
  }
  return static_cast<uint32_t>(slot);
}

// The 64-bit sum keeps an index near the 32-bit limit from wrapping into range. MapElement divides
// by the width, hence the multiple test: of 9 floats in threes, 6 fits, 7 and 9 do not.
bool Fits(uint32_t index, uint32_t width, uint32_t floats) { return uint64_t{index} + width <= floats && index % width == 0; }

}  // namespace

int32_t CopyStoredFace(const QmStoredFaceTessData& face, QmStoredSTessData& source, QmStoredSTessData* target,
                       int32_t targetFace) {
  if (target == nullptr) return -1;
  uint32_t count = 0;
  QmStoredFaceTessData* records = target->GetFaces(&count);
  if (records == nullptr || targetFace < 0 || static_cast<uint32_t>(targetFace) >= count) return -1;
  QmTArray<float>& sc = source.GetCoordinatesForWrite();
  QmTArray<float>& sn = source.GetNormalsForWrite();
  QmTArray<float>& st = source.GetTextureCoordinatesForWrite();
  QmTArray<uint32_t>& si = source.GetTriangulatedIndicesForWrite();
  QmTArray<uint32_t>& sw = source.GetWireIndicesForWrite();

  // Every entry and element the face refers to must exist before anything
  // is written.
  bool valid = true;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + p.firstEntry;
    if (base + p.EntryCount() > si.GetCount()) return valid = false;
    const uint32_t* e = si.GetData() + base;
    // Without normals (or texture coordinates) their indexes are kept as
    // they are: the normals are then to be computed again.
    const bool checkNormals = sn.GetCount() != 0, checkTextures = st.GetCount() != 0;
    if (p.oneNormal && checkNormals && !Fits(e[0], 3, sn.GetCount())) return valid = false;
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      if (!p.oneNormal && checkNormals && !Fits(e[p.NormalEntry(v)], 3, sn.GetCount())) return valid = false;
      // Texture indexes stand directly before the point index: with two of them and the point at
      // entry 5, these are entries 3 and 4.
      for (uint32_t t = 0; t < p.textures && checkTextures; ++t)
        if (!Fits(e[p.PointEntry(v) - p.textures + t], 2, st.GetCount())) return valid = false;
      if (!Fits(e[p.PointEntry(v)], 3, sc.GetCount())) return valid = false;
    }
    return true;
  });
  uint64_t wireEntries = 0;
  for (uint32_t w = 0; w < face.m_aWireSizes.GetCount(); ++w) wireEntries += face.m_aWireSizes.GetData()[w] & kQmStoredWireSizeMask;
  // A face without wires passes whatever its wire start; the copy below then reads from 0 instead.
  if (uint64_t{face.m_uiWireStart} + wireEntries > sw.GetCount() && wireEntries != 0) valid = false;
  // Testing valid first prevents reads past the wire indexes once the range check has failed.
  for (uint64_t i = 0; valid && i < wireEntries; ++i)
    if (!Fits(sw.GetData()[face.m_uiWireStart + i], 3, sc.GetCount())) valid = false;
  if (!valid) return -1;

  // The record is read before the target's arrays grow: source and target
  // may be one tessellation.
  const QmStoredFaceTessData copy = face;
  QmTArray<float>& tc = target->GetCoordinatesForWrite();
  QmTArray<float>& tn = target->GetNormalsForWrite();
  QmTArray<uint32_t>& ti = target->GetTriangulatedIndicesForWrite();
  QmTArray<float>& tt = target->GetTextureCoordinatesForWrite();
  QmStoredFaceTessData& out = records[targetFace];
  out.m_aStyles = copy.m_aStyles;
  out.m_usUsedEntities = copy.m_usUsedEntities;
  out.m_aTriangulatedSizes = copy.m_aTriangulatedSizes;
  if (&out != &face) out.m_oBoundingSphere = copy.m_oBoundingSphere;
  out.m_uiTriangulatedStart = ti.GetCount();
  out.m_usTextureIndexCount = copy.m_usTextureIndexCount;

  // Sized by the counts the indexes were checked against, before any append.
  std::vector<int64_t> points(sc.GetCount() / 3, -1), normals(sn.GetCount() / 3, -1), textures(st.GetCount() / 2, -1);
  // The source entries and wire indexes are read from copies, since the
  // target's arrays may be the source's and grow while being read.
  const uint64_t entries = copy.GetTriangulatedEntryCount();
  const std::vector<uint32_t> sourceEntries(si.GetData() + copy.m_uiTriangulatedStart,
                                            si.GetData() + copy.m_uiTriangulatedStart + entries);
  const std::vector<uint32_t> sourceWires(sw.GetData() + (wireEntries != 0 ? copy.m_uiWireStart : 0),
                                          sw.GetData() + (wireEntries != 0 ? copy.m_uiWireStart : 0) + wireEntries);
  qmstored::ForEachEntity(copy, [&](const qmstored::FacePrimitive& p) {
    const uint32_t* e = sourceEntries.data() + p.firstEntry;
    // Entries keep the source's order, so the copied sizes still describe them: one normal and
    // three vertices without textures give 4 entries, the normal first.
    if (p.oneNormal) ti.Append(MapElement(normals, e[0], 3, sn, tn));
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      if (!p.oneNormal) ti.Append(MapElement(normals, e[p.NormalEntry(v)], 3, sn, tn));
      // Every texture index of the vertex, so the layout stays whole.
      for (uint32_t t = 0; t < p.textures; ++t)
        ti.Append(MapElement(textures, e[p.PointEntry(v) - p.textures + t], 2, st, tt));
      ti.Append(MapElement(points, e[p.PointEntry(v)], 3, sc, tc));
    }
    return true;
  });
  QmTArray<uint32_t>& tw = target->GetWireIndicesForWrite();
  target->SetStateFlags(source.GetStateFlags());
  out.m_uiWireStart = tw.GetCount();
  out.m_aWireSizes = copy.m_aWireSizes;
  out.m_aWireEdgeIdentifiers = copy.m_aWireEdgeIdentifiers;
  for (uint64_t i = 0; i < wireEntries; ++i)
    tw.Append(MapElement(points, sourceWires[i], 3, sc, tc));
  return 0;
}
