#include "tessellation/iterativetessellation/TessellateBodyIterative.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeEdgeChainEdits.h"
#include "tessellation/iterativetessellation/IterativeFaceGrid.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/IterativeLoopStripes.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/IterativeWrittenFacePatch.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// The request flag that asks for one surface normal per mesh point.
constexpr uint32_t kNormalsFromSurfaceFlag = 0x400;
constexpr char kFaceFailure[] = "QMKERNEL_TESS_ITERATIVE_FACE_FAILURE";

void Report(const char16_t* format, uint32_t count) {
  if (count != 0 && g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(format, count);
}

// The largest of the body's, the face's, its edges' and its vertices'
// tolerances: how far the face's boundary may lie from its surface.
double FaceEdgeTolerance(const QmFace& face, double bodyTolerance) {
  double t = std::max(bodyTolerance, face.GetTolerance());
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (edge == nullptr) continue;
      t = std::max(t, edge->GetTolerance());
      for (const QmVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()})
        if (v != nullptr) t = std::max(t, v->GetTolerance());
    }
  }
  return std::isfinite(t) ? t : 0.0;
}

}  // namespace

[[gnu::noinline]] float IterativeStoredCoordinate(double value, double scale) {
  return static_cast<float>(value * scale);
}

uint32_t TessellateBodyIterative(QmGraphicParameters& request, QmArrayOfTessData& out, QmBrepData& body,
                                 QmNormalizedPoolOfPoints& pool, QmTArray<float>* textureCoordinates,
                                 std::vector<QmTArray<uint32_t>>* textureIndexes, QmTArray<uint32_t>* faceStatus) {
  const double chord = request.m_dChordHeight;
  const double angle = request.m_dAngle;
  if (!std::isfinite(chord) || !(chord > 0.0) || !std::isfinite(angle) || !(angle > 0.0)) return 20;

  IterativeTessContext context;
  context.body = &body;
  context.scale = body.GetScale();
  if (!std::isfinite(context.scale) || context.scale == 0.0) context.scale = 1.0;
  context.bodyTolerance = body.GetTolerance();
  if (!std::isfinite(context.bodyTolerance) || context.bodyTolerance < 0.0) context.bodyTolerance = 0.0;
  // The request's second chord value is its longest segment, in body units.
  context.options = ResolveIterativeTessellationOptions(request.m_uiFlags, context.scale, request.m_dSecondChordValue);
  context.chordHeight = chord;
  // Angles above 90 degrees add nothing to the chord criterion.
  context.angleRadians = std::fmin(angle, 90.0) * kDegrees;
  context.normalsFromSurface = (request.m_uiFlags & kNormalsFromSurfaceFlag) != 0;

  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  if (faces.GetCount() == 0) return 20;
  if (const uint32_t status = TessellateIterativeEdges(context); status != 0) return status;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr) InsertIterativeSeamCrossings(context, *faces[i]);

  const uint32_t n = faces.GetCount();
  ResetCountedPtrArray(out.m_aTessData, n);
  out.m_aTessData.m_uiCount = n;
  if (faceStatus != nullptr) {
    faceStatus->m_uiCount = 0;
    for (uint32_t i = 0; i < n; ++i) faceStatus->Append(0u);
  }
  if (textureCoordinates == nullptr) textureIndexes = nullptr;
  if (textureIndexes != nullptr) textureIndexes->assign(n, QmTArray<uint32_t>());
  const uint32_t textureBase = textureCoordinates != nullptr ? textureCoordinates->GetCount() : 0u;

  const IterativeTessellationOptions& options = context.options;
  const bool grid = options.GridMode;
  const bool gridPoints = grid && options.InsertEdgeTessPointsOnGrid;
  std::vector<IterativeFaceGrid> grids(grid ? n : 0);
  std::vector<uint32_t> status(n, kIterativeFaceNoSurface);
  std::vector<uint8_t> written(n, 0);
  const auto sameSense = [&](uint32_t i) { return i < orientations.GetCount() ? orientations[i] != 0 : true; };
  const auto newTess = [&](uint32_t i) {
    return QmCstPtr<QmSolidFaceTessData>(new QmSolidFaceTessData(&pool, sameSense(i) ? 1 : 0, 0xFFFF, 0xFFFF));
  };
  // Where the store, the normals and the texture coordinates stood before
  // a run, to drop what a run that is done again added.
  struct Marks {
    size_t points = 0;
    uint32_t normals = 0, textures = 0;
  };
  const auto mark = [&] {
    return Marks{context.points.size(), pool.m_oNormalizedCoordinates.GetCount(),
                 textureCoordinates != nullptr ? textureCoordinates->GetCount() : 0u};
  };
  const auto drop = [&](const Marks& m, uint32_t i) {
    context.points.resize(m.points);
    pool.m_oNormalizedCoordinates.m_uiCount = m.normals;
    if (textureCoordinates != nullptr) textureCoordinates->m_uiCount = m.textures;
    if (textureIndexes != nullptr) (*textureIndexes)[i].m_uiCount = 0;
  };
  const auto run = [&](uint32_t i, QmSolidFaceTessData& tess, std::vector<IterativeGridCrossing>* crossings,
                       bool splitEdges) {
    IterativeFaceExtras extras;
    extras.splitEdges = splitEdges;
    extras.grid = grid ? &grids[i] : nullptr;
    extras.crossings = crossings;
    extras.textureCoordinates = textureCoordinates;
    extras.textureIndexes = textureIndexes != nullptr ? &(*textureIndexes)[i] : nullptr;
    return TessellateIterativeFace(context, *faces[i], !sameSense(i), pool, tess, extras);
  };
  // A written face takes the face's graphics: its style, its behaviour and
  // its three identifiers.
  const auto finish = [&](uint32_t i, QmSolidFaceTessData& tess) {
    tess.m_aParamBox[0] = chord;
    tess.m_aParamBox[1] = chord;
    if (const QmGraphics* graphics = faces[i]->GetGraphics(); graphics != nullptr) {
      tess.m_usStyle = graphics->m_usStyle;
      tess.m_usBehaviour = graphics->m_usBehaviour;
      tess.m_auiIdentifiers[0] = graphics->m_uiCADIdentifier;
      tess.m_auiIdentifiers[1] = graphics->m_uiCADPersistentIdentifier;
      tess.m_auiIdentifiers[2] = graphics->m_uiPRCUniqueIdentifier;
    }
  };
  // The faces of each edge, for the crossings of one face's grid.
  std::unordered_map<const IterativeEdgeTess*, std::vector<uint32_t>> facesOfEdge;
  if (gridPoints)
    for (uint32_t i = 0; i < n; ++i)
      if (faces[i] != nullptr)
        for (const IterativeEdgeTess* e : IterativeFaceEdges(context, *faces[i])) facesOfEdge[e].push_back(i);
  // Puts the crossings into the edge chains. A face already written on the
  // other side of an edge takes the point into its written triangles; a
  // crossing on a segment that such a face does not hold stays out, so that
  // both faces keep every point of the edge.
  IterativeWrittenFacePatch patch(context, pool, textureCoordinates);
  const auto writtenFace = [&](uint32_t j) {
    IterativeWrittenFace w;
    w.face = faces[j];
    w.reversed = !sameSense(j);
    w.tess = static_cast<QmSolidFaceTessData*>(out.m_aTessData.m_pData[j].Get());
    w.textureIndexes = textureIndexes != nullptr ? &(*textureIndexes)[j] : nullptr;
    return w;
  };
  const auto insertCrossings = [&](const std::vector<IterativeGridCrossing>& crossings) {
    uint32_t inserted = 0;
    for (const IterativeGridCrossing& x : crossings) {
      std::vector<uint32_t> writtenFaces;
      for (const uint32_t j : facesOfEdge[x.edge])
        if (written[j] != 0 && out.m_aTessData.m_pData[j].Get() != nullptr &&
            std::find(writtenFaces.begin(), writtenFaces.end(), j) == writtenFaces.end())
          writtenFaces.push_back(j);
      std::vector<IterativeEdgePoint>& chain = x.edge->points;
      const auto at = std::lower_bound(chain.begin(), chain.end(), x.t,
                                       [](const IterativeEdgePoint& p, double t) { return p.t < t; });
      if (at == chain.begin() || at == chain.end()) continue;
      const IterativeEdgePoint before = *(at - 1), after = *at;
      bool held = true;
      for (const uint32_t j : writtenFaces) held = held && patch.Holds(writtenFace(j), before.point, after.point);
      if (!held) RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_EDGEPOINT_INSERTION_ON_CONVERTED_ADJACENT_FACE_FAILURE");
      if (!held || !InsertIterativeEdgePoint(context, *x.edge, x.t, kIterativeEdgePointOnGridLine)) continue;
      ++inserted;
      if (writtenFaces.empty()) continue;
      const uint32_t m = static_cast<uint32_t>(context.points.size() - 1);
      const double r = (x.t - before.t) / (after.t - before.t);
      for (const uint32_t j : writtenFaces)
        patch.Split(writtenFace(j), before.point, after.point, m, r, context.options.PointOnEdgeChords);
    }
    return inserted;
  };

  // Without a grid, faces are meshed in rounds: a face may split loop
  // segments of its edges, and every face on the other side of such an
  // edge that was meshed before is meshed again from the edge's new chain,
  // so that the faces keep sharing every edge point. The last round splits
  // nothing. The first round follows the schedule (face by face or all
  // faces first); later rounds only redo the faces whose edges changed.
  constexpr int kSplitRounds = 3;
  std::vector<std::vector<std::pair<const IterativeEdgeTess*, uint32_t>>> versions(n);
  std::vector<uint8_t> stale(n, 1);
  uint32_t skipped = 0;
  if (!grid) {
    for (int round = 0; round <= kSplitRounds; ++round) {
      for (uint32_t i = 0; i < n; ++i) {
        if (!stale[i]) continue;
        stale[i] = 0;
        if (faces[i] == nullptr) continue;
        QmCstPtr<QmSolidFaceTessData> tess = newTess(i);
        if (textureIndexes != nullptr) (*textureIndexes)[i].m_uiCount = 0;
        status[i] = run(i, *tess, nullptr, round < kSplitRounds);
        if (status[i] != 0) {
          RecordIterativeEvent(kFaceFailure);
          if (textureIndexes != nullptr) (*textureIndexes)[i].m_uiCount = 0;
          // Face by face, a face that cannot be meshed is left out; all
          // faces first, it gets an empty face tessellation.
          out.m_aTessData.m_pData[i] = options.FaceByFace ? nullptr : newTess(i).Get();
        } else {
          finish(i, *tess);
          out.m_aTessData.m_pData[i] = tess.Get();
        }
        written[i] = 1;
        versions[i].clear();
        for (const IterativeEdgeTess* e : IterativeFaceEdges(context, *faces[i])) versions[i].emplace_back(e, e->version);
      }
      bool again = false;
      for (uint32_t i = 0; i < n; ++i)
        for (const auto& [edge, version] : versions[i])
          if (edge->version != version) stale[i] = 1, again = true;
      if (!again) break;
    }
    for (uint32_t i = 0; i < n; ++i)
      if (faces[i] == nullptr || status[i] != 0) ++skipped;
  } else if (options.FaceByFace) {
    // Each face meshed and written before the next one is touched.
    for (uint32_t i = 0; i < n; ++i) {
      if (faces[i] == nullptr) {
        ++skipped;
        continue;
      }
      QmCstPtr<QmSolidFaceTessData> tess = newTess(i);
      const Marks before = mark();
      std::vector<IterativeGridCrossing> crossings;
      status[i] = run(i, *tess, gridPoints ? &crossings : nullptr, false);
      if (status[i] == 0 && !crossings.empty()) {
        // Meshed again on the same grid with the new edge points.
        drop(before, i);
        insertCrossings(crossings);
        tess = newTess(i);
        status[i] = run(i, *tess, nullptr, false);
      }
      if (status[i] != 0) {
        RecordIterativeEvent(kFaceFailure);
        ++skipped;
        continue;
      }
      finish(i, *tess);
      out.m_aTessData.m_pData[i] = tess.Get();
      written[i] = 1;
    }
  } else {
    // All faces first on their grids: every grid is built, the edge
    // chains take the crossings of all grids and lose the points no face
    // needs any more, and only then is every face meshed on its grid and
    // written.
    std::vector<IterativeGridCrossing> crossings;
    for (uint32_t i = 0; i < n; ++i) {
      if (faces[i] == nullptr) continue;
      QmCstPtr<QmSolidFaceTessData> scratch = newTess(i);
      const Marks before = mark();
      status[i] = run(i, *scratch, gridPoints ? &crossings : nullptr, false);
      if (status[i] != 0) RecordIterativeEvent(kFaceFailure);
      drop(before, i);
    }
    if (gridPoints) insertCrossings(crossings);
    if (options.RemoveNoMoreUsefulEdgeTessPoints) RemoveNoMoreUsefulIterativeEdgePoints(context);
    for (uint32_t i = 0; i < n; ++i) {
      if (faces[i] == nullptr) {
        ++skipped;
        continue;
      }
      QmCstPtr<QmSolidFaceTessData> tess = newTess(i);
      if (status[i] != 0) {
        ++skipped;
      } else {
        status[i] = run(i, *tess, nullptr, false);
        if (status[i] == 0) finish(i, *tess);
        else RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_CONVERTTOSOLIDFACETESSDATA_FAILURE");
      }
      out.m_aTessData.m_pData[i] = tess.Get();
      written[i] = 1;
    }
  }
  // Meshed faces whose boundary tolerance exceeds the chord tolerance
  // (the chord height over 1.1): reported, the mesh is refined against
  // the chord height all the same.
  uint32_t tolerantFaces = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && status[i] == 0 && FaceEdgeTolerance(*faces[i], context.bodyTolerance) > chord / 1.1)
      ++tolerantFaces;
  if (faceStatus != nullptr)
    for (uint32_t i = 0; i < n; ++i) (*faceStatus)[i] = faces[i] == nullptr ? kIterativeFaceNoSurface : status[i];
  if (textureIndexes != nullptr) {
    // A face meshed again in a later round leaves the pairs of its earlier
    // mesh unused: each used pair is kept once, in face order.
    std::unordered_map<uint32_t, uint32_t> movedTo;
    std::vector<float> kept;
    for (QmTArray<uint32_t>& indexes : *textureIndexes)
      for (uint32_t k = 0; k < indexes.GetCount(); ++k) {
        const uint32_t at = indexes[k];
        if (at < textureBase || at + 1 >= textureCoordinates->GetCount()) continue;
        const auto [it, added] = movedTo.emplace(at, textureBase + static_cast<uint32_t>(kept.size()));
        if (added) kept.insert(kept.end(), {(*textureCoordinates)[at], (*textureCoordinates)[at + 1]});
        indexes[k] = it->second;
      }
    textureCoordinates->m_uiCount = textureBase;
    for (const float x : kept) textureCoordinates->Append(x);
  }
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && out.m_aTessData.m_pData[i].Get() != nullptr)
      AppendIterativeLoopStripes(context, *faces[i],
                                 *static_cast<QmSolidFaceTessData*>(out.m_aTessData.m_pData[i].Get()));

  // The store into the pool, in store order, in output units.
  QmTArray<float>& coordinates = *pool.GetCoordinates();
  const uint32_t count = static_cast<uint32_t>(context.points.size());
  coordinates.m_uiCount = 0;
  if (coordinates.GetCapacity() < 3 * count) coordinates.SetCapacity(3 * count);
  for (uint32_t i = 0; i < count; ++i) {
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
  Report(u"Edge point drop distance bigger than tolerance (on %d points(s))\n",
         static_cast<uint32_t>(context.farDrops.size()));
  Report(u"Distance from vertex to edge curve extremum bigger than tolerance (on %d vertices(s))\n",
         context.farVertices);
  Report(u"Face Edges Tolerance bigger than tessellation chord height (on %d face(s))\n", tolerantFaces);
  uint32_t shortFaces = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && status[i] == 0 && context.shortOfChord.count(faces[i]) != 0) ++shortFaces;
  Report(u"Body tolerance above the chord height: meshed beyond the chord height (on %d face(s))\n", shortFaces);
  uint32_t boundedFaces = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && status[i] == 0 && context.boundReached.count(faces[i]) != 0) ++boundedFaces;
  if (grid)
    Report(u"Grid bound on nodes reached: meshed beyond the chord height (on %d face(s))\n", boundedFaces);
  else
    Report(u"Bound on face points reached: meshed beyond the chord height (on %d face(s))\n", boundedFaces);
  uint32_t turnedFaces = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && status[i] == 0 && context.turnedKept.count(faces[i]) != 0) ++turnedFaces;
  Report(u"Triangles facing against their surface kept (on %d face(s))\n", turnedFaces);
  uint32_t unsoundFaces = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (faces[i] != nullptr && status[i] == 0 && context.unsoundKept.count(faces[i]) != 0) ++unsoundFaces;
  Report(u"Mesh open inside the face or with triangles without area kept (on %d face(s))\n", unsoundFaces);
  return shortFaces != 0 || boundedFaces != 0 || turnedFaces != 0 || unsoundFaces != 0 ? kIterativeBodyShortOfChord
                                                                                         : 0;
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
