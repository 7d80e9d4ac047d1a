/*
 * Builds a body of one planar face in a fixed order: placement and sizes are stored first, then
 * the surface, the edges with their corners, the loop, the shell and last the model.
 * CreatePlaneBody makes a fresh builder for the call, so the edge and co-edge tables start empty.
 * Init decides whether the plane is bounded, and that flag later governs the surface's domain as
 * well as the edges and the loop. The result is handed over in the last step, so a failure before
 * it leaves the output empty.
 */
#include "tools/brepconstructor/PlaneBodyBuilder.h"

#include <new>

#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/NamedFaceDescription.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVImageCurves.h"

namespace {

using namespace kernel::tools::brepconstructor;

constexpr const char16_t* kUnit = u"brepconstructor/plane";

class PlaneBodyBuilder {
 public:
  uint32_t Build(const QmgAxis2Placement& placement, double sizeU, double sizeV, bool uvCurves,
                 QmCstPtr<QmBrepModel>& out);

 private:
  void Init(const QmgAxis2Placement& placement, double sizeU, double sizeV);
  uint32_t CreateSurface(QmFace& face);
  uint32_t CreateEdges();

  double m_dSizeU = 1.0;
  double m_dSizeV = 1.0;
  // Set by Init; CreateSurface and Build must both follow it, or the face would get a loop without
  // the matching domain.
  bool m_bBounded = false;
  QmgAxis2Placement m_oPlacement;
  // The tables in place (no vector): the edges (which hold the corners)
  // and the first co-edge of each edge.
  QmCstPtr<QmEdge> m_aEdges[4];
  // Plain pointers without ownership, null at the start and passed to BuildLoop through the edge
  // table.
  QmCoEdge* m_aFirstCoEdges[4] = {};
};

// Must run before CreateSurface and CreateEdges, which read the stored placement and sizes and not
// the arguments.
void PlaneBodyBuilder::Init(const QmgAxis2Placement& placement, double sizeU, double sizeV) {
  m_oPlacement.CopyFrom(placement);
  m_oPlacement.Update();
  m_dSizeU = sizeU;
  m_dSizeV = sizeV;
  // Not-a-number fails both tests: an unbounded plane.
  m_bBounded = sizeU < kQmgUnboundedParameter && sizeV < kQmgUnboundedParameter;
}

// Made in the new face's own holder (what SetSurface stores on a face
// without loops), which takes the surface's one reference.
uint32_t PlaneBodyBuilder::CreateSurface(QmFace& face) {
  uint32_t status = QmgPlane::Create(m_oPlacement, &face.m_pSurface);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  if (m_bBounded) {
    // The domain is centred on the origin: sizes 4 and 2 give (-2, -1, 2, 1).
    const double a = m_dSizeU / 2.0;
    const double b = m_dSizeV / 2.0;
    if ((status = face.m_pSurface->SetUVDomain(QmgDomain(-a, -b, a, b))) != 0)
      return QmToolTrace(status, kUnit, __LINE__);
  }
  return 0;
}

uint32_t PlaneBodyBuilder::CreateEdges() {
  const QmgVector3d& o = m_oPlacement.m_origin;
  const QmgVector3d x = m_oPlacement.m_xAxis * (m_dSizeU / 2.0);
  const QmgVector3d y = m_oPlacement.m_yAxis * (m_dSizeV / 2.0);
  // The corners go round from (Umin, Vmin) by way of Umax. Sizes 4 and 2 give (-2, -1), (2, -1),
  // (2, 1), (-2, 1) in the plane's axes. The edge names and the uv corners in Build rely on this
  // order.
  const QmgVector3d corners[4] = {o - x - y, o + x - y, o + x + y, o - x + y};
  // Each corner made in the holder of the edge it starts, which takes its
  // first reference; the edge before ends there.
  for (int i = 0; i < 4; ++i) {
    m_aEdges[i] = QmCstPtr<QmEdge>::Adopt(new QmEdge());
    m_aEdges[i]->m_pStartVertex = QmCstPtr<QmVertex>::Adopt(new QmUniqueVertex(corners[i], 0.0));
  }
  // A second pass, because an edge ends at the start vertex of the next one, which must already
  // exist. The modulo closes the ring: edge 3 ends at the vertex of edge 0, so neighbouring edges
  // share one vertex object.
  for (int i = 0; i < 4; ++i) m_aEdges[i]->SetEndVertex(m_aEdges[(i + 1) % 4]->GetStartVertex());
  static const char16_t* const kNames[4] = {u"Edge[0]:Umin_to_Umax_Vmin", u"Edge[1]:Umax_Vmin_to_Vmax",
                                            u"Edge[2]:Umax_to_Umin_Vmax", u"Edge[3]:Umin_Vmax_to_Vmin"};
  for (int i = 0; i < 4; ++i)
    if (const uint32_t status = SetSegmentCurve(*m_aEdges[i], kNames[i]); status != 0)
      return QmToolTrace(status, kUnit, __LINE__);
  return 0;
}

uint32_t PlaneBodyBuilder::Build(const QmgAxis2Placement& placement, double sizeU, double sizeV, bool uvCurves,
                                 QmCstPtr<QmBrepModel>& out) {
  out.Reset();
  Init(placement, sizeU, sizeV);
  QmCstPtr<QmFace> face = QmCstPtr<QmFace>::Adopt(new QmFace());
  uint32_t status = CreateSurface(*face);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  face->SetNameW(u"Face[0]:Plane");
  if (m_bBounded) {
    if ((status = CreateEdges()) != 0) return QmToolTrace(status, kUnit, __LINE__);
    QmCstPtr<QmLoop> loop;
    CoEdgeDescription rectangle[4] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
    // Edge i runs from corner i to the next, whose parameters are those of
    // the domain's corners in the same order.
    const double a = m_dSizeU / 2.0, b = m_dSizeV / 2.0;
    const QmgVector2d corners[4] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    // Without uvCurves the loop makes no pass. The interval comes from the edge, so CreateEdges
    // must have set the curves before.
    for (uint32_t i = 0; i < 4 && uvCurves; ++i)
      if ((status = QmKernelTools::CreateUVSegment(corners[i], corners[(i + 1) % 4],
                                                   m_aEdges[i]->GetInterval(), rectangle[i].m_uvCurve)) != 0)
        return QmToolTrace(status, kUnit, __LINE__);
    const EdgeTable edges = {m_aEdges, m_aFirstCoEdges, 4, true};
    if ((status = BuildLoop(edges, 1, rectangle, 4, loop, kUnit)) != 0)
      return QmToolTrace(status, kUnit, __LINE__);
    if ((status = face->AddLoop(loop)) != 0) return QmToolTrace(status, kUnit, __LINE__);
  }
  QmCstPtr<QmShell> shell = QmCstPtr<QmShell>::Adopt(new QmShell());
  if ((status = shell->AddFace(face, 1)) != 0) return QmToolTrace(status, kUnit, __LINE__);
  return CreateModelFromShell(shell, false, kQmLegacyShellBasedSurfaceModel, out, kUnit);
}

}  // namespace

uint32_t CreatePlaneBody(const QmgAxis2Placement& placement, double sizeU, double sizeV, QmCstPtr<QmBrepModel>& out,
                         bool uvCurves) {
  try {
    PlaneBodyBuilder builder;
    return builder.Build(placement, sizeU, sizeV, uvCurves, out);
  } catch (const std::bad_alloc&) {
    // The exception may come from any step, so the output is emptied again here.
    out.Reset();
    return QmToolTrace(kQmToolOutOfMemory, kUnit, __LINE__);
  }
}
