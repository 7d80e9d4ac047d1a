/*
 * Walks the triangles, fans and strips of one stored face and hands out points, normals, texture
 * indexes, colours, outlines or edges step by step. The walk state lives in the base class:
 * Current finds the entity to read, Entries gives its first index, and a subclass picks entries
 * and advances m_uiStep. Entities are left lazily: the next Current call sees that one is finished
 * and moves the entry, vertex and entity positions on together. GetNextWire is separate and steps
 * through the face's wire sizes.
 */
#include "accessor/QmAnySolidFaceTessDataIterator.h"

#include <algorithm>

#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

using qmtess::FacePrimitive;

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The kinds go in ascending bit order: the lowest bit left is the next.
uint16_t LowestKind(uint16_t remaining) { return static_cast<uint16_t>(remaining & (~remaining + 1u)); }

}  // namespace

QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face,
                                                               QmAnyTessData& tessellation) {
  const float* coordinates = tessellation.GetCoordinates();
  Initialize(face, coordinates, tessellation.GetNormals(), tessellation.GetTextureCoordinates(),
             tessellation.GetTriangulatedIndexes());
  // The tessellation knows how many entries its index array holds.
  if (const auto* solid = dynamic_cast<const QmStoredSTessData*>(&tessellation); solid != nullptr)
    m_ullIndexCount = solid->GetNumberOfTriangulatedIndexes();
}

QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face,
                                                               const float* coordinates, const float* normals,
                                                               const float* textureCoordinates,
                                                               const uint32_t* indexes) {
  Initialize(face, coordinates, normals, textureCoordinates, indexes);
}

QmAnySolidFaceTessDataIterator::QmAnySolidFaceTessDataIterator(const QmStoredFaceTessData& face,
                                                               const float* coordinates, const float* normals,
                                                               const uint32_t* indexes) {
  Initialize(face, coordinates, normals, nullptr, indexes);
}

QmAnySolidFaceTessDataIterator::~QmAnySolidFaceTessDataIterator() = default;

void QmAnySolidFaceTessDataIterator::Initialize(const QmStoredFaceTessData& face, const float* coordinates,
                                                const float* normals, const float* textureCoordinates,
                                                const uint32_t* indexes) {
  m_pfTextureCoordinates = textureCoordinates;
  InitializeWithoutTextures(face, coordinates, normals, indexes);
}

// Only addresses are kept, so the face and the arrays must outlive the walk. m_ullIndexCount is
// not touched here or in Restart: a limit set earlier still applies until LimitIndexCount changes
// it.
void QmAnySolidFaceTessDataIterator::InitializeWithoutTextures(const QmStoredFaceTessData& face,
                                                               const float* coordinates, const float* normals,
                                                               const uint32_t* indexes) {
  m_pFace = &face;
  m_pfCoordinates = coordinates;
  m_pfNormals = normals;
  m_puiIndexes = indexes;
  Restart();
}

void QmAnySolidFaceTessDataIterator::Restart() {
  m_uiSizesPosition = 0;
  m_iPosition = -1;
  m_uiEntity = 0;
  m_uiStep = 0;
  m_ullEntry = 0;
  m_ullReference = 0;
  m_usRemaining = 0;
  m_pucColors = nullptr;
  m_uiColorCount = 0;
  m_uiTextures = 0;
  m_aTextureBuffer.clear();
  m_uiEdgeStep = 0;
  // Zero could not mean "no entity" here, since the key of an entity at the very start is 0.
  m_ullEdgeEntity = UINT64_MAX;
  if (m_pFace == nullptr) return;
  // Poly-face kinds are never visited.
  m_usRemaining = static_cast<uint16_t>(m_pFace->m_usUsedEntities & ~0x1111);
  if (m_puiIndexes == nullptr) m_usRemaining = 0;
  if (m_pFace->m_aucVertexColors.GetCount() > 1) {
    m_pucColors = m_pFace->m_aucVertexColors.GetData() + 1;
    m_uiColorCount = m_pFace->m_aucVertexColors.GetCount() - 1;
    m_uiColorSize = (m_pFace->m_aucVertexColors.GetData()[0] & 1) != 0 ? 4 : 3;
  }
  m_uiTextures = m_pFace->m_usTextureIndexCount;
  m_aTextureBuffer.assign(3 * m_uiTextures, 0);
}

// m_uiEntity counts within the current kind and goes back to 0 at the next one. As entities are
// left lazily, the value after a step belongs to the item just handed out.
int32_t QmAnySolidFaceTessDataIterator::GetCurrentEntityValue() const {
  if (m_pFace == nullptr || m_uiEntity >= m_pFace->m_aWireEdgeIdentifiers.GetCount()) return -1;
  return m_pFace->m_aWireEdgeIdentifiers.GetData()[m_uiEntity];
}

const uint32_t* QmAnySolidFaceTessDataIterator::Entries() const {
  return m_puiIndexes + m_pFace->m_uiTriangulatedStart + m_ullEntry;
}

// Colours lie one per vertex occurrence in walk order, and m_ullReference counts the vertices of
// the entities already passed. After four triangles it is 12, so vertex 1 with three-byte colours
// reads from byte 39. A colour that would run past the end gives null.
const uint8_t* QmAnySolidFaceTessDataIterator::ColorOf(uint32_t v) const {
  if (m_pucColors == nullptr) return nullptr;
  const uint64_t at = (m_ullReference + v) * m_uiColorSize;
  return at + m_uiColorSize <= m_uiColorCount ? m_pucColors + at : nullptr;
}

// An untextured strip of five points gives (0,1,2), (3,2,1), (2,3,4). The two odd forms, (3,2,1)
// and (1,3,2), are rotations of one another, so the winding is equal and only the vertex in slot 0
// differs.
void QmAnySolidFaceTessDataIterator::TriangleVertices(const FacePrimitive& e, uint32_t j, uint32_t v[3]) {
  if (qmtess::IsTriangleKind(e.kind)) {
    v[0] = 0, v[1] = 1, v[2] = 2;
  } else if (qmtess::IsFanKind(e.kind)) {
    v[0] = 0, v[1] = j + 1, v[2] = j + 2;
  } else if (j % 2 == 0) {
    v[0] = j, v[1] = j + 1, v[2] = j + 2;
  } else if (qmtess::IsTexturedKind(e.kind)) {
    v[0] = j, v[1] = j + 2, v[2] = j + 1;
  } else {
    v[0] = j + 2, v[1] = j + 1, v[2] = j;
  }
}

namespace {

// mode is the numeric value of the Mode enum, which is protected and cannot be named here; the
// cases depend on the order of its enumerators.
bool Finished(uint8_t mode, const FacePrimitive& e, uint32_t step) {
  const uint32_t k = e.vertexCount;
  if (qmtess::IsTriangleKind(e.kind)) {
    // A triangle is one triangle, three points, one outline or three edges.
    return step >= ((mode == 1 || mode == 3) ? 3u : 1u);
  }
  switch (mode) {
    case 0:  // triangles
      // k is tested first because k - 2 would wrap for smaller values. A fan of five points is
      // finished at step 3, after steps 0 to 2.
      return k < 3 || step >= k - 2;
    case 2:  // bounds: fans by their points, strips by their triangles
      // ComputeNext sets the step to k, which satisfies both rules; a strip with fewer than three
      // points is finished from the start and gives no outline.
      return qmtess::IsFanKind(e.kind) ? step >= k : (k < 2 || step >= k - 2);
    default:  // points, edges
      return step >= k;
  }
}

}  // namespace

// Each turn of the loop returns an entity, ends the walk, or passes one kind or entity. A caller
// must advance m_uiStep after a triangle, or the next call counts it in m_iPosition again.
bool QmAnySolidFaceTessDataIterator::Current(Mode mode, uint16_t kindMask, FacePrimitive& e) {
  while (m_pFace != nullptr) {
    const uint16_t kind = LowestKind(m_usRemaining);
    if (kind == 0 || (kind & kindMask) == 0) {
      // Kinds come in ascending bit order, so once one lies above a mask such as 0x00EE the rest
      // do too, and ending here skips nothing wanted.
      m_usRemaining = 0;
      return false;
    }
    e = FacePrimitive();
    e.kind = kind;
    e.textures = qmtess::IsTexturedKind(kind) ? m_uiTextures : 0;
    const bool triangles = qmtess::IsTriangleKind(kind);
    const uint32_t count = m_pFace->GetMaskedTriangulatedSize(m_uiSizesPosition);
    if (m_uiEntity >= count) {
      // A triangle kind stores one size, its triangle count; the others store the entity count and
      // then one size per entity, so three fans take four places. m_ullEntry and m_ullReference
      // run on across kinds.
      m_uiSizesPosition += triangles ? 1 : 1 + count;
      m_uiEntity = m_uiStep = 0;
      m_usRemaining = static_cast<uint16_t>(m_usRemaining & ~kind);
      continue;
    }
    if (triangles) {
      e.vertexCount = 3;
      e.oneNormal = qmtess::IsOneNormalKind(kind);
    } else {
      // The low 30 bits are the point count and bit 30 says whether this fan or strip has a single
      // normal; for triangles the kind alone decides.
      const uint32_t raw = m_pFace->GetTriangulatedSize(m_uiSizesPosition + 1 + m_uiEntity);
      e.vertexCount = raw & 0x3FFFFFFFu;
      e.oneNormal = qmtess::IsOneNormalKind(kind) && (raw & 0x40000000u) != 0;
    }
    if (Finished(static_cast<uint8_t>(mode), e, m_uiStep)) {
      m_ullEntry += e.EntryCount();
      m_ullReference += e.vertexCount;
      ++m_uiEntity;
      m_uiStep = 0;
      if (!triangles) ++m_iPosition;
      continue;
    }
    // An entity whose entries lie past the index array ends the walk.
    if (uint64_t{m_pFace->m_uiTriangulatedStart} + m_ullEntry + e.EntryCount() > m_ullIndexCount) {
      m_usRemaining = 0;
      return false;
    }
    // A triangle is counted on its first step only, so reading its three points adds 1 and not 3.
    // Fans and strips are counted when left, above.
    if (triangles) {
      if (m_uiStep == 0) ++m_iPosition;
    } else if (m_iPosition == -1) {
      m_iPosition = 0;
    }
    return true;
  }
  return false;
}

uint64_t QmAnySolidFaceTessDataIterator::AppendTrianglePoints(std::vector<uint32_t>& points) {
  uint64_t appended = 0;
  FacePrimitive e;
  while (Current(Mode::Triangles, 0xFFFF, e)) {
    const uint32_t* base = Entries();
    if (qmtess::IsTriangleKind(e.kind)) {
      // The run of this kind's triangles that lie within the index array,
      // from the current one: the state afterwards is that of a step
      // through each, the last one taken.
      const uint64_t size = e.EntryCount();
      const uint32_t count = m_pFace->GetMaskedTriangulatedSize(m_uiSizesPosition);
      uint64_t run = count - m_uiEntity;
      const uint64_t used = uint64_t{m_pFace->m_uiTriangulatedStart} + m_ullEntry;
      // Current has checked that this triangle fits, so run is at least 1 and run - 1 below cannot
      // wrap. With 5 triangles left, 6 entries each and 26 entries available, run is min(5, 4) =
      // 4.
      if (m_ullIndexCount != UINT64_MAX) run = std::min<uint64_t>(run, (m_ullIndexCount - used) / size);
      const uint64_t p0 = e.PointEntry(0), p1 = e.PointEntry(1), p2 = e.PointEntry(2);
      const size_t at = points.size();
      points.resize(at + 3 * run);
      uint32_t* out = points.data() + at;
      for (uint64_t i = 0; i < run; ++i, base += size, out += 3) {
        out[0] = base[p0];
        out[1] = base[p1];
        out[2] = base[p2];
      }
      // Stops on the last triangle of the run at step 1, as single steps would; the next Current
      // call passes it. Current has already counted the first one in m_iPosition, hence run - 1
      // there too.
      m_ullEntry += (run - 1) * size;
      m_ullReference += (run - 1) * 3;
      m_uiEntity += static_cast<uint32_t>(run - 1);
      m_iPosition += static_cast<int32_t>(run - 1);
      m_uiStep = 1;
      appended += run;
      continue;
    }
    // A fan or strip: its triangles left, one after the other.
    for (; m_uiStep + 2 < e.vertexCount; ++m_uiStep) {
      // m_uiStep is the loop counter itself, so a fan or strip already partly read goes on from
      // its next triangle.
      uint32_t v[3];
      TriangleVertices(e, m_uiStep, v);
      for (int k = 0; k < 3; ++k) points.push_back(base[e.PointEntry(v[k])]);
      ++appended;
    }
  }
  return appended;
}

// --- point-wise ------------------------------------------------------------

QmAnyIteratorPoint::~QmAnyIteratorPoint() = default;

int32_t QmAnyIteratorPoint::NextPointIndex(const uint32_t*& entry) {
  FacePrimitive e;
  if (!Current(Mode::Points, 0xFFFF, e)) return -1;
  entry = Entries() + e.PointEntry(m_uiStep++);
  return 0;
}

int32_t QmAnyIteratorPoint::Next(const float*& point) {
  const uint32_t* entry = nullptr;
  if (NextPointIndex(entry) != 0) return -1;
  point = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + *entry;
  return 0;
}

QmAnyIteratorNormal::~QmAnyIteratorNormal() = default;

int32_t QmAnyIteratorNormal::NextPointIndex(const uint32_t*& entry) {
  FacePrimitive e;
  if (!Current(Mode::Points, 0x00EE, e)) return -1;
  if (e.oneNormal && !qmtess::IsTriangleKind(e.kind)) {
    // The single normal is the entity's first entry. A one-normal triangle does not come this way:
    // it gives its normal at each of three steps.
    entry = Entries();
    m_uiStep = e.vertexCount;  // the whole entity at once
    return 0;
  }
  entry = Entries() + e.NormalEntry(m_uiStep++);
  return 0;
}

int32_t QmAnyIteratorNormal::Next(const float*& normal) {
  const uint32_t* entry = nullptr;
  if (NextPointIndex(entry) != 0) return -1;
  normal = m_pfNormals == nullptr ? nullptr : m_pfNormals + *entry;
  return 0;
}

QmAnyIteratorPointNormal::~QmAnyIteratorPointNormal() = default;

int32_t QmAnyIteratorPointNormal::NextPair(const uint32_t*& point, const uint32_t*& normal) {
  FacePrimitive e;
  if (!Current(Mode::Points, 0x00EE, e)) return -1;
  point = Entries() + e.PointEntry(m_uiStep);
  normal = Entries() + e.NormalEntry(m_uiStep);
  ++m_uiStep;
  return 0;
}

int32_t QmAnyIteratorPointNormal::NextPointIndex(const uint32_t*& entry) {
  const uint32_t* normal = nullptr;
  return NextPair(entry, normal);
}

int32_t QmAnyIteratorPointNormal::Next(const float*& point, const float*& normal) {
  const uint32_t* p = nullptr;
  const uint32_t* n = nullptr;
  if (NextPair(p, n) != 0) return -1;
  point = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + *p;
  normal = m_pfNormals == nullptr ? nullptr : m_pfNormals + *n;
  return 0;
}

// --- triangles -------------------------------------------------------------

QmAnyIteratorTriangle::~QmAnyIteratorTriangle() = default;

int32_t QmAnyIteratorTriangle::ComputeNext(uint32_t out[3]) {
  FacePrimitive e;
  if (!Current(Mode::Triangles, 0xFFFF, e)) return -1;
  uint32_t v[3];
  TriangleVertices(e, m_uiStep++, v);
  const uint32_t* base = Entries();
  for (int k = 0; k < 3; ++k) out[k] = base[e.PointEntry(v[k])];
  return 0;
}

int32_t QmAnyIteratorTriangle::Next(const float* points[3]) {
  uint32_t out[3];
  if (ComputeNext(out) != 0) return -1;
  for (int k = 0; k < 3; ++k) points[k] = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + out[k];
  return 0;
}

QmAnyIteratorTriangleNormal::~QmAnyIteratorTriangleNormal() = default;

int32_t QmAnyIteratorTriangleNormal::ComputeNextWithColors(uint32_t out[6], const uint8_t* colors[3]) {
  FacePrimitive e;
  if (!Current(Mode::Triangles, 0xFFFF, e)) return -1;
  uint32_t v[3];
  TriangleVertices(e, m_uiStep++, v);
  const uint32_t* base = Entries();
  for (int k = 0; k < 3; ++k) {
    // Even slots hold points and odd slots normals; colours are looked up by vertex number, so
    // they follow the reversed order of odd strip triangles.
    out[2 * k] = base[e.PointEntry(v[k])];
    out[2 * k + 1] = base[e.NormalEntry(v[k])];
    if (colors != nullptr) colors[k] = ColorOf(v[k]);
  }
  return 0;
}

int32_t QmAnyIteratorTriangleNormal::ComputeNext(uint32_t out[6]) { return ComputeNextWithColors(out, nullptr); }

int32_t QmAnyIteratorTriangleNormal::ComputeNextEntries(const uint32_t* entries[6], uint16_t& kind,
                                                        const uint8_t* colors[3]) {
  FacePrimitive e;
  if (!Current(Mode::Triangles, 0xFFFF, e)) return -1;
  uint32_t v[3];
  TriangleVertices(e, m_uiStep++, v);
  const uint32_t* base = Entries();
  for (int k = 0; k < 3; ++k) {
    entries[2 * k] = base + e.PointEntry(v[k]);
    entries[2 * k + 1] = base + e.NormalEntry(v[k]);
    if (colors != nullptr) colors[k] = ColorOf(v[k]);
  }
  kind = e.kind;
  return 0;
}

int32_t QmAnyIteratorTriangleNormal::NextWithColors(const float* out[6], const uint8_t* colors[3]) {
  uint32_t values[6];
  if (ComputeNextWithColors(values, colors) != 0) return -1;
  for (int k = 0; k < 3; ++k) {
    out[2 * k] = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + values[2 * k];
    out[2 * k + 1] = m_pfNormals == nullptr ? nullptr : m_pfNormals + values[2 * k + 1];
  }
  return 0;
}

int32_t QmAnyIteratorTriangleNormal::Next(const float* out[6]) { return NextWithColors(out, nullptr); }

QmAnyIteratorTriangleNormalSimple::~QmAnyIteratorTriangleNormalSimple() = default;

int32_t QmAnyIteratorTriangleNormalSimple::Step(uint32_t out[6], uint32_t* textures, const uint8_t* colors[3]) {
  FacePrimitive e;
  if (!Current(Mode::Triangles, 0xFFFF, e)) return -1;
  const uint32_t j = m_uiStep++;
  uint32_t v[3];
  TriangleVertices(e, j, v);
  const uint32_t* base = Entries();
  for (int k = 0; k < 3; ++k) {
    out[2 * k] = base[e.PointEntry(v[k])];
    if (colors != nullptr) colors[k] = ColorOf(v[k]);
  }
  // Three cases: one normal for the entity, from its first entry; one-normal kinds with normals
  // per vertex, one taken per triangle; the rest, three normals. In the second, j is the triangle
  // number, so fan triangle 2, (0,3,4), takes the normal of vertex 2. Kind 0x4000 without a single
  // normal goes to the third.
  if (e.oneNormal) {
    out[1] = base[0];
    out[3] = out[5] = kNone;
  } else if (qmtess::IsOneNormalKind(e.kind) && e.kind != 0x4000) {
    // One-normal fans and strips that carry a normal per vertex give the
    // normal stored with vertex j, once.
    out[1] = base[e.NormalEntry(j)];
    out[3] = out[5] = kNone;
  } else {
    for (int k = 0; k < 3; ++k) out[2 * k + 1] = base[e.NormalEntry(v[k])];
  }
  if (textures != nullptr) {
    // A vertex's texture entries lie directly before its point entry: with two textures and a
    // point entry at 5, entries 3 and 4 go to slots 2k and 2k + 1. Untextured kinds fill the same
    // slots with kNone.
    for (int k = 0; k < 3; ++k)
      for (uint32_t t = 0; t < m_uiTextures; ++t)
        textures[k * m_uiTextures + t] =
            e.textures == 0 ? kNone : base[e.PointEntry(v[k]) - e.textures + t];
  }
  return 0;
}

int32_t QmAnyIteratorTriangleNormalSimple::ComputeNext(uint32_t out[6]) { return Step(out, nullptr, nullptr); }
int32_t QmAnyIteratorTriangleNormalSimple::ComputeNextWithColors(uint32_t out[6], const uint8_t* colors[3]) {
  return Step(out, nullptr, colors);
}
int32_t QmAnyIteratorTriangleNormalSimple::ComputeNextWithTextures(uint32_t out[6], uint32_t* textures) {
  return Step(out, textures, nullptr);
}
int32_t QmAnyIteratorTriangleNormalSimple::ComputeNextWithTexturesAndColors(uint32_t out[6], uint32_t* textures,
                                                                            const uint8_t* colors[3]) {
  return Step(out, textures, colors);
}

int32_t QmAnyIteratorTriangleNormalSimple::StepPointers(const float* out[6], const float* textures[],
                                                        const uint8_t* colors[3]) {
  uint32_t values[6];
  uint32_t* indexes = nullptr;
  if (textures != nullptr) {
    m_aTextureBuffer.assign(3 * size_t{m_uiTextures}, kNone);
    indexes = m_aTextureBuffer.data();
  }
  if (Step(values, indexes, colors) != 0) return -1;
  for (int k = 0; k < 3; ++k) {
    out[2 * k] = m_pfCoordinates == nullptr ? nullptr : m_pfCoordinates + values[2 * k];
    // Step leaves kNone in slots 3 and 5 when the triangle has one normal; the three pointers are
    // then equal. Without this, kNone would be added to the array pointer as an offset.
    const uint32_t normal = values[2 * k + 1] == kNone ? values[1] : values[2 * k + 1];
    out[2 * k + 1] = m_pfNormals == nullptr ? nullptr : m_pfNormals + normal;
  }
  if (textures != nullptr)
    for (uint32_t i = 0; i < 3 * m_uiTextures; ++i)
      textures[i] = m_pfTextureCoordinates == nullptr || indexes[i] == kNone ? nullptr
                                                                            : m_pfTextureCoordinates + indexes[i];
  return 0;
}

int32_t QmAnyIteratorTriangleNormalSimple::Next(const float* out[6]) { return StepPointers(out, nullptr, nullptr); }

int32_t QmAnyIteratorTriangleNormalSimple::NextWithColors(const float* out[6], const uint8_t* colors[3]) {
  return StepPointers(out, nullptr, colors);
}

int32_t QmAnyIteratorTriangleNormalSimple::NextWithTextures(const float* out[6], const float* textures[]) {
  return StepPointers(out, textures, nullptr);
}

int32_t QmAnyIteratorTriangleNormalSimple::NextWithTexturesAndColors(const float* out[6], const float* textures[],
                                                                     const uint8_t* colors[3]) {
  return StepPointers(out, textures, colors);
}

// --- outlines --------------------------------------------------------------

namespace {

void SetCapacityIfDifferent(QmTArray<unsigned int>& a, uint32_t n) {
  a.m_uiCount = 0;
  if (a.GetCapacity() != n) a.SetCapacity(n);
}

}  // namespace

QmAnyIteratorEntitiesBounds::~QmAnyIteratorEntitiesBounds() = default;

int32_t QmAnyIteratorEntitiesBounds::ComputeNext(QmTArray<unsigned int>& outline) {
  // Emptied before the end test, so a caller that gets -1 also has an empty array.
  outline.m_uiCount = 0;
  FacePrimitive e;
  if (!Current(Mode::Bounds, 0xFFFF, e)) return -1;
  const uint32_t* base = Entries();
  const uint32_t k = e.vertexCount;
  auto point = [&](uint32_t v) { outline.Append(base[e.PointEntry(v)]); };
  if (qmtess::IsTriangleKind(e.kind)) {
    SetCapacityIfDifferent(outline, 3);
    for (uint32_t v = 0; v < 3; ++v) point(v);
    m_uiStep = 1;
  } else if (qmtess::IsFanKind(e.kind)) {
    SetCapacityIfDifferent(outline, k);
    for (uint32_t v = 0; v < k; ++v) point(v);
    m_uiStep = k;
  } else {
    SetCapacityIfDifferent(outline, k);
    // Six points give 1, 3, 5, 4, 2, 0 and five give 1, 3, 4, 2, 0. The downward index is signed
    // so that it can pass 0 and end the loop.
    for (uint32_t v = 1; v < k; v += 2) point(v);
    for (int64_t v = (k - 1) % 2 == 0 ? int64_t{k} - 1 : int64_t{k} - 2; v >= 0; v -= 2)
      point(static_cast<uint32_t>(v));
    m_uiStep = k;
  }
  return 0;
}

QmAnyIteratorEntitiesEdges::~QmAnyIteratorEntitiesEdges() = default;

// Two counters work together: m_uiEdgeStep picks the polyline, while m_uiStep stays 0 for fans and
// strips until their last one, so that Current keeps returning the same entity.
int32_t QmAnyIteratorEntitiesEdges::ComputeNext(QmTArray<unsigned int>& edge) {
  edge.m_uiCount = 0;
  FacePrimitive e;
  if (!Current(Mode::Edges, 0xFFFF, e)) {
    m_uiEdgeStep = 0;
    return -1;
  }
  // A new entity starts with its first polyline.
  const uint64_t entity = uint64_t{m_uiSizesPosition} << 32 ^ m_ullEntry;
  // The key joins the size position and the entry position. Triangles of one kind share the first,
  // so the second, which grows with each entity passed, tells them apart.
  if (entity != m_ullEdgeEntity) {
    m_ullEdgeEntity = entity;
    m_uiEdgeStep = 0;
  }
  const uint32_t* base = Entries();
  const uint32_t k = e.vertexCount;
  auto point = [&](uint32_t v) { edge.Append(base[e.PointEntry(v)]); };
  const uint32_t step = m_uiEdgeStep++;
  if (qmtess::IsTriangleKind(e.kind)) {
    SetCapacityIfDifferent(edge, 2);
    // The edges are 0-1, 1-2 and 2-0; here m_uiStep follows each edge and reaches 3 with the last.
    point(step), point((step + 1) % 3);
    m_uiStep = step + 1;
    return 0;
  }
  // The last odd and even point: 5 and 4 for six points, 3 and 4 for five. With one point lastOdd
  // wraps, but the test below returns before it is used.
  const uint32_t lastOdd = k % 2 == 0 ? k - 1 : k - 2;
  const uint32_t lastEven = k % 2 == 0 ? k - 2 : k - 1;
  if (k < 2) {
    // Too few points for an edge: the entity ends here.
    m_uiStep = k == 0 ? 1 : k;
    // The result is 0 with an empty edge, so a caller must accept a polyline without points.
    return 0;
  }
  // Five points give 0-1, then 1-2-3-4, then 4-0.
  if (qmtess::IsFanKind(e.kind)) {
    if (step == 0) {
      SetCapacityIfDifferent(edge, 2);
      point(0), point(1);
    } else if (step == 1) {
      SetCapacityIfDifferent(edge, k - 1);
      for (uint32_t v = 1; v < k; ++v) point(v);
    } else {
      SetCapacityIfDifferent(edge, 2);
      point(k - 1), point(0);
      m_uiStep = k;
    }
    return 0;
  }
  // Six points give 0-1, 1-3-5, 5-4 and 4-2-0; five give 0-1, 1-3, 3-4 and 4-2-0. Each polyline
  // starts where the one before ended, so together they close the outline.
  if (step == 0) {
    SetCapacityIfDifferent(edge, 2);
    point(0), point(1);
  } else if (step == 1) {
    SetCapacityIfDifferent(edge, k / 2 + 1);
    for (uint32_t v = 1; v <= lastOdd; v += 2) point(v);
  } else if (step == 2) {
    SetCapacityIfDifferent(edge, 2);
    point(lastOdd), point(lastEven);
  } else {
    SetCapacityIfDifferent(edge, k / 2 + k % 2 + 1);
    for (int64_t v = lastEven; v >= 0; v -= 2) point(static_cast<uint32_t>(v));
    m_uiStep = k;
  }
  return 0;
}

// --- wires -----------------------------------------------------------------

QmAnyIteratorWire::QmAnyIteratorWire(const QmStoredFaceTessData& face, QmAnyTessData& tessellation)
    : QmAnySolidFaceTessDataIterator(face, tessellation), m_uiWirePosition(face.m_uiWireStart) {}

QmAnyIteratorWire::~QmAnyIteratorWire() = default;

// Independent of the entity walk: it has its own counters, which Restart does not rewind. A wire's
// start is the sum of the counts before it, so wires are read in order.
int32_t QmAnyIteratorWire::GetNextWire(uint32_t out[5]) {
  if (m_pFace == nullptr || m_uiWire >= m_pFace->m_aWireSizes.GetCount()) return -1;
  // The low 14 bits are the point count, the two top bits flags. A size of 0x8005 at position 10
  // gives start 10, count 5, out[3] = 1 and out[4] = 0; the next wire starts at 15.
  const uint16_t size = m_pFace->m_aWireSizes.GetData()[m_uiWire];
  out[0] = m_uiWire;
  out[1] = m_uiWirePosition;
  out[2] = size & 0x3FFFu;
  out[3] = (size & 0x8000u) != 0 ? 1 : 0;
  out[4] = (size & 0x4000u) != 0 ? 1 : 0;
  m_uiWirePosition += size & 0x3FFFu;
  ++m_uiWire;
  return 0;
}
