#pragma once
// A small walker of PRC files for the corpus tests of this library: the
// file header, the inflated geometry section of the first file structure,
// the common pieces of the records in it (attributes, names, base
// topology, the topological context's header) and the bodies of its
// contexts: single wire bodies with their curves and plain B-rep bodies
// with the surfaces of their faces. Written from the fact sheet with this
// library's primitives, so that the geometry records can be reached before
// the kernel's PRC reader exists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmgcorpus {

inline uint32_t U32(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The inflated geometry section of the first file structure.
inline std::vector<uint8_t> GeometrySection(const std::vector<uint8_t>& file) {
  // Header: 3 + 8 + 32, then N, then per structure UUID (16), reserved,
  // K, K offsets.
  std::size_t at = 43;
  uint32_t structures = U32(file, at);
  EXPECT_GE(structures, 1u);
  at += 4 + 16 + 4;
  uint32_t k = U32(file, at);
  EXPECT_EQ(k, 6u);
  at += 4;
  uint32_t geometry = U32(file, at + 4 * 4);
  uint32_t extra = U32(file, at + 5 * 4);
  uint8_t* inflated = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(QmgInflater::Inflate(&file[geometry], extra - geometry, &inflated, &count), 0u);
  std::vector<uint8_t> out(inflated, inflated + count);
  QmKGeomFree(inflated);
  return out;
}

inline bool SkipString(QmgDeserialization& r) {
  char* s = nullptr;
  if (!r.ReadString(&s)) return false;
  QmKGeomFree(s);
  return true;
}

inline bool SkipEntry(QmgDeserialization& r) {
  bool isInteger;
  uint32_t v;
  if (!r.ReadBit(&isInteger)) return false;
  return isInteger ? r.ReadUnsignedInteger(&v) : SkipString(r);
}

// ContentPRCBase: attributes, then the name with its reuse flag; the name
// (empty when reused or null) goes to name when given.
inline bool ReadContentBase(QmgDeserialization& r, std::string* name) {
  uint32_t n;
  if (!r.ReadUnsignedInteger(&n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t type, keys, valueType;
    if (!r.ReadUnsignedInteger(&type) || !SkipEntry(r) || !r.ReadUnsignedInteger(&keys)) return false;
    for (uint32_t k = 0; k < keys; ++k) {
      int32_t iv;
      uint32_t uv;
      double dv;
      if (!SkipEntry(r) || !r.ReadUnsignedInteger(&valueType)) return false;
      bool ok = valueType == 1 ? r.ReadInteger(&iv)
                : valueType == 2 ? r.ReadDouble(&dv)
                : valueType == 3 ? r.ReadUnsignedInteger(&uv)
                : valueType == 4 ? SkipString(r)
                                 : false;
      if (!ok) return false;
    }
  }
  bool same;
  if (!r.ReadBit(&same)) return false;
  if (same) return true;
  char* text = nullptr;
  if (!r.ReadString(&text)) return false;
  if (name != nullptr && text != nullptr) *name = text;
  QmKGeomFree(text);
  return true;
}

inline bool SkipContentBase(QmgDeserialization& r) { return ReadContentBase(r, nullptr); }

inline bool SkipBaseTopology(QmgDeserialization& r) {
  bool has = false;
  if (!r.ReadBit(&has)) return false;
  uint32_t id;
  return !has || (SkipContentBase(r) && r.ReadUnsignedInteger(&id));
}

inline std::string BitsBetween(const std::vector<uint8_t>& bytes, uint64_t from, uint64_t to) {
  std::string s;
  for (uint64_t i = from; i < to; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

// The geometry section's record (306) up to its context count.
inline bool ReadGeometrySectionHeader(QmgDeserialization& r, uint32_t* contexts) {
  uint32_t type = 0;
  return r.ReadUnsignedInteger(&type) && type == 306u && SkipContentBase(r) && r.ReadUnsignedInteger(contexts);
}

// The topological context (141) up to its body count.
inline bool ReadContextHeader(QmgDeserialization& r, uint32_t* bodies) {
  uint32_t type = 0;
  char behaviour;
  double granularity, tolerance, value;
  bool has = false;
  if (!r.ReadUnsignedInteger(&type) || type != 141u || !SkipContentBase(r)) return false;
  if (!r.ReadCharacter(&behaviour) || !r.ReadDouble(&granularity) || !r.ReadDouble(&tolerance)) return false;
  if (!r.ReadBit(&has) || (has && !r.ReadDouble(&value))) return false;
  if (!r.ReadBit(&has) || (has && !r.ReadDouble(&value))) return false;
  return r.ReadUnsignedInteger(bodies);
}

// PRC types of the bodies of a topological context.
inline constexpr uint32_t kSingleWireBody = 153;
inline constexpr uint32_t kBrepData = 154;
inline constexpr uint32_t kCompressedBrepData = 156;

// A curve of a wire body, as decoded, and whether it encodes again to the
// very bits of the file.
struct WireCurve {
  QmgCountedPtr<QmgCurve> curve;
  bool bitExact = false;
};

// The surface of a face of a plain body, with the face's own domain.
struct FaceSurface {
  QmgCountedPtr<QmgSurface> surface;
  bool bitExact = false;
  bool hasDomain = false;
  QmgDomain domain;
  uint32_t loops = 0;
};

// A face of a compressed body: the control net of its untrimmed,
// non-rational NURBS surface with uniform knots (the only kind these
// writers compress), P[i][j] at points[i * countV + j].
struct CompressedFace {
  double tolerance = 0;  // the body's
  uint32_t degreeU = 0, degreeV = 0, countU = 0, countV = 0;
  std::vector<QmgVector3d> points;
};

// What a walk of the geometry section reached, in file order.
struct SectionBodies {
  std::vector<uint32_t> bodies;  // the PRC type of every body reached
  std::vector<WireCurve> curves;  // one per wire body
  std::vector<FaceSurface> faces;  // every face of the plain bodies
  std::vector<uint32_t> facesPerBody;  // per plain body
  std::vector<CompressedFace> compressedFaces;  // every face of the compressed bodies
  // The type of the body the walk stopped before (one of a kind it cannot
  // read), 0 when it went through every context.
  uint32_t stoppedBefore = 0;
};

// A stored-or-not bit (never stored in these files), the item's type and
// its base topology.
inline bool ReadItemHeader(QmgDeserialization& r, uint32_t expectedType) {
  bool stored = true;
  uint32_t type = 0;
  if (!r.ReadBit(&stored) || stored || !r.ReadUnsignedInteger(&type)) return false;
  EXPECT_EQ(type, expectedType);
  return type == expectedType && SkipBaseTopology(r);
}

// A single wire body after its type: its wire edge and the edge's curve.
inline bool ReadWireBody(QmgDeserialization& r, QmgMemoryInputStream& in, const std::vector<uint8_t>& section,
                         WireCurve* out) {
  char boxBehaviour;
  if (!SkipBaseTopology(r) || !r.ReadCharacter(&boxBehaviour)) return false;
  if (!ReadItemHeader(r, 145)) return false;  // the wire edge
  bool stored = true;
  if (!r.ReadBit(&stored) || stored) return false;
  const uint64_t start = in.Bits().Position();
  if (!QmKGeomDeserializePRCCurve(r, &out->curve) || !out->curve) {
    ADD_FAILURE() << "curve record at bit " << start << " error " << r.GetError();
    return false;
  }
  const uint64_t end = in.Bits().Position();
  const std::string again = qmgtest::BitsOf([&](QmgSerialization& w) { out->curve->SerializePRC(w); });
  out->bitExact = again == BitsBetween(section, start, end);
  bool hasInterval = false;
  if (!r.ReadBit(&hasInterval)) return false;
  double lo, hi;
  return !hasInterval || (r.ReadDouble(&lo) && r.ReadDouble(&hi));
}

// One face (149) with its surface; the corpus writers give faces no loops.
inline bool ReadFace(QmgDeserialization& r, QmgMemoryInputStream& in, const std::vector<uint8_t>& section,
                     FaceSurface* face) {
  if (!ReadItemHeader(r, 149)) return false;
  bool stored = true;
  if (!r.ReadBit(&stored) || stored) return false;
  const uint64_t start = in.Bits().Position();
  if (!QmKGeomDeserializePRCSurface(r, &face->surface) || !face->surface) {
    ADD_FAILURE() << "surface record at bit " << start << " error " << r.GetError();
    return false;
  }
  const uint64_t end = in.Bits().Position();
  const std::string again = qmgtest::BitsOf([&](QmgSerialization& w) { face->surface->SerializePRC(w); });
  face->bitExact = again == BitsBetween(section, start, end);
  bool has = false;
  if (!r.ReadBit(&has)) return false;
  face->hasDomain = has;
  if (has && !(r.ReadDouble(&face->domain.m_min.m_dX) && r.ReadDouble(&face->domain.m_min.m_dY) &&
               r.ReadDouble(&face->domain.m_max.m_dX) && r.ReadDouble(&face->domain.m_max.m_dY)))
    return false;
  double tolerance;
  if (!r.ReadBit(&has) || (has && !r.ReadDouble(&tolerance))) return false;
  int32_t outer;
  if (!r.ReadUnsignedInteger(&face->loops) || !r.ReadInteger(&outer)) return false;
  EXPECT_EQ(face->loops, 0u);
  EXPECT_EQ(outer, -1);
  return face->loops == 0;
}

// A plain B-rep body after its type: connexes, shells, faces, then the
// box when the body stores one.
inline bool ReadBrepBody(QmgDeserialization& r, QmgMemoryInputStream& in, const std::vector<uint8_t>& section,
                         SectionBodies* out) {
  char boxBehaviour = 0;
  uint32_t connexes = 0, count = 0;
  if (!SkipBaseTopology(r) || !r.ReadCharacter(&boxBehaviour) || !r.ReadUnsignedInteger(&connexes)) return false;
  for (uint32_t k = 0; k < connexes; ++k) {
    uint32_t shells = 0;
    if (!ReadItemHeader(r, 151) || !r.ReadUnsignedInteger(&shells)) return false;
    for (uint32_t s = 0; s < shells; ++s) {
      bool closed = false;
      uint32_t faces = 0;
      if (!ReadItemHeader(r, 150) || !r.ReadBit(&closed) || !r.ReadUnsignedInteger(&faces)) return false;
      for (uint32_t f = 0; f < faces; ++f) {
        FaceSurface face;
        char orientation = 0;
        if (!ReadFace(r, in, section, &face) || !r.ReadCharacter(&orientation)) return false;
        out->faces.push_back(face);
        ++count;
      }
    }
  }
  out->facesPerBody.push_back(count);
  if ((boxBehaviour & 0x03) != 0)
    for (int i = 0; i < 6; ++i) {
      double v;
      if (!r.ReadDouble(&v)) return false;
    }
  return true;
}

// UIn(k): the k bits of the value, most significant first.
inline bool ReadFixedBits(QmgDeserialization& r, uint32_t k, uint32_t* value) {
  *value = 0;
  return k == 0 || r.ReadBits(k, value);
}

// In(k): a sign bit (1: negative), then the magnitude in k - 1 bits.
inline bool ReadSignedBits(QmgDeserialization& r, uint32_t k, int64_t* value) {
  uint32_t sign = 0, magnitude = 0;
  if (!ReadFixedBits(r, 1, &sign) || !ReadFixedBits(r, k - 1, &magnitude)) return false;
  *value = sign ? -static_cast<int64_t>(magnitude) : magnitude;
  return true;
}

inline bool ReadNumberOfBitsThenUnsigned(QmgDeserialization& r, uint32_t* value) {
  uint32_t bits = 0;
  return ReadFixedBits(r, 5, &bits) && ReadFixedBits(r, bits, value);
}

// The distinct knots of one direction: the number of control points.
inline bool ReadCompressedKnots(QmgDeserialization& r, uint32_t degree, uint32_t* count) {
  uint32_t knots = 0, multiplicity = 0, sum = 0;
  if (!ReadFixedBits(r, 16, &knots)) return false;
  uint32_t bits = degree == 0 ? 2 : 1;
  while ((1u << bits) < degree + 2) ++bits;
  for (uint32_t k = 0; k < knots; ++k) {
    bool same = false;
    if (!r.ReadBit(&same)) return false;
    if (!same && !ReadFixedBits(r, bits, &multiplicity)) return false;
    if (same && k == 0) multiplicity = 1;
    sum += multiplicity;
  }
  if (sum < degree + 2) return false;
  *count = sum - degree - 1;
  return true;
}

inline QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}

inline QmgVector3d Unit(const QmgVector3d& v) {
  const double length = std::sqrt(v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ);
  return length > 0 ? QmgVector3d(v.m_dX / length, v.m_dY / length, v.m_dZ / length) : v;
}

// One compressed face of kind 13 (untrimmed NURBS) with the nurbs
// tolerance q: degrees, knots, then the control points predicted along the
// first row and column and over parallelograms inside.
inline bool ReadCompressedFace(QmgDeserialization& r, double q, CompressedFace* face) {
  bool isCurve = true, orientation = false, trimmed = true;
  uint32_t kind = 0;
  if (!r.ReadBit(&isCurve) || isCurve || !ReadFixedBits(r, 4, &kind) || kind != 13) return false;
  if (!r.ReadBit(&orientation) || !r.ReadBit(&trimmed) || trimmed) return false;
  if (!ReadFixedBits(r, 5, &face->degreeU) || !ReadFixedBits(r, 5, &face->degreeV)) return false;
  if (!ReadCompressedKnots(r, face->degreeU, &face->countU) || !ReadCompressedKnots(r, face->degreeV, &face->countV))
    return false;
  bool closedU, closedV;
  uint32_t firstBits = 0, restBits = 0;
  if (!r.ReadBit(&closedU) || !r.ReadBit(&closedV) || !ReadFixedBits(r, 20, &firstBits) ||
      !ReadFixedBits(r, 20, &restBits))
    return false;
  const uint32_t nu = face->countU, nv = face->countV;
  if (nu == 0 || nv == 0 || nu * nv > 1000000) return false;
  std::vector<QmgVector3d>& P = face->points;
  P.assign(nu * nv, QmgVector3d());
  auto offset = [&](uint32_t bits, QmgVector3d* d) {
    int64_t x, y, z;
    if (!ReadSignedBits(r, bits + 1, &x) || !ReadSignedBits(r, bits + 1, &y) || !ReadSignedBits(r, bits + 1, &z))
      return false;
    *d = QmgVector3d(x * q, y * q, z * q);
    return true;
  };
  if (!r.ReadDouble(&P[0].m_dX) || !r.ReadDouble(&P[0].m_dY) || !r.ReadDouble(&P[0].m_dZ)) return false;
  QmgVector3d d;
  for (uint32_t j = 1; j < nv; ++j) {
    if (!offset(firstBits, &d)) return false;
    P[j] = P[j - 1] + d;
  }
  for (uint32_t i = 1; i < nu; ++i) {
    if (!offset(firstBits, &d)) return false;
    P[i * nv] = P[(i - 1) * nv] + d;
  }
  for (uint32_t i = 1; i < nu; ++i)
    for (uint32_t j = 1; j < nv; ++j) {
      const QmgVector3d& a = P[(i - 1) * nv + j - 1];
      const QmgVector3d& left = P[i * nv + j - 1];
      const QmgVector3d& below = P[(i - 1) * nv + j];
      const QmgVector3d u = left - a, v = below - a;
      const QmgVector3d n = Unit(Cross(u, v)), e = Unit(u);
      QmgVector3d p = below + left - a;
      uint32_t predicted = 0;
      int64_t x = 0, y = 0;
      if (!ReadFixedBits(r, 2, &predicted)) return false;
      if (predicted == 1) {
        if (!ReadSignedBits(r, restBits + 1, &x)) return false;
        p = p + n * (x * q);
      } else if (predicted == 2) {
        if (!ReadSignedBits(r, restBits + 1, &x) || !ReadSignedBits(r, restBits + 1, &y)) return false;
        p = p + e * (x * q) + Cross(n, e) * (y * q);
      } else if (predicted == 3) {
        if (!offset(restBits, &d)) return false;
        p = p + d;
      }
      P[i * nv + j] = p;
    }
  bool uniformU = false, uniformV = false, rational = true;
  return r.ReadBit(&uniformU) && uniformU && r.ReadBit(&uniformV) && uniformV && r.ReadBit(&rational) && !rational;
}

// A compressed B-rep body after its type, in the form these writers use:
// no vertex or edge references, one connex with one shell of untrimmed
// NURBS faces, then the base topology of every face.
inline bool ReadCompressedBrepBody(QmgDeserialization& r, SectionBodies* out) {
  char boxBehaviour = 0;
  double tolerance = 0;
  uint32_t referenceBits = 0, vertices = 0, edges = 0, faces = 1;
  bool oneConnex = false, oneFace = false;
  if (!SkipBaseTopology(r) || !r.ReadCharacter(&boxBehaviour) || !r.ReadDouble(&tolerance)) return false;
  if (!ReadNumberOfBitsThenUnsigned(r, &referenceBits) || !ReadFixedBits(r, referenceBits, &vertices) ||
      !ReadFixedBits(r, referenceBits, &edges) || vertices != 0 || edges != 0)
    return false;
  if (!r.ReadBit(&oneConnex) || !oneConnex || !r.ReadBit(&oneFace)) return false;
  if (!oneFace && !ReadNumberOfBitsThenUnsigned(r, &faces)) return false;
  for (uint32_t f = 0; f < faces; ++f) {
    CompressedFace face;
    face.tolerance = tolerance;
    if (!ReadCompressedFace(r, tolerance / 5, &face)) return false;
    out->compressedFaces.push_back(face);
  }
  for (uint32_t f = 0; f < faces; ++f) {
    bool iso = true;
    if (!r.ReadBit(&iso) || iso) return false;
  }
  for (uint32_t f = 0; f < faces; ++f)
    if (!SkipBaseTopology(r)) return false;
  return true;
}

// Every wire body, plain body and compressed body of every context of
// the geometry section, up to the first body of another kind.
inline SectionBodies WalkBodies(const std::vector<uint8_t>& section) {
  SectionBodies out;
  QmgMemoryInputStream in(section.data(), section.size());
  QmgDeserialization r(&in, 0, false);
  uint32_t contexts = 0;
  EXPECT_TRUE(ReadGeometrySectionHeader(r, &contexts));
  for (uint32_t c = 0; c < contexts; ++c) {
    uint32_t bodies = 0;
    if (!ReadContextHeader(r, &bodies)) {
      ADD_FAILURE() << "context " << c;
      return out;
    }
    for (uint32_t b = 0; b < bodies; ++b) {
      uint32_t type = 0;
      EXPECT_TRUE(r.ReadUnsignedInteger(&type));
      if (type != kSingleWireBody && type != kBrepData && type != kCompressedBrepData) {
        out.stoppedBefore = type;
        return out;
      }
      out.bodies.push_back(type);
      bool read = false;
      if (type == kSingleWireBody) {
        WireCurve curve;
        read = ReadWireBody(r, in, section, &curve);
        if (read) out.curves.push_back(curve);
      } else if (type == kBrepData) {
        read = ReadBrepBody(r, in, section, &out);
      } else {
        read = ReadCompressedBrepBody(r, &out);
      }
      if (!read) {
        ADD_FAILURE() << "body " << b << " of context " << c << " (type " << type << ")";
        return out;
      }
    }
  }
  return out;
}

// The bodies of a corpus file, empty when the file is not the expected
// size.
inline SectionBodies WalkFile(const std::string& name, std::size_t bytes) {
  std::vector<uint8_t> file = qmgtest::ReadAll(qmgtest::kCorpusDir + name);
  EXPECT_EQ(file.size(), bytes) << name;
  if (file.size() != bytes) return {};
  return WalkBodies(GeometrySection(file));
}

}  // namespace qmgcorpus
