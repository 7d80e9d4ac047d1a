#pragma once
// The tessellators a B-rep model dispatches to, and the process-wide
// settings written before they run.
//
// The tessellators themselves (the body's face tessellation, the
// constrained Delaunay pass, the iterative tessellator, the refinement
// mesh, the output builder and the merge pass) register their entry points
// in the table below. An entry that is not registered makes the model's
// tessellation stop with 0xFFFFFFFF (not available) and leaves the model's
// tessellation as it was.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"

class QmArrayOfTessData;
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmTessData;
class Qm3DTessData;
class QmAnyTessData;
class QmProductTessellation;
class QmRepresentationItem;

struct QmBrepTessellators {
  // QmBrepData::ComputeTessellation: the standard face tessellation of the
  // body into the array (the parameters are in body units). The number of
  // faces that failed, or 0xFFFFFFFF.
  uint32_t (*tessellateFaces)(QmBrepData& body, QmGraphicParameters& parameters,
                              QmArrayOfTessData& faces) = nullptr;
  // DelaunayTriangulateWithCrossingFix of one face record (the face's
  // index in the body, the model's scale, the chord height). A status.
  uint32_t (*triangulateFace)(QmTessData& record, QmFace& face, uint32_t faceIndex, double scale,
                              double chordHeight) = nullptr;
  // IterativeTessellate over the whole body (parameters prepared, points
  // going to the pool). 0 on success; 21 when the mesh is kept but lies
  // beyond the chord height where the body's tolerance is the larger.
  uint32_t (*iterativeTessellate)(QmGraphicParameters& parameters, QmArrayOfTessData& faces, QmBrepData& body,
                                  QmPoolOfPoints& pool) = nullptr;
  // The refinement mesh over the body (third tolerance, angle in radians,
  // absolute chord height), delivered into the array. 0 on success.
  uint32_t (*refinementMesh)(QmBrepData& body, QmArrayOfTessData& faces, double thirdTolerance,
                             double angleRadians, double absoluteChordHeight) = nullptr;
  // The merge pass of the face tessellations with the merge distance.
  uint32_t (*mergeFaces)(QmArrayOfTessData& faces, double distance) = nullptr;
  // The output builder: fills the computed tessellation from the array.
  // 0 on success.
  uint32_t (*buildOutput)(QmArrayOfTessData& faces, Qm3DTessData& output) = nullptr;

  // The box of the face tessellations (QmArrayOfTessData::ComputeBoundingBox
  // without transformation), in body units. 0 on success.
  uint32_t (*faceTessellationsBox)(QmArrayOfTessData& faces, QmgBox& box) = nullptr;
  // The box of a body from its geometry (ComputeBrepGeometricBox; the
  // flag asks for the edges first). Always 0, the box empty when the
  // geometry gives none.
  uint32_t (*geometricBox)(const QmBrepData& body, QmgBox& box, bool edgesFirst) = nullptr;
  // Every face record's bounding sphere multiplied by the factor.
  void (*scaleRecordSpheres)(QmArrayOfTessData& faces, double factor) = nullptr;
  // The spheres of the array and of its records computed again from the
  // points (force: also those that are set).
  void (*recomputeSpheres)(QmArrayOfTessData& faces, bool force) = nullptr;
  // The edge polylines of this thread that stopped at the curve
  // tessellation's most intervals short of the request since the last call
  // (the count starts again from 0).
  uint32_t (*takeCappedCurves)() = nullptr;
  // The faces of this thread whose loop segments the triangulation had to
  // put points on since the last call (the count starts again from 0):
  // their meshes leave gaps along those segments.
  uint32_t (*takeSplitLoopFaces)() = nullptr;
  // Sets the same-sense byte of a face record from its face's orientation
  // in the shell (true: not reversed). The triangles made afterwards face
  // by it.
  void (*setRecordSameSense)(QmTessData& record, bool sameSense) = nullptr;

  // Whether a face record is marked as lying on a closed surface.
  // Unregistered: false (no thread-like face repair).
  bool (*isOnClosedSurface)(const QmTessData& record) = nullptr;
  // Sets both counts of a face record to 0: the face gives no triangles.
  void (*clearRecordCounts)(QmTessData& record) = nullptr;
  // Whether a face record holds triangles (single ones or strips).
  // Unregistered: every record counts as meshed.
  bool (*recordHasTriangles)(const QmTessData& record) = nullptr;

  // For a product tessellation job:
  // A new stored tessellation (QmCalcArrayOfSolidFaceTessData, count 0)
  // filled from the array. 0 on success.
  uint32_t (*makeStoredTessellation)(QmArrayOfTessData& faces, QmAnyTessData*& out) = nullptr;
  // The stored tessellation takes the job's settings (divisor, angle, the
  // value before the flags, the flags, reference box, chord height and the
  // option bytes).
  void (*takeStoredSettings)(QmAnyTessData& stored, const QmGraphicParameters& parameters) = nullptr;
  // CallTessellationHook: the process-wide hook gets the item and the
  // parameters.
  uint32_t (*tessellationHook)(QmRepresentationItem& item, QmGraphicParameters& parameters) = nullptr;
  // The job's mode: 2 or more keeps only the tessellation and drops the
  // body's topology afterwards. Unregistered: 0.
  int32_t (*jobMode)(const QmProductTessellation& job) = nullptr;
};

// The process-wide table (all entries null until the tessellators register).
QM_KERNEL_API QmBrepTessellators& BrepTessellators();

// The settings of the tessellators, kept per thread. Each tessellation of a
// representation item writes them before a tessellator runs; the
// tessellators read them. The granularity is stored capped at 0.001 and
// the smallest face thickness at 0.1 (a NaN stores the cap).
struct QmTessellatorSettings {
  uint8_t m_aucOptionBytes[2] = {0, 0};
  double m_dGranularity = 0.0;
  double m_dSmallestFaceThickness = 0.0;
};

QM_KERNEL_API const QmTessellatorSettings& TessellatorSettings();
QM_KERNEL_API void SetTessOptionBytes(uint8_t first, uint8_t second);
QM_KERNEL_API void SetTessGranularity(double granularity);
QM_KERNEL_API void SetTessSmallestFaceThickness(double thickness);
