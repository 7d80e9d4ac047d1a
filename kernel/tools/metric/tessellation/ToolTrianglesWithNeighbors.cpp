/*
 * Numbers the triangles of an item in walking order and files the numbers under their edges and
 * under their face and triangle indices. GetNeighbours merges the lists of a triangle's three
 * edges and takes the triangle itself out. The pointers it returns lead into m_aTriangles, so they
 * hold until the next Build or Clear; lookups belong between PreApply and PostApply.
 */
#include "tools/metric/tessellation/ToolTrianglesWithNeighbors.h"

#include <algorithm>

#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/tooltriangleswithneighbors";

// The first index takes the upper 32 bits, so different pairs never share a key: (1, 2) gives
// 0x100000002.
uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

// The edges (7, 3) and (3, 7) get the same key, as two triangles may run along their common edge
// in opposite directions.
uint64_t EdgeKey(uint32_t a, uint32_t b) { return a < b ? PairKey(a, b) : PairKey(b, a); }

}  // namespace

void TriangleNeighbourData::Build(const TessellationToolInput& input) {
  Clear();
  Qm3DTessData& tessellation = *input.m_pTessData;
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    TriangleOnTessDataWithTopo triangle(f, &tessellation, input.GetFace(f));
    QmTessDataIteratorTriangleNormal triangles(*tessellation.GetFaceTessData(f), tessellation);
    for (;;) {
      triangle.SetTextureIndices({});
      if (triangles.GetNextTriangleIndices(triangle) != 0) break;
      // Taken before the push, the size is the position the triangle is about to get.
      const auto number = static_cast<uint32_t>(m_aTriangles.size());
      m_aTriangles.push_back(triangle);
      m_mTriangleIndex.emplace(PairKey(triangle.GetFaceIndex(), triangle.GetTriangleIndex()), number);
      for (uint32_t k = 0; k < 3; ++k)
        m_mEdgeIndex[EdgeKey(triangle.GetPointIndex(k), triangle.GetPointIndex((k + 1) % 3))].push_back(number);
    }
  }
}

void TriangleNeighbourData::Clear() {
  m_aTriangles.clear();
  m_mTriangleIndex.clear();
  m_mEdgeIndex.clear();
}

std::vector<const TriangleOnTessDataWithTopo*> TriangleNeighbourData::GetNeighbours(
    const QmKernel::Tessellation::TriangleIndices& triangle) const {
  std::vector<uint32_t> numbers;
  for (uint32_t k = 0; k < 3; ++k) {
    const auto edge = m_mEdgeIndex.find(EdgeKey(triangle.GetPointIndex(k), triangle.GetPointIndex((k + 1) % 3)));
    if (edge != m_mEdgeIndex.end()) numbers.insert(numbers.end(), edge->second.begin(), edge->second.end());
  }
  // Both std::unique and the binary search below need sorted numbers. If triangle 4 shares two
  // edges with 7 and one with 9, the lists {4, 7}, {4, 7}, {4, 9} become {4, 7, 9}, and then {7,
  // 9}.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const auto self = m_mTriangleIndex.find(PairKey(triangle.GetFaceIndex(), triangle.GetTriangleIndex()));
  // A triangle that was not indexed has no number to remove and gets all triangles found on its
  // edges.
  if (self != m_mTriangleIndex.end()) {
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), self->second);
    if (at != numbers.end() && *at == self->second) numbers.erase(at);
  }
  std::vector<const TriangleOnTessDataWithTopo*> out;
  out.reserve(numbers.size());
  for (uint32_t number : numbers) out.push_back(&m_aTriangles[number]);
  return out;
}

uint32_t ToolTrianglesWithNeighbors::PreApply(const QmExtractedItem& item) {
  TessellationToolInput input;
  const uint32_t status = ReadTessellationToolInput(item, true, false, kSource, input);
  if (status != 0 || input.m_pTessData == nullptr) return status;
  m_oNeighbours.Build(input);
  return 0;
}

uint32_t ToolTrianglesWithNeighbors::PostApply(const QmExtractedItem&) {
  m_oNeighbours.Clear();
  return 0;
}

}  // namespace QmKernelTools::Metric::Tessellation
