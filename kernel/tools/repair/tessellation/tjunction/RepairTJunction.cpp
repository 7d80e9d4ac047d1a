/*
 * Works through a queue of candidate junctions over lists of triangles that own free edges, and
 * writes the index changes back once at the end. Run calls BuildFreeEdges, then alternates
 * ApplyTJunction with FindTJunctions until the queue stays empty, then calls Commit. The vertex
 * map and the queue hold raw pointers to edges inside list nodes, so triangles change lists by
 * splicing, which keeps addresses valid. A free edge has its flag set and is listed under both its
 * vertices, and the two have to stay in step.
 */
#include "tools/repair/tessellation/tjunction/RepairTJunction.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tessellation/TessellationUpdater.h"
#include "tools/repair/tessellation/tjunction/EdgePool.h"

namespace QmKernelTools::Repair::Tessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {

constexpr char16_t kSource[] = u"tools/repair/tessellation/tjunction/repair_tjunction";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

// One of the four plain-triangle layouts.
bool IsTriangleKind(uint32_t kind) {
  uint32_t stride = 0;
  return TriangleIndices::GetTessIndexCount(kind, 0, stride) == 0;
}

}  // namespace

RepairTJunction::RepairTJunction(Qm3DTessData& tessellation, const QmMatrix& placement, double tolerance,
                                 double angularTolerance)
    : m_pTessellation(&tessellation),
      m_oPlacement(placement),
      m_oNormals(&tessellation.GetNormalsForWrite()),
      m_oTextures(&tessellation.GetTextureCoordinatesForWrite()),
      m_dTolerance(tolerance),
      m_dAngularTolerance(angularTolerance) {}

int32_t RepairTJunction::Run() {
  Qm3DTessData& tess = *m_pTessellation;
  // Faces are checked up front because BuildFreeEdges dereferences them without a null test.
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = tess.GetFaceTessData(f);
    if (face == nullptr || !IsTriangleKind(face->m_usUsedEntitiesFlag)) return Traced(20, __LINE__);
  }
  if (const int32_t status = BuildFreeEdges(); status != 0) return Traced(status, __LINE__);
  if (const int32_t status = FindTJunctions(); status != 0) return Traced(status, __LINE__);
  // Every split closes at least one free edge and leaves at most two new
  // ones shorter than the one it split: the number of splits is bounded by
  // the free edges times the points that can lie on them, far beyond what
  // a sound mesh needs; past this bound the repair gives up unchanged.
  const uint64_t bound = 8 * (uint64_t{tess.GetNumberOfCoordinates()} / 3 + m_mListedEdges.size()) + 64;
  // A queued junction can lose a free edge to a split made before its turn, so validity is tested
  // again on removal. FindTJunctions returns at once while the queue holds entries.
  while (!m_dPending.empty()) {
    TJunction junction = std::move(m_dPending.front());
    m_dPending.pop_front();
    if (junction.IsValid()) {
      // With 1000 points and 20 listed edges at the start, the bound is 8 * 1020 + 64 = 8224
      // splits.
      if (++m_uiSplits > bound) return Traced(-1, __LINE__);
      if (const int32_t status = ApplyTJunction(junction); status != 0) return Traced(status, __LINE__);
    }
    if (const int32_t status = FindTJunctions(); status != 0) return Traced(status, __LINE__);
  }
  // The new triangles with free edges first.
  m_lNew.splice(m_lNew.begin(), m_lNewWithFreeEdges);
  if (const int32_t status = Commit(); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t RepairTJunction::BuildFreeEdges() {
  Qm3DTessData& tess = *m_pTessellation;
  if (tess.GetNumberOfFaces() == 0) return 0;
  const uint64_t coordinates = tess.GetNumberOfCoordinates();
  EdgePool pool;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorTriangleNormal triangles(*tess.GetFaceTessData(f), tess);
    uint32_t v[6];
    for (uint32_t t = 0; triangles.NextIndices(v) == 0; ++t) {
      // Point indices are float offsets, so the last legal one is three below the count: with 30
      // coordinates 27 passes and 28 fails. The sum is made in 64 bits so that a huge index cannot
      // wrap past the test.
      for (int k = 0; k < 3; ++k)
        if (uint64_t{v[2 * k]} + 3 > coordinates) return Traced(20, __LINE__);
      pool.AddTriangle(f, t, v[0], v[2], v[4]);
    }
  }
  if (const int32_t status = pool.CollectTrianglesWithFreeEdges(tess, m_lFreeEdgeTriangles); status != 0)
    return Traced(status, __LINE__);
  m_mFreeEdgesByVertex.clear();
  for (auto it = m_lFreeEdgeTriangles.begin(); it != m_lFreeEdgeTriangles.end(); ++it) {
    // Keyed by the node's address, since an edge knows its owner by pointer while ApplyTJunction
    // needs the iterator to splice it.
    m_mPlaces[&*it] = it;
    Index(*it, 1);
    for (TriangleEdge* edge : it->GetFreeEdges()) Register(edge);
  }
  return 0;
}

void RepairTJunction::Register(TriangleEdge* edge) {
  m_mFreeEdgesByVertex[edge->m_uiFirst].push_back(edge);
  m_mFreeEdgesByVertex[edge->m_uiSecond].push_back(edge);
}

// Clears the flag on the registered edges with this key before dropping them from the two vertex
// lists. The cleared flag is what makes a queued junction on such an edge invalid.
void RepairTJunction::Unregister(const EdgeKey& key) {
  for (uint32_t vertex : {key.first, key.second}) {
    const auto list = m_mFreeEdgesByVertex.find(vertex);
    if (list == m_mFreeEdgesByVertex.end()) continue;
    std::vector<TriangleEdge*>& edges = list->second;
    for (TriangleEdge* edge : edges)
      if (edge->GetKey() == key) edge->m_bFree = false;
    edges.erase(std::remove_if(edges.begin(), edges.end(), [&](TriangleEdge* e) { return e->GetKey() == key; }),
                edges.end());
  }
}

void RepairTJunction::Index(const TriangleWithEdges& triangle, int delta) {
  for (uint32_t k = 0; k < 3; ++k) {
    uint32_t& count = m_mListedEdges[triangle.GetEdge(k).GetKey()];
    // Adding -1 as an unsigned value wraps to a decrement: 1 + 0xFFFFFFFF gives 0 and the entry
    // goes, so looking up a key tells whether a listed triangle has it. A call with -1 must match
    // an earlier one with 1.
    count += static_cast<uint32_t>(delta);
    if (count == 0) m_mListedEdges.erase(triangle.GetEdge(k).GetKey());
  }
}

RepairTJunction::TriangleList::iterator RepairTJunction::Append(TriangleList& list, const TriangleWithEdges& triangle) {
  list.push_back(triangle);
  return std::prev(list.end());
}

int32_t RepairTJunction::FindTJunctions() {
  if (!m_dPending.empty() || m_lFreeEdgeTriangles.empty()) return 0;
  // Discarded triangles can be freed now because the queue, which may point at their edges, is
  // empty. Their places go first, as a later list node could get the same address.
  for (const TriangleWithEdges& gone : m_lDiscarded) m_mPlaces.erase(&gone);
  m_lDiscarded.clear();
  double m[16];
  m_oPlacement.GetCoefficients(m);
  // The cube root of the absolute determinant of the 3x3 part is the mean scale factor: a uniform
  // scale of 2 has determinant 8 and turns a tolerance of 0.001 into 0.002. With determinant 0 the
  // tolerance stays as it is.
  const double determinant = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                             m[8] * (m[1] * m[6] - m[2] * m[5]);
  const double scale = determinant == 0.0 ? 1.0 : std::cbrt(std::fabs(determinant));
  const double tolerance = scale * m_dTolerance;
  for (const auto& [vertex, edges] : m_mFreeEdgesByVertex) {
    if (edges.size() < 2) continue;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
      for (size_t j = i + 1; j < edges.size(); ++j) {
        if (edges[i] == nullptr || edges[j] == nullptr) return Traced(200, __LINE__);
        TJunction junction(edges[i], edges[j], *m_pTessellation, tolerance);
        if (junction.IsValid()) m_dPending.push_back(std::move(junction));
      }
  }
  return 0;
}

int32_t RepairTJunction::ApplyTJunction(TJunction& junction) {
  if (!junction.IsValid()) return Traced(-1, __LINE__);
  if (junction.m_pSplitEdge == nullptr || junction.m_pSplitEdge->m_pOwner == nullptr) return Traced(200, __LINE__);
  TriangleWithEdges* split = junction.m_pSplitEdge->m_pOwner;
  // The keys are copied before Unregister clears the flags they are chosen by; ComputeSplit uses
  // them to set the flag again on edges that survive in the new triangles.
  std::vector<EdgeKey> noted;
  for (TriangleEdge* edge : split->GetFreeEdges()) noted.push_back(edge->GetKey());
  for (const EdgeKey& key : noted) Unregister(key);
  // The junction's other edge belongs to another triangle, so the noted keys do not cover it; it
  // is closed here.
  for (TriangleEdge* edge : {junction.m_pEdgeA, junction.m_pEdgeB})
    if (edge->m_bFree) Unregister(edge->GetKey());
  if (const int32_t status = junction.ComputeSplit(*m_pTessellation, m_oNormals, m_oTextures, m_dAngularTolerance, noted);
      status != 0)
    return Traced(status, __LINE__);

  // The split triangle leaves its list: an input triangle for the removed
  // ones, a new one for the discarded ones.
  const auto place = m_mPlaces.find(split);
  if (place == m_mPlaces.end()) {
    Traced(200, __LINE__);
  } else {
    Index(*split, -1);
    // Picks the list the node is in, as splice requires. A triangle made by an earlier split has
    // no index, so the tessellation holds nothing to remove for it.
    TriangleList& from = split->HasTriangleIndex() ? m_lFreeEdgeTriangles : m_lNewWithFreeEdges;
    TriangleList& to = split->HasTriangleIndex() ? m_lRemoved : m_lDiscarded;
    to.splice(to.end(), from, place->second);
  }

  std::unique_ptr<TriangleWithEdges> first = junction.TakeFirst();
  std::unique_ptr<TriangleWithEdges> second = junction.TakeSecond();
  if (junction.m_pFarEdge == nullptr || second == nullptr) return Traced(200, __LINE__);
  // The far edge is closed by a neighbour that has it, else free.
  const EdgeKey farKey = junction.m_pFarEdge->GetKey();
  // Has to run before the new triangles are added: AddNewTriangle could count the second one's own
  // far edge, and the key would then look shared. The flag is also set beforehand because the list
  // stores a copy.
  if (m_mListedEdges.count(farKey) != 0) {
    junction.m_pFarEdge->m_bFree = false;
    Unregister(farKey);
  } else {
    junction.m_pFarEdge->m_bFree = true;
  }
  if (const int32_t status = AddNewTriangle(std::move(first)); status != 0) return Traced(status, __LINE__);
  if (const int32_t status = AddNewTriangle(std::move(second)); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t RepairTJunction::AddNewTriangle(std::unique_ptr<TriangleWithEdges> triangle) {
  if (triangle == nullptr) return Traced(200, __LINE__);
  if (!triangle->HasFreeEdge()) {
    m_lNew.push_back(*triangle);
    return 0;
  }
  // The edges registered below are those of the copy in the list, not of the argument, which is
  // destroyed on return.
  const auto at = Append(m_lNewWithFreeEdges, *triangle);
  m_mPlaces[&*at] = at;
  Index(*at, 1);
  for (TriangleEdge* edge : at->GetFreeEdges()) Register(edge);
  return 0;
}

int32_t RepairTJunction::Commit() {
  std::vector<TriangleIndices> removed, added;
  for (const TriangleWithEdges& t : m_lRemoved) removed.push_back(t);
  for (const TriangleWithEdges& t : m_lNew) added.push_back(t);
  QmKernel::Tessellation::TessellationUpdater updater(m_pTessellation);
  // Comes before the two pool commits, so a failed update returns without appending normals or
  // texture coordinates.
  if (const int32_t status = updater.Update(removed, added); status != 0) return Traced(status, __LINE__);
  m_oNormals.Commit();
  m_oTextures.Commit();
  return 0;
}

}  // namespace QmKernelTools::Repair::Tessellation
