// One run of the face triangulation, with its failure handling: a folded
// insertion reports 405; a failure on a strongly anisotropic scaling is
// retried once with unit scales; any other failure reports -1.
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

namespace qmdelaunay {

DelaunayFaceRun::DelaunayFaceRun(QmSolidFaceTessData& face, const QmgSurface* surface,
                                 const FaceTriangulationSettings& settings, double modelScale, bool scaleRetry)
    : stScaleRetry(scaleRetry),
      m_face(face),
      m_surface(surface),
      m_settings(settings),
      m_dModelScale(modelScale > 0.0 ? modelScale : 1.0) {
  m_analyser = std::make_unique<QmgSurfaceAnalyser>(surface, settings.closureTolerance >= 0 ? settings.closureTolerance : 0.0);
}

DelaunayFaceRun::~DelaunayFaceRun() = default;

namespace {

int RunOnce(QmSolidFaceTessData& face, const QmgSurface* surface, const FaceTriangulationSettings& settings,
            double modelScale, bool crossingCheck, const FaceTriangulationOutputs& outputs, bool retry) {
  DelaunayFaceRun run(face, surface, settings, modelScale, retry);
  DelaunayMesh& mesh = run.Mesh();
  mesh.stCrossingCheck = crossingCheck;
  int raw = -1;
  try {
    run.ReadSurfaceDomain();
    run.ComputeUVScaleFactors();
    run.LoadFaceLoops(true, nullptr);
    run.LoadFaceLoops(false, outputs.recordLastPolyline);
    run.AnalyseFlatLoopsAndSingularities();
    run.ScaleDomainAndBox();
    mesh.TriangulateVertices();
    if (run.IsMeshEmpty()) return 0;
    mesh.stProjectCollinear = true;
    mesh.stSegmentCrossed = false;
    run.InsertBoundaryConstraints();
    const bool guided = settings.guidedExteriorRemoval && surface->GetType() != kQmgTypeBlendXt;
    run.RemoveExteriorTriangles(guided, settings.closureTolerance, settings.secondExteriorTolerance,
                                face.m_ucOnClosedSurface);
    if (!outputs.skipGridStraightening) mesh.StraightenGridDiagonals();
    std::vector<std::pair<DelaunayTriangle*, uint32_t>> regions;
    const bool numbered = outputs.recordLastPolyline != nullptr && *outputs.recordLastPolyline != 0;
    if (numbered) run.BuildRegionMap(regions);
    raw = run.WriteTriangulation(outputs, outputs.regionNumbers != nullptr && numbered ? &regions : nullptr);
    if (!settings.sameSense) run.ReverseOutputOrientation(outputs.uvIndices);
  } catch (const QmDelaunayException& e) {
    if (e.IsCrossing()) return kFaceCrossing;
    if (!retry && mesh.stScaleU / mesh.stScaleV > 1e6)
      return RunOnce(face, surface, settings, modelScale, crossingCheck, outputs, true);
    e.Print();
    raw = -1;
  }
  return raw != 0 ? kFaceFailed : kFaceTriangulated;
}

}  // namespace

int TriangulateFaceDomain(QmSolidFaceTessData& face, const QmgSurface* surface,
                          const FaceTriangulationSettings& settings, double modelScale, bool crossingCheck,
                          const FaceTriangulationOutputs& outputs) {
  if (surface == nullptr) return kFaceFailed;
  return RunOnce(face, surface, settings, modelScale, crossingCheck, outputs, false);
}

}  // namespace qmdelaunay
