/*
 * Reads the tessellation of an item and hands its triangles one at a time to ComputeTriangleValue,
 * passing status and value on to AddValue. The iterator refills one triangle object per face, so a
 * concrete tool that wants to keep a triangle has to copy it.
 */
#include "tools/metric/tessellation/ToolTriangles.h"

#include <string>

#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/tooltriangles";

}  // namespace

uint32_t ToolTriangles::Apply(const QmExtractedItem& item) {
  TessellationToolInput input;
  const uint32_t status = ReadTessellationToolInput(item, true, false, kSource, input);
  // Status 0 without a tessellation means there is nothing to measure: the item succeeds and adds
  // no values.
  if (status != 0 || input.m_pTessData == nullptr) return status;
  MeasureTriangles(input);
  return 0;
}

void ToolTriangles::MeasureTriangles(const TessellationToolInput& input) {
  Qm3DTessData& tessellation = *input.m_pTessData;
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    TriangleOnTessDataWithTopo triangle(f, &tessellation, input.GetFace(f));
    const std::string key = GetFaceSurfaceKey(triangle.GetFace());
    QmTessDataIteratorTriangleNormal triangles(*tessellation.GetFaceTessData(f), tessellation);
    for (;;) {
      triangle.SetTextureIndices({});
      if (triangles.GetNextTriangleIndices(triangle) != 0) break;
      // Set afresh for each triangle, so a tool that fails before writing it does not pass on the
      // previous triangle's value.
      double value = 0.0;
      const uint32_t status = ComputeTriangleValue(triangle, value);
      AddValue(status, key, value);
    }
  }
}

}  // namespace QmKernelTools::Metric::Tessellation
