/*
 * Walks the triangle mesh across shared edges and appends to the output arrays what is needed to
 * rebuild it in the same order. Run takes the next triangle from a stack of open gate edges, or
 * from a cursor when the stack is empty, then codes its third vertex, normals, gate symbol,
 * texture coordinates, style and colours. CodeVertex numbers vertices as they are first met and
 * moves them to their rebuilt positions, so later predictions and normal frames use those. The
 * state per vertex decides whether a position, normal or texture coordinate is written again or
 * referred to. The order of the appends is part of the format.
 */
#include "serialization/compressedtess/VJTessMeshEncoder.h"

#include <bit>
#include <cmath>

#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "serialization/compressedtess/VJTessMesh.h"

namespace {

struct NormalRecord {
  PrcPt n;
  // False for a record that repeats an earlier normal. Such records are passed over both in the
  // search and in the count of steps back.
  bool primary = true;
};

struct VertexState {
  // Position in coding order, or -1 while the vertex has not been coded.
  int32_t coding = -1;
  // Set before coding starts, when the corners of this vertex need more than one normal.
  uint8_t several = 0;
  std::vector<NormalRecord> normals;
  std::vector<std::pair<double, double>> tex;
};

// The allowed difference grows with the values: around 3 it is 4 times the epsilon, around 0 it is
// the epsilon itself.
bool SameTexCoords(const std::pair<double, double>& a, const std::pair<double, double>& b) {
  const double eps = kVJFloatEpsilon;
  const double bu = (std::max(std::fabs(a.first), std::fabs(b.first)) + 1.0) * eps;
  const double bv = (std::max(std::fabs(a.second), std::fabs(b.second)) + 1.0) * eps;
  return std::fabs(a.first - b.first) <= bu && std::fabs(a.second - b.second) <= bv;
}

class Encoder {
 public:
  Encoder(VJTessMesh& mesh, bool recalculate, double tolerance, PrcPt origin, VJTessEncoding& out)
      : m(mesh), recalc(recalculate), T(tolerance), origin(origin), out(out) {}

  int32_t Run();

 private:
  bool CodeVertex(uint32_t v, const PrcPt* global, const PrcPt* a, const PrcPt* b, const PrcPt* d);
  bool CornerNormal(uint32_t v, const PrcPt& pa, const PrcPt& pb, const PrcPt& pc, const PrcPt& truth,
                    PrcPt& rebuilt);
  bool NewNormal(const PrcPt& pa, const PrcPt& pb, const PrcPt& pc, const PrcPt& truth, PrcPt& rebuilt);
  bool TexCoords(uint32_t t, const uint32_t abc[3]);
  // Gives the slot in the corner arrays, not the corner number 0 to 2, or 0xFFFFFFFF when the
  // triangle does not use the vertex.
  uint32_t CornerOf(uint32_t t, uint32_t v) const {
    for (uint32_t k = 0; k < 3; ++k)
      if (m.m_aTriangles[3 * t + k] == v) return 3 * t + k;
    return 0xFFFFFFFFu;
  }

  VJTessMesh& m;
  bool recalc;
  double T;
  PrcPt origin;
  VJTessEncoding& out;
  std::vector<VertexState> vs;
  int32_t nextCoding = 0;
};

// With global set, the residual is taken along the axes from that point. Otherwise a and b are the
// gate and d is the far corner of the triangle already coded, and all three must be set.
bool Encoder::CodeVertex(uint32_t v, const PrcPt* global, const PrcPt* a, const PrcPt* b, const PrcPt* d) {
  VertexState& s = vs[v];
  if (s.coding >= 0) {
    out.referenceFlags.push_back(1);
    out.references.push_back(s.coding);
    return true;
  }
  out.referenceFlags.push_back(0);
  PrcPt& p = m.m_aVertices[v];
  if (global != nullptr) {
    const PrcPt r = p - *global;
    const PrcPt q(SnapToVJGrid(r.x, T), SnapToVJGrid(r.y, T), SnapToVJGrid(r.z, T));
    out.points.push_back(q);
    // The vertex takes the position that base and snapped residual give, so rounding errors do not
    // add up along a chain of predictions.
    const PrcPt rebuilt = *global + q;
    p.x = rebuilt.x;
    p.y = rebuilt.y;
    p.z = rebuilt.z;
  } else {
    const PrcPt mid = (*a + *b) * 0.5;
    PrcPt e1 = *a - *b;
    if (e1.Normalize() != 0) return false;
    PrcPt n = (*d - mid).Cross(e1);
    // This fails when d lies on the line of the gate, where no plane is defined; a frame built
    // from e1 alone then stands in. The copy u keeps e1 out of that call.
    if (n.Normalize() != 0) {
      PrcPt u = e1, e2;
      if (BuildFrameFromDirection(u, e2, n) != 0) return false;
    }
    PrcPt e2 = n.Cross(e1);
    if (e2.Normalize() != 0) return false;
    // Turns e2 towards d, and n with it so that the frame keeps its handedness. For a = (1,0,0), b
    // = (-1,0,0) and d = (0,-1,0), e2 starts as (0,1,0) and is flipped to (0,-1,0). A new vertex
    // at (0,1,0) then has y = -1 before snapping.
    if (e2.Dot(mid - *d) > 0.0) {
      e2 = -e2;
      n = -n;
    }
    const PrcPt r = p - mid;
    const double x = SnapToVJGrid(r.Dot(e1), T), y = SnapToVJGrid(r.Dot(e2), T), z = SnapToVJGrid(r.Dot(n), T);
    out.points.push_back(PrcPt(x, y, z));
    const PrcPt rebuilt = mid + e1 * x + e2 * y + n * z;
    p.x = rebuilt.x;
    p.y = rebuilt.y;
    p.z = rebuilt.z;
  }
  s.coding = nextCoding++;
  return true;
}

// Appends three bits, the orientation and two signs, and then two angle codes. The normal handed
// back is rebuilt from those codes, so later matches compare against the coded value and not the
// input.
bool Encoder::NewNormal(const PrcPt& pa, const PrcPt& pb, const PrcPt& pc, const PrcPt& truth, PrcPt& rebuilt) {
  VJCornerFrame frame;
  if (ComputeCornerFrame(pa, pb, pc, &truth, frame) != 0) return false;
  double theta = 0, phi = 0;
  uint32_t signs = 0, ct = 0, cp = 0;
  NormalToAngles(truth, frame, theta, phi, signs);
  QuantizeAngles(theta, phi, ct, cp);
  out.normalBits.push_back(static_cast<uint8_t>(frame.orientation));
  out.normalBits.push_back(static_cast<uint8_t>(signs & 1u));
  out.normalBits.push_back(static_cast<uint8_t>((signs >> 1) & 1u));
  out.normalCodes.push_back(static_cast<uint16_t>(ct));
  out.normalCodes.push_back(static_cast<uint16_t>(cp));
  rebuilt = NormalFromAngles(frame, ct, cp, signs);
  return true;
}

// The first visit writes the several flag and a new normal. After that a vertex with one normal
// writes nothing more, while one with several writes a reuse bit followed by a step count or a new
// normal.
bool Encoder::CornerNormal(uint32_t v, const PrcPt& pa, const PrcPt& pb, const PrcPt& pc, const PrcPt& given,
                           PrcPt& rebuilt) {
  PrcPt truth = given;
  if (truth.Normalize() != 0) return false;
  VertexState& s = vs[v];
  if (s.normals.empty()) {
    out.normalBits.push_back(s.several);
    NormalRecord rec;
    if (!NewNormal(pa, pb, pc, truth, rec.n)) return false;
    s.normals.push_back(rec);
    rebuilt = rec.n;
    return true;
  }
  if (s.several == 0) {
    rebuilt = s.normals.front().n;
    return true;
  }
  const double match = GetNormalMatchAngle();
  int32_t reuse = -1;
  uint32_t primaries = 0;
  // The loop runs to the end, so among several matches the most recent one wins and the step count
  // stays small.
  for (size_t i = 0; i < s.normals.size(); ++i) {
    if (!s.normals[i].primary) continue;
    ++primaries;
    double angle = 0.0;
    if (AngleBetween(s.normals[i].n, truth, angle) == 0 && angle < match) reuse = static_cast<int32_t>(i);
  }
  NormalRecord rec;
  if (reuse >= 0) {
    out.normalBits.push_back(1);
    uint32_t k = 0;
    // Counts the primary records after the chosen one. With primaries at 0, 2 and 3 and record 2
    // reused, k is 1; count is 2, so width is 2 and the bits go out lowest first as 1, 0.
    for (size_t i = s.normals.size(); i-- > static_cast<size_t>(reuse) + 1;) k += s.normals[i].primary ? 1u : 0u;
    const uint32_t count = primaries - 1;
    const uint32_t width = count < 2 ? 1u : 1u + static_cast<uint32_t>(std::bit_width(count - 1));
    for (uint32_t i = 0; i < width; ++i) out.normalBits.push_back(static_cast<uint8_t>((k >> i) & 1u));
    rec.n = s.normals[static_cast<size_t>(reuse)].n;
    rec.primary = false;
  } else {
    out.normalBits.push_back(0);
    if (!NewNormal(pa, pb, pc, truth, rec.n)) return false;
  }
  // Reused normals are recorded too, but as not primary, so they do not change later step counts.
  s.normals.push_back(rec);
  rebuilt = rec.n;
  return true;
}

// Coordinates are listed per vertex in order of first use, and a reuse names the place in that
// list. The first match within tolerance wins.
bool Encoder::TexCoords(uint32_t t, const uint32_t abc[3]) {
  for (int i = 0; i < 3; ++i) {
    const uint32_t corner = CornerOf(t, abc[i]);
    const std::pair<double, double> uv = m.m_aCornerTextures[corner];
    VertexState& s = vs[abc[i]];
    int32_t found = -1;
    for (size_t j = 0; j < s.tex.size(); ++j)
      if (SameTexCoords(s.tex[j], uv)) {
        found = static_cast<int32_t>(j);
        break;
      }
    if (found >= 0) {
      out.texReuse.AppendBit(1);
      out.texReused.push_back(static_cast<uint32_t>(found));
    } else {
      out.texReuse.AppendBit(0);
      out.texValues.push_back(uv.first);
      out.texValues.push_back(uv.second);
      s.tex.push_back(uv);
    }
  }
  return true;
}

int32_t Encoder::Run() {
  const uint32_t count = m.GetTriangleCount();
  vs.assign(m.m_aVertices.size(), VertexState{});
  // Several-normals flags: a vertex whose corner normals all lie within the
  // match angle of its first one codes one normal.
  {
    std::vector<int32_t> first(m.m_aVertices.size(), -1);
    const double match = GetNormalMatchAngle();
    // This pass has to finish before coding starts, because the flag goes out with the first
    // normal of the vertex.
    for (uint32_t c = 0; c < 3 * count; ++c) {
      const uint32_t v = m.m_aTriangles[c];
      if (first[v] < 0) {
        first[v] = static_cast<int32_t>(c);
        continue;
      }
      if (vs[v].several != 0) continue;
      double angle = 0.0;
      if (AngleBetween(m.m_aCornerNormals[static_cast<size_t>(first[v])], m.m_aCornerNormals[c], angle) != 0 ||
          angle > match)
        vs[v].several = 1;
    }
  }
  const size_t faces = m.m_aFlat.size();
  std::vector<uint8_t> coded(count, 0);
  std::vector<uint8_t> flatSeen(faces, 0);
  std::vector<PrcPt> flatNormal(faces);
  std::vector<uint8_t> recordStarted(m.m_aFaceTriangleCounts.size(), 0);
  std::vector<uint64_t> stack;
  uint32_t cursor = 0;
  // Rounded to single precision before use, so the first residual of a component is measured from
  // a value that a float can hold exactly.
  origin = PrcPt(static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(origin.z));
  while (cursor < count || !stack.empty()) {
    uint32_t t = 0;
    uint32_t a = 0, b = 0;
    int32_t across = -1;  // the coded triangle across the gate
    uint32_t swapBase = 0;
    if (!stack.empty()) {
      const uint64_t key = stack.back();
      stack.pop_back();
      const VJMeshEdge& g = m.m_oEdges[key];
      if (g.tri[0] < 0 || g.tri[1] < 0) return -1;
      const bool c0 = coded[static_cast<uint32_t>(g.tri[0])] != 0, c1 = coded[static_cast<uint32_t>(g.tri[1])] != 0;
      // Both sides may have been coded through other gates since this edge was pushed. Nothing is
      // written for it then.
      if (c0 == c1) continue;
      t = static_cast<uint32_t>(c0 ? g.tri[1] : g.tri[0]);
      across = c0 ? g.tri[0] : g.tri[1];
      a = static_cast<uint32_t>(key >> 32);
      b = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    } else {
      t = cursor++;
      if (coded[t] != 0) continue;
      a = m.m_aTriangles[3 * t];
      b = m.m_aTriangles[3 * t + 1];
      // The first two corners go in coding order: a vertex already coded
      // before a new one, of two coded ones the lower first. A reader that
      // ignores the order of a descending pair opens the wrong edge.
      if (vs[b].coding >= 0 && (vs[a].coding < 0 || vs[b].coding < vs[a].coding)) std::swap(a, b);
      // The first vertex is predicted from the origin and the second from the first. pa is read
      // after the first call, so it holds the rebuilt position.
      const PrcPt o = origin;
      if (!CodeVertex(a, &o, nullptr, nullptr, nullptr)) return -1;
      const PrcPt pa = m.m_aVertices[a];
      if (!CodeVertex(b, &pa, nullptr, nullptr, nullptr)) return -1;
      swapBase = vs[a].coding > vs[b].coding ? 1u : 0u;
      VJMeshEdge* e = m.FindEdge(a, b);
      if (e == nullptr) return -1;
      // Marked so that no later triangle opens the starting edge. A neighbour across it is reached
      // through another gate or begins a component of its own.
      e->gate = 1;
    }
    if (a == b) return -1;
    // A: the endpoint coded first.
    if (vs[a].coding > vs[b].coding) std::swap(a, b);
    uint32_t c = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t v = m.m_aTriangles[3 * t + k];
      if (v != a && v != b) c = v;
    }
    if (c == 0xFFFFFFFFu || CornerOf(t, a) == 0xFFFFFFFFu || CornerOf(t, b) == 0xFFFFFFFFu) return -1;
    const int32_t f = m.m_aTriangleFace[t];
    const uint32_t record = m.m_aTriangleRecord[t];
    if (f < 0 || static_cast<size_t>(f) >= faces) return -1;
    out.faceIndices.push_back(f);
    if (f > out.largestFace) out.largestFace = f;
    coded[t] = 1;
    // Without a coded neighbour the third vertex is predicted from the middle of the base. Across
    // a gate, the neighbour's far corner d supplies the local frame.
    if (across < 0) {
      const PrcPt pa = m.m_aVertices[a], pb = m.m_aVertices[b];
      const PrcPt mid = (pa + pb) * 0.5;
      if (!CodeVertex(c, &mid, nullptr, nullptr, nullptr)) return -1;
    } else {
      uint32_t d = 0xFFFFFFFFu;
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t v = m.m_aTriangles[3 * static_cast<uint32_t>(across) + k];
        if (v != a && v != b) d = v;
      }
      if (d == 0xFFFFFFFFu) return -1;
      const PrcPt pa = m.m_aVertices[a], pb = m.m_aVertices[b], pd = m.m_aVertices[d];
      if (!CodeVertex(c, nullptr, &pa, &pb, &pd)) return -1;
    }
    // Read again after coding, so that the normal frames are built on the rebuilt triangle.
    const PrcPt pa = m.m_aVertices[a], pb = m.m_aVertices[b], pc = m.m_aVertices[c];
    // Normals.
    const bool flat = m.m_aFlat[static_cast<size_t>(f)] != 0;
    PrcPt reference;
    // A flat face writes one normal, at corner a of its first coded triangle; its later triangles
    // take that as reference and write none.
    if (flat && flatSeen[static_cast<size_t>(f)] != 0) {
      reference = flatNormal[static_cast<size_t>(f)];
    } else {
      if (!CornerNormal(a, pa, pb, pc, m.m_aCornerNormals[CornerOf(t, a)], reference)) return -1;
      if (flat) flatNormal[static_cast<size_t>(f)] = reference;
    }
    flatSeen[static_cast<size_t>(f)] = 1;
    // The bit is 1 when this product points against the reference. For a = (0,0,0), b = (2,0,0)
    // and c = (1,1,0) it is (0,0,-2), so a reference of (0,0,1) gives 1.
    const PrcPt nT = (pc - (pa + pb) * 0.5).Cross(pb - pa);
    uint32_t o = nT.Dot(reference) < 0.0 ? 1u : 0u;
    if (recalc) out.orientationBits.push_back(static_cast<uint8_t>(o));
    // Gates: the reader names the bit-0 edge from the orientation and the
    // order of the triangle's first two corners.
    const uint64_t e1 = VJTessMesh::EdgeKey(a, c), e2 = VJTessMesh::EdgeKey(b, c);
    const uint64_t bit0 = o == swapBase ? e2 : e1;
    const uint64_t bit1 = o == swapBase ? e1 : e2;
    uint32_t symbol = 0;
    const uint64_t order[2] = {bit0, bit1};
    for (int i = 0; i < 2; ++i) {
      auto it = m.m_oEdges.find(order[i]);
      if (it == m.m_oEdges.end()) return -1;
      VJMeshEdge& e = it->second;
      const int32_t other = e.tri[0] == static_cast<int32_t>(t) ? e.tri[1] : e.tri[0];
      // Symbol 0 opens no edge, 1 the first, 2 the second and 3 both. With 3 the second edge is
      // pushed last and so is followed first.
      if (e.gate == 0 && other >= 0 && coded[static_cast<uint32_t>(other)] == 0) {
        e.gate = 1;
        stack.push_back(order[i]);
        symbol |= 1u << i;
      }
    }
    out.gateSymbols.push_back(static_cast<int8_t>(symbol));
    // Corner a was coded above because the orientation needs it. The other two follow in the order
    // b, c.
    if (!flat) {
      PrcPt ignored;
      if (!CornerNormal(b, pa, pb, pc, m.m_aCornerNormals[CornerOf(t, b)], ignored) ||
          !CornerNormal(c, pa, pb, pc, m.m_aCornerNormals[CornerOf(t, c)], ignored))
        return -1;
    }
    const uint32_t abc[3] = {a, b, c};
    if (m.m_aTexturedCounts[record] != 0 && !TexCoords(t, abc)) return -1;
    // A record with one style writes it at its first coded triangle only; a record with several
    // writes one per triangle.
    if (recordStarted[record] == 0 || m.m_aMultiStyle[record] != 0) out.triangleStyles.push_back(m.m_aTriangleStyle[t]);
    if (m.m_aColourFlags[record] != 0)
      for (uint32_t v : abc)
        for (uint8_t byte : m.m_aCornerColours[CornerOf(t, v)]) out.colourBytes.push_back(static_cast<int8_t>(byte));
    recordStarted[record] = 1;
  }
  out.texReuse.Flush();
  // Flags of faces above the largest index written are dropped. Run returns -1 before this point
  // on failure, so the resize is reached on success only.
  m.m_aFlat.resize(static_cast<size_t>(out.largestFace + 1));
  return 0;
}

}  // namespace

// The mesh is changed: vertices move and edges stay marked as gates. Encoding it again would need
// BuildAdjacency first, since a marked edge is not opened.
int32_t EncodeTessMesh(VJTessMesh& mesh, bool recalculateNormals, double tolerance, PrcPt origin,
                       VJTessEncoding& out) {
  Encoder encoder(mesh, recalculateNormals, tolerance, origin, out);
  return encoder.Run();
}
