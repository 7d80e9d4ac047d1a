/*
 * Walks one face record and hands out its triangles, outlines, edges or wires one by one. Restart
 * rebuilds the view of the face, selects the texture sets and starts the decoder that the derived
 * class supplies through Decoder(). The triangle methods then draw from that one decoder and
 * differ only in what they return: positions, index values or pointers. Wires use no decoder and
 * are read straight from the face's list of wire sizes. The face and its arrays are held by
 * pointer, so they must outlive the iterator and must not be reallocated during a walk.
 */
#include "tessellation/QmTessDataIterator.h"

#include <vector>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmTextureApplication.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/TriangleIndices.h"

// Records the pointers but starts nothing: while a base constructor runs, Decoder() resolves to
// the base version and gives null. The derived constructors whose class has a decoder therefore
// call Restart themselves, and the style is passed there.
QmTessDataIterator::QmTessDataIterator(const QmFaceTessData& face, Qm3DTessData& tessellation, uint16_t style,
                                       uint8_t allSets) {
  const float* coordinates = tessellation.GetCoordinatesForWrite().GetData();
  const float* normals = tessellation.m_pNormals == nullptr ? nullptr : tessellation.m_pNormals->m_aValues.GetData();
  const float* textures =
      tessellation.m_pTextureCoordinates == nullptr ? nullptr : tessellation.m_pTextureCoordinates->m_aValues.GetData();
  m_pFace = &face;
  m_pfCoordinates = coordinates;
  m_pfNormals = normals;
  m_pfTextureCoordinates = textures;
  m_puiIndexes = tessellation.m_aTriangulatedIndexes.GetData();
  m_uiIndexCount = tessellation.m_aTriangulatedIndexes.GetCount();
  m_ucAllSets = allSets;
  (void)style;
}

QmTessDataIterator::~QmTessDataIterator() = default;

void QmTessDataIterator::Initialize(const QmFaceTessData& face, const float* coordinates, const float* normals,
                                    const float* textureCoordinates, const uint32_t* indexes, uint32_t indexCount,
                                    uint16_t style, uint8_t allSets) {
  m_pFace = &face;
  m_pfCoordinates = coordinates;
  m_pfNormals = normals;
  m_pfTextureCoordinates = textureCoordinates;
  m_puiIndexes = indexes;
  m_uiIndexCount = indexCount;
  Restart(style, allSets);
}

void QmTessDataIterator::Restart(uint16_t style, uint8_t allSets) {
  m_ucAllSets = allSets;
  // Starting from an empty view leaves nothing of an earlier face behind.
  m_oView = QmStoredFaceTessData();
  if (m_pFace != nullptr) {
    m_oView.m_usUsedEntities = m_pFace->m_usUsedEntitiesFlag;
    m_oView.m_uiTriangulatedStart = m_pFace->m_uiStartTriangulated;
    m_oView.m_usTextureIndexCount = m_pFace->m_usNumberOfTextureCoordinateIndexes;
    m_oView.m_aTriangulatedSizes = m_pFace->m_aSizesTriangulated;
    m_oView.m_aucVertexColors = m_pFace->m_aucRGBAVertices;
    m_oView.m_uiWireStart = m_pFace->m_uiStartWire;
  }
  SelectTextureSets(style);
  if (QmAnySolidFaceTessDataIterator* decoder = Decoder(); decoder != nullptr && m_pFace != nullptr) {
    decoder->Initialize(m_oView, m_pfCoordinates, m_pfNormals, m_pfTextureCoordinates, m_puiIndexes);
    // Initialize receives only the start of the index array, so its length is handed over
    // separately as the bound of the walk.
    decoder->LimitIndexCount(m_uiIndexCount);
  }
}

// The decoder is left where it stands, so the walk goes on from the current triangle with the new
// selection. Without allSets the face's first style decides, even if Restart was given another
// one.
void QmTessDataIterator::ResetWithFlag(uint8_t allSets) {
  m_ucAllSets = allSets;
  SelectTextureSets(0xFFFF);
}

void QmTessDataIterator::SelectTextureSets(uint16_t style) {
  // Emptying the list first makes a new selection replace the old one; a face without styles then
  // ends with no set.
  m_aIndexes.SetCapacity(0);
  if (m_pFace == nullptr) return;
  if (m_ucAllSets != 0) {
    for (uint32_t s = 0; s < m_pFace->m_usNumberOfTextureCoordinateIndexes; ++s) m_aIndexes.Append(static_cast<int>(s));
    return;
  }
  // The set of the texture application of the given style, or of the
  // face's first style.
  if (style == 0xFFFF) {
    if (m_pFace->m_aStyles.GetCount() == 0) return;
    style = m_pFace->m_aStyles[0];
  }
  AppendStyleTextureSets(style);
}

void QmTessDataIterator::AppendStyleTextureSets(uint16_t style) {
  if (style == 0xFFFF) return;
  const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
  const QmCategory1LineStyle* entry = styles != nullptr ? styles->GetStyle(style) : nullptr;
  // A style naming a material the session does not have selects nothing.
  const QmStepSession* session = GetGlobalSession();
  // The unsigned comparison also turns away a material index of -1, which becomes 4294967295.
  if (entry == nullptr || !entry->IsMaterial() || session == nullptr ||
      static_cast<uint32_t>(entry->GetMaterialIndex()) >= session->m_oMaterials.GetCount())
    return;
  QmCstPtr<QmMaterial> material;
  entry->GetMaterial(material);
  if (!material || !material->IsTextureApplication()) return;
  const int32_t set = static_cast<const QmTextureApplication*>(material.Get())->GetUVCoordinatesIndex();
  // The set is not compared with the number of sets on the face here; NextTriangle does that and
  // gives -1 for a set the face lacks.
  if (set != -1) m_aIndexes.Append(set);
}

// --- triangles -------------------------------------------------------------

QmTessDataIteratorTriangleNormal::QmTessDataIteratorTriangleNormal(const QmFaceTessData& face,
                                                                   Qm3DTessData& tessellation, uint16_t style,
                                                                   uint8_t allSets)
    : QmTessDataIterator(face, tessellation, style, allSets) {
  Restart(style, allSets);
}

QmTessDataIteratorTriangleNormal::~QmTessDataIteratorTriangleNormal() = default;

int32_t QmTessDataIteratorTriangleNormal::ComputeNext(uint32_t out[6]) {
  const uint32_t* entries[6];
  uint16_t kind = 0;
  if (m_pFace == nullptr || m_oDecoder.ComputeNextEntries(entries, kind, nullptr) != 0) return -1;
  // The entries point into the index array, so the distance from its start is the position: an
  // entry at m_puiIndexes + 12 gives 12, whatever value it holds.
  for (int k = 0; k < 6; ++k) out[k] = static_cast<uint32_t>(entries[k] - m_puiIndexes);
  return 0;
}

// Takes a triangle from the same decoder as the other forms, so calling ComputeNext and then this
// one gives two successive triangles, not two views of one.
int32_t QmTessDataIteratorTriangleNormal::NextIndices(uint32_t out[6]) {
  const uint32_t* entries[6];
  uint16_t kind = 0;
  if (m_pFace == nullptr || m_oDecoder.ComputeNextEntries(entries, kind, nullptr) != 0) return -1;
  for (int k = 0; k < 6; ++k) out[k] = *entries[k];
  return 0;
}

int32_t QmTessDataIteratorTriangleNormal::Next(const float* out[6]) {
  uint32_t values[6];
  if (NextIndices(values) != 0) return -1;
  return PointersOf(values, out);
}

// The common step behind the forms that carry textures or colours. A null textures or colors
// leaves that part out; otherwise textures must have room for three times the number of selected
// sets, as no size is passed to check against.
int32_t QmTessDataIteratorTriangleNormal::NextTriangle(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]) {
  const uint32_t* entries[6];
  uint16_t kind = 0;
  if (m_pFace == nullptr || m_oDecoder.ComputeNextEntries(entries, kind, colors) != 0) return -1;
  for (int k = 0; k < 6; ++k) out[k] = *entries[k];
  const uint32_t t = m_pFace->m_usNumberOfTextureCoordinateIndexes;
  // Only kinds with a bit of this mask have texture indexes in front of their point entries; for
  // the others, reading backwards would pick up unrelated entries.
  const bool textured = (kind & 0xEE00) != 0;
  const uint32_t sets = m_aIndexes.GetCount();
  if (textures != nullptr)
    for (uint32_t v = 0; v < 3; ++v)
      for (uint32_t s = 0; s < sets; ++s) {
        const uint32_t set = static_cast<uint32_t>(m_aIndexes[s]);
        // A vertex's t texture indexes stand directly before its point entry, so with t = 3 set 1
        // is read two entries before it. The output runs vertex by vertex: with two selected sets,
        // the second set of vertex 1 goes to textures[3].
        textures[v * sets + s] = textured && set < t ? *(entries[2 * v] - t + set) : 0xFFFFFFFFu;
      }
  return 0;
}

int32_t QmTessDataIteratorTriangleNormal::GetNextTriangle(uint32_t out[6], uint32_t* textures) {
  return NextTriangle(out, textures, nullptr);
}

int32_t QmTessDataIteratorTriangleNormal::GetNextTriangleWithColors(uint32_t out[6], const uint8_t* colors[3]) {
  return NextTriangle(out, nullptr, colors);
}

int32_t QmTessDataIteratorTriangleNormal::GetNextTriangleWithTexturesAndColors(uint32_t out[6], uint32_t* textures,
                                                                               const uint8_t* colors[3]) {
  return NextTriangle(out, textures, colors);
}

uint64_t QmTessDataIteratorTriangleNormal::AppendTrianglePoints(std::vector<uint32_t>& points) {
  return m_pFace == nullptr ? 0 : m_oDecoder.AppendTrianglePoints(points);
}

int32_t QmTessDataIteratorTriangleNormal::PointersOf(const uint32_t values[6], const float* out[6]) const {
  for (int k = 0; k < 3; ++k) {
    // The values are float offsets already and are added without a factor of three: value 9
    // addresses the x of the fourth point.
    out[2 * k] = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + values[2 * k];
    out[2 * k + 1] = m_pfNormals == nullptr ? nullptr : m_pfNormals + values[2 * k + 1];
  }
  return 0;
}

namespace {

// One texture-coordinate pointer per texture index (null for -1 or
// without coordinates).
void TexturePointers(const float* coordinates, const std::vector<uint32_t>& indexes, QmTArray<const float*>& out) {
  // Only the count is reset, so an array passed in again for the next triangle can reuse its
  // storage.
  out.m_uiCount = 0;
  for (uint32_t index : indexes) out.Append(coordinates == nullptr || index == 0xFFFFFFFFu ? nullptr : coordinates + index);
}

}  // namespace

int32_t QmTessDataIteratorTriangleNormal::NextTriangleWithTextures(const float* out[6],
                                                                   QmTArray<const float*>& textures) {
  return NextTriangleWithTexturesAndColors(out, textures, nullptr);
}

int32_t QmTessDataIteratorTriangleNormal::NextTriangleWithTexturesAndColors(const float* out[6],
                                                                            QmTArray<const float*>& textures,
                                                                            const uint8_t* colors[3]) {
  uint32_t values[6];
  // Sized before the call because NextTriangle writes through the bare pointer. With no set
  // selected the vector is empty and nothing is written.
  std::vector<uint32_t> indexes(3 * size_t{m_aIndexes.GetCount()}, 0xFFFFFFFFu);
  // At the end of the walk the caller's point, normal and texture pointers stay as they were.
  if (NextTriangle(values, indexes.data(), colors) != 0) return -1;
  PointersOf(values, out);
  TexturePointers(m_pfTextureCoordinates, indexes, textures);
  return 0;
}

int32_t QmTessDataIteratorTriangleNormal::NextTriangleWithColors(const float* out[6], const uint8_t* colors[3]) {
  uint32_t values[6];
  if (NextTriangle(values, nullptr, colors) != 0) return -1;
  return PointersOf(values, out);
}

int32_t QmTessDataIteratorTriangleNormal::GetNextTriangleIndices(QmKernel::Tessellation::TriangleIndices& triangle) {
  uint32_t values[6];
  const uint32_t sets = m_aIndexes.GetCount();
  std::vector<uint32_t> indexes(3 * size_t{sets}, 0xFFFFFFFFu);
  if (NextTriangle(values, indexes.data(), nullptr) != 0) return -1;
  // Read after NextTriangle has moved the decoder, so the position belongs to the triangle being
  // stored.
  triangle.SetFaceAndTriangle(triangle.GetFaceIndex(), static_cast<uint32_t>(m_oDecoder.GetCurrentPosition()));
  // Points and normals alternate in values, so the even places are the points and the odd ones the
  // normals.
  triangle.SetPointIndices(values[0], values[2], values[4]);
  triangle.SetNormalIndices(values[1], values[3], values[5]);
  // Regroups the indexes from vertex order to one triple per set: with two sets, the second triple
  // takes places 1, 3 and 5.
  for (uint32_t s = 0; s < sets; ++s) triangle.AddTextureIndices({indexes[s], indexes[sets + s], indexes[2 * sets + s]});
  return 0;
}

// --- outlines and wires ----------------------------------------------------

QmTessDataIteratorEntitiesBounds::QmTessDataIteratorEntitiesBounds(const QmFaceTessData& face,
                                                                   Qm3DTessData& tessellation)
    : QmTessDataIterator(face, tessellation) {
  // By now Decoder() resolves to this class, so its own decoder is started. A further derived
  // class that overrides Decoder() would have to restart again in its own constructor.
  Restart();
}
QmTessDataIteratorEntitiesBounds::~QmTessDataIteratorEntitiesBounds() = default;

QmTessDataIteratorEntitiesEdges::QmTessDataIteratorEntitiesEdges(const QmFaceTessData& face,
                                                                 Qm3DTessData& tessellation)
    : QmTessDataIterator(face, tessellation) {
  Restart();
}
QmTessDataIteratorEntitiesEdges::~QmTessDataIteratorEntitiesEdges() = default;

// The position begins at the face's first wire index; GetNextWire moves it on from there.
QmTessDataIteratorWire::QmTessDataIteratorWire(const QmFaceTessData& face, Qm3DTessData& tessellation)
    : QmTessDataIterator(face, tessellation), m_uiWirePosition(face.m_uiStartWire) {}
QmTessDataIteratorWire::~QmTessDataIteratorWire() = default;

int32_t QmTessDataIteratorWire::GetNextWire(uint32_t out[5]) {
  if (m_pFace == nullptr || m_uiWire >= m_pFace->m_aSizesWire.GetCount()) return -1;
  // The low 14 bits are the point count and the two bits above are flags: 0x8005 is a wire of five
  // points with the closing bit set and bit 14 clear.
  const uint32_t size = m_pFace->m_aSizesWire.GetData()[m_uiWire];
  out[0] = m_uiWire;
  out[1] = m_uiWirePosition;
  out[2] = size & 0x3FFFu;
  out[3] = (size & 0x8000u) != 0 ? 1 : 0;
  out[4] = (size & 0x4000u) != 0 ? 1 : 0;
  // The flags are masked off here as well; left in, the closing bit alone would move the next
  // wire's start by 32768 entries.
  m_uiWirePosition += size & 0x3FFFu;
  ++m_uiWire;
  return 0;
}
