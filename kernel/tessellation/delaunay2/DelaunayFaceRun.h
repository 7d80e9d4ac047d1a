#pragma once
// DelaunayFaceRun: one constrained Delaunay triangulation of a face's
// parameter domain. The face's boundary loops (stripes of points already
// placed on its edges, each point with its parameter pair) become mesh
// vertices in a scaled parameter plane; the loop segments are imposed as
// constraints, the triangles outside the loops are marked, and the kept
// triangles are written into the face tessellation.
//
// The run owns its mesh, so runs on different threads never share state.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmParameterPairTable.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/LoopParameterUnwrap.h"
#include "tessellation/delaunay2/ParameterBoxGrid.h"

class QmNormalizedPoolOfPoints;
class QmgSurface;
class QmgSurfaceAnalyser;
class QmStripe;

namespace qmdelaunay {

// What the triangulation reads of the face besides its loops and pool.
struct FaceTriangulationSettings {
  double closureTolerance = 1e-6;         // closure of the surface, first exterior tolerance
  double secondExteriorTolerance = 1e-6;  // exterior removal after crossing constraints
  bool guidedExteriorRemoval = false;     // the outer side comes from the loop direction
  bool sameSense = true;                  // false: the output is reversed
  uint16_t uSamples = 0xFFFF;             // parameter sample counts (0xFFFF: not given)
  uint16_t vSamples = 0xFFFF;
  int16_t referenceLoop = 0;
  uint8_t outputFlags = 2;  // 32: triangles without normals or optional outputs
  double uOffset = 0.0;     // added to the parameters of the output
  double vOffset = 0.0;
  // The chord height in the pool's units: edges inside the face whose
  // middle lies farther from the surface get a surface point there (0: none).
  double chordHeight = 0.0;
};

// Optional outputs of a run (all may be null).
struct FaceTriangulationOutputs {
  QmTArray<QmgVector2d>* parameterByPoint = nullptr;  // indexed by point number
  QmTArray<float>* uvPairs = nullptr;                 // u, v per output vertex
  QmTArray<uint32_t>* uvIndices = nullptr;            // per triangle corner, index into uvPairs
  QmTArray<uint32_t>* regionNumbers = nullptr;        // per written triangle
  const uint8_t* recordLastPolyline = nullptr;        // the last interior polyline cuts regions
  bool skipGridStraightening = false;
};

// Statuses of a run.
constexpr int kFaceTriangulated = 0;
constexpr int kFaceFailed = -1;
constexpr int kFaceCrossing = 405;

class QM_KERNEL_API DelaunayFaceRun {
 public:
  DelaunayFaceRun(QmSolidFaceTessData& face, const QmgSurface* surface, const FaceTriangulationSettings& settings,
                  double modelScale, bool scaleRetry);
  ~DelaunayFaceRun();
  DelaunayFaceRun(const DelaunayFaceRun&) = delete;
  DelaunayFaceRun& operator=(const DelaunayFaceRun&) = delete;

  // Parameter domain and scaling.
  void ReadSurfaceDomain();
  void ComputeUVScaleFactors();
  void ComputeLoopsUVBox(double box[4]) const;
  static bool IsParameterBoxValid(const double box[4]) { return box[2] >= box[0] && box[3] >= box[1]; }
  void ScaleDomainAndBox();
  // The loops that go round the surface in u (axis 0) or v (axis 1).
  uint32_t WindingLoops(int axis) const;
  // The face covers the whole surface outside its loops: the surface closes
  // in both directions, no loop goes round either, and the face record's
  // outer boundary is the rectangle of the whole domain (its loops are
  // holes). Read once the surface's closure is known.
  bool CoversSurfaceOutsideLoops() const;
  // The pool point of a vertex already on the parameter line from a to b
  // (its 3D point in xyz), kNoPoint when none is.
  uint32_t PoolPointOnLine(const double a[2], const double b[2], float xyz[3]);
  bool CoversRest() const { return m_bCoversRest; }

  // Boundary loops and constraints.
  void LoadFaceLoops(bool loopList, const uint8_t* recordFlag);
  void AnalyseFlatLoopsAndSingularities();
  void InsertBoundaryConstraints();
  // Where the surface folds over itself inside the loops, points on the
  // fold (made before the triangulation) and the segments joining them
  // (imposed after the loops'); a regular face gets neither.
  void AddFoldVertices();
  void InsertFoldConstraints();

  // Exterior.
  bool IsMeshEmpty() const { return m_mesh.LiveTriangleCount() == 0; }
  void RemoveExteriorTriangles(bool guided, double tolerance, double secondTolerance, uint8_t& wholeSurface);
  // Numbers the regions left of the recorded polyline; triangle -> number.
  void BuildRegionMap(std::vector<std::pair<DelaunayTriangle*, uint32_t>>& map);

  // Flips the diagonal of a kept triangle that faces against the surface
  // where the other diagonal turns fewer of its pair against it and, with
  // a chord height above 0, keeps the height the chord pass met (see
  // DelaunayFaceRunFacing.cpp).
  void FlipTrianglesFacingAgainstSurface(const DelaunayMesh::SurfacePointAt& surfacePoint, double chordHeight);

  // Splits the edges between two kept triangles whose middle lies farther
  // than the chord height from the surface's point at their parameter
  // middle, by that point, until none does (see DelaunayFaceRunChord.cpp).
  void SplitEdgesBeyondChord(const DelaunayMesh::SurfacePointAt& surfacePoint, double chordHeight);
  // The distance (pool units) of a point (pool units) to the surface, by
  // the local projection from scaled parameters; 0 when not measured.
  double DistanceToSurface(const double xyz[3], const double scaledUV[2]);
  // Whether the surface has a point within the height (pool units) of the
  // point, one Gauss-Newton step from the scaled parameters (clamped to the
  // domain): then the point lies no farther than the height from it.
  bool SurfacePointWithin(const double xyz[3], const double scaledUV[2], double height);
  // The surface's point, d/dv, d/du and the cross derivative at scaled
  // parameters (EvaluateDerivativesAt's order 1); false where the surface
  // gives none. On a B-spline surface, whose evaluation costs
  // more than a lookup, each place is evaluated once for all the run's
  // passes (the diagonals' choice, the chord pass's rounds and its Newton
  // steps, the flips), kept by its parameters.
  bool SurfaceDerivativesAt(const double scaledUV[2], QmgVector3d d[4]);

  // Output.
  int WriteTriangulation(const FaceTriangulationOutputs& outputs,
                         const std::vector<std::pair<DelaunayTriangle*, uint32_t>>* regions);
  void ReverseOutputOrientation(QmTArray<uint32_t>* uvIndices);

  DelaunayMesh& Mesh() { return m_mesh; }
  // The vertices of the face's boundary loops, loop after loop, each in
  // the order its loop runs (a loop's closing repeat left out).
  std::vector<DelaunayVertex*> BoundaryLoopVertices();
  uint32_t OddSeamLoops() const { return m_uiOddSeamLoops; }

  // State of the parameter plane.
  double stDomain[4] = {1.0, 0.0, -1.0, 0.0};
  bool stClosedU = false;
  bool stClosedV = false;
  double stPeriodU = 0.0;
  double stPeriodV = 0.0;
  bool stScaleRetry = false;
  // The loops' segments go in by flips (see InsertBoundaryConstraints);
  // false for the run that follows when that insertion failed.
  bool m_bLoopsByFlips = true;
  // The points the loops' segments took on their way (see
  // DelaunayMesh::PointsPutOnConstraints): none is a point of the
  // neighbouring face's edge, whose mesh then does not meet this one there.
  uint64_t m_uiPointsPutOnLoops = 0;
  // The surface closes in u, in v (as its closure test answers).
  bool m_bSurfaceClosedU = false;
  bool m_bSurfaceClosedV = false;
  // The face is the rest of a surface closed both ways (see
  // CoversSurfaceOutsideLoops): meshed periodic in u and v, its loops cut
  // out on the side their direction gives.
  bool m_bCoversRest = false;
  // Continuous loop parameters along a closed direction the face is not
  // meshed round (see ReadSurfaceDomain).
  LoopParameterUnwrap m_unwrap;

 private:
  void MarkExteriorFromSegment(DelaunaySegment* s, int side, bool guided, bool keepShort, double tolerance,
                               bool regionMarks);
  bool ClassifyTriangleByWalk(DelaunayTriangle* t, double tolerance, bool& found);
  void FloodFill(DelaunayTriangle* start, int regionValue,
                 std::vector<std::pair<DelaunayTriangle*, uint32_t>>* map, uint32_t number, bool stopAtDegenerate);
  bool ExteriorMarkingLooksWrong(double tolerance);
  void MarkExteriorLongestFirst(bool guided, double tolerance);
  void ClearExteriorMarks();
  std::vector<DelaunaySegment*> Segments();
  void CreateSingularLineVertices(const double start[2], const double end[2], const float xyz[3],
                                  uint32_t pointIndex, bool record);
  bool StripePoint(const QmStripe& stripe, uint32_t k, double uv[2], float xyz[3], uint32_t& index) const;
  // The loaded loops' segments in the scaled plane (u0, v0, u1, v1; the
  // second end the copy nearest the first), in a grid of their boxes
  // widened by the largest share LiesOnLoop is asked for.
  struct LoopSegments {
    std::vector<std::array<double, 4>> segments;
    ParameterBoxGrid grid;
    // The segments' box (lowest u and v, highest u and v) and their
    // longest length: a point farther outside the box than a share of
    // that length lies on none of them.
    std::array<double, 4> box{};
    double longest = 0.0;
    // The grid's answers of the last query, kept so that the queries of
    // every interior point reuse one buffer.
    mutable std::vector<uint32_t> candidates;
  };
  LoopSegments CollectLoopSegments();
  // The unscaled point lies on a segment (within the share of its length,
  // a thousandth by default), or a period away from one.
  bool LiesOnLoop(const LoopSegments& loops, const double uv[2], double share = 1e-3) const;
  // The index of the vertex's surface normal in the pool's normals, made
  // when first asked; -1 where the surface has none there.
  int32_t VertexNormalIndex(DelaunayVertex* v, const double uv[2], QmNormalizedPoolOfPoints* pool);
  // The texture pair of a singular corner (0..2 of the triangle being
  // written) taken from the triangle's two other corners; uvOf holds the
  // pair of each vertex by its number.
  void FixSingularCornerTexture(const DelaunayVertex* v, int corner, QmTArray<float>& uvPairs,
                                QmTArray<uint32_t>& uvIndices, std::vector<uint32_t>& uvOf);
  int WriteTriangleStrips(bool withNormals);

  DelaunayMesh m_mesh;
  QmSolidFaceTessData& m_face;
  const QmgSurface* m_surface;
  std::unique_ptr<QmgSurfaceAnalyser> m_analyser;
  FaceTriangulationSettings m_settings;
  double m_dModelScale;
  double m_dCharacteristicSize = 0.0;  // of the surface, worked out when first needed
  uint32_t m_uiOddSeamLoops = 0;
  std::vector<int64_t> m_loopVertexIds;
  std::vector<int64_t> m_singularLineIds;
  std::vector<uint32_t> m_foldChain;  // vertex numbers along the fold
  double m_foldReach = 0.0;           // in the scaled plane
  struct KeptDerivatives {
    QmgVector3d d[4];
    bool ok = false;
  };
  QmParameterPairTable<KeptDerivatives> m_derivatives;
};

// Triangulates the face's domain: 0, -1 or 405 (a vertex insertion folded
// the mesh in 3D while the crossing check was on).
QM_KERNEL_API int TriangulateFaceDomain(QmSolidFaceTessData& face, const QmgSurface* surface,
                                        const FaceTriangulationSettings& settings, double modelScale,
                                        bool crossingCheck, const FaceTriangulationOutputs& outputs);

// The faces of this thread whose loop segments took points on their way
// since the last call (the count starts again from 0): their meshes do not
// meet their neighbours' along those segments.
QM_KERNEL_API uint32_t TakeSplitLoopFaceCount();

// Appends one triangle record with all indices unset.
QM_KERNEL_API QmFaceTriangle& AppendSixIndexRecord(QmTArray<QmFaceTriangle>& records);
// Appends the normal's three floats; returns the float index of the first.
QM_KERNEL_API int32_t AppendNormal(QmTArray<float>& normals, const QmgVector3d& n);

// The pool's point at the float index as doubles.
QM_KERNEL_API void GetPoolPoint3d(QmPoolOfPoints* pool, double out[3], uint32_t index);

// Nothing is kept between runs: returns 0.
QM_KERNEL_API int ReleaseDelaunayCaches();

}  // namespace qmdelaunay
