/*
 * Builds, codes and compares tessellations for the compressed tessellation tests. A mesh goes
 * through RoundTrip, which writes it to memory and reads it back; Compare then pairs decoded
 * points with source points by position, and triangles by the points so paired.
 * HandMadeStream::Bytes instead writes a stream field by field, so that a test can choose flags,
 * references and counts that disagree. A separate check holds the winding of triangles against
 * their normals. CoderState keeps the coder's settings for the life of a fixture and puts them
 * back at its end.
 */
#include "CompressedTessMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace vjtesstest {

// The base tolerance comes as a pointer, so the value behind it is copied; a later change through
// that pointer does not reach the saved one.
CoderState::CoderState()
    : m_dEpsilon(GetVJEpsilon()), m_dHundredth(GetVJHundredthTolerance()), m_dBase(*GetVJBaseTolerance()),
      m_dTenth(GetVJTenthTolerance()), m_dShared(GetVJSharedHundredthTolerance()), m_uiAngleBits(GetNormalAngleBits()) {}

// A setting added to the constructor needs its setter here too, or a change made in one test would
// carry over into the next.
CoderState::~CoderState() {
  SetVJEpsilon(m_dEpsilon);
  SetVJHundredthTolerance(m_dHundredth);
  SetVJBaseTolerance(m_dBase);
  SetVJTenthTolerance(m_dTenth);
  SetVJSharedHundredthTolerance(m_dShared);
  SetNormalAngleBits(m_uiAngleBits);
}

// Points are the north pole (0), then stacks - 1 rings of slices points, then the south pole. That
// gives 2 * slices * (stacks - 1) triangles: 40 stacks and 40 slices make 3,120. stacks must be at
// least 2, as both caps are fans over a ring, and slices at least 3 for triangles with three
// different corners.
void MakeSphere(QmCstPtr<Qm3DTessData>& out, double radius, uint32_t stacks, uint32_t slices) {
  out = new Qm3DTessData;
  Qm3DTessData& t = *out;
  QmTArray<float>& c = t.GetCoordinatesForWrite();
  QmTArray<float>& n = t.GetNormalsForWrite();
  const double pi = 3.14159265358979323846;
  // On a sphere about the origin the unit direction is also the normal, so point and normal share
  // one index.
  auto add = [&](double x, double y, double z) {
    c.Append(static_cast<float>(radius * x));
    c.Append(static_cast<float>(radius * y));
    c.Append(static_cast<float>(radius * z));
    n.Append(static_cast<float>(x));
    n.Append(static_cast<float>(y));
    n.Append(static_cast<float>(z));
  };
  add(0, 0, 1);
  for (uint32_t i = 1; i < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      const double th = pi * i / stacks, ph = 2 * pi * j / slices;
      add(std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th));
    }
  add(0, 0, -1);
  const uint32_t south = 1 + (stacks - 1) * slices;
  // Rings count from 1, and j wraps so that the last slice closes on the first point: with 40
  // slices, ring(1, 40) is ring(1, 0), which is 1.
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * slices + j % slices; };
  std::vector<uint32_t> tri;
  for (uint32_t j = 0; j < slices; ++j) tri.insert(tri.end(), {0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < stacks; ++i)
    for (uint32_t j = 0; j < slices; ++j) {
      tri.insert(tri.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      tri.insert(tri.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  // The ring corners run the other way than in the north cap, which keeps the winding outward at
  // this pole as well.
  for (uint32_t j = 0; j < slices; ++j) tri.insert(tri.end(), {south, ring(stacks - 1, j + 1), ring(stacks - 1, j)});
  // An index entry is a normal and a point, both as offsets into float arrays, hence 3 * v twice.
  for (uint32_t v : tri) {
    t.m_aTriangulatedIndexes.Append(3 * v);
    t.m_aTriangulatedIndexes.Append(3 * v);
  }
  QmFaceTessData* face = t.SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(static_cast<uint32_t>(tri.size() / 3));
  t.m_usFlags |= 1;
}

// Returns the writer's result; read gets the reader's, and stays -1 when the writer did not answer
// 1 or the type code is not 173. decoded is a new tessellation in either case, and keep, if given,
// receives whatever bytes were written.
int32_t RoundTrip(Qm3DTessData& tess, QmCompressedTessParameters& parameters, QmCstPtr<Qm3DTessData>& decoded,
                  int32_t* read, std::vector<uint8_t>* keep) {
  std::vector<uint8_t> bytes;
  int32_t written = -1;
  {
    // The inner block ends the writer and its stream before the bytes are read.
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kStreamVersion);
    written = WriteCompressedTessData(w, tess, parameters);
    w.Flush();
  }
  *read = -1;
  decoded = new Qm3DTessData;
  if (written == 1) {
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(kStreamVersion);
    uint32_t type = 0;
    // The type code has to be consumed here, since ReadCompressed3DTessData starts at the content
    // behind it.
    if (r.ReadUnsignedInteger(&type) && type == 173) *read = ReadCompressed3DTessData(r, *decoded);
  }
  if (keep != nullptr) *keep = bytes;
  return written;
}

namespace {

// One triangle corner with its attributes by value, so that two meshes can be compared although
// their normals, textures and colours are indexed differently.
struct Corner {
  uint32_t point;
  std::array<float, 3> normal;
  std::array<float, 2> uv;
  std::array<uint8_t, 4> colour;
};
using Triangle = std::array<Corner, 3>;

// Flattens the faces into one triangle list. Attributes a corner lacks stay zero from the
// initialisation of tri.
std::vector<Triangle> Collect(Qm3DTessData& t) {
  std::vector<Triangle> out;
  const uint32_t normals = t.GetNumberOfNormalCoordinates();
  const uint32_t textures = t.GetNumberOfTextureCoordinates();
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& rec = *t.GetFaceTessData(f);
    QmTArray<unsigned int> p, n, tex;
    t.CollectFaceTriangles(f, p, n, &tex);
    const bool textured = tex.GetCount() == p.GetCount();
    const uint32_t colours = rec.m_aucRGBAVertices.GetCount();
    // Bit 0 of the first byte tells four bytes per colour from three. Colours start at byte 1 and
    // follow the face's corners: corner 4 with three bytes each is at 1 + 4 * 3 = 13.
    const uint32_t size = colours != 0 && (rec.m_aucRGBAVertices[0] & 1) != 0 ? 4 : 3;
    for (uint32_t i = 0; i + 2 < p.GetCount(); i += 3) {
      Triangle tri{};
      for (uint32_t k = 0; k < 3; ++k) {
        Corner& c = tri[k];
        c.point = p[i + k] / 3;
        if (n[i + k] + 2 < normals)
          for (int a = 0; a < 3; ++a) c.normal[a] = t.GetNormalsForWrite()[n[i + k] + a];
        if (textured && tex[i + k] + 1 < textures)
          for (int a = 0; a < 2; ++a) c.uv[a] = t.GetTextureCoordinatesForWrite()[tex[i + k] + a];
        const uint32_t at = 1 + (i + k) * size;
        if (colours != 0 && at + size <= colours)
          for (uint32_t a = 0; a < size; ++a) c.colour[a] = rec.m_aucRGBAVertices[at + a];
      }
      // Triangles that name a point twice are left out of both meshes, so they count neither as
      // missing nor as extra.
      if (tri[0].point == tri[1].point || tri[1].point == tri[2].point || tri[0].point == tri[2].point) continue;
      out.push_back(tri);
    }
  }
  return out;
}

double Angle(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const double la = std::sqrt(double{a[0]} * a[0] + double{a[1]} * a[1] + double{a[2]} * a[2]);
  const double lb = std::sqrt(double{b[0]} * b[0] + double{b[1]} * b[1] + double{b[2]} * b[2]);
  // 10 is larger than any real angle (at most pi), so a normal of length zero shows up as a large
  // deviation.
  if (la == 0 || lb == 0) return 10.0;
  double d = (double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2]) / (la * lb);
  // Rounding can push the cosine just past 1, where acos would give NaN.
  d = std::max(-1.0, std::min(1.0, d));
  return std::acos(d);
}

}  // namespace

Comparison Compare(Qm3DTessData& source, Qm3DTessData& decoded, double tolerance, bool compareNormals) {
  Comparison r;
  const std::vector<Triangle> st = Collect(source), dt = Collect(decoded);
  r.sourceTriangles = static_cast<uint32_t>(st.size());
  r.decodedTriangles = static_cast<uint32_t>(dt.size());
  QmTArray<float>& sc = source.GetCoordinatesForWrite();
  QmTArray<float>& dc = decoded.GetCoordinatesForWrite();
  const uint32_t sp = sc.GetCount() / 3, dp = dc.GetCount() / 3;
  // Grid of the source points used by triangles.
  const double cell = std::max(tolerance, 1e-9);
  // floor rather than a plain cast, which would put -0.5 and 0.5 cells into the same cell. The
  // lower bound on the cell size keeps a tolerance of 0 from dividing by zero.
  auto key = [&](double x, double y, double z) {
    return std::array<int64_t, 3>{static_cast<int64_t>(std::floor(x / cell)), static_cast<int64_t>(std::floor(y / cell)),
                                  static_cast<int64_t>(std::floor(z / cell))};
  };
  std::map<std::array<int64_t, 3>, std::vector<uint32_t>> grid;
  // All source points go in, whether or not a triangle uses them.
  for (uint32_t i = 0; i < sp; ++i) grid[key(sc[3 * i], sc[3 * i + 1], sc[3 * i + 2])].push_back(i);
  std::vector<uint32_t> match(dp, 0xFFFFFFFFu);
  std::vector<uint8_t> used(sp, 0);
  for (uint32_t i = 0; i < dp; ++i) {
    const auto k = key(dc[3 * i], dc[3 * i + 1], dc[3 * i + 2]);
    double best = 1e300;
    // A cell is as wide as the tolerance, so the 27 cells around a point hold every source point
    // within it. They also reach somewhat further: worstDistance can exceed the tolerance, and the
    // caller has to check it.
    for (int64_t x = -1; x <= 1; ++x)
      for (int64_t y = -1; y <= 1; ++y)
        for (int64_t z = -1; z <= 1; ++z) {
          auto it = grid.find({k[0] + x, k[1] + y, k[2] + z});
          if (it == grid.end()) continue;
          for (uint32_t j : it->second) {
            const double a = dc[3 * i] - sc[3 * j], b = dc[3 * i + 1] - sc[3 * j + 1], c = dc[3 * i + 2] - sc[3 * j + 2];
            const double d = a * a + b * b + c * c;
            // The strict comparison gives coincident source points to the lowest index. The others
            // stay unmatched and triangles on them are not found, so source points should differ
            // in position.
            if (d < best) {
              best = d;
              match[i] = j;
            }
          }
        }
    // With no source point nearby the distance becomes huge, which fails any sensible bound.
    if (match[i] == 0xFFFFFFFFu) {
      r.worstDistance = 1e300;
      continue;
    }
    r.worstDistance = std::max(r.worstDistance, std::sqrt(best));
    used[match[i]] = 1;
  }
  // Counts distinct source points: two decoded points that fall on the same one count once.
  r.matchedPoints = static_cast<uint32_t>(std::count(used.begin(), used.end(), uint8_t{1}));
  // Sorted corners make the key independent of starting corner and winding, so a flipped triangle
  // still matches. A multimap keeps repeated triangles apart.
  std::multimap<std::array<uint32_t, 3>, const Triangle*> byPoints;
  for (const Triangle& t : st) {
    std::array<uint32_t, 3> k{t[0].point, t[1].point, t[2].point};
    std::sort(k.begin(), k.end());
    byPoints.emplace(k, &t);
  }
  // The loop below only finds decoded triangles without a source; the equal counts rule out source
  // triangles that were lost.
  r.sameTriangles = st.size() == dt.size();
  for (const Triangle& t : dt) {
    std::array<uint32_t, 3> k{};
    // An unmatched corner gets 0xFFFFFFFF, which no source point index can be, so the lookup
    // fails.
    for (int c = 0; c < 3; ++c) k[c] = t[c].point < dp ? match[t[c].point] : 0xFFFFFFFFu;
    std::array<uint32_t, 3> sorted = k;
    std::sort(sorted.begin(), sorted.end());
    auto it = byPoints.find(sorted);
    if (it == byPoints.end()) {
      r.sameTriangles = false;
      continue;
    }
    const Triangle& s = *it->second;
    // Each source triangle is used up by one match, so a triangle decoded twice needs two in the
    // source.
    byPoints.erase(it);
    // Corners are paired through their matched point, as the decoded triangle may start at another
    // corner.
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 3; ++j) {
        if (s[j].point != k[c]) continue;
        if (compareNormals) r.worstNormalAngle = std::max(r.worstNormalAngle, Angle(s[j].normal, t[c].normal));
        r.worstTexture = std::max(r.worstTexture, std::max(std::fabs(double{s[j].uv[0]} - t[c].uv[0]),
                                                           std::fabs(double{s[j].uv[1]} - t[c].uv[1])));
        // Colours must agree byte for byte, without a tolerance.
        if (s[j].colour != t[c].colour) r.sameColours = false;
      }
  }
  return r;
}

// The order of the writes is the stream format, so a field cannot be moved or left out on its own.
std::vector<uint8_t> HandMadeStream::Bytes() const {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(version);
  w.WriteBit(false);  // is calculated
  w.WriteBit(true);   // has faces
  w.WriteDouble(0.5);
  if (version >= 7031)
    for (int i = 0; i < 12; ++i) w.WriteBitField(i == 3 ? 0x41 : 0, 8);  // origin (8, 0, 0)
  // Residuals are written for the flags not covered by a reference, whatever the flags say. Flags
  // 0, 0, 1, 1 with one reference give three new points and nine residuals, although only two
  // flags are clear; tests use such disagreement on purpose.
  const int news = static_cast<int>(flags.size()) - static_cast<int>(references.size());
  // The residuals are 1, 2, 3 and so on, so the width of the last one holds them all.
  const int32_t coordinateWidth = GetVJSignedWidth(3 * news);
  w.WriteBit(false);
  w.WriteUnsignedInteger(static_cast<uint32_t>(3 * news));
  for (int i = 0; i < 3 * news; ++i) w.WriteCharacter(static_cast<char>(coordinateWidth));
  for (int i = 0; i < 3 * news; ++i) WriteVJSignedValue(w, 1 + i, static_cast<uint32_t>(coordinateWidth));
  w.WriteBit(false);
  w.WriteUnsignedInteger(static_cast<uint32_t>(symbols.size()));
  for (char symbol : symbols) w.WriteCharacter(symbol);
  // Face indices: the first in its width, then no change.
  w.WriteBit(false);
  w.WriteUnsignedInteger(static_cast<uint32_t>(symbols.size()));
  const int32_t faceWidth = GetVJSignedWidth(face);
  for (size_t i = 0; i < symbols.size(); ++i) w.WriteCharacter(static_cast<char>(i == 0 ? faceWidth : 0));
  for (size_t i = 0; i < symbols.size(); ++i) WriteVJSignedValue(w, i == 0 ? face : 0, static_cast<uint32_t>(faceWidth));
  w.WriteUnsignedInteger(static_cast<uint32_t>(flags.size()));
  for (int f : flags) w.WriteBit(f != 0);
  w.WriteUnsignedInteger(static_cast<uint32_t>(references.size()));
  // Only the first width entry is set, yet every difference below is written with width 8; a 0
  // here does not mean an empty value.
  for (size_t i = 0; i < references.size(); ++i) w.WriteCharacter(i == 0 ? 8 : 0);
  int32_t previous = 0;
  for (int32_t r : references) {
    // References go out as differences to the one before: 2, 0 is written as 2, -2.
    WriteVJSignedValue(w, r - previous, 8);
    previous = r;
  }
  w.WriteBit(true);  // normals recalculated
  for (size_t i = 0; i < symbols.size(); ++i) w.WriteBit(false);  // orientation of each triangle
  w.WriteDouble(30.0);
  w.WriteCharacter(0);
  w.WriteBit(false);  // no colours
  w.WriteBit(false);  // one style per face
  w.WriteBit(false);
  w.WriteUnsignedInteger(1);
  // The style takes two bytes, the low one first: 0x0103 gives 3, then 1.
  w.WriteCharacter(static_cast<char>(style & 0xFF));
  w.WriteCharacter(static_cast<char>(style >> 8));
  w.WriteBit(true);  // no texture coordinates
  w.WriteBit(behaviours != 0);
  if (behaviours != 0) {
    w.WriteBit(false);  // plain bytes
    // The count is independent of the face index, so a test can make the section shorter than the
    // face records it would have to cover.
    w.WriteUnsignedInteger(behaviours);
    for (uint32_t i = 0; i < behaviours; ++i) w.WriteCharacter(1);
  }
  w.Flush();
  return bytes;
}

// The triangles of the plain triangle records (textured or not) whose
// corners, in the order of their index entries, turn the other way round
// the sum of their corner normals than the normals point: the cross
// product of their sides against that sum, with a margin for the float
// rounding of the points and normals. checked receives the triangles seen.
uint32_t TrianglesWoundAgainstTheirNormals(Qm3DTessData& tess, uint32_t* checked) {
  uint32_t against = 0;
  *checked = 0;
  const QmTArray<float>& points = tess.GetCoordinatesForWrite();
  const QmSharedFloatArray* holder = tess.GetNormalsHolder();
  // Without normals nothing is examined and checked stays 0; callers need it to tell this from a
  // mesh without wrong triangles.
  if (holder == nullptr) return 0;
  const QmTArray<float>& normals = holder->m_aValues;
  const QmTArray<unsigned int>& index = tess.m_aTriangulatedIndexes;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& rec = *tess.GetFaceTessData(f);
    if (rec.m_aSizesTriangulated.GetCount() == 0) continue;
    const bool textured = rec.m_usUsedEntitiesFlag == kQmTessTriangleTextured;
    if (!textured && rec.m_usUsedEntitiesFlag != kQmTessTriangle) continue;
    // An entry starts with the normal and ends with the point; a textured one has the texture
    // offset between them.
    const uint32_t stride = textured ? 3 : 2;
    uint32_t at = rec.m_uiStartTriangulated;
    // The first size is the number of separate triangles, each taking three entries.
    for (uint32_t t = 0; t < rec.m_aSizesTriangulated.GetData()[0]; ++t, at += 3 * stride) {
      double p[3][3], sum[3] = {0, 0, 0};
      for (uint32_t k = 0; k < 3; ++k) {
        const unsigned int* entry = index.GetData() + at + k * stride;
        for (int d = 0; d < 3; ++d) {
          p[k][d] = points.GetData()[entry[stride - 1] + d];
          sum[d] += normals.GetData()[entry[0] + d];
        }
      }
      const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
      const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
      // Corners (0,0,0), (1,0,0), (0,1,0) give w = (0,0,1). With three +z normals the sum is
      // (0,0,3) and dot is 3; with two corners swapped dot is -3, below -1e-4 * 3, and the
      // triangle counts.
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double dot = w[0] * sum[0] + w[1] * sum[1] + w[2] * sum[2];
      const double scale = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) *
                           std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      ++*checked;
      // The margin scales with both lengths, so it is a bound on the cosine and does not depend on
      // triangle size. A triangle without area has dot and scale 0: it is checked but not counted
      // as against.
      if (dot < -1e-4 * scale) ++against;
    }
  }
  return against;
}

}  // namespace vjtesstest
