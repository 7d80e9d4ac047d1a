/*
 * Turns a face tessellation into an indexed triangle mesh with attributes stored per corner, plus
 * a map from unordered point pairs to the one or two triangles that share them. Build checks and
 * copies the input, drops degenerate triangles and ends in BuildAdjacency, which may append copied
 * points. SegmentByCreaseAngle comes after Build, because it walks that edge map and replaces the
 * face indices and flat flags that Build stored. The corner arrays run parallel to m_aTriangles:
 * corner k of triangle t sits at 3 * t + k in them.
 */
#include "serialization/compressedtess/VJTessMesh.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {
constexpr double kFlatAngle = 0.03490658503988659;  // 2 degrees
constexpr uint16_t kTriangleKinds = 0x2222;

// The result is shifted up by one so that 0 can mean no style: written index 0 gives 1. The upper
// bound keeps the sum within 16 bits, so 65534 gives 65535 and 65535 itself gives 0.
uint16_t WrittenStyle(const QmFileGraphicsTables* tables, uint16_t style) {
  if (style == 0xFFFF || tables == nullptr) return 0;
  const int32_t written = tables->GetWrittenStyleIndex(style);
  if (written < 0 || written >= 0xFFFF) return 0;
  return static_cast<uint16_t>(written + 1);
}

// A vector shorter than the epsilon is left unnormalised, so three collinear points give a
// near-zero normal instead of a division by a vanishing length.
PrcPt TriangleNormal(const PrcPt& a, const PrcPt& b, const PrcPt& c) {
  PrcPt e1 = b - a;
  if (VectorLength(e1) >= kVJFloatEpsilon) e1.Normalize();
  PrcPt n = e1.Cross(c - a);
  if (VectorLength(n) >= kVJFloatEpsilon) n.Normalize();
  return n;
}
}  // namespace

// Points and corners are appended without clearing first, so the mesh must be freshly constructed.
// A return of -1 can come midway and leaves the arrays partly filled.
int32_t VJTessMesh::Build(const Qm3DTessData& constTess, const QmFileGraphicsTables* tables) {
  // The accessors used here are the ForWrite ones, which a const object does not offer; this body
  // itself only reads through them.
  Qm3DTessData& tess = const_cast<Qm3DTessData&>(constTess);
  const QmTArray<float>& coords = tess.GetCoordinatesForWrite();
  const uint32_t floatCount = coords.GetCount();
  if (floatCount % 3 != 0 || floatCount == 0) return -1;
  const uint32_t pointCount = floatCount / 3;
  m_aVertices.reserve(pointCount);
  for (uint32_t i = 0; i < pointCount; ++i) {
    PrcTessPt p(coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]);
    m_oMin.x = std::min(m_oMin.x, p.x);
    m_oMin.y = std::min(m_oMin.y, p.y);
    m_oMin.z = std::min(m_oMin.z, p.z);
    m_oMax.x = std::max(m_oMax.x, p.x);
    m_oMax.y = std::max(m_oMax.y, p.y);
    m_oMax.z = std::max(m_oMax.z, p.z);
    m_aVertices.push_back(p);
  }
  const uint32_t records = tess.GetNumberOfFaces();
  m_bHasFaces = (tess.m_usFlags & 1u) != 0;
  if (!m_bHasFaces && records != 1) return -1;
  if (records == 0) return -1;
  const uint32_t normalFloats = tess.GetNumberOfNormalCoordinates();
  const float* normals = normalFloats != 0 ? tess.GetNormalsForWrite().GetData() : nullptr;
  const uint32_t textureFloats = tess.GetNumberOfTextureCoordinates();
  const float* textures = textureFloats != 0 ? tess.GetTextureCoordinatesForWrite().GetData() : nullptr;
  m_aTexturedCounts.assign(records, 0);
  m_aFaceTriangleCounts.assign(records, 0);
  m_aColourFlags.assign(records, 0);
  m_aMultiStyle.assign(records, 0);
  m_aBehaviourBytes.assign(records, 0);
  m_aFlat.assign(records, 0);
  for (uint32_t f = 0; f < records; ++f) {
    const QmFaceTessData& rec = *tess.GetFaceTessData(f);
    const bool textured = (rec.m_usUsedEntitiesFlag & 0xEE00) != 0;
    if (textured && rec.m_usNumberOfTextureCoordinateIndexes != 1) return -1;
    m_aTexturedCounts[f] = textured ? 1u : 0u;
    // Only the low byte is kept, and the test below shows which words survive that. 0x0080 becomes
    // 0x80, which sign-extends to 0xFF80 and is refused, while 0xFF80 itself passes.
    m_aBehaviourBytes[f] = static_cast<uint8_t>(rec.m_usBehaviour & 0xFF);
    // The form holds the behaviour as one byte, read back sign-extended:
    // a word it cannot give back leaves the tessellation to the plain form.
    if (static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(m_aBehaviourBytes[f]))) != rec.m_usBehaviour)
      return -1;
    if (rec.m_usBehaviour != 0) m_bSomeBehaviour = true;
    const uint32_t colourBytes = rec.m_aucRGBAVertices.GetCount();
    const bool coloured = colourBytes != 0;
    // Bit 0 of the first colour byte tells whether the entries that follow have four bytes or
    // three.
    const bool alpha = coloured && (rec.m_aucRGBAVertices[0] & 1u) != 0;
    // Colours are looked up by plain corner number, three per triangle, so a record with an entity
    // kind outside this mask cannot be matched to them.
    if (coloured && (rec.m_usUsedEntitiesFlag & ~kTriangleKinds) != 0) return -1;
    QmTArray<unsigned int> pts, nrm, tex;
    // A failed strong assertion during collection is turned into the ordinary -1, so it does not
    // leave Build as an exception.
    try {
      if (tess.CollectFaceTriangles(f, pts, nrm, textured ? &tex : nullptr) != 0) return -1;
    } catch (const QmStrongAssertFailed&) {
      return -1;
    }
    // Textured and plain primitives mixed in one face: not every corner has a coordinate.
    if (textured && tex.GetCount() != pts.GetCount()) return -1;
    const uint32_t styleCount = rec.m_aStyles.GetCount();
    const uint32_t triangles = pts.GetCount() / 3;
    bool flat = true;
    bool haveFirst = false;
    PrcPt first;
    uint32_t kept = 0;
    for (uint32_t j = 0; j < triangles; ++j) {
      uint32_t v[3];
      for (int k = 0; k < 3; ++k) {
        // Entries are offsets into the float array, not point numbers: 9 means point 3, and 10 is
        // refused because it falls inside a point.
        const uint32_t entry = pts[3 * j + static_cast<uint32_t>(k)];
        if (entry % 3 != 0 || entry / 3 >= pointCount) return -1;
        v[k] = entry / 3;
      }
      // A skipped triangle gets no entry in the output arrays, yet j still advances, so the style
      // and colour lookups of later triangles stay aligned with the source.
      if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
      const PrcPt& p0 = m_aVertices[v[0]];
      const PrcPt& p1 = m_aVertices[v[1]];
      const PrcPt& p2 = m_aVertices[v[2]];
      const PrcPt edge = p1 - p0;
      // Points with different indexes can still share a position, which the index test above does
      // not catch.
      if (std::sqrt(edge.Dot(edge)) < 1e-12) continue;
      const PrcPt tn = TriangleNormal(p0, p1, p2);
      for (int k = 0; k < 3; ++k) {
        m_aTriangles.push_back(v[k]);
        const uint32_t ni = nrm[3 * j + static_cast<uint32_t>(k)];
        PrcPt n;
        // The sum is made in 64 bits so that an index near the top of the 32-bit range cannot wrap
        // and pass the test.
        if (normals != nullptr && uint64_t{ni} + 2 < normalFloats)
          n = PrcPt(normals[ni], normals[ni + 1], normals[ni + 2]);
        // A normal too short to give a direction is replaced by the triangle's own.
        if (std::sqrt(n.Dot(n)) < 1e-12) n = tn;
        m_aCornerNormals.push_back(n);
        // Corners are compared with the first kept corner of the record, not with their
        // neighbours. Normals at 0, 1.5 and 3 degrees therefore clear the flag at the third one,
        // though each step is below 2 degrees.
        if (m_bHasFaces && flat) {
          if (!haveFirst) {
            first = n;
            haveFirst = true;
          } else {
            double angle = 0.0;
            if (AngleBetween(first, n, angle) != 0) return -1;
            if (angle > kFlatAngle) flat = false;
          }
        }
        std::array<uint8_t, 5> colour{};
        if (coloured) {
          const uint32_t size = alpha ? 4u : 3u;
          // Byte 0 is the flag, so entries start at byte 1. Corner 1 of triangle 1 is corner 4 of
          // the record: it starts at 1 + 4 * 4 = 17 with alpha and at 1 + 4 * 3 = 13 without.
          const uint64_t at = 1 + uint64_t{3 * j + static_cast<uint32_t>(k)} * size;
          if (at + size > colourBytes) return -1;
          colour[0] = alpha ? 1 : 0;
          for (uint32_t b = 0; b < size; ++b) colour[1 + b] = rec.m_aucRGBAVertices[static_cast<uint32_t>(at + b)];
        }
        m_aCornerColours.push_back(colour);
        std::pair<double, double> uv{0.0, 0.0};
        if (textured) {
          const uint32_t ti = tex[3 * j + static_cast<uint32_t>(k)];
          if (textures == nullptr || uint64_t{ti} + 1 >= textureFloats) return -1;
          uv = {textures[ti], textures[ti + 1]};
        }
        m_aCornerTextures.push_back(uv);
      }
      uint16_t style = 0;
      // A single style covers the whole record. Several styles are indexed by the source triangle,
      // and a triangle past the end of the list keeps 0.
      if (styleCount == 1)
        style = WrittenStyle(tables, rec.m_aStyles[0]);
      else if (styleCount > 1 && j < styleCount)
        style = WrittenStyle(tables, rec.m_aStyles[j]);
      m_aTriangleStyle.push_back(style);
      // Face and record start out equal. SegmentByCreaseAngle later replaces the face only, so the
      // record must be kept apart to find the per-record flags.
      m_aTriangleFace.push_back(static_cast<int32_t>(f));
      m_aTriangleRecord.push_back(f);
      ++kept;
    }
    m_aFaceTriangleCounts[f] = kept;
    m_aFlat[f] = m_bHasFaces && flat && kept != 0 ? 1 : 0;
    m_aMultiStyle[f] = styleCount > 1 ? 1 : 0;
    m_aColourFlags[f] = coloured ? 1 : 0;
  }
  if (m_aTriangles.empty()) return -1;
  return BuildAdjacency();
}

// Triangles are entered in index order, so on a crowded edge the first two keep it and later ones
// are detached. Corner attributes need no copies, since they are stored per corner and not per
// point.
int32_t VJTessMesh::BuildAdjacency() {
  m_oEdges.clear();
  m_oEdges.reserve(m_aTriangles.size() * 2);
  const uint32_t count = GetTriangleCount();
  for (uint32_t t = 0; t < count; ++t) {
    uint32_t* v = &m_aTriangles[3 * t];
    const VJMeshEdge* e[3] = {FindEdge(v[0], v[1]), FindEdge(v[1], v[2]), FindEdge(v[0], v[2])};
    bool detach = false;
    for (int k = 0; k < 3 && !detach; ++k)
      if (e[k] != nullptr && e[k]->tri[1] >= 0) detach = true;
    // A triangle that repeats another: two of its edges carry the same triangle.
    for (int i = 0; i < 3 && !detach; ++i)
      for (int j = i + 1; j < 3 && !detach; ++j)
        if (e[i] != nullptr && e[j] != nullptr && e[i]->tri[0] == e[j]->tri[0]) detach = true;
    if (detach) {
      // The new indexes have no edges in the map yet, so a detached triangle starts with three
      // free edges.
      for (int k = 0; k < 3; ++k) {
        const PrcTessPt copy = m_aVertices[v[k]];
        m_aVertices.push_back(copy);
        v[k] = static_cast<uint32_t>(m_aVertices.size() - 1);
      }
    }
    const uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[0], v[2]}};
    for (const auto& p : pairs) {
      // A pair not seen before is inserted with both slots at -1. The first triangle takes slot 0
      // and the second takes slot 1.
      VJMeshEdge& edge = m_oEdges[EdgeKey(p[0], p[1])];
      if (edge.tri[0] < 0)
        edge.tri[0] = static_cast<int32_t>(t);
      else if (edge.tri[1] < 0)
        edge.tri[1] = static_cast<int32_t>(t);
      else
        return -1;
    }
  }
  return 0;
}

// Flood fill from the lowest triangle that has no region yet, so regions are numbered in the order
// of their lowest triangle.
int32_t VJTessMesh::SegmentByCreaseAngle(double angleDegrees) {
  const double threshold = angleDegrees * 3.14159265358979323846 / 180.0;
  const uint32_t count = GetTriangleCount();
  std::vector<int32_t> region(count, -1);
  std::vector<uint8_t> flat;
  std::vector<uint32_t> stack;
  auto cornerNormal = [&](uint32_t t, uint32_t vertex) -> const PrcPt* {
    for (uint32_t k = 0; k < 3; ++k)
      if (m_aTriangles[3 * t + k] == vertex) return &m_aCornerNormals[3 * t + k];
    return nullptr;
  };
  // The verdict is cached in the edge: 1 is tested and smooth, 3 is tested and crease. It lasts
  // until BuildAdjacency clears the map.
  auto isCrease = [&](uint32_t a, uint32_t b, VJMeshEdge& e, bool& failed) {
    if ((e.crease & 1u) != 0) return (e.crease & 2u) != 0;
    e.crease = 1;
    // An edge with one triangle counts as a crease. Otherwise the normals are compared at both end
    // points, and one angle above the threshold is enough.
    bool crease = e.tri[0] < 0 || e.tri[1] < 0;
    for (uint32_t vertex : {std::min(a, b), std::max(a, b)}) {
      if (crease) break;
      const PrcPt* n0 = cornerNormal(static_cast<uint32_t>(e.tri[0]), vertex);
      const PrcPt* n1 = cornerNormal(static_cast<uint32_t>(e.tri[1]), vertex);
      double angle = 0.0;
      if (n0 == nullptr || n1 == nullptr || AngleBetween(*n0, *n1, angle) != 0) {
        failed = true;
        crease = true;
      } else if (angle > threshold) {
        crease = true;
      }
    }
    if (crease) e.crease |= 2u;
    return crease;
  };
  for (uint32_t seed = 0; seed < count; ++seed) {
    if (region[seed] >= 0) continue;
    const int32_t id = static_cast<int32_t>(flat.size());
    const PrcPt first = m_aCornerNormals[3 * seed];
    bool isFlat = true;
    // A triangle is marked when it is pushed, not when it is popped, so it enters the stack once.
    region[seed] = id;
    stack.assign(1, seed);
    while (!stack.empty()) {
      const uint32_t t = stack.back();
      stack.pop_back();
      for (uint32_t k = 0; k < 3; ++k) {
        double angle = 0.0;
        if (isFlat && (AngleBetween(first, m_aCornerNormals[3 * t + k], angle) != 0 || angle > kFlatAngle))
          isFlat = false;
      }
      const uint32_t* v = &m_aTriangles[3 * t];
      const uint32_t pairs[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[0], v[2]}};
      for (const auto& p : pairs) {
        VJMeshEdge* e = FindEdge(p[0], p[1]);
        if (e == nullptr) return -1;
        bool failed = false;
        if (isCrease(p[0], p[1], *e, failed)) {
          if (failed) return -1;
          continue;
        }
        const int32_t other = e->tri[0] == static_cast<int32_t>(t) ? e->tri[1] : e->tri[0];
        if (other >= 0 && region[static_cast<uint32_t>(other)] < 0) {
          region[static_cast<uint32_t>(other)] = id;
          stack.push_back(static_cast<uint32_t>(other));
        }
      }
    }
    // Pushed once per region after its fill, which keeps the size of flat equal to the next region
    // id.
    flat.push_back(isFlat ? 1 : 0);
  }
  // The results are stored after the last region is done, so a failure leaves the previous face
  // indices and flat flags in place.
  m_aTriangleFace.assign(region.begin(), region.end());
  m_aFlat = flat;
  return 0;
}
