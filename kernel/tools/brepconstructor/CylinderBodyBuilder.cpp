/*
 * Builds a closed cylinder solid by filling index-based tables of surfaces, edges and faces, then
 * handing them to the shared description helpers, which make the topology and the model. The
 * placements, radius and height are fixed first, and the surfaces and edges are made from them
 * into one topology table. The face descriptions refer to that table by index only. Optional uv
 * curves are computed from the finished surfaces and edges, so they come after both and before the
 * faces are built. A failing step ends the build with its status.
 */
#include "tools/brepconstructor/CylinderBodyBuilder.h"

#include <new>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/NamedFaceDescription.h"
#include "topology/QmEdge.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVImageCurves.h"

namespace {

using namespace kernel::tools::brepconstructor;

constexpr const char16_t* kUnit = u"brepconstructor/cylinder";
constexpr double kTwoPi = 6.283185307179586;

// Positions in the edge and surface tables. The two circles and the two end planes also use their
// value as an index into m_aPlacements, so top must stay 1 and bottom 2 in both enums.
enum : uint32_t { kSeam = 0, kTopCircle = 1, kBottomCircle = 2 };
enum : uint32_t { kLateral = 0, kTopPlane = 1, kBottomPlane = 2 };

class CylinderBodyBuilder {
 public:
  uint32_t Build(const QmgAxis2Placement& placement, double radius, double height, bool seam, bool uvCurves,
                 QmCstPtr<QmBrepModel>& out);

 private:
  void Init(const QmgAxis2Placement& placement, double radius, double height);
  uint32_t CreateSurfaces();
  uint32_t CreateEdges();
  uint32_t CreateCircleEdge(uint32_t index, const char16_t* name);
  uint32_t CreateSeamEdge();
  static std::vector<NamedFaceDescription> FaceDescriptions(bool seam);
  uint32_t AddUVCurves(std::vector<NamedFaceDescription>& faces) const;

  double m_dRadius = 1.0;
  double m_dHeight = 1.0;
  // Centre of the body at 0, top end at 1, bottom end at 2; all three share the same axes and
  // differ only in origin.
  QmgAxis2Placement m_aPlacements[3];
  DescribedTopology m_oTopology;
};

// Moves the end placements half the height along the z axis, one each way: a height of 10 puts the
// top origin at +5 and the bottom origin at -5 from the given origin. Update runs again after the
// move because the origins changed.
void CylinderBodyBuilder::Init(const QmgAxis2Placement& placement, double radius, double height) {
  for (QmgAxis2Placement& p : m_aPlacements) {
    p.CopyFrom(placement);
    p.Update();
  }
  const QmgVector3d z = m_aPlacements[0].m_zAxis;
  m_aPlacements[1].m_origin = m_aPlacements[1].m_origin + z * (height / 2.0);
  m_aPlacements[2].m_origin = m_aPlacements[2].m_origin - z * (height / 2.0);
  m_aPlacements[1].Update();
  m_aPlacements[2].Update();
  m_dRadius = radius;
  m_dHeight = height;
}

uint32_t CylinderBodyBuilder::CreateSurfaces() {
  m_oTopology.m_aSurfaces.assign(3, QmgCountedPtr<QmgSurface>());
  QmgCountedPtr<QmgSurface>* surfaces = m_oTopology.m_aSurfaces.data();
  uint32_t status = QmgCylinder::Create(m_aPlacements[0], m_dRadius, &surfaces[kLateral]);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  // The whole turn in the surface's own angular units, centred on the
  // origin along the axis.
  const QmgDomain natural = surfaces[kLateral]->GetNaturalDomain();
  // Only the v range is replaced: for a height of 10 it becomes -5 to 5, matching the end
  // placements, so the circles lie exactly on the v limits.
  status = surfaces[kLateral]->SetDomain(
      QmgDomain(natural.m_min.m_dX, -m_dHeight / 2.0, natural.m_max.m_dX, m_dHeight / 2.0));
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  for (uint32_t i : {kTopPlane, kBottomPlane}) {
    if ((status = QmgPlane::Create(m_aPlacements[i], &surfaces[i])) != 0) return QmToolTrace(status, kUnit, __LINE__);
    // The square that just encloses the end circle: a radius of 2 gives -2 to 2 in both directions
    // around the plane's origin.
    if ((status = surfaces[i]->SetDomain(QmgDomain(-m_dRadius, -m_dRadius, m_dRadius, m_dRadius))) != 0)
      return QmToolTrace(status, kUnit, __LINE__);
  }
  return 0;
}

// Makes a closed edge: index picks both the placement the circle lies in and the slot the edge is
// stored in. The edge enters its slot before its curve exists, so a failure leaves an incomplete
// edge there and the build must stop.
uint32_t CylinderBodyBuilder::CreateCircleEdge(uint32_t index, const char16_t* name) {
  QmCstPtr<QmEdge>& edge = m_oTopology.m_aEdges[index];
  edge = QmCstPtr<QmEdge>::Adopt(new QmEdge());
  QmgCountedPtr<QmgCurve> circle;
  uint32_t status = QmKGeomCreateArcCurve(m_aPlacements[index], m_dRadius, 0.0, kTwoPi, 3, &circle);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  edge->SetCurve(circle.Get());
  edge->SetNameW(name);
  QmgVector3d start;
  // The vertex point is taken from the curve at the start of its own interval, not computed from
  // the radius, so it agrees with the curve's parametrization.
  if ((status = circle->EvaluatePoint(circle->GetInterval().m_dMin, &start, 5e-9)) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  QmCstPtr<QmVertex> vertex = QmCstPtr<QmVertex>::Adopt(new QmUniqueVertex(start, 0.0));
  // One vertex serves as both start and end, which closes the edge; the seam later ends on this
  // same vertex.
  edge->SetStartVertex(vertex.Get());
  edge->SetEndVertex(vertex.Get());
  return 0;
}

// Runs from the top circle's vertex to the bottom one's and shares both, so the lateral loop
// connects. The circles must therefore exist first.
uint32_t CylinderBodyBuilder::CreateSeamEdge() {
  QmEdge* top = m_oTopology.m_aEdges[kTopCircle].Get();
  QmEdge* bottom = m_oTopology.m_aEdges[kBottomCircle].Get();
  if (top == nullptr || bottom == nullptr || top->GetStartVertex() == nullptr || bottom->GetStartVertex() == nullptr)
    return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const uint32_t status =
      CreateSegmentEdge(top->GetStartVertex(), bottom->GetStartVertex(), u"Edge[0]:Seam_Line", m_oTopology.m_aEdges[kSeam]);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  return 0;
}

// The seam edge is made even when the faces are built without it; no co-edge refers to it then,
// and it stays in the table only.
uint32_t CylinderBodyBuilder::CreateEdges() {
  m_oTopology.m_aEdges.assign(3, QmCstPtr<QmEdge>());
  uint32_t status = CreateCircleEdge(kTopCircle, u"Edge[1]:Top_Circle");
  if (status == 0) status = CreateCircleEdge(kBottomCircle, u"Edge[2]:Bottom_Circle");
  if (status == 0) status = CreateSeamEdge();
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  return 0;
}

// Each circle is used twice with opposite orientations, once by the lateral face and once by its
// end plane. With the seam, the single loop goes backwards round the top circle, down the seam,
// forwards round the bottom circle and back up the seam, each use starting at the vertex where the
// last one ended. The bottom plane has the same z axis as the top one, pointing into the body
// there, hence its shell orientation 0.
std::vector<NamedFaceDescription> CylinderBodyBuilder::FaceDescriptions(bool seam) {
  std::vector<LoopDescription> lateralLoops;
  if (seam)
    lateralLoops = {{1, {{kTopCircle, 0}, {kSeam, 1}, {kBottomCircle, 1}, {kSeam, 0}}}};
  else
    lateralLoops = {{1, {{kTopCircle, 0}}}, {1, {{kBottomCircle, 1}}}};
  return {
      {kLateral, u"Face[0]:Cylinder", 1, lateralLoops},
      {kTopPlane, u"Face[1]:Top_Plane", 1, {{1, {{kTopCircle, 1}}}}},
      {kBottomPlane, u"Face[2]:Bottom_Plane", 0, {{0, {{kBottomCircle, 0}}}}},
  };
}

// The images of the edges in closed form: on the lateral surface the
// circles run along its v sides from the start of its u range to the end
// (each circle starts on the placement's x axis, where u starts, and turns
// as u does), the seam down its u sides (the co-edge along the edge on
// the start side, the reversed one on the end side: the loop runs round
// the domain counterclockwise); on the end planes, whose frames are the
// circles' own, each circle is the circle of the radius around the centre.
uint32_t CylinderBodyBuilder::AddUVCurves(std::vector<NamedFaceDescription>& faces) const {
  const QmgDomain lateral = m_oTopology.m_aSurfaces[kLateral]->GetDomain();
  const double u0 = lateral.m_min.m_dX, u1 = lateral.m_max.m_dX, top = lateral.m_max.m_dY,
               bottom = lateral.m_min.m_dY;
  QmgAxis2Placement centre;  // the end planes' parameters: the circles round their origin
  centre.Update();
  for (NamedFaceDescription& face : faces)
    for (LoopDescription& loop : face.m_aLoops)
      for (CoEdgeDescription& use : loop.m_aCoEdges) {
        // Each uv curve gets the edge's own interval, so one parameter value names the same point
        // on the edge and on its image.
        const QmgInterval interval = m_oTopology.m_aEdges[use.m_uiEdge]->GetInterval();
        uint32_t status = 0;
        if (face.m_uiSurface != kLateral)
          status = QmKernelTools::CreateUVEllipse(centre, m_dRadius, m_dRadius, kTwoPi, interval, use.m_uvCurve);
        else if (use.m_uiEdge == kSeam) {
          // The two seam uses differ only in the side they lie on. Both images run from top to
          // bottom as the edge does, even for the reversed use, whose direction is carried by the
          // co-edge's orientation.
          const double u = use.m_ucOrientation != 0 ? u0 : u1;
          status = QmKernelTools::CreateUVSegment(QmgVector2d(u, top), QmgVector2d(u, bottom), interval, use.m_uvCurve);
        } else {
          const double v = use.m_uiEdge == kTopCircle ? top : bottom;
          status = QmKernelTools::CreateUVSegment(QmgVector2d(u0, v), QmgVector2d(u1, v), interval, use.m_uvCurve);
        }
        if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
      }
  return 0;
}

// AddUVCurves reads the surface domain and the edge intervals, and BuildNamedFaces moves the
// curves out of the descriptions, so this order is fixed. The last call traces its own failures
// with kUnit, so its status is returned as it is.
uint32_t CylinderBodyBuilder::Build(const QmgAxis2Placement& placement, double radius, double height, bool seam,
                                    bool uvCurves, QmCstPtr<QmBrepModel>& out) {
  out.Reset();
  Init(placement, radius, height);
  uint32_t status = CreateSurfaces();
  if (status == 0) status = CreateEdges();
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  std::vector<NamedFaceDescription> faces = FaceDescriptions(seam);
  if (uvCurves && (status = AddUVCurves(faces)) != 0) return QmToolTrace(status, kUnit, __LINE__);
  QmCstPtr<QmShell> shell = QmCstPtr<QmShell>::Adopt(new QmShell());
  if ((status = BuildNamedFaces(m_oTopology, faces, *shell, kUnit)) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  return CreateModelFromShell(shell, true, kQmLegacyManifoldSolidBrep, out, kUnit);
}

}  // namespace

// Turns a failed allocation anywhere in the build into a status, so std::bad_alloc does not reach
// the caller. The builder is local, so its tables are released on every way out.
uint32_t CreateCylinderBody(const QmgAxis2Placement& placement, double radius, double height, bool seam,
                            QmCstPtr<QmBrepModel>& out, bool uvCurves) {
  try {
    CylinderBodyBuilder builder;
    return builder.Build(placement, radius, height, seam, uvCurves, out);
  } catch (const std::bad_alloc&) {
    out.Reset();
    return QmToolTrace(kQmToolOutOfMemory, kUnit, __LINE__);
  }
}
