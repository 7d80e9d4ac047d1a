/*
 * Appends queued triangles to the faces of a tessellation by rebuilding its triangulated index
 * array, and overwrites removed triangles in place. Update groups its input by face, writes the
 * replacements directly into the array, moves the surplus into the same queue that AddTriangles
 * fills, and ends in Commit. Commit takes kind and stride from one face record, checks the face
 * ranges, turns the queue into index entries and then installs the new array, starts and counts.
 * Within Commit the checks and conversions come before the first write, so a failing return leaves
 * array, records and queue as they were.
 */
#include "tessellation/TessellationUpdater.h"

#include <set>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace QmKernel::Tessellation {

namespace {
constexpr char16_t kSource[] = u"tessellation/tessellation_updater";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// Compares whole values and tests no bits: a flag that combines two kinds, such as 2 | 32 = 34, is
// refused, since its triangles would have no single stride.
bool IsTriangleKind(uint32_t kind) {
  return kind == TriangleIndices::kTriangle || kind == TriangleIndices::kTriangleOneNormal ||
         kind == TriangleIndices::kTriangleTextured || kind == TriangleIndices::kTriangleOneNormalTextured;
}
}  // namespace

// Nothing is checked here; a bad face number or an unfit triangle shows up in Commit. Repeated
// calls for a face keep their order. An empty list still creates an entry for the face, and Commit
// tests that entry's face number if other triangles are queued.
void TessellationUpdater::AddTriangles(uint32_t face, const std::vector<TriangleIndices>& triangles) {
  std::vector<TriangleIndices>& queued = m_oAdded[face];
  queued.insert(queued.end(), triangles.begin(), triangles.end());
}

std::size_t TessellationUpdater::QueuedTriangles() const {
  std::size_t n = 0;
  for (const auto& [face, triangles] : m_oAdded) n += triangles.size();
  return n;
}

int32_t TessellationUpdater::Commit() {
  if (m_pTessellation == nullptr) return 0;
  Qm3DTessData& tess = *m_pTessellation;
  const uint32_t faceCount = tess.GetNumberOfFaces();
  if (faceCount == 0) return 0;
  // The kind of the triangles: that of the first face record that holds
  // any (a face left empty, the first one included, takes none). With no
  // such record nothing can be appended, and nothing queued is nothing to
  // do.
  const QmFaceTessData* first = nullptr;
  for (uint32_t f = 0; f < faceCount && first == nullptr; ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    if (face == nullptr) return Traced(-1, __LINE__);
    if (face->m_aSizesTriangulated.GetCount() != 0) first = face;
  }
  if (first == nullptr) {
    if (QueuedTriangles() == 0) return 0;
    return Traced(20, __LINE__);
  }
  if (!IsTriangleKind(first->m_usUsedEntitiesFlag)) return Traced(-1, __LINE__);
  const uint32_t kind = first->m_usUsedEntitiesFlag;
  const uint32_t textures = first->m_usNumberOfTextureCoordinateIndexes;
  uint32_t stride = 0;
  // The stride turns triangle counts into array lengths for the whole pass: 6 for kTriangle, so 10
  // triangles take 60 entries. A zero stride would make the ranges meaningless.
  if (TriangleIndices::GetTessIndexCount(kind, textures, stride) != 0 || stride == 0) return Traced(-1, __LINE__);
  const std::size_t added = QueuedTriangles();
  // The queue may still hold entries with empty lists here; they are dropped and the array is not
  // rebuilt.
  if (added == 0) {
    m_oAdded.clear();
    return 0;
  }
  // The map is ordered by face number, so testing its last key covers the others.
  if (!m_oAdded.empty() && m_oAdded.rbegin()->first >= faceCount) return Traced(-1, __LINE__);

  // Every face's present range must lie within the array before anything
  // moves.
  const QmTArray<unsigned int>& old = tess.m_aTriangulatedIndexes;
  const uint64_t oldCount = old.GetCount();
  std::vector<uint32_t> counts(faceCount, 0);
  uint64_t total = 0;
  for (uint32_t f = 0; f < faceCount; ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    if (face == nullptr) return Traced(-1, __LINE__);
    const bool queued = m_oAdded.count(f) != 0;
    if (face->m_aSizesTriangulated.GetCount() == 0) {
      // A face without triangle counts has no range and takes none.
      if (queued) return Traced(20, __LINE__);
      continue;
    }
    counts[f] = face->GetTriangleCount();
    // Computed in 64 bits, because a start plus a length near the 32-bit limit would wrap and pass
    // the range test.
    const uint64_t length = uint64_t{counts[f]} * stride;
    if (uint64_t{face->m_uiStartTriangulated} + length > oldCount) return Traced(20, __LINE__);
    total += length;
  }
  total += uint64_t{added} * stride;
  // Array counts and face starts are 32-bit. This limit also keeps the cast of total and the
  // 32-bit products counts[f] * stride below exact.
  if (total > 0xFFFFFFFFull) return Traced(20, __LINE__);

  // The queued triangles' entries first: a triangle that does not fit the
  // kind fails before the array is touched.
  std::map<uint32_t, std::vector<uint32_t>> entries;
  // Scratch for one triangle; WriteTessIndexes clears it on each successful call, so its storage
  // is reused.
  std::vector<uint32_t> one;
  for (const auto& [f, triangles] : m_oAdded) {
    std::vector<uint32_t>& out = entries[f];
    out.reserve(triangles.size() * stride);
    for (const TriangleIndices& triangle : triangles) {
      if (triangle.WriteTessIndexes(kind, one, textures) != 0 || one.size() != stride) return Traced(20, __LINE__);
      out.insert(out.end(), one.begin(), one.end());
    }
  }

  // Built beside the old array, which is still being read through old. Example with stride 6: face
  // 0 starts at 0 with 2 triangles, face 1 at 12 with 1, and one triangle is queued for face 0.
  // Old entries 0 to 11 are copied, the new triangle takes 12 to 17, face 1 now starts at 18, and
  // the array ends with 24 entries.
  QmTArray<unsigned int> rebuilt;
  rebuilt.SetCapacity(static_cast<uint32_t>(total));
  std::vector<uint32_t> starts(faceCount, 0);
  for (uint32_t f = 0; f < faceCount; ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    starts[f] = rebuilt.GetCount();
    if (face->m_aSizesTriangulated.GetCount() == 0) {
      // A face without triangle counts contributes no entries and keeps the start it had.
      starts[f] = face->m_uiStartTriangulated;
      continue;
    }
    const uint32_t from = face->m_uiStartTriangulated;
    const uint32_t length = counts[f] * stride;
    for (uint32_t i = 0; i < length; ++i) rebuilt.Append(old[from + i]);
    if (const auto it = entries.find(f); it != entries.end())
      for (uint32_t entry : it->second) rebuilt.Append(entry);
  }
  // From here on nothing returns a failure, so array, starts and counts change together. The
  // starts could not be stored earlier, as the copy loop reads the old ones.
  tess.m_aTriangulatedIndexes = rebuilt;
  for (uint32_t f = 0; f < faceCount; ++f) {
    QmFaceTessData* face = tess.GetFaceTessData(f);
    face->m_uiStartTriangulated = starts[f];
    if (const auto it = m_oAdded.find(f); it != m_oAdded.end())
      face->m_aSizesTriangulated[0] += static_cast<uint32_t>(it->second.size());
  }
  m_oAdded.clear();
  return 0;
}

// Checks and groups the input first, then lets new triangles take the slots of removed ones, which
// needs no shifting since the stride is the same. What is left over goes through the queue, so
// triangles queued earlier for these or other faces are written by the same Commit.
int32_t TessellationUpdater::Update(const std::vector<TriangleIndices>& removed,
                                    const std::vector<TriangleIndices>& added) {
  if (m_pTessellation == nullptr) return 0;
  Qm3DTessData& tess = *m_pTessellation;
  const uint32_t faceCount = tess.GetNumberOfFaces();
  if (faceCount == 0) return 0;
  const QmFaceTessData* first = tess.GetFaceTessData(0);
  if (first == nullptr) return Traced(-1, __LINE__);
  const uint32_t kind = first->m_usUsedEntitiesFlag;
  const uint32_t textures = first->m_usNumberOfTextureCoordinateIndexes;
  uint32_t stride = 0;
  if (!IsTriangleKind(kind) || TriangleIndices::GetTessIndexCount(kind, textures, stride) != 0 || stride == 0)
    return Traced(-1, __LINE__);
  for (uint32_t f = 1; f < faceCount; ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    if (face == nullptr || face->m_usUsedEntitiesFlag != kind) return Traced(20, __LINE__);
  }
  // Returns without calling Commit, so triangles already queued stay queued.
  if (added.empty()) return removed.empty() ? 0 : Traced(20, __LINE__);
  if (added.size() < removed.size()) return Traced(20, __LINE__);

  // The set sorts the triangle numbers of a face and merges a triangle named twice into one slot.
  std::map<uint32_t, std::set<uint32_t>> removedByFace;
  for (const TriangleIndices& triangle : removed) {
    if (!triangle.HasTriangleIndex() || triangle.GetFaceIndex() >= faceCount) return Traced(20, __LINE__);
    removedByFace[triangle.GetFaceIndex()].insert(triangle.GetTriangleIndex());
  }
  std::map<uint32_t, std::vector<const TriangleIndices*>> addedByFace;
  for (const TriangleIndices& triangle : added) {
    if (triangle.HasTriangleIndex() || triangle.GetFaceIndex() >= faceCount) return Traced(20, __LINE__);
    addedByFace[triangle.GetFaceIndex()].push_back(&triangle);
  }
  // Every face range inside the index array, every face that gains
  // triangles with a count to grow, every removed triangle inside its face
  // and no face losing more than it gains.
  const uint64_t oldCount = tess.m_aTriangulatedIndexes.GetCount();
  for (uint32_t f = 0; f < faceCount; ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    const bool sized = face->m_aSizesTriangulated.GetCount() != 0;
    // A face without triangle counts has zero triangles here; its record is not asked for a count.
    const uint64_t count = sized ? face->GetTriangleCount() : 0;
    if (sized && uint64_t{face->m_uiStartTriangulated} + count * stride > oldCount) return Traced(20, __LINE__);
    const auto gained = addedByFace.find(f);
    if (gained != addedByFace.end() && !sized) return Traced(20, __LINE__);
    const auto lost = removedByFace.find(f);
    if (lost == removedByFace.end()) continue;
    if (gained == addedByFace.end() || gained->second.size() < lost->second.size()) return Traced(20, __LINE__);
    // The set is ascending, so if its last number is inside the face, the others are too.
    if (*lost->second.rbegin() >= count) return Traced(20, __LINE__);
  }
  // The entries of every new triangle before anything is written.
  std::map<const TriangleIndices*, std::vector<uint32_t>> entries;
  for (const TriangleIndices& triangle : added) {
    std::vector<uint32_t>& out = entries[&triangle];
    if (triangle.WriteTessIndexes(kind, out, textures) != 0 || out.size() != stride) return Traced(20, __LINE__);
  }

  // The removed triangles of each face, lowest first, take the face's
  // earliest new triangles in place; the others are appended.
  for (auto& [f, triangles] : addedByFace) {
    const uint32_t start = tess.GetFaceTessData(f)->m_uiStartTriangulated;
    size_t next = 0;
    if (const auto lost = removedByFace.find(f); lost != removedByFace.end()) {
      // Example: with triangles 5 and 2 removed and A, B, C added to the face, 2 becomes A, 5
      // becomes B, and C is left for the queue. The earlier check that a face gains at least as
      // many as it loses keeps next inside the list.
      for (uint32_t t : lost->second) {
        const std::vector<uint32_t>& written = entries[triangles[next++]];
        // With start 12 and stride 6, triangle 2 occupies entries 24 to 29.
        for (uint32_t i = 0; i < stride; ++i) tess.m_aTriangulatedIndexes[start + t * stride + i] = written[i];
      }
    }
    std::vector<TriangleIndices>& queued = m_oAdded[f];
    for (; next < triangles.size(); ++next) queued.push_back(*triangles[next]);
    // The lookup above creates an entry even when the replacements used up the new triangles;
    // erasing it keeps a face that gains nothing out of the queue.
    if (queued.empty()) m_oAdded.erase(f);
  }
  return Commit();
}

}  // namespace QmKernel::Tessellation
