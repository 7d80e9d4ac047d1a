#pragma once
// Orientation of the shells of a sewn model. In a closed shell one face is
// oriented so that it points out of the solid, and the orientation spreads
// through the shared edges to every face reachable from it: where the
// shell is the body's only one, by the sign of the volume its faces
// enclose, else by the parity of the crossings of a ray from one of its
// triangles along its normal with the model's own triangles. In an open
// shell the orientation spreads from the first face as stored.
// Afterwards whole open shells can be flipped when most of their faces
// disagree with the ray test against all result models.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepData;
class QmBrepModel;
class QmShell;

namespace QmKernelTools::Sewing {

// The triangles of one face (three corners of three doubles each) with
// their box; a model's are one per face in the body's face order.
struct FaceTriangles {
  std::vector<std::array<double, 9>> m_aTriangles;
  QmgBox m_oBox;
};
using ModelTriangles = std::vector<FaceTriangles>;

// Ray classes of a triangle.
inline constexpr uint8_t kRayMiss = 4;
inline constexpr uint8_t kRayInside = 2;
inline constexpr uint8_t kRayOrigin = 8;
inline constexpr uint8_t kRayCorner = 16;
inline constexpr uint8_t kRayEdge = 32;

// The crossings of rays with triangles: inside hits, the distinct ray
// parameters of corner hits, edge hits (two per crossing of a shared
// edge) and hits with the origin on a triangle; and the distance from the
// origin of the nearest hit of any kind.
struct RayCrossings {
  uint32_t m_uiInside = 0;
  std::vector<double> m_aCornerParameters;
  uint32_t m_uiEdges = 0;
  uint32_t m_uiOrigins = 0;
  double m_dNearest = HUGE_VAL;
  uint32_t Count() const {
    return m_uiInside + static_cast<uint32_t>(m_aCornerParameters.size()) + m_uiEdges / 2 + m_uiOrigins;
  }
};

// Sets the orientation of every face of every shell of the model's body
// (the closed flags recomputed first); the tessellation made for the ray
// test is removed. The closed shell of a body of one shell is oriented
// without a mesh where it can be: the orientation spread from its first
// face reaches every face and agrees across every pair of co-edges, and
// the sign of the volume it then encloses (ClosedShellVolume.h) is clear;
// a negative volume turns every face over. Otherwise, and in bodies of
// several shells (a void's shell points into the void), the ray test
// decides. It judges a closed shell on a coarse mesh first (the
// chord of the diagonal / 100), by a face whose ray meets no other
// triangle within three chords of its origin either way and crosses the
// rest of the mesh an odd number of times, so that the mesh's distance
// from the surfaces cannot sway it; where none of the first 64 unvisited
// faces is such a face, on the fine mesh of ComputeModelTriangles. 0; 200
// without body; the failure of the triangles or of a propagation (traced).
QM_KERNEL_API uint32_t OrientBrepModel(QmBrepModel& model);

// Flips every stored orientation (0 and 1, never 2) of an open shell of an
// open model when more than 80 % of its faces that the ray test can judge
// disagree with it. The models' tessellations are removed.
QM_KERNEL_API void PreferOpenShellOrientation(const QmTArray<QmBrepModel*>& models);

// The triangles of the model tessellated with the chord of its diagonal
// / 2000 and 40 degrees. 0, or -1 without tessellation.
QM_KERNEL_API int32_t ComputeModelTriangles(QmBrepModel& model, ModelTriangles& out);

// The side of face `face` of the shell (record face + offset of the
// triangles) by ray parity against the model's triangles, or against
// every model's (all, this model among them): 1 when its surface's normal
// points out, the face's byte turned when it lies against its surface
// (SewFaceSide). 0 with orientation set; -1 when the face has no usable
// triangle.
QM_KERNEL_API int32_t ComputeFaceOrientationByRay(const ModelTriangles& triangles, uint32_t face, uint32_t offset,
                                                  const QmShell& shell, const QmBrepData& body, uint8_t& orientation,
                                                  const std::vector<const ModelTriangles*>* all);

// Adds the crossings of the ray with the face's triangles (all but the
// excluded index; -1 for none) to the counts.
QM_KERNEL_API void CountRayCrossings(const FaceTriangles& face, const QmgVector3d& origin,
                                     const QmgVector3d& direction, int64_t excluded, RayCrossings& counts);

// The class of the ray against one triangle, and the ray parameter of
// the hit.
QM_KERNEL_API uint8_t IntersectRayTriangle(const QmgVector3d& origin, const QmgVector3d& direction,
                                           const std::array<double, 9>& triangle, double tolerance,
                                           double& parameter);

// Breadth-first from the start face across the co-edge rings: each face
// reached first gets the orientation that agrees with the face it was
// reached from. 0; -1 (traced as 200) when the marks are not one per face.
QM_KERNEL_API int32_t PropagateFaceOrientation(QmShell& shell, uint32_t start, std::vector<bool>& visited);

}  // namespace QmKernelTools::Sewing
