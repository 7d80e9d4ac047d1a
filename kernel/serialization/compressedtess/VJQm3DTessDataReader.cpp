#include "serialization/compressedtess/VJQm3DTessDataReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/QmTArray.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDeserialization.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedtess/THuffman.h"
#include "serialization/compressedtess/VJCornerNormalJob.h"
#include "serialization/compressedtess/VJFaceCountBound.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

constexpr const char16_t* kSource = u"serialization/compressedtess/reader";
constexpr uint32_t kReserveCap = 1u << 16;  // counts read from the data are not trusted for reserving
// The texture chains of a vertex a new chain is compared with.
constexpr size_t kComparedTexChains = 64;

int32_t Fail(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return -1;
}
#define VJ_FAIL() Fail(__LINE__)

bool ReadBit(QmgDeserialization& s, bool& out) { return s.ReadBit(&out); }

bool ReadPlainChars(QmgDeserialization& s, std::vector<int8_t>& out) {
  uint32_t n = 0;
  if (!s.ReadUnsignedInteger(&n)) return false;
  out.clear();
  out.reserve(std::min(n, kReserveCap));
  for (uint32_t i = 0; i < n; ++i) {
    char c = 0;
    if (!s.ReadCharacter(&c)) return false;
    out.push_back(static_cast<int8_t>(c));
  }
  return true;
}

// The decoded symbols as the section's values: the same bytes (a value
// of the same width), copied as a block rather than one by one.
template <class From, class To>
void CopySymbols(const std::vector<From>& from, std::vector<To>& out) {
  static_assert(sizeof(From) == sizeof(To) && std::is_trivially_copyable_v<To>);
  out.resize(from.size());
  if (!from.empty()) std::memcpy(out.data(), from.data(), from.size() * sizeof(To));
}

bool ReadHuffmanChars(QmgDeserialization& s, uint8_t width, bool unsignedSymbols, std::vector<int8_t>& out) {
  QmVJBitBuffer bits;
  if (!bits.ReadFromStream(s)) return false;
  THuffman<char> h(width, unsignedSymbols, bits);
  if (!h.Decode()) return false;
  CopySymbols(h.GetSymbols(), out);
  return true;
}

// An 8-bit section in the form the bit before it chose.
bool ReadCharSection(QmgDeserialization& s, uint8_t width, bool unsignedSymbols, std::vector<int8_t>& out) {
  bool huffman = false;
  if (!ReadBit(s, huffman)) return false;
  return huffman ? ReadHuffmanChars(s, width, unsignedSymbols, out) : ReadPlainChars(s, out);
}

bool ReadShortSection(QmgDeserialization& s, uint8_t width, std::vector<uint16_t>& out) {
  bool huffman = false;
  if (!ReadBit(s, huffman)) return false;
  out.clear();
  if (huffman) {
    QmVJBitBuffer bits;
    if (!bits.ReadFromStream(s)) return false;
    THuffman<short> h(width, true, bits);
    if (!h.Decode()) return false;
    CopySymbols(h.GetSymbols(), out);
    return true;
  }
  uint32_t n = 0;
  if (!s.ReadUnsignedInteger(&n)) return false;
  out.reserve(std::min(n, kReserveCap));
  for (uint32_t i = 0; i < n; ++i) {
    char lo = 0, hi = 0;
    if (!s.ReadCharacter(&lo) || !s.ReadCharacter(&hi)) return false;
    out.push_back(static_cast<uint16_t>(static_cast<uint8_t>(lo) | (static_cast<uint8_t>(hi) << 8)));
  }
  return true;
}

// Values stored as width deltas and signed deltas of the values.
bool ReadDeltaValues(QmgDeserialization& s, const std::vector<int8_t>& widthDeltas, std::vector<int32_t>& out) {
  out.clear();
  out.reserve(widthDeltas.size());
  int32_t width = 0;
  uint32_t value = 0;
  const size_t n = widthDeltas.size();
  for (size_t i = 0; i < n;) {
    width += widthDeltas[i];
    if (width == 1) {
      // A width of 1 holds a sign bit only: the value stays. The run of
      // such entries (the face indices of a record's triangles) skips its
      // bits a word at a time.
      size_t end = i + 1;
      while (end < n && widthDeltas[end] == 0) ++end;
      for (size_t left = end - i; left != 0;) {
        const uint32_t bits = static_cast<uint32_t>(std::min<size_t>(left, 32));
        uint32_t unused = 0;
        if (!s.ReadBits(bits, &unused)) return false;
        left -= bits;
      }
      out.insert(out.end(), end - i, static_cast<int32_t>(value));
      i = end;
      continue;
    }
    int32_t d = 0;
    if (!ReadVJSignedValue(s, width, &d)) return false;
    value += static_cast<uint32_t>(d);
    out.push_back(static_cast<int32_t>(value));
    ++i;
  }
  return true;
}

bool ReadFloat32(QmgDeserialization& s, double& out) {
  uint32_t bits = 0;
  for (int b = 0; b < 4; ++b) {
    uint32_t byte = 0;
    if (!s.ReadBits(8, &byte)) return false;
    bits |= byte << (8 * b);
  }
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  out = static_cast<double>(f);
  return true;
}

// The eight bits of a byte as eight bytes of 0 or 1, the most significant
// bit first in memory.
constexpr std::array<uint64_t, 256> SpreadBits() {
  std::array<uint64_t, 256> spread{};
  for (uint32_t v = 0; v < 256; ++v)
    for (uint32_t b = 0; b < 8; ++b) {
      const uint64_t bit = (v >> (7 - b)) & 1u;
      spread[v] |= bit << (std::endian::native == std::endian::little ? 8 * b : 8 * (7 - b));
    }
  return spread;
}
constexpr std::array<uint64_t, 256> kSpreadBits = SpreadBits();

bool ReadBits(QmgDeserialization& s, uint32_t count, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(std::min(count, kReserveCap));
  // Up to 32 bits a read, the first one most significant; the array grows
  // by what each read gave, a whole read a byte of bits at a time.
  for (uint32_t i = 0; i < count;) {
    const uint32_t n = std::min<uint32_t>(count - i, 32);
    uint32_t bits = 0;
    if (!s.ReadBits(n, &bits)) return false;
    out.resize(out.size() + n);
    uint8_t* to = out.data() + out.size() - n;
    if (n == 32) {
      for (int byte = 3; byte >= 0; --byte, to += 8) std::memcpy(to, &kSpreadBits[(bits >> (8 * byte)) & 0xFFu], 8);
    } else {
      for (uint32_t b = n; b-- > 0;) *to++ = static_cast<uint8_t>((bits >> b) & 1u);
    }
    i += n;
  }
  return true;
}

}  // namespace

VJQm3DTessDataReader::VJQm3DTessDataReader(QmgDeserialization& stream, Qm3DTessData& target)
    : m_rStream(stream), m_rTarget(target) {}

VJQm3DTessDataReader::~VJQm3DTessDataReader() = default;

int32_t VJQm3DTessDataReader::ReadContent() {
  QmgDeserialization& s = m_rStream;
  if (!ReadBit(s, m_bIsCalculated) || !ReadBit(s, m_bHasFaces)) return VJ_FAIL();
  if (!s.ReadDouble(&m_dTolerance)) return VJ_FAIL();
  if (!(m_dTolerance > 0.0) || !std::isfinite(m_dTolerance)) return VJ_FAIL();
  SetVJBaseTolerance(m_dTolerance);
  SetVJHundredthTolerance(m_dTolerance / 100.0);
  if (s.GetVersion() >= 7031) {
    if (!ReadFloat32(s, m_oOrigin.x) || !ReadFloat32(s, m_oOrigin.y) || !ReadFloat32(s, m_oOrigin.z))
      return VJ_FAIL();
  }
  // Coordinates.
  std::vector<int8_t> widths;
  if (!ReadCharSection(s, 6, false, widths)) return VJ_FAIL();
  if (widths.size() % 3 != 0) return VJ_FAIL();
  m_aCoordinates.clear();
  m_aCoordinates.reserve(widths.size());
  for (int8_t w : widths) {
    int32_t v = 0;
    if (!ReadVJSignedValue(s, w, &v)) return VJ_FAIL();
    m_aCoordinates.push_back(v);
  }
  // Triangle symbols.
  if (!ReadCharSection(s, 2, true, m_aSymbols)) return VJ_FAIL();
  // Face indices.
  std::vector<int8_t> deltas;
  if (!ReadCharSection(s, 6, false, deltas) || !ReadDeltaValues(s, deltas, m_aFaceIndices)) return VJ_FAIL();
  int32_t largest = -1;
  for (int32_t f : m_aFaceIndices) {
    if (f < 0) return VJ_FAIL();
    largest = std::max(largest, f);
  }
  const uint64_t faceCount = static_cast<uint64_t>(static_cast<int64_t>(largest) + 1);
  m_uiFaceCount = static_cast<uint32_t>(faceCount);
  const uint32_t faceEntries = m_bHasFaces ? m_uiFaceCount : 1u;
  // The longest per-face section read: what carries a face count beyond
  // the triangles. Arrays of the face count that the stream does not list
  // are filled only once the count is known to be carried.
  uint64_t perFaceEntries = 0;
  // Vertex references.
  uint32_t flagCount = 0;
  if (!s.ReadUnsignedInteger(&flagCount) || !ReadBits(s, flagCount, m_aNewVertexFlags)) return VJ_FAIL();
  const uint32_t referenceCount =
      static_cast<uint32_t>(std::count(m_aNewVertexFlags.begin(), m_aNewVertexFlags.end(), uint8_t{1}));
  if (referenceCount > 3) {
    if (!ReadHuffmanChars(s, 6, false, deltas)) return VJ_FAIL();
  } else if (!ReadPlainChars(s, deltas)) {
    return VJ_FAIL();
  }
  if (deltas.size() != referenceCount || !ReadDeltaValues(s, deltas, m_aReferences)) return VJ_FAIL();
  // Normals.
  if (!ReadBit(s, m_bRecompute)) return VJ_FAIL();
  if (!m_bRecompute) {
    char width = 0;
    if (!s.ReadCharacter(&width) || width < 1 || width > 15) return VJ_FAIL();
    SetNormalAngleBits(static_cast<uint32_t>(width));
    uint32_t n = 0;
    if (!s.ReadUnsignedInteger(&n) || !ReadBits(s, n, m_aNormalBits)) return VJ_FAIL();
    if (!ReadShortSection(s, static_cast<uint8_t>(width), m_aNormalCodes)) return VJ_FAIL();
    // One flat flag per face index (regions too when the tessellation has no faces).
    if (!ReadBits(s, m_uiFaceCount, m_aFlatFaces)) return VJ_FAIL();
    perFaceEntries = std::max<uint64_t>(perFaceEntries, m_aFlatFaces.size());
  } else {
    if (!ReadBits(s, static_cast<uint32_t>(m_aFaceIndices.size()), m_aFlipBits)) return VJ_FAIL();
    double crease = 0.0;
    char options = 0;
    if (!s.ReadDouble(&crease) || !s.ReadCharacter(&options)) return VJ_FAIL();
    m_fCreaseAngle = static_cast<float>(crease);
    m_ucRecomputeOptions = static_cast<uint8_t>(options);
  }
  // Colours.
  bool someColour = false;
  if (!ReadBit(s, someColour)) return VJ_FAIL();
  if (someColour) {
    std::vector<int8_t> bytes;
    if (!ReadBits(s, faceEntries, m_aColourFlags) || !ReadCharSection(s, 8, true, bytes)) return VJ_FAIL();
    m_aColourBytes.assign(bytes.begin(), bytes.end());
    perFaceEntries = std::max<uint64_t>(perFaceEntries, m_aColourFlags.size());
  }
  // Styles.
  bool someStyle = false;
  if (!ReadBit(s, someStyle)) return VJ_FAIL();
  if (someStyle) {
    if (!ReadBits(s, faceEntries, m_aStyleFlags)) return VJ_FAIL();
    perFaceEntries = std::max<uint64_t>(perFaceEntries, m_aStyleFlags.size());
  }
  if (!ReadShortSection(s, 16, m_aStyles)) return VJ_FAIL();
  // Texture coordinates.
  bool none = true;
  bool allTextured = false;
  if (!ReadBit(s, none)) return VJ_FAIL();
  m_aTexFlags.clear();
  if (!none) {
    if (!m_oTexReuse.ReadFromStream(s)) return VJ_FAIL();
    uint32_t n = 0;
    if (!s.ReadUnsignedInteger(&n)) return VJ_FAIL();
    m_aTexReused.reserve(std::min(n, kReserveCap));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t v = 0;
      if (!ReadVJSizedUnsigned(s, &v)) return VJ_FAIL();
      m_aTexReused.push_back(v);
    }
    if (!s.ReadDouble(&m_dTexTolerance) || !std::isfinite(m_dTexTolerance)) return VJ_FAIL();
    if (m_dTexTolerance == 0.0) {
      if (!s.ReadUnsignedInteger(&n)) return VJ_FAIL();
      m_aTexValues.reserve(std::min(n, kReserveCap));
      for (uint32_t i = 0; i < n; ++i) {
        double v = 0.0;
        if (!ReadFloat32(s, v)) return VJ_FAIL();
        m_aTexValues.push_back(v);
      }
    } else {
      std::vector<int8_t> texWidths;
      if (!ReadHuffmanChars(s, 6, false, texWidths)) return VJ_FAIL();
      for (int8_t w : texWidths) {
        int32_t v = 0;
        if (!ReadVJSignedValue(s, w, &v)) return VJ_FAIL();
        m_aTexQuantised.push_back(v);
      }
    }
    if (!ReadBit(s, allTextured)) return VJ_FAIL();
    if (!allTextured) {
      m_aTexFlags.reserve(std::min(faceEntries, kReserveCap));
      for (uint32_t f = 0; f < faceEntries; ++f) {
        bool b = false;
        if (!ReadBit(s, b)) return VJ_FAIL();
        m_aTexFlags.push_back(b ? 1u : 0u);
      }
      perFaceEntries = std::max<uint64_t>(perFaceEntries, m_aTexFlags.size());
    }
  }
  // Behaviours.
  if (!ReadBit(s, m_bHasBehaviours)) return VJ_FAIL();
  if (m_bHasBehaviours) {
    std::vector<int8_t> bytes;
    if (!ReadCharSection(s, 8, true, bytes)) return VJ_FAIL();
    m_aBehaviours.assign(bytes.begin(), bytes.end());
    perFaceEntries = std::max<uint64_t>(perFaceEntries, m_aBehaviours.size());
  }
  if (!IsVJFaceCountHeld(faceCount, m_aFaceIndices.size(), perFaceEntries)) return VJ_FAIL();
  if (m_bRecompute) m_aFlatFaces.assign(m_uiFaceCount, 0);
  if (!someColour) m_aColourFlags.assign(faceEntries, 0);
  if (!someStyle) m_aStyleFlags.assign(faceEntries, 0);
  if (none || allTextured) m_aTexFlags.assign(faceEntries, none ? 0u : 1u);
  return 0;
}

namespace {

// The primary normals of a vertex, by their numbers in the order they
// were read: a reuse names one by its rank from the last. The first is
// kept in place; a vertex with more (a crease) keeps the others in a list
// of its own, so smooth meshes allocate nothing per vertex. A primary takes
// two of the stream's angle codes, whose count fits 32 bits, so 31 bits
// count them.
struct VertexNormals {
  int32_t first = -1;
  uint32_t primaries : 31 = 0;
  uint32_t several : 1 = 0;
  int32_t more = -1;  // the vertex's list of further primaries, -1 for none
};
static_assert(sizeof(VertexNormals) == 12);

struct MeshEdge {
  int32_t v[2] = {-1, -1};
  int32_t opposite = -1;  // the third vertex of the first triangle
  uint8_t triangles = 0;  // on its sides (0 to 2)
  uint8_t pushed = 0;     // 1: pushed as a gate, 2: a triangle was placed across it
};

// The first edges from a vertex to higher-numbered ones: those vertices
// and the edge numbers. A plain record: its count is set when its vertex
// is placed, so that the array is never cleared ahead.
struct alignas(32) VertexSides {
  static constexpr uint32_t kHeld = 3;
  int32_t hi[kHeld];
  int32_t edge[kHeld];
  uint32_t count;
};
static_assert(std::is_trivial_v<VertexSides>);

// A decoded triangle: its vertices in corner order and face; its corner
// normals and texture coordinates go straight to the output arrays, in
// triangle order, and its corner colours to a side store.
struct DecodedTriangle {
  int32_t c[3] = {-1, -1, -1};
  int32_t face = 0;
  int32_t colour = -1;  // where its (alpha flag, R, G, B, A) of each corner start in the store, -1 for none
  bool swapped = false;  // the corners are written in the order 0, 2, 1
};

// The output holder of a float array, let go unless given to the
// tessellation.
struct FloatHolder {
  QmSharedFloatArray* p = QmSharedFloatArray::Create();
  FloatHolder() = default;
  FloatHolder(const FloatHolder&) = delete;
  FloatHolder& operator=(const FloatHolder&) = delete;
  ~FloatHolder() {
    if (p != nullptr) p->Release();
  }
};

// A block of that capacity for an output array whose slots are written
// one after the other before it is handed on, not zeroed first (the
// output arrays are the largest blocks of a read); ZeroUnused then zeroes
// what lies past the count, as an array's unused slots are.
template <class T>
void GiveUnzeroedBlock(QmTArray<T>& array, uint32_t capacity) {
  array.SetCapacity(0);
  // From the C heap as the array's own blocks (it frees them with free()).
  void* block = std::malloc(CheckedMultiplyUInt32(capacity, sizeof(T)));
  if (block == nullptr) throw std::bad_alloc();
  array.m_pData = static_cast<T*>(block);
  array.m_uiCapacity = capacity;
}
template <class T>
void ZeroUnused(QmArrayBase<T>& array) {
  std::memset(static_cast<void*>(array.m_pData + array.m_uiCount), 0,
              sizeof(T) * (array.m_uiCapacity - array.m_uiCount));
}

uint64_t EdgeKey(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

int CornerOf(const DecodedTriangle& t, int32_t v) {
  for (int k = 0; k < 3; ++k)
    if (t.c[k] == v) return k;
  return -1;
}

bool SameTexCoords(const std::pair<double, double>& a, const std::pair<double, double>& b) {
  const double eps = kVJFloatEpsilon;
  const double bu = (std::max(std::fabs(a.first), std::fabs(b.first)) + 1.0) * eps;
  const double bv = (std::max(std::fabs(a.second), std::fabs(b.second)) + 1.0) * eps;
  return std::fabs(a.first - b.first) <= bu && std::fabs(a.second - b.second) <= bv;
}

}  // namespace

struct VJQm3DTessDataReader::Impl {
  VJQm3DTessDataReader& r;
  std::vector<PrcPt> positions;
  std::vector<VertexNormals> vertexNormals;
  std::vector<std::vector<int32_t>> moreNormals;
  // Every primary normal by its number. Its bits are read as they come,
  // its arithmetic waits until a second one is read: the two are rebuilt
  // at once (their chains of roots and divisions overlap). Only the normal
  // at the first gate vertex of a triangle is needed during the walk (for
  // its winding bit); the corner normals and the windings of the output are
  // written after it, from the primaries' numbers of every corner.
  std::vector<PrcPt> primaryNormals;
  // The primaries whose arithmetic waits: the newest ones, from
  // firstWaiting on.
  VJCornerNormalJob waitingJobs[2];
  uint32_t waitingJobCount = 0;
  int32_t firstWaiting = std::numeric_limits<int32_t>::max();
  // The numbers of the primaries of the corners of triangle n, in corner
  // order (coded normals only): in the first three of the nine slots its
  // normals take in the output block, which they overwrite after the walk,
  // or at 3 n in a list of their own where the block does not hold every
  // triangle.
  float* numbersInBlock = nullptr;
  std::unique_ptr<int32_t[]> cornerPrimaries;
  static_assert(sizeof(float) == sizeof(int32_t));
  void KeepNumbers(uint32_t ti, const int32_t number[3]) {
    void* to = numbersInBlock != nullptr ? static_cast<void*>(numbersInBlock + 9 * static_cast<size_t>(ti))
                                         : static_cast<void*>(&cornerPrimaries[3 * static_cast<size_t>(ti)]);
    std::memcpy(to, number, 3 * sizeof(int32_t));
  }
  void KeptNumbers(uint32_t ti, int32_t number[3]) const {
    const void* from = numbersInBlock != nullptr
                           ? static_cast<const void*>(numbersInBlock + 9 * static_cast<size_t>(ti))
                           : static_cast<const void*>(&cornerPrimaries[3 * static_cast<size_t>(ti)]);
    std::memcpy(number, from, 3 * sizeof(int32_t));
  }
  std::vector<std::vector<std::pair<double, double>>> tex;  // per vertex, one pair per chain (textured meshes only)
  std::vector<MeshEdge> edges;
  // By lower vertex; the record of a vertex is valid once it is placed
  // (edges join placed vertices only).
  std::unique_ptr<VertexSides[]> vertexSides;
  std::vector<int32_t> edgeTable;  // the other edge numbers by hash of their vertices, open addressing
  size_t tableEdges = 0;
  // Edges that took a second triangle, and whether one took a third (as
  // the triangle across a gate and on its free side both).
  size_t pairedEdges = 0;
  bool tripledEdge = false;
  std::vector<DecodedTriangle> triangles;
  // Where the triangles come face after face without colours or texture
  // coordinates, each one's index entries are written as it is decoded
  // (six a triangle, at six times its number) and no triangle is kept:
  // the one being decoded lives in current.
  bool direct = false;
  DecodedTriangle current;
  QmTArray<unsigned int> entries;
  uint32_t decoded = 0;  // the triangles decoded so far
  std::vector<uint8_t> colours;    // 15 bytes per coloured triangle
  FloatHolder normals, uvs;        // the output arrays, 9 and 6 floats per triangle
  std::vector<int32_t> gates;  // stack, top at the back
  // The unit sides b - a, c - a and c - b of the triangle (a, b, c) whose
  // attributes are being decoded, made once when a corner normal needs
  // them (0: not yet, 1: made, 2: degenerate); the first is known when the
  // placement of c made the gate's direction unit.
  uint8_t sidesState = 0;
  bool gateKnown = false;
  PrcPt gateDirection;  // the gate's unit a - b
  PrcPt sides[3];
  // The angles' cosines and sines by code, when the normals are many.
  std::unique_ptr<VJAngleTable> angles;
  std::vector<std::vector<uint16_t>> faceStyles;
  std::vector<uint8_t> faceSeen;     // a triangle of the face record was decoded
  std::vector<uint8_t> flatSeen;     // by face index
  std::vector<int32_t> faceNormal;   // flat faces' primaries, by face index
  size_t eventCursor = 0, faceCursor = 0, refCursor = 0, styleCursor = 0, colourCursor = 0;
  size_t normalBitCursor = 0, normalCodeCursor = 0, texReusedCursor = 0, texValueCursor = 0;
  uint32_t nextVertex = 0;

  explicit Impl(VJQm3DTessDataReader& reader) : r(reader) {}

  int32_t NextFace() {
    if (faceCursor >= r.m_aFaceIndices.size()) return -1;
    return r.m_aFaceIndices[faceCursor++];
  }
  static size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20); }
  void ReserveEdges(size_t triangleCount, size_t vertexCount) {
    // Each vertex keeps the first edges to higher-numbered vertices beside
    // it: the decoding walks a front of recent vertices, so these stay in
    // the cache where a table spread by hash would not. The rest (fans
    // wider than a real mesh has) go to the table.
    vertexSides = std::make_unique_for_overwrite<VertexSides[]>(vertexCount);
    edgeTable.assign(1024, -1);
    edges.reserve(std::min<size_t>(triangleCount + triangleCount / 2 + 16, kReserveCap * 16));
  }
  void GrowEdges() {
    std::vector<int32_t> old(edgeTable.size() * 2, -1);
    old.swap(edgeTable);
    const size_t mask = edgeTable.size() - 1;
    for (int32_t e : old)
      if (e >= 0) {
        const MeshEdge& edge = edges[static_cast<size_t>(e)];
        size_t i = Hash(EdgeKey(edge.v[0], edge.v[1])) & mask;
        while (edgeTable[i] >= 0) i = (i + 1) & mask;
        edgeTable[i] = e;
      }
  }
  // The number of the edge (lo, hi) in the table; a new edge is made and
  // entered when it is not there.
  int32_t TableEdge(int32_t lo, int32_t hi) {
    if (2 * (tableEdges + 1) > edgeTable.size()) GrowEdges();
    const size_t mask = edgeTable.size() - 1;
    size_t i = Hash(EdgeKey(lo, hi)) & mask;
    for (; edgeTable[i] >= 0; i = (i + 1) & mask) {
      const MeshEdge& edge = edges[static_cast<size_t>(edgeTable[i])];
      if (edge.v[0] == lo && edge.v[1] == hi) return edgeTable[i];
    }
    const int32_t e = NewEdge(lo, hi);
    edgeTable[i] = e;
    ++tableEdges;
    return e;
  }
  int32_t NewEdge(int32_t lo, int32_t hi) {
    const int32_t e = static_cast<int32_t>(edges.size());
    MeshEdge edge;
    edge.v[0] = lo;
    edge.v[1] = hi;
    edges.push_back(edge);
    return e;
  }
  // The edge (a, b), created when missing; the new triangle, whose third
  // vertex is third, goes on its first free side. -1 for an edge that has
  // two triangles already.
  int32_t AddSide(int32_t a, int32_t b, int32_t third) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    VertexSides& near = vertexSides[static_cast<size_t>(lo)];
    int32_t e = -1;
    for (uint32_t k = 0; k < near.count; ++k)
      if (near.hi[k] == hi) {
        e = near.edge[k];
        break;
      }
    if (e < 0) {
      if (near.count < VertexSides::kHeld) {
        e = NewEdge(lo, hi);
        near.hi[near.count] = hi;
        near.edge[near.count] = e;
        ++near.count;
      } else {
        e = TableEdge(lo, hi);
      }
    }
    MeshEdge& edge = edges[static_cast<size_t>(e)];
    if (edge.triangles == 0) {
      edge.triangles = 1;
      edge.opposite = third;
    } else if (edge.triangles == 1) {
      edge.triangles = 2;
      ++pairedEdges;
      if (edge.pushed == 2) tripledEdge = true;
    } else {
      return -1;
    }
    return e;
  }
  // A corner event: the vertex it names, or -1. New vertices are placed
  // at base + offset(q) by place.
  template <class Place>
  int32_t Corner(Place place) {
    if (eventCursor >= r.m_aNewVertexFlags.size()) return -1;
    if (r.m_aNewVertexFlags[eventCursor++] != 0) {
      if (refCursor >= r.m_aReferences.size()) return -1;
      const int32_t v = r.m_aReferences[refCursor++];
      if (v < 0 || static_cast<uint32_t>(v) >= nextVertex) return -1;
      return v;
    }
    const size_t at = static_cast<size_t>(nextVertex) * 3;
    if (at + 3 > r.m_aCoordinates.size()) return -1;
    const double t = r.m_dTolerance;
    const double q0 = r.m_aCoordinates[at] * t, q1 = r.m_aCoordinates[at + 1] * t, q2 = r.m_aCoordinates[at + 2] * t;
    PrcPt p;
    if (!place(q0, q1, q2, p)) return -1;
    positions.push_back(p);  // the vertex nextVertex: reserved, never zeroed first
    vertexSides[nextVertex].count = 0;
    return static_cast<int32_t>(nextVertex++);
  }
  int32_t NormalBit() {
    if (normalBitCursor >= r.m_aNormalBits.size()) return -1;
    return r.m_aNormalBits[normalBitCursor++];
  }
  // A new primary normal at a corner of the triangle (a, b, c): its bits
  // are read and its number given; its value is rebuilt with the next
  // one's. False at the end of the data or for a degenerate triangle.
  int32_t NewNormal(int32_t a, int32_t b, int32_t c) {
    const int32_t o = NormalBit(), s0 = NormalBit(), s1 = NormalBit();
    if (o < 0 || s0 < 0 || s1 < 0) return -1;
    if (normalCodeCursor + 2 > r.m_aNormalCodes.size()) return -1;
    if (waitingJobCount == 2 && !FinishWaiting()) return -1;
    VJCornerNormalJob& job = waitingJobs[waitingJobCount];
    job.theta = r.m_aNormalCodes[normalCodeCursor++];
    job.phi = r.m_aNormalCodes[normalCodeCursor++];
    job.a = positions[static_cast<size_t>(a)];
    job.b = positions[static_cast<size_t>(b)];
    job.c = positions[static_cast<size_t>(c)];
    job.gateKnown = gateKnown;
    job.gate = gateDirection;
    job.orientation = static_cast<uint32_t>(o);
    job.signs = static_cast<uint32_t>(s0) | (static_cast<uint32_t>(s1) << 1);
    const int32_t number = static_cast<int32_t>(primaryNormals.size());
    primaryNormals.emplace_back();
    if (waitingJobCount++ == 0) firstWaiting = number;
    return number;
  }
  // The primary normal of that number, rebuilt first when it waits.
  bool KnownNormal(int32_t number, PrcPt& out) {
    if (number < 0 || static_cast<size_t>(number) >= primaryNormals.size()) return false;
    if (number >= firstWaiting && !FinishWaiting()) return false;
    out = primaryNormals[static_cast<size_t>(number)];
    return true;
  }
  // The waiting primaries rebuilt: two at once, or one alone.
  bool FinishWaiting() {
    if (waitingJobCount == 0) return true;
    PrcPt* to = primaryNormals.data() + firstWaiting;
    if (waitingJobCount == 2) {
      bool ok[2];
      DecodeCornerNormalPair(waitingJobs[0], waitingJobs[1], angles.get(), to, ok);
      if (!ok[0] || !ok[1]) return false;
    } else if (waitingJobCount == 1 && !::DecodeCornerNormal(waitingJobs[0], angles.get(), to[0])) {
      return false;
    }
    waitingJobCount = 0;
    firstWaiting = std::numeric_limits<int32_t>::max();
    return true;
  }
  // Primary number k (from the first) of the vertex.
  int32_t Primary(const VertexNormals& v, uint32_t k) const {
    return k == 0 ? v.first : moreNormals[static_cast<size_t>(v.more)][k - 1];
  }
  void AddPrimary(VertexNormals& v, int32_t n) {
    if (v.primaries == 0) {
      v.first = n;
    } else {
      if (v.more < 0) {
        v.more = static_cast<int32_t>(moreNormals.size());
        moreNormals.emplace_back();
      }
      moreNormals[static_cast<size_t>(v.more)].push_back(n);
    }
    ++v.primaries;
  }
  // The number of the primary normal of vertex v at a corner of the
  // triangle (a, b, c); -1 when the data ends or the triangle is degenerate.
  // A vertex of one primary that has it takes no bits: most corners of a
  // smooth mesh, answered here without the call.
  [[gnu::always_inline]] int32_t DecodeCornerNormal(int32_t vertex, int32_t a, int32_t b, int32_t c) {
    const VertexNormals& v = vertexNormals[static_cast<size_t>(vertex)];
    if (v.primaries != 0 && v.several == 0) return v.first;
    return ReadCornerNormal(vertex, a, b, c);
  }
  // DecodeCornerNormal where the corner's bits are read.
  int32_t ReadCornerNormal(int32_t vertex, int32_t a, int32_t b, int32_t c) {
    VertexNormals& v = vertexNormals[static_cast<size_t>(vertex)];
    if (v.primaries == 0) {
      const int32_t several = NormalBit();
      if (several < 0) return -1;
      v.several = static_cast<uint32_t>(several) & 1u;
      const int32_t n = NewNormal(a, b, c);
      if (n >= 0) AddPrimary(v, n);
      return n;
    }
    if (v.several == 0) return v.first;
    const int32_t reuse = NormalBit();
    if (reuse < 0) return -1;
    if (reuse == 1) {
      const uint32_t primaries = v.primaries;
      const uint32_t count = primaries - 1;
      const uint32_t width = count < 2 ? 1u : 1u + static_cast<uint32_t>(std::bit_width(count - 1));
      uint32_t k = 0;
      for (uint32_t i = 0; i < width; ++i) {
        const int32_t bit = NormalBit();
        if (bit < 0) return -1;
        k |= static_cast<uint32_t>(bit) << i;
      }
      if (k >= primaries) return -1;
      return Primary(v, primaries - 1 - k);
    }
    const int32_t n = NewNormal(a, b, c);
    if (n >= 0) AddPrimary(v, n);
    return n;
  }
  bool DecodeTexCoords(const DecodedTriangle& t, const int32_t abc[3]) {
    double su = 0.0, sv = 0.0;
    uint32_t known = 0;
    int32_t reused[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
      const int32_t bit = r.m_oTexReuse.ReadBit();
      if (bit < 0) return false;
      if (bit == 0) continue;
      if (texReusedCursor >= r.m_aTexReused.size()) return false;
      const uint32_t index = r.m_aTexReused[texReusedCursor++];
      const std::vector<std::pair<double, double>>& chains = tex[static_cast<size_t>(abc[i])];
      if (index >= chains.size()) return false;
      reused[i] = static_cast<int32_t>(index);
      su += chains[index].first;
      sv += chains[index].second;
      ++known;
    }
    double pu = su, pv = sv;
    if (known > 1) {
      pu /= known;
      pv /= known;
    }
    double corner[3][2] = {};
    for (int i = 0; i < 3; ++i) {
      std::vector<std::pair<double, double>>& chains = tex[static_cast<size_t>(abc[i])];
      std::pair<double, double> uv;
      if (reused[i] >= 0) {
        uv = chains[static_cast<size_t>(reused[i])];
      } else {
        if (r.m_dTexTolerance == 0.0) {
          if (texValueCursor + 2 > r.m_aTexValues.size()) return false;
          uv.first = r.m_aTexValues[texValueCursor++];
          uv.second = r.m_aTexValues[texValueCursor++];
        } else {
          if (texValueCursor + 2 > r.m_aTexQuantised.size()) return false;
          uv.first = r.m_aTexQuantised[texValueCursor++] * r.m_dTexTolerance + pu;
          uv.second = r.m_aTexQuantised[texValueCursor++] * r.m_dTexTolerance + pv;
          pu = (known * pu + uv.first) / (known + 1);
          pv = (known * pv + uv.second) / (known + 1);
          ++known;
        }
        // A stream never gives a vertex a chain it has (the writer reuses
        // it). The latest chains of the vertex are compared: every vertex
        // of a real mesh has fewer, and a vertex of a hostile fan costs a
        // fixed number of comparisons per coordinate.
        const size_t compared = std::min(chains.size(), kComparedTexChains);
        for (size_t k = chains.size() - compared; k < chains.size(); ++k)
          if (SameTexCoords(chains[k], uv)) return false;
        chains.push_back(uv);
      }
      const int k = CornerOf(t, abc[i]);
      corner[k][0] = uv.first;
      corner[k][1] = uv.second;
    }
    QmTArray<float>& out = uvs.p->m_aValues;
    for (int k = 0; k < 3; ++k) {
      out.Append(static_cast<float>(corner[k][0]));
      out.Append(static_cast<float>(corner[k][1]));
    }
    return true;
  }
  // The next triangle, of the face given.
  DecodedTriangle& NewTriangle(int32_t face) {
    ++decoded;
    if (direct) {
      current = DecodedTriangle();
      current.face = face;
      return current;
    }
    triangles.emplace_back();
    triangles.back().face = face;
    return triangles.back();
  }
  // The index entries of triangle number ti (corner normal, point), in
  // the winding its normals agree with.
  static const int* WrittenCorners(bool swapped) {
    static constexpr int kSwapped[3] = {0, 2, 1};
    static constexpr int kKept[3] = {0, 1, 2};
    return swapped ? kSwapped : kKept;
  }
  // The corners go in the order of WrittenCorners: the first, then the
  // second and third or the third and second.
  void WriteEntries(const int32_t c[3], bool swapped, uint32_t ti) {
    const uint32_t k1 = swapped ? 2u : 1u, k2 = 3u - k1;
    const uint32_t normal = 9 * ti;
    unsigned int* entry = entries.GetData() + 6 * static_cast<size_t>(ti);
    entry[0] = normal;
    entry[1] = 3 * static_cast<uint32_t>(c[0]);
    entry[2] = normal + 3 * k1;
    entry[3] = 3 * static_cast<uint32_t>(c[k1]);
    entry[4] = normal + 3 * k2;
    entry[5] = 3 * static_cast<uint32_t>(c[k2]);
  }
  // The corner normals of triangle ti (vertices c) to the output, in
  // corner order, and its winding: the one that agrees with them. kept:
  // the triangle kept, null when its entries are written directly. The
  // normals are named by pointer: those of coded primaries are read where
  // they are kept, not copied first.
  void WriteTriangle(const int32_t c[3], const PrcPt* const n[3], uint32_t ti, DecodedTriangle* kept) {
    QmTArray<float>& out = normals.p->m_aValues;
    if (out.GetCapacity() - out.GetCount() >= 9) {
      // The array was made for every triangle: written in place.
      float* to = out.GetData() + out.GetCount();
      for (int k = 0; k < 3; ++k) {
        to[3 * k] = static_cast<float>(n[k]->x);
        to[3 * k + 1] = static_cast<float>(n[k]->y);
        to[3 * k + 2] = static_cast<float>(n[k]->z);
      }
      out.m_uiCount += 9;
    } else {
      for (int k = 0; k < 3; ++k) {
        out.Append(static_cast<float>(n[k]->x));
        out.Append(static_cast<float>(n[k]->y));
        out.Append(static_cast<float>(n[k]->z));
      }
    }
    const PrcPt& p0 = positions[static_cast<size_t>(c[0])];
    const PrcPt& p1 = positions[static_cast<size_t>(c[1])];
    const PrcPt& p2 = positions[static_cast<size_t>(c[2])];
    const PrcPt g = (p2 - p1).Cross(p1 - p0);
    const PrcPt sum = *n[0] + *n[1] + *n[2];
    const bool swapped = g.Dot(sum) >= 0.0;
    if (kept != nullptr)
      kept->swapped = swapped;
    else
      WriteEntries(c, swapped, ti);
  }
  // The corner normals and windings of the decoded triangles, in their
  // order, once every primary is known: the walk no longer needs them, so
  // they are written apart from it, from the corners' primaries.
  bool WriteCodedTriangles() {
    if (!FinishWaiting()) return false;
    const PrcPt* const primaries = primaryNormals.data();
    QmTArray<float>& out = normals.p->m_aValues;
    if (direct && out.GetCapacity() - out.GetCount() >= uint64_t{decoded} * 9) {
      WriteDirectTriangles(primaries, out.GetData() + out.GetCount());
      out.m_uiCount += decoded * 9;
      return true;
    }
    for (uint32_t ti = 0; ti < decoded; ++ti) {
      int32_t number[3];
      KeptNumbers(ti, number);
      const PrcPt* const n[3] = {&primaries[number[0]], &primaries[number[1]], &primaries[number[2]]};
      if (direct) {
        // The corners as the walk wrote them, in corner order.
        const unsigned int* entry = entries.GetData() + 6 * static_cast<size_t>(ti);
        const int32_t c[3] = {static_cast<int32_t>(entry[1] / 3), static_cast<int32_t>(entry[3] / 3),
                              static_cast<int32_t>(entry[5] / 3)};
        WriteTriangle(c, n, ti, nullptr);
      } else {
        DecodedTriangle& t = triangles[ti];
        WriteTriangle(t.c, n, ti, &t);
      }
    }
    return true;
  }
  // WriteTriangle of every triangle whose entries were written directly,
  // into the normals' block from to on (its capacity holds them): the
  // corners' points are those of the entries in corner order, which the
  // winding the normals give keeps or turns into 0, 2, 1.
  void WriteDirectTriangles(const PrcPt* primaries, float* to) {
    unsigned int* entry = entries.GetData();
    for (uint32_t ti = 0; ti < decoded; ++ti, entry += 6, to += 9) {
      int32_t number[3];
      KeptNumbers(ti, number);
      const PrcPt& n0 = primaries[number[0]];
      const PrcPt& n1 = primaries[number[1]];
      const PrcPt& n2 = primaries[number[2]];
      to[0] = static_cast<float>(n0.x);
      to[1] = static_cast<float>(n0.y);
      to[2] = static_cast<float>(n0.z);
      to[3] = static_cast<float>(n1.x);
      to[4] = static_cast<float>(n1.y);
      to[5] = static_cast<float>(n1.z);
      to[6] = static_cast<float>(n2.x);
      to[7] = static_cast<float>(n2.y);
      to[8] = static_cast<float>(n2.z);
      const PrcPt& p0 = positions[entry[1] / 3];
      const PrcPt& p1 = positions[entry[3] / 3];
      const PrcPt& p2 = positions[entry[5] / 3];
      const PrcPt g = (p2 - p1).Cross(p1 - p0);
      const PrcPt sum = n0 + n1 + n2;
      if (g.Dot(sum) >= 0.0) {
        std::swap(entry[2], entry[4]);
        std::swap(entry[3], entry[5]);
      }
    }
  }
  // The attributes of triangle t (index ti) with its gate vertices a < b
  // and third vertex c, its corners (a, b, c), or (b, a, c) with swapBase
  // 1; pushes the new gates.
  bool Attributes(DecodedTriangle& t, int32_t ti, int32_t a, int32_t b, int32_t c, uint32_t swapBase, int32_t ea,
                  int32_t eb) {
    sidesState = 0;
    const uint32_t f = r.m_bHasFaces ? static_cast<uint32_t>(t.face) : 0u;
    const bool firstOfFace = faceSeen[f] == 0;
    faceSeen[f] = 1;
    if (firstOfFace || r.m_aStyleFlags[f] != 0) {
      if (styleCursor >= r.m_aStyles.size()) return false;
      faceStyles[f].push_back(r.m_aStyles[styleCursor++]);
    }
    const int32_t abc[3] = {a, b, c};
    // The corners of a, b and c in the triangle: c is the third; a and b
    // come in their order but where the first triangle of a piece had its
    // first corner above its second (swapBase 1).
    const int at[3] = {swapBase != 0 ? 1 : 0, swapBase != 0 ? 0 : 1, 2};
    if (r.m_aColourFlags[f] != 0) {
      if (colourCursor + 15 > r.m_aColourBytes.size()) return false;
      const uint8_t* bytes = &r.m_aColourBytes[colourCursor];
      colourCursor += 15;
      t.colour = static_cast<int32_t>(colours.size());
      colours.resize(colours.size() + 15);
      for (int i = 0; i < 3; ++i)
        std::memcpy(&colours[static_cast<size_t>(t.colour) + 5 * static_cast<size_t>(at[i])], bytes + 5 * i, 5);
    }
    const PrcPt& pa = positions[static_cast<size_t>(a)];
    const PrcPt& pb = positions[static_cast<size_t>(b)];
    const PrcPt& pc = positions[static_cast<size_t>(c)];
    const PrcPt nT = (pc - (pa + pb) * 0.5).Cross(pb - pa);
    uint32_t o = 0;
    // The corner normals, in corner order, go to the output with the
    // winding that agrees with them: coded ones by their primaries' numbers
    // once those are known, recomputed ones (the triangle's own) at once.
    if (!r.m_bRecompute) {
      const size_t fi = static_cast<size_t>(t.face);
      // The corners in their order: the winding is settled after the walk.
      if (direct) WriteEntries(t.c, false, static_cast<uint32_t>(ti));
      int32_t number[3];
      if (r.m_aFlatFaces[fi] != 0) {
        if (flatSeen[fi] == 0) {
          faceNormal[fi] = DecodeCornerNormal(a, a, b, c);
          if (faceNormal[fi] < 0) return false;
        }
        flatSeen[fi] = 1;
        number[0] = number[1] = number[2] = faceNormal[fi];
      } else {
        number[at[0]] = DecodeCornerNormal(a, a, b, c);
        if (number[at[0]] < 0) return false;
        number[at[1]] = DecodeCornerNormal(b, a, b, c);
        if (number[at[1]] < 0) return false;
        number[at[2]] = DecodeCornerNormal(c, a, b, c);
        if (number[at[2]] < 0) return false;
      }
      KeepNumbers(static_cast<uint32_t>(ti), number);
      PrcPt na;
      if (!KnownNormal(number[at[0]], na)) return false;
      o = nT.Dot(na) < 0.0 ? 1u : 0u;
    } else {
      if (static_cast<size_t>(ti) >= r.m_aFlipBits.size()) return false;
      o = r.m_aFlipBits[static_cast<size_t>(ti)];
      const PrcPt own = o != 0 ? -nT : nT;
      const PrcPt* const n[3] = {&own, &own, &own};
      WriteTriangle(t.c, n, static_cast<uint32_t>(ti), direct ? nullptr : &t);
    }
    if (r.m_aTexFlags[f] != 0 && !DecodeTexCoords(t, abc)) return false;
    // Gates: which new edge each bit of the symbol names.
    if (static_cast<size_t>(ti) >= r.m_aSymbols.size()) return false;
    const uint32_t symbol = static_cast<uint8_t>(r.m_aSymbols[static_cast<size_t>(ti)]) & 3u;
    const int32_t bit0 = o == swapBase ? eb : ea;
    const int32_t bit1 = o == swapBase ? ea : eb;
    if ((symbol & 1u) != 0 && edges[static_cast<size_t>(bit0)].pushed == 0) {
      edges[static_cast<size_t>(bit0)].pushed = 1;
      gates.push_back(bit0);
    }
    if ((symbol & 2u) != 0 && edges[static_cast<size_t>(bit1)].pushed == 0) {
      edges[static_cast<size_t>(bit1)].pushed = 1;
      gates.push_back(bit1);
    }
    // The arithmetic of a pair of new normals comes after the gates (which
    // the walk goes on with).
    if (!r.m_bRecompute && waitingJobCount == 2 && !FinishWaiting()) return false;
    return true;
  }
};

int32_t VJQm3DTessDataReader::DecodeMesh() {
  Impl m(*this);
  const uint32_t placeCount = static_cast<uint32_t>(m_aCoordinates.size() / 3);
  const uint32_t faceEntries = m_bHasFaces ? m_uiFaceCount : 1u;
  // Each triangle read takes a face index; the output's corner normals,
  // nine floats a triangle, are counted in 32 bits.
  if (m_aFaceIndices.size() >= 0x1C71C71Cu) return VJ_FAIL();
  m.positions.reserve(placeCount);
  m.vertexNormals.resize(placeCount);
  if (std::any_of(m_aTexFlags.begin(), m_aTexFlags.end(), [](uint32_t x) { return x != 0; })) m.tex.resize(placeCount);
  // Triangle n has face index n; the entries take six places a triangle
  // (the face indices are read from the data, at least a bit each).
  m.direct = std::none_of(m_aTexFlags.begin(), m_aTexFlags.end(), [](uint32_t x) { return x != 0; }) &&
             std::none_of(m_aColourFlags.begin(), m_aColourFlags.end(), [](uint8_t x) { return x != 0; }) &&
             (!m_bHasFaces || std::is_sorted(m_aFaceIndices.begin(), m_aFaceIndices.end())) &&
             m_aFaceIndices.size() < 0x2AAAAAAAu;
  if (m.direct)
    GiveUnzeroedBlock(m.entries, static_cast<uint32_t>(m_aFaceIndices.size()) * 6 + 1);
  else
    m.triangles.reserve(m_aFaceIndices.size());
  m.ReserveEdges(m_aFaceIndices.size(), placeCount);
  GiveUnzeroedBlock(m.normals.p->m_aValues,
                    static_cast<uint32_t>(std::min<size_t>(m_aFaceIndices.size(), 0x1C71C71Cu)) * 9 + 1);
  m.faceStyles.resize(faceEntries);
  m.faceSeen.assign(faceEntries, 0);
  m.flatSeen.assign(m_uiFaceCount, 0);
  m.faceNormal.assign(m_uiFaceCount, -1);
  if (!m_bRecompute) {
    // A primary takes two angle codes.
    m.primaryNormals.reserve(m_aNormalCodes.size() / 2);
    // Each triangle read takes a face index from the data.
    if (m.normals.p->m_aValues.GetCapacity() / 9 >= m_aFaceIndices.size())
      m.numbersInBlock = m.normals.p->m_aValues.GetData();
    else
      m.cornerPrimaries = std::make_unique_for_overwrite<int32_t[]>(m_aFaceIndices.size() * 3);
  }
  if (!m_bRecompute && m_aNormalCodes.size() / 4 > GetNormalAngleMax())
    m.angles = std::make_unique<VJAngleTable>(GetNormalAngleMax());
  const PrcPt origin = m_oOrigin;

  for (;;) {
    if (m.nextVertex == placeCount && m.refCursor == m_aReferences.size()) break;
    int32_t gate = -1;
    m.gateKnown = false;
    while (!m.gates.empty()) {
      const int32_t e = m.gates.back();
      m.gates.pop_back();
      if (m.edges[static_cast<size_t>(e)].triangles < 2) {
        gate = e;
        break;
      }
    }
    const int32_t ti = static_cast<int32_t>(m.decoded);
    const int32_t face = m.NextFace();
    if (face < 0) return VJ_FAIL();
    DecodedTriangle& t = m.NewTriangle(face);
    if (gate < 0) {
      // First triangle of a piece: three corner events.
      int32_t c0 = m.Corner([&](double x, double y, double z, PrcPt& p) {
        p = origin + PrcPt(x, y, z);
        return true;
      });
      if (c0 < 0) return VJ_FAIL();
      int32_t c1 = m.Corner([&](double x, double y, double z, PrcPt& p) {
        p = m.positions[static_cast<size_t>(c0)] + PrcPt(x, y, z);
        return true;
      });
      if (c1 < 0) return VJ_FAIL();
      int32_t c2 = m.Corner([&](double x, double y, double z, PrcPt& p) {
        p = (m.positions[static_cast<size_t>(c0)] + m.positions[static_cast<size_t>(c1)]) * 0.5 + PrcPt(x, y, z);
        return true;
      });
      if (c2 < 0 || c0 == c1 || c1 == c2 || c0 == c2) return VJ_FAIL();
      t.c[0] = c0;
      t.c[1] = c1;
      t.c[2] = c2;
      const int32_t a = std::min(c0, c1), b = std::max(c0, c1);
      if (m.AddSide(c0, c1, c2) < 0) return VJ_FAIL();
      const int32_t ea = m.AddSide(a, c2, b);
      const int32_t eb = m.AddSide(b, c2, a);
      if (ea < 0 || eb < 0) return VJ_FAIL();
      if (!m.Attributes(t, ti, a, b, c2, c0 > c1 ? 1u : 0u, ea, eb)) return VJ_FAIL();
      continue;
    }
    m.edges[static_cast<size_t>(gate)].pushed = 2;
    ++m.pairedEdges;
    const MeshEdge g = m.edges[static_cast<size_t>(gate)];
    const int32_t a = g.v[0], b = g.v[1];
    // The vertex across the gate (its triangle's vertices are distinct).
    const int32_t o = g.opposite;
    if (o < 0) return VJ_FAIL();
    const PrcPt pa = m.positions[static_cast<size_t>(a)];
    const PrcPt pb = m.positions[static_cast<size_t>(b)];
    const PrcPt po = m.positions[static_cast<size_t>(o)];
    const int32_t c = m.Corner([&](double q0, double q1, double q2, PrcPt& p) {
      const PrcPt mid = (pa + pb) * 0.5;
      PrcPt u = pa - pb;
      const double ul = u.Length();
      if (ul >= kVJFloatEpsilon) {
        u = u / ul;
        // What Normalize makes of a - b, for the corner normals.
        m.gateKnown = true;
        m.gateDirection = u;
      }
      PrcPt f = (po - mid).Cross(u);
      PrcPt v;
      if (f.Normalize() != 0) {
        PrcPt uu = u;
        if (BuildFrameFromDirection(uu, v, f) != 0) return false;
      }
      v = f.Cross(u);
      if (v.Normalize() != 0) return false;
      if (v.Dot(mid - po) > 0.0) {
        v = -v;
        f = -f;
      }
      p = mid + u * q0 + v * q1 + f * q2;
      return true;
    });
    if (c < 0 || c == a || c == b) return VJ_FAIL();
    t.c[0] = a;
    t.c[1] = b;
    t.c[2] = c;
    const int32_t ea = m.AddSide(a, c, b);
    const int32_t eb = m.AddSide(b, c, a);
    if (ea < 0 || eb < 0) return VJ_FAIL();
    if (!m.Attributes(t, ti, a, b, c, 0u, ea, eb)) return VJ_FAIL();
  }

  // The coded corner normals and the windings they give.
  if (!m_bRecompute && !m.WriteCodedTriangles()) return VJ_FAIL();

  // A tessellation of one face record is closed when every edge has two
  // triangles: its record has no free edge. Records of several are left
  // to the wire rebuild's search (flag 0).
  m_aClosedRecords.assign(faceEntries, 0);
  if (faceEntries == 1 && !m.tripledEdge && m.pairedEdges == m.edges.size()) m_aClosedRecords[0] = 1;

  // What only the traversal needed goes before the output is assembled.
  std::vector<MeshEdge>().swap(m.edges);
  std::vector<int32_t>().swap(m.edgeTable);
  m.vertexSides.reset();
  std::vector<VertexNormals>().swap(m.vertexNormals);
  std::vector<std::vector<int32_t>>().swap(m.moreNormals);
  std::vector<std::vector<std::pair<double, double>>>().swap(m.tex);
  std::vector<int32_t>().swap(m.gates);
  std::vector<PrcPt>().swap(m.primaryNormals);
  m.cornerPrimaries.reset();

  // Assembly into the tessellation.
  Qm3DTessData& tess = m_rTarget;
  QmTArray<float>& coords = tess.GetCoordinatesForWrite();
  coords.SetCapacity(0);
  if (uint64_t{placeCount} * 3 + 1 > 0xFFFFFFFFu) return VJ_FAIL();  // written in place below
  GiveUnzeroedBlock(coords, placeCount * 3 + 1);
  float* coordinate = coords.GetData();
  for (uint32_t i = 0; i < placeCount; ++i) {
    const PrcPt& p = m.positions[i];
    *coordinate++ = static_cast<float>(p.x);
    *coordinate++ = static_cast<float>(p.y);
    *coordinate++ = static_cast<float>(p.z);
  }
  coords.m_uiCount = placeCount * 3;
  ZeroUnused(coords);
  tess.m_aWireIndexes.SetCapacity(0);
  const uint32_t triangleCount = m.decoded;
  // The texture base of each triangle, made only when a face is textured.
  std::vector<int32_t> textureBase;
  uint32_t texturedTriangles = 0;
  if (std::any_of(m_aTexFlags.begin(), m_aTexFlags.end(), [](uint32_t x) { return x != 0; })) {
    textureBase.assign(triangleCount, -1);
    uint32_t texRunning = 0;
    for (uint32_t i = 0; i < triangleCount; ++i) {
      const uint32_t f = m_bHasFaces ? static_cast<uint32_t>(m.triangles[i].face) : 0u;
      if (m_aTexFlags[f] != 0) {
        textureBase[i] = static_cast<int32_t>(texRunning);
        ++texturedTriangles;
      }
      texRunning += m_aTexFlags[f];
    }
  }
  // Triangles by face, in decoding order within a face; the order is made
  // only when the faces do not come one after the other already.
  std::vector<uint32_t> order;
  if (m_bHasFaces && !m.direct) {
    bool sorted = true;
    for (uint32_t i = 1; i < triangleCount && sorted; ++i) sorted = m.triangles[i - 1].face <= m.triangles[i].face;
    if (!sorted) {
      order.resize(triangleCount);
      for (uint32_t i = 0; i < triangleCount; ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](uint32_t x, uint32_t y) { return m.triangles[x].face < m.triangles[y].face; });
    }
  }
  // The corner normals and texture coordinates were written in triangle
  // order while decoding.
  m.normals.p->m_aValues.SetCapacity(triangleCount * 9 + 1);
  ZeroUnused(m.normals.p->m_aValues);
  tess.ShareNormals(m.normals.p);
  if (texturedTriangles != 0) {
    m.uvs.p->m_aValues.SetCapacity(texturedTriangles * 6 + 1);
    tess.ShareTextureCoordinates(m.uvs.p);
  }
  QmTArray<unsigned int>& index = tess.m_aTriangulatedIndexes;
  index.SetCapacity(0);
  // Written in place below: the count must fit the array.
  if (uint64_t{triangleCount} * 6 + uint64_t{texturedTriangles} * 3 + 1 > 0xFFFFFFFFu) return VJ_FAIL();
  if (m.direct) {
    // The entries were written while decoding; the array takes them over
    // and counts them again below, record by record.
    m.entries.m_uiCount = triangleCount * 6;
    m.entries.SetCapacity(triangleCount * 6 + 1);
    ZeroUnused(m.entries);
    std::swap(static_cast<QmArrayBase<unsigned int>&>(index), static_cast<QmArrayBase<unsigned int>&>(m.entries));
    index.m_uiCount = 0;
  } else {
    index.SetCapacity(triangleCount * 6 + texturedTriangles * 3 + 1);
  }
  QmFaceTessData* records = tess.SetNumberOfFaces(faceEntries);
  // The behaviour of every record, those without triangles too: the
  // stream holds one byte per record, and none when every word was 0.
  for (uint32_t f = 0; f < faceEntries; ++f) {
    const bool given = m_bHasBehaviours && f < m_aBehaviours.size();
    records[f].m_usBehaviour =
        given ? static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(m_aBehaviours[f]))) : uint16_t{0};
  }
  std::vector<uint8_t> faceStarted(faceEntries, 0);
  std::vector<size_t> styleUsed(faceEntries, 0);
  auto mapStyle = [&](uint16_t value) -> uint16_t { return m_fnMapStyle ? m_fnMapStyle(value) : uint16_t{0xFFFF}; };
  for (uint32_t n = 0; n < triangleCount; ++n) {
    const uint32_t ord = order.empty() ? n : order[n];
    // Without a kept triangle, the face is the face index of the same number.
    const DecodedTriangle* t = m.direct ? nullptr : &m.triangles[ord];
    const uint32_t f = !m_bHasFaces ? 0u : static_cast<uint32_t>(t != nullptr ? t->face : m_aFaceIndices[n]);
    const int32_t colourAt = t != nullptr ? t->colour : -1;
    QmFaceTessData& rec = records[f];
    const bool textured = m_aTexFlags[f] != 0;
    if (faceStarted[f] == 0) {
      faceStarted[f] = 1;
      rec.m_usUsedEntitiesFlag = textured ? kQmTessTriangleTextured : kQmTessTriangle;
      rec.m_usNumberOfTextureCoordinateIndexes = textured ? static_cast<uint16_t>(m_aTexFlags[f]) : 0;
      rec.m_uiStartTriangulated = index.GetCount();
      rec.m_uiStartWire = 0;
      rec.m_aSizesTriangulated.Append(0);
      if (!m.faceStyles[f].empty()) rec.m_aStyles.Append(mapStyle(m.faceStyles[f][styleUsed[f]++]));
      if (colourAt >= 0) rec.m_aucRGBAVertices.Append(m.colours[static_cast<size_t>(colourAt)] != 0 ? 1 : 0);
    } else if (m_aStyleFlags[f] != 0 && styleUsed[f] < m.faceStyles[f].size()) {
      rec.m_aStyles.Append(mapStyle(m.faceStyles[f][styleUsed[f]++]));
    }
    rec.m_aSizesTriangulated.GetData()[0] += 1;
    if (t == nullptr) {
      index.m_uiCount += 6;
      // The rest of the face's run at once where its triangles take no
      // style of their own: each only counts (its entries are in place).
      if (m_aStyleFlags[f] == 0) {
        uint32_t last = n;
        if (m_bHasFaces)
          while (last + 1 < triangleCount && static_cast<uint32_t>(m_aFaceIndices[last + 1]) == f) ++last;
        else
          last = triangleCount - 1;
        rec.m_aSizesTriangulated.GetData()[0] += last - n;
        index.m_uiCount += 6 * (last - n);
        n = last;
      }
      continue;
    }
    const int* written = Impl::WrittenCorners(t->swapped);
    // The entries go straight into the array, whose capacity holds them.
    unsigned int* entry = index.GetData() + index.GetCount();
    for (int j = 0; j < 3; ++j) {
      const int k = written[j];
      *entry++ = 9 * ord + 3 * static_cast<uint32_t>(k);
      if (textured) *entry++ = static_cast<uint32_t>(textureBase[ord]) * 6 + 2 * static_cast<uint32_t>(k);
      *entry++ = 3 * static_cast<uint32_t>(t->c[k]);
      if (colourAt >= 0) {
        const uint8_t* colour = &m.colours[static_cast<size_t>(colourAt)];
        const bool alpha = colour[0] != 0;
        for (int b = 1; b <= (alpha ? 4 : 3); ++b) rec.m_aucRGBAVertices.Append(colour[5 * k + b]);
      }
    }
    index.m_uiCount = static_cast<uint32_t>(entry - index.GetData());
  }
  tess.m_usFlags = static_cast<uint16_t>((tess.m_usFlags & ~0x3u) | (m_bIsCalculated ? 2u : 0u) |
                                         (m_bHasFaces ? 1u : 0u));
  tess.m_dCompressedTolerance = m_dTolerance;
  if (m_bRecompute) {
    tess.m_ucMustRecalculateNormals = 1;
    tess.m_ucNormalsRecalculationFlags = m_ucRecomputeOptions;
    tess.m_fCreaseAngle = m_fCreaseAngle;
    // The tessellation keeps its crease angle in degrees, as the plain form.
    const double crease = static_cast<double>(m_fCreaseAngle) * 3.14159265358979323846 / 180.0;
    (void)tess.RecalculateNormals(placeCount, &crease, 1);
  }
  return 0;
}
