/*
 * Finds edges without a partner by turning triangle edges, and on open models wire segments, into
 * records of two vertex indices and a face. Apply gathers the records in one list,
 * KeepUnpairedEdges brings equal pairs next to each other and drops the repeated ones, and the
 * rest are counted. The face number plays no part in the comparison; it serves to file a remaining
 * edge under the surface name of its face.
 */
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/TValue.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/free_edges/toolmetricfreeedges";
constexpr uint32_t kNoUsableTessellation = 200;

// With the smaller index first the direction drops out: (7, 3) and (3, 7) both become 3, 7.
FreeEdgeRecord MakeRecord(uint32_t a, uint32_t b, uint32_t face) { return {std::min(a, b), std::max(a, b), face}; }

bool SamePair(const FreeEdgeRecord& a, const FreeEdgeRecord& b) {
  return a.m_uiSmaller == b.m_uiSmaller && a.m_uiLarger == b.m_uiLarger;
}

}  // namespace

ReportNode BuildCountReport(uint64_t total, const std::map<std::string, uint64_t>& counts) {
  ReportNode root("root");
  root.AddChild(ReportNode("Global", TValue(static_cast<int64_t>(total))));
  for (const auto& [name, count] : counts) root.AddChild(ReportNode(name, TValue(static_cast<int64_t>(count))));
  return root;
}

void ToolMetricFreeEdges::CollectTriangleEdges(Qm3DTessData& tessellation, std::vector<FreeEdgeRecord>& out) {
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorTriangleNormal triangles(*tessellation.GetFaceTessData(f), tessellation);
    uint32_t v[6];
    while (triangles.NextIndices(v) == 0) {
      // The corner indices are read from the even places of v; the odd places are not used here.
      out.push_back(MakeRecord(v[0], v[2], f));
      out.push_back(MakeRecord(v[2], v[4], f));
      out.push_back(MakeRecord(v[4], v[0], f));
    }
  }
}

bool ToolMetricFreeEdges::CollectWireEdges(Qm3DTessData& tessellation, std::vector<FreeEdgeRecord>& out) {
  const uint64_t count = tessellation.m_aWireIndexes.GetCount();
  const uint32_t* indices = tessellation.m_aWireIndexes.GetData();
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorWire wires(*tessellation.GetFaceTessData(f), tessellation);
    uint32_t wire[5];
    while (wires.GetNextWire(wire) == 0) {
      // A wire is a run in the wire indices: its first position and its number of points. Held in
      // 64 bits, their sum cannot wrap in the range check below.
      const uint64_t start = wire[1], points = wire[2];
      // Such a wire has no segment; it is skipped before the range check and so cannot make the
      // call fail.
      if (points < 2) continue;
      if (start + points > count) return false;
      // Four points from position 10 give the segments 10-11, 11-12 and 12-13, with none back to
      // the start.
      for (uint64_t j = 0; j + 1 < points; ++j) out.push_back(MakeRecord(indices[start + j], indices[start + j + 1], f));
    }
  }
  return true;
}

void ToolMetricFreeEdges::KeepUnpairedEdges(std::vector<FreeEdgeRecord>& records) {
  const auto less = [](const FreeEdgeRecord& a, const FreeEdgeRecord& b) {
    return a.m_uiSmaller != b.m_uiSmaller ? a.m_uiSmaller < b.m_uiSmaller : a.m_uiLarger < b.m_uiLarger;
  };
  uint32_t largest = 0;
  for (const FreeEdgeRecord& r : records) largest = std::max(largest, r.m_uiSmaller);
  // The records in the order of their pairs: distributed by their smaller
  // vertex (vertex numbers of a mesh stay within a few times its edges),
  // each vertex's few records then sorted by the larger; numbers far
  // beyond the records' count are sorted as a whole.
  if (uint64_t{largest} > 4 * uint64_t{records.size()} + 1024) {
    std::sort(records.begin(), records.end(), less);
  } else {
    // Counting one place further on makes the running sums give each vertex's range as starts[v]
    // to starts[v + 1]. Smaller vertices 0, 2, 2 are counted as 0, 1, 0, 2 and summed to 0, 1, 1,
    // 3, so vertex 2 owns places 1 and 2.
    std::vector<uint32_t> starts(size_t{largest} + 2, 0);
    for (const FreeEdgeRecord& r : records) ++starts[size_t{r.m_uiSmaller} + 1];
    for (size_t v = 1; v < starts.size(); ++v) starts[v] += starts[v - 1];
    std::vector<FreeEdgeRecord> ordered(records.size());
    // The write positions move as records are placed, so they are a copy; starts still has to mark
    // the ranges afterwards.
    std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
    for (const FreeEdgeRecord& r : records) ordered[next[r.m_uiSmaller]++] = r;
    for (size_t v = 0; v + 1 < starts.size(); ++v) {
      FreeEdgeRecord* first = ordered.data() + starts[v];
      FreeEdgeRecord* last = ordered.data() + starts[v + 1];
      if (last - first < 2) continue;
      if (last - first > 16) {
        std::sort(first, last, less);
        continue;
      }
      // Insertion sort for 2 to 16 records, moving each one down until the record before it is not
      // larger.
      for (FreeEdgeRecord* i = first + 1; i < last; ++i)
        for (FreeEdgeRecord* j = i; j > first && less(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
    }
    records.swap(ordered);
  }
  size_t kept = 0;
  // Each round takes one run of equal pairs and keeps it if it has length 1: (1, 2), (1, 2), (1,
  // 3) leaves (1, 3). An edge used three times goes too. Writing in place works because kept never
  // passes i.
  for (size_t i = 0; i < records.size();) {
    size_t j = i + 1;
    while (j < records.size() && SamePair(records[i], records[j])) ++j;
    if (j == i + 1) records[kept++] = records[i];
    i = j;
  }
  records.resize(kept);
}

uint32_t ToolMetricFreeEdges::Apply(const QmExtractedItem& item) {
  TessellationToolInput input;
  const uint32_t status = ReadTessellationToolInput(item, true, true, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  Qm3DTessData& tessellation = *input.m_pTessData;
  std::vector<std::string> names;
  if (input.m_pBrepModel != nullptr) {
    // The names are looked up below by a record's face number, so m_aFaces has to follow the faces
    // of the tessellation in order and number.
    for (QmFace* face : input.m_aFaces) {
      std::string name = GetFaceSurfaceKey(face);
      names.push_back(name.empty() ? std::string("unknown_geometry") : std::move(name));
    }
  }
  std::vector<FreeEdgeRecord> triangleEdges, wireEdges;
  // Wires pair off the intended border of an open model. A solid gets none, so an open border
  // there stays in the count.
  const bool withWires = (input.m_pBrepModel != nullptr && !input.m_pBrepModel->IsSolid()) ||
                         (input.m_pPolyBrepModel != nullptr && input.m_pPolyBrepModel->IsShell());
  // Checked before the total and the counts change, so a failing item leaves both as they were.
  if (withWires && !CollectWireEdges(tessellation, wireEdges)) {
    QmKGeomTraceError(kNoUsableTessellation, kSource, __LINE__, 0);
    return kNoUsableTessellation;
  }
  CollectTriangleEdges(tessellation, triangleEdges);
  triangleEdges.insert(triangleEdges.end(), wireEdges.begin(), wireEdges.end());
  KeepUnpairedEdges(triangleEdges);
  m_ullTotal = triangleEdges.size();
  // Without a BREP model there are no names, and the item changes the total alone.
  if (!names.empty())
    for (const FreeEdgeRecord& record : triangleEdges) ++m_mCounts[names[record.m_uiFace]];
  return 0;
}

}  // namespace QmKernelTools::Metric::Tessellation
