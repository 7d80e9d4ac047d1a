// One run of the face triangulation, with its failure handling: a folded
// insertion reports 405; a failure on a strongly anisotropic scaling is
// retried once with unit scales; a run whose loops could not be imposed by
// flips is made again with points splitting their segments; any other
// failure reports -1.
#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "base/MessageCatalogue.h"
#include "base/QmuMallocException.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmParameterPairTable.h"
#include "tessellation/QmRefinementContext.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/ExportBoundaryToRefinement.h"

namespace qmdelaunay {

namespace {

// The most places a run keeps (about 12 MB); past them places are
// evaluated each time.
constexpr size_t kMostSurfacePointsKept = size_t{1} << 16;

}  // namespace

DelaunayFaceRun::DelaunayFaceRun(QmSolidFaceTessData& face, const QmgSurface* surface,
                                 const FaceTriangulationSettings& settings, double modelScale, bool scaleRetry)
    : stScaleRetry(scaleRetry),
      m_face(face),
      m_surface(surface),
      m_settings(settings),
      m_dModelScale(modelScale > 0.0 ? modelScale : 1.0),
      m_derivatives(surface != nullptr && surface->GetType() == kQmgTypeBSplineSurface ? kMostSurfacePointsKept : 0) {
  m_analyser = std::make_unique<QmgSurfaceAnalyser>(surface, settings.closureTolerance >= 0 ? settings.closureTolerance : 0.0);
}

DelaunayFaceRun::~DelaunayFaceRun() = default;

bool DelaunayFaceRun::SurfaceDerivativesAt(const double scaledUV[2], QmgVector3d d[4]) {
  if (const KeptDerivatives* kept = m_derivatives.Find(scaledUV[0], scaledUV[1])) {
    for (int k = 0; k < 4; ++k) d[k] = kept->d[k];
    return kept->ok;
  }
  KeptDerivatives e;
  const double tolerance = 5e-9;
  e.ok = m_surface->EvaluateDerivativesAt(QmgVector2d(scaledUV[0] / m_mesh.stScaleU, scaledUV[1] / m_mesh.stScaleV),
                                          1, &tolerance, 0, e.d) == 0;
  for (int k = 0; k < 4; ++k) d[k] = e.d[k];
  m_derivatives.Keep(scaledUV[0], scaledUV[1], e);
  return e.ok;
}

namespace {

// While a refinement run re-triangulates one of its faces, hands the run
// the face's boundary as this triangulation left it: per edge its
// polyline with the vertices inserted on it (map 1) and each matched
// boundary point's index to the shared pool's (map 2). A boundary that
// cannot be matched leaves both maps empty; the triangulation stands.
void ExportToPublishedRefinement(DelaunayFaceRun& run) {
  auto* edges = static_cast<std::unordered_map<const void*, RefinementEdgeTessellation>*>(GetRefinementMap1());
  auto* points = static_cast<std::unordered_map<uint32_t, uint32_t>*>(GetRefinementMap2());
  const auto* input = static_cast<const RefinementFaceInput*>(GetRefinementContextA());
  auto* pool = static_cast<QmNormalizedPoolOfPoints*>(GetRefinementContextC());
  if (edges == nullptr || points == nullptr || input == nullptr || pool == nullptr || pool->GetCoordinates() == nullptr)
    return;
  edges->clear();
  points->clear();
  const std::vector<DelaunayVertex*> loop = run.BoundaryLoopVertices();
  const double tolerance = input->m_dTolerance > 0.0 && std::isfinite(input->m_dTolerance) ? input->m_dTolerance : 1e-6;
  const double scale = input->m_dScale > 0.0 && std::isfinite(input->m_dScale) ? input->m_dScale : 1.0;
  RefinementBoundaryExport exported;
  if (ExportBoundaryToRefinement(run.Mesh(), loop, *input, pool->GetCoordinates()->GetData(),
                                 pool->GetCoordinates()->GetCount(), 10.0 * tolerance * scale, exported) != 0)
    return;
  for (auto& [edge, record] : exported.m_edges) {
    RefinementEdgeTessellation line;
    line.m_points = record.m_points;
    line.m_newPoint = record.m_inserted;
    line.m_t.assign(record.m_points.size(), std::nan(""));
    line.m_sides = edge->m_sides;
    if (line.m_sides.size() > 0) line.m_sides[0].m_uv = record.m_firstSide;
    if (line.m_sides.size() > 1) line.m_sides[1].m_uv = record.m_secondSide;
    (*edges)[edge] = std::move(line);
  }
  points->insert(exported.m_pointMap.begin(), exported.m_pointMap.end());
}

// A run whose loops, imposed by flips, failed before anything was
// written: the face is triangulated again with split points.
constexpr int kFaceLoopsByFlipsFailed = -2;


// The faces of this thread triangulated over loop segments that took points.
thread_local uint32_t tlSplitLoopFaces = 0;

int RunOnce(QmSolidFaceTessData& face, const QmgSurface* surface, const FaceTriangulationSettings& settings,
            double modelScale, bool crossingCheck, const FaceTriangulationOutputs& outputs, bool retry,
            bool loopsByFlips) {
  DelaunayFaceRun run(face, surface, settings, modelScale, retry);
  run.m_bLoopsByFlips = loopsByFlips;
  DelaunayMesh& mesh = run.Mesh();
  mesh.stCrossingCheck = crossingCheck;
  int raw = -1;
  bool writing = false;
  try {
    run.ReadSurfaceDomain();
    run.ComputeUVScaleFactors();
    run.LoadFaceLoops(true, nullptr);
    run.LoadFaceLoops(false, outputs.recordLastPolyline);
    run.AddFoldVertices();
    run.AnalyseFlatLoopsAndSingularities();
    run.ScaleDomainAndBox();
    // Loops the triangulation refuses (a parameter not a number or out of
    // range) or that span no area leave the face without a triangle: that
    // is a failure, never a success with nothing written.
    if (mesh.TriangulateVertices() != 0 || run.IsMeshEmpty()) return kFaceFailed;
    mesh.stProjectCollinear = true;
    mesh.stSegmentCrossed = false;
    run.InsertBoundaryConstraints();
    run.InsertFoldConstraints();
    // A face meshed periodic both ways (the rest of a surface outside its
    // holes, a torus band across a seam) is cut along its loops by their
    // directions: no walk can leave such a domain.
    const bool periodic = run.CoversRest() || (run.stClosedU && run.stClosedV);
    const bool guided = (settings.guidedExteriorRemoval || periodic) && surface->GetType() != kQmgTypeBlendXt;
    run.RemoveExteriorTriangles(guided, settings.closureTolerance, settings.secondExteriorTolerance,
                                face.m_ucOnClosedSurface);
    if (!outputs.skipGridStraightening) mesh.StraightenGridDiagonals();
    // The surface's point and normal at scaled parameters, in the pool's
    // units, for the flips towards space's Delaunay pairs; a plane's
    // parameters map to space affinely, so that no flip brings a diagonal
    // nearer to it.
    // On a B-spline surface each place is evaluated once for all of them
    // (SurfaceDerivativesAt).
    const double pointScale = modelScale > 0.0 ? modelScale : 1.0;
    const DelaunayMesh::SurfacePointAt surfacePoint = [&](const double uv[2], double xyz[3], double normal[3]) {
      QmgVector3d d[4];  // the point, d/dv, d/du and the cross derivative
      if (!run.SurfaceDerivativesAt(uv, d)) return false;
      const QmgVector3d n = d[2].Cross(d[1]);
      xyz[0] = d[0].m_dX * pointScale;
      xyz[1] = d[0].m_dY * pointScale;
      xyz[2] = d[0].m_dZ * pointScale;
      normal[0] = n.m_dX;
      normal[1] = n.m_dY;
      normal[2] = n.m_dZ;
      return true;
    };
    double chordMet = 0.0;  // the height the chord pass met, when it ran
    if (surface != nullptr && surface->GetType() != kQmgTypePlane) {
      // A face the refinement mesh falls back on is measured and reported
      // by that mesh as this triangulation leaves it.
      // A free-form patch's grid cells bend and twist at once; the analytic
      // kinds' grids keep their straightened diagonals.
      if (!outputs.skipGridStraightening && surface->GetType() == kQmgTypeBSplineSurface)
        mesh.ChooseGridDiagonalsNearerSurface(surfacePoint);
      // The flips after the chord pass keep the height it met.
      const bool chordPass = GetRefinementContextA() == nullptr;
      if (chordPass) run.SplitEdgesBeyondChord(surfacePoint, settings.chordHeight);
      if (chordPass) chordMet = settings.chordHeight;
      mesh.FlipTowardsSpaceDelaunay(surfacePoint, chordMet);
    }
    run.FlipTrianglesFacingAgainstSurface(surfacePoint, chordMet);
    std::vector<std::pair<DelaunayTriangle*, uint32_t>> regions;
    const bool numbered = outputs.recordLastPolyline != nullptr && *outputs.recordLastPolyline != 0;
    if (numbered) run.BuildRegionMap(regions);
    writing = true;
    raw = run.WriteTriangulation(outputs, outputs.regionNumbers != nullptr && numbered ? &regions : nullptr);
    if (!settings.sameSense) run.ReverseOutputOrientation(outputs.uvIndices);
    if (raw == 0) ExportToPublishedRefinement(run);
    if (raw == 0 && run.m_uiPointsPutOnLoops != 0) ++tlSplitLoopFaces;
  } catch (const QmDelaunayException& e) {
    if (e.IsCrossing()) return kFaceCrossing;
    if (!retry && mesh.stScaleU / mesh.stScaleV > 1e6)
      return RunOnce(face, surface, settings, modelScale, crossingCheck, outputs, true, loopsByFlips);
    if (loopsByFlips && !writing) return kFaceLoopsByFlipsFailed;
    e.Print();
    raw = -1;
  }
  return raw != 0 ? kFaceFailed : kFaceTriangulated;
}

}  // namespace

uint32_t TakeSplitLoopFaceCount() {
  const uint32_t count = tlSplitLoopFaces;
  tlSplitLoopFaces = 0;
  return count;
}

int TriangulateFaceDomain(QmSolidFaceTessData& face, const QmgSurface* surface,
                          const FaceTriangulationSettings& settings, double modelScale, bool crossingCheck,
                          const FaceTriangulationOutputs& outputs) {
  if (surface == nullptr) return kFaceFailed;
  // Memory running out inside a run (a pool or a buffer) fails the face;
  // nothing escapes to the caller.
  try {
    const int result = RunOnce(face, surface, settings, modelScale, crossingCheck, outputs, false, true);
    if (result != kFaceLoopsByFlipsFailed) return result;
    return RunOnce(face, surface, settings, modelScale, crossingCheck, outputs, false, false);
  } catch (const QmuMallocException&) {
  } catch (const std::bad_alloc&) {
  }
  QmDelaunayException(LookUpMessageText(u"STEP:100", u"Memory allocation problem\n"), false).Print();
  return kFaceFailed;
}

}  // namespace qmdelaunay
