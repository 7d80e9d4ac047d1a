// A sample cube tessellation in every layout of the triangulated stream.
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {
// Corner p starts at float 3p of the coordinate array, which is why the index entries hold point
// numbers times 3: point 5 becomes entry 15.
constexpr float kPoints[8][3] = {{-50, -50, 50}, {50, -50, 50},  {-50, 50, 50},  {50, 50, 50},
                                 {-50, 50, -50}, {50, 50, -50},  {-50, -50, -50}, {50, -50, -50}};
constexpr float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr float kTextures[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Normal is a row of kNormals. The points run in strip order, so points 0, 1, 2 and then 2, 1, 3
// both turn counterclockwise seen from outside the cube. Reordering them would turn triangles
// against their normal and break the strip, fan and wire orders derived from them.
struct Side {
  uint32_t normal;
  uint32_t points[4];
  uint8_t colour[4];
};
constexpr Side kSides[6] = {
    {4, {0, 1, 2, 3}, {255, 128, 0, 150}}, {2, {2, 3, 4, 5}, {0, 255, 0, 128}},
    {5, {4, 5, 6, 7}, {0, 0, 255, 128}},   {3, {6, 7, 0, 1}, {255, 255, 0, 90}},
    {0, {1, 7, 3, 5}, {0, 255, 255, 100}}, {1, {6, 0, 4, 2}, {255, 0, 255, 128}},
};

enum class Layout { Triangles, Strip, Fan };

struct KindLayout {
  Layout layout;
  bool oneNormal;
  bool textured;
};

// A kind that is not listed falls to the default and gives plain triangles with a normal at every
// vertex and no texture.
KindLayout LayoutOf(uint16_t kind) {
  switch (kind) {
    case kQmTessTriangleFan: return {Layout::Fan, false, false};
    case kQmTessTriangleStripe: return {Layout::Strip, false, false};
    case kQmTessTriangleOneNormal: return {Layout::Triangles, true, false};
    case kQmTessTriangleFanOneNormal: return {Layout::Fan, true, false};
    case kQmTessTriangleStripeOneNormal: return {Layout::Strip, true, false};
    case kQmTessTriangleTextured: return {Layout::Triangles, false, true};
    case kQmTessTriangleFanTextured: return {Layout::Fan, false, true};
    case kQmTessTriangleStripeTextured: return {Layout::Strip, false, true};
    case kQmTessTriangleOneNormalTextured: return {Layout::Triangles, true, true};
    case kQmTessTriangleFanOneNormalTextured: return {Layout::Fan, true, true};
    case kQmTessTriangleStripeOneNormalTextured: return {Layout::Strip, true, true};
    default: return {Layout::Triangles, false, false};
  }
}

// The side's vertices (corner numbers 0 to 3) in primitive order; a
// triangle layout gives two groups of three.
uint32_t Corners(Layout layout, uint32_t corners[6]) {
  static constexpr uint32_t kTriangles[6] = {0, 1, 2, 2, 1, 3};
  static constexpr uint32_t kStrip[4] = {0, 1, 2, 3};
  // A fan must go round the square, so corner 3 comes before corner 2; strip order would make its
  // two triangles overlap.
  static constexpr uint32_t kFan[4] = {0, 1, 3, 2};
  const uint32_t* from = layout == Layout::Triangles ? kTriangles : layout == Layout::Strip ? kStrip : kFan;
  const uint32_t n = layout == Layout::Triangles ? 6 : 4;
  for (uint32_t i = 0; i < n; ++i) corners[i] = from[i];
  return n;
}

// Writes one side into the shared index streams and its sizes and colours into the record. For
// each vertex the order is normal if due, texture if any, then point. Side 0 as a textured
// one-normal fan gives 12, then the pairs 0 0, 4 3, 6 9 and 2 6.
void AppendSide(Qm3DTessData& t, QmFaceTessData& record, const Side& side, const KindLayout& kl, bool colours) {
  uint32_t corners[6];
  const uint32_t n = Corners(kl.layout, corners);
  const uint32_t normal = side.normal * 3;
  for (uint32_t i = 0; i < n; ++i) {
    // One-normal triangles: one N per triangle; one-normal fans and strips:
    // one N before their four vertices.
    if (!kl.oneNormal || (kl.layout == Layout::Triangles ? i % 3 == 0 : i == 0))
      t.m_aTriangulatedIndexes.Append(normal);
    // Triangles and strips: texture c at corner c; fans: textures 0, 2, 3, 1
    // in fan order.
    static constexpr uint32_t kFanTextures[4] = {0, 2, 3, 1};
    if (kl.textured)
      t.m_aTriangulatedIndexes.Append((kl.layout == Layout::Fan ? kFanTextures[i] : corners[i]) * 2);
    t.m_aTriangulatedIndexes.Append(side.points[corners[i]] * 3);
    // Colours follow the emitted vertices, not the corners: a side takes 24 bytes as triangles and
    // 16 as a strip or fan.
    if (colours)
      for (uint8_t c : side.colour) record.m_aucRGBAVertices.Append(c);
  }
  if (kl.layout != Layout::Triangles)
    record.m_aSizesTriangulated.Append(kl.oneNormal ? (4u | kQmTessOneNormalEntry) : 4u);
  // The closing wire: the fan order and the first point again.
  static constexpr uint32_t kWire[5] = {0, 1, 3, 2, 0};
  // The outline does not depend on the kind; side 0 always gives 0, 3, 9, 6, 0.
  for (uint32_t c : kWire) t.m_aWireIndexes.Append(side.points[c] * 3);
  record.m_aSizesWire.Append(kQmTessClosedWire | 5u);
}
}  // namespace

void Qm3DTessData::MakeSampleCube(QmCstPtr<Qm3DTessData>& out, bool singleFace, uint16_t kind,
                                  uint16_t textureStyle, bool colours) {
  const KindLayout kl = LayoutOf(kind);
  // 0xFFFF asks for a style built from test texture 1, which is a picture file. When that fails
  // the value stays 0xFFFF, and the cube is still built with it.
  if (kl.textured && textureStyle == 0xFFFF) {
    QmTArray<int> first;
    first.Append(1);
    MakeTestTextureStyle(first, false, textureStyle);
  }
  out = new Qm3DTessData;
  Qm3DTessData& t = *out;
  QmTArray<float>& points = t.GetCoordinatesForWrite();
  for (const auto& p : kPoints)
    for (float v : p) points.Append(v);
  QmTArray<float>& normals = t.GetNormalsForWrite();
  for (const auto& n : kNormals)
    for (float v : n) normals.Append(v);
  if (kl.textured) {
    QmTArray<float>& textures = t.GetTextureCoordinatesForWrite();
    for (const auto& uv : kTextures)
      for (float v : uv) textures.Append(v);
  }
  // Bit 0 is set for six records and cleared for one; the other bits stay as they were.
  t.m_usFlags = static_cast<uint16_t>(singleFace ? (t.m_usFlags & ~1u) : (t.m_usFlags | 1u));

  const uint32_t recordCount = singleFace ? 1 : 6;
  const uint32_t sidesPerRecord = singleFace ? 6 : 1;
  QmFaceTessData* records = t.SetNumberOfFaces(recordCount);
  for (uint32_t r = 0; r < recordCount; ++r) {
    QmFaceTessData& record = records[r];
    record.m_usUsedEntitiesFlag = kind;
    // Both starts must be taken before this record's sides are appended. With plain triangles and
    // six records a side adds 12 triangulated and 5 wire entries, so record 2 starts at 24 and 10.
    record.m_uiStartTriangulated = t.m_aTriangulatedIndexes.GetCount();
    record.m_uiStartWire = t.m_aWireIndexes.GetCount();
    // The leading size must come before the sides. Triangles store just their number, 12 for a
    // single face or 2 for one side. Strips and fans store the number of primitives, and
    // AppendSide then adds the vertex count of each: a single face gives 1 times 6 followed by six
    // entries of 4.
    if (kl.layout == Layout::Triangles)
      record.m_aSizesTriangulated.Append(kl.oneNormal ? (2 * sidesPerRecord) | kQmTessOneNormalEntry
                                                      : 2 * sidesPerRecord);
    else
      record.m_aSizesTriangulated.Append(sidesPerRecord);
    // One leading byte precedes the vertex colours, so the colour of vertex v starts at byte 1 +
    // 4v.
    if (colours) record.m_aucRGBAVertices.Append(1);
    // One of the two factors is always 1, so the index runs over sides 0 to 5 once in either
    // arrangement.
    for (uint32_t s = 0; s < sidesPerRecord; ++s) AppendSide(t, record, kSides[r * sidesPerRecord + s], kl, colours);
    record.m_aStyles.Append(kl.textured ? textureStyle : QmFaceTessData::kNoStyle);
    if (kl.textured) record.m_usNumberOfTextureCoordinateIndexes = 1;
  }
}
