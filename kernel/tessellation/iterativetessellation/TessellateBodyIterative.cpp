#include "tessellation/iterativetessellation/TessellateBodyIterative.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

void Report(const char16_t* format, uint32_t count) {
  if (count != 0 && g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(format, count);
}

}  // namespace

[[gnu::noinline]] float IterativeStoredCoordinate(double value, double scale) {
  return static_cast<float>(value * scale);
}

uint32_t TessellateBodyIterative(QmGraphicParameters& request, QmArrayOfTessData& out, QmBrepData& body,
                                 QmNormalizedPoolOfPoints& pool, QmTArray<float>* textureCoordinates,
                                 QmTArray<QmTArray<uint32_t>>* textureIndexes, QmTArray<uint32_t>* faceStatus) {
  (void)textureCoordinates;
  (void)textureIndexes;
  const double chord = request.m_dChordHeight;
  const double angle = request.m_dAngle;
  if (!std::isfinite(chord) || !(chord > 0.0) || !std::isfinite(angle) || !(angle > 0.0)) return 20;

  IterativeTessContext context;
  context.body = &body;
  context.scale = body.GetScale();
  if (!std::isfinite(context.scale) || context.scale == 0.0) context.scale = 1.0;
  context.bodyTolerance = body.GetTolerance();
  if (!std::isfinite(context.bodyTolerance) || context.bodyTolerance < 0.0) context.bodyTolerance = 0.0;
  context.options = ResolveIterativeTessellationOptions(request.m_uiFlags, context.scale, request.m_dSecondChordValue);
  context.chordHeight = chord;
  // Angles above 90 degrees add nothing to the chord criterion.
  context.angleRadians = std::fmin(angle, 90.0) * kDegrees;

  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  if (faces.GetCount() == 0) return 20;
  if (const uint32_t status = TessellateIterativeEdges(context); status != 0) return status;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr) InsertIterativeSeamCrossings(context, *faces[i]);

  ResetCountedPtrArray(out.m_aTessData, faces.GetCount());
  out.m_aTessData.m_uiCount = faces.GetCount();
  if (faceStatus != nullptr) {
    faceStatus->m_uiCount = 0;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) faceStatus->Append(0u);
  }
  // Faces are meshed in rounds: a face may split loop segments of its
  // edges, and every face on the other side of such an edge that was
  // meshed before is meshed again from the edge's new chain, so that the
  // faces keep sharing every edge point. The last round splits nothing.
  constexpr int kSplitRounds = 3;
  const uint32_t faceCount = faces.GetCount();
  std::vector<uint32_t> status(faceCount, kIterativeFaceNoSurface);
  std::vector<std::vector<std::pair<const IterativeEdgeTess*, uint32_t>>> versions(faceCount);
  std::vector<uint8_t> stale(faceCount, 1);
  for (int round = 0; round <= kSplitRounds; ++round) {
    for (uint32_t i = 0; i < faceCount; ++i) {
      if (!stale[i]) continue;
      stale[i] = 0;
      const QmFace* face = faces[i];
      if (face == nullptr) continue;
      const bool sameSense = i < orientations.GetCount() ? orientations[i] != 0 : true;
      QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(&pool, sameSense ? 1 : 0, 0xFFFF, 0xFFFF));
      status[i] = TessellateIterativeFace(context, *face, !sameSense, pool, *tess, round < kSplitRounds);
      if (status[i] == 0) {
        tess->m_adValues[0] = chord;
        tess->m_adValues[1] = chord;
        out.m_aTessData.m_pData[i] = tess.Get();
      } else {
        out.m_aTessData.m_pData[i] = nullptr;
      }
      versions[i].clear();
      for (const IterativeEdgeTess* e : IterativeFaceEdges(context, *face)) versions[i].emplace_back(e, e->version);
    }
    bool again = false;
    for (uint32_t i = 0; i < faceCount; ++i)
      for (const auto& [edge, version] : versions[i])
        if (edge->version != version) stale[i] = 1, again = true;
    if (!again) break;
  }
  uint32_t skipped = 0;
  for (uint32_t i = 0; i < faceCount; ++i) {
    if (status[i] != 0) ++skipped;
    if (faceStatus != nullptr) (*faceStatus)[i] = status[i];
  }

  // The store into the pool, in store order, in output units.
  QmTArray<float>& coordinates = *pool.GetCoordinates();
  const uint32_t n = static_cast<uint32_t>(context.points.size());
  coordinates.m_uiCount = 0;
  if (coordinates.GetCapacity() < 3 * n) coordinates.SetCapacity(3 * n);
  for (uint32_t i = 0; i < n; ++i) {
    const QmgVector3d& p = context.points[i];
    coordinates.Append(IterativeStoredCoordinate(p.m_dX, context.scale));
    coordinates.Append(IterativeStoredCoordinate(p.m_dY, context.scale));
    coordinates.Append(IterativeStoredCoordinate(p.m_dZ, context.scale));
  }

  if (skipped != 0) {
    request.m_uiFaceSkipStatus = 1;
    Report(u"Skip %d faces during tessellation\n", skipped);
  }
  Report(u"Edge tessellation failure (on %d edge(s))\n", context.failedEdges);
  Report(u"Edge Tolerance bigger than tessellation chord height (on %d edge(s))\n", context.tolerantEdges);
  Report(u"Distance from vertex to edge curve extremum bigger than tolerance (on %d vertices(s))\n",
         context.farVertices);
  return 0;
}

namespace {

uint32_t IterativeTessellateEntry(QmGraphicParameters& parameters, QmArrayOfTessData& faces, QmBrepData& body,
                                  QmPoolOfPoints& pool) {
  auto* normalized = dynamic_cast<QmNormalizedPoolOfPoints*>(&pool);
  if (normalized == nullptr) return 20;
  return TessellateBodyIterative(parameters, faces, body, *normalized, nullptr, nullptr);
}

const bool g_registered = [] {
  BrepTessellators().iterativeTessellate = &IterativeTessellateEntry;
  return true;
}();

}  // namespace
