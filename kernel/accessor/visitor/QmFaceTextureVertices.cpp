/*
 * Gathers the distinct point, normal and texture index triples of a face's textured triangles.
 * FaceReader keeps one cursor in the shared index array and one in the record's size entries, and
 * both only move forward. The kinds must therefore be visited in their stored order, with every
 * index consumed even when its value is not kept.
 */
#include "accessor/visitor/QmFaceTextureVertices.h"

#include <bit>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Reads the triangulated indexes and the size entries of one record,
// checking every read against its array.
class FaceReader {
 public:
  FaceReader(const Qm3DTessData& tessellation, const QmFaceTessData& record)
      : m_tess(tessellation), m_record(record), m_uiIndex(record.m_uiStartTriangulated) {
    if (m_uiIndex >= tessellation.m_aTriangulatedIndexes.GetCount()) ThrowStrongAssertFailed();
    // Skips one size entry per flag set in the low nine bits: with 0x005 there, reading starts at
    // entry 2.
    m_uiSize = static_cast<uint32_t>(std::popcount(static_cast<uint32_t>(record.m_usUsedEntitiesFlag & 0x1FFu)));
    m_uiTextures = record.m_usNumberOfTextureCoordinateIndexes == 0 ? 1u : record.m_usNumberOfTextureCoordinateIndexes;
  }

  uint32_t NextSize() {
    if (m_uiSize >= m_record.m_aSizesTriangulated.GetCount()) ThrowStrongAssertFailed();
    return m_record.GetSizeEntry(m_uiSize++);
  }
  uint32_t NextIndex() {
    if (m_uiIndex >= m_tess.m_aTriangulatedIndexes.GetCount()) ThrowStrongAssertFailed();
    return m_tess.m_aTriangulatedIndexes[m_uiIndex++];
  }
  // A vertex's texture indexes (the first one kept), then its point.
  void ReadVertex(uint32_t normal, std::set<QmFaceTextureVertex>& out) {
    uint32_t texture = NextIndex();
    for (uint32_t k = 1; k < m_uiTextures; ++k) NextIndex();
    uint32_t point = NextIndex();
    Check(point, 3, m_tess.GetNumberOfCoordinates());
    Check(normal, 3, m_tess.GetNumberOfNormalCoordinates());
    Check(texture, 2, m_tess.GetNumberOfTextureCoordinates());
    out.insert({point, normal, texture});
  }

 private:
  static void Check(uint32_t index, uint32_t width, uint32_t count) {
    // Indexes address the first coordinate, so point 9 needs a count of at least 12. The 64-bit
    // sum keeps a huge index from wrapping past the test.
    if (static_cast<uint64_t>(index) + width > count) ThrowStrongAssertFailed();
  }

  const Qm3DTessData& m_tess;
  const QmFaceTessData& m_record;
  uint32_t m_uiIndex;
  uint32_t m_uiSize = 0;
  uint32_t m_uiTextures = 1;
};

}  // namespace

void CollectFaceTextureVertices(const Qm3DTessData& tessellation, const QmFaceTessData& record,
                                std::set<QmFaceTextureVertex>& vertices) {
  const uint16_t flags = record.m_usUsedEntitiesFlag;
  // Returns before the reader exists, since its constructor already asserts on the start index.
  if ((flags & 0xEE00u) == 0) return;
  FaceReader reader(tessellation, record);
  // The size entries of the untextured kinds come first; the walk of the
  // indexes starts at the record's start (textured records hold only
  // textured kinds).
  if ((flags & kQmTessTriangleTextured) != 0) {
    const uint32_t count = reader.NextSize();
    for (uint32_t t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k) reader.ReadVertex(reader.NextIndex(), vertices);
  }
  for (uint16_t kind : {kQmTessTriangleFanTextured, kQmTessTriangleStripeTextured}) {
    if ((flags & kind) == 0) continue;
    const uint32_t count = reader.NextSize();
    for (uint32_t p = 0; p < count; ++p) {
      const uint32_t n = reader.NextSize();
      for (uint32_t k = 0; k < n; ++k) reader.ReadVertex(reader.NextIndex(), vertices);
    }
  }
  if ((flags & kQmTessTriangleOneNormalTextured) != 0) {
    const uint32_t count = reader.NextSize();
    for (uint32_t t = 0; t < count; ++t) {
      // One normal serves the whole triangle and is read once, so with one texture a triangle
      // takes 7 indexes instead of 9.
      const uint32_t normal = reader.NextIndex();
      for (int k = 0; k < 3; ++k) reader.ReadVertex(normal, vertices);
    }
  }
  for (uint16_t kind : {kQmTessTriangleFanOneNormalTextured, kQmTessTriangleStripeOneNormalTextured}) {
    if ((flags & kind) == 0) continue;
    const uint32_t count = reader.NextSize();
    for (uint32_t p = 0; p < count; ++p) {
      const uint32_t n = reader.NextSize();
      // Read even when n is 0, which keeps the index cursor aligned for the next fan or stripe.
      const uint32_t normal = reader.NextIndex();
      for (uint32_t k = 0; k < n; ++k) reader.ReadVertex(normal, vertices);
    }
  }
}
