// Loop orientation on faces whose surface is closed in both parameter
// directions (a torus, a sphere-like surface), where the parameter domain
// alone cannot tell which side of a loop is inside the face.
//
// At the vertices of each loop the local geometry of the face is compared
// with that of the neighbouring face across each edge: where the two faces
// are tangent there, the order in which the two boundaries leave the
// vertex tells whether the loop runs the right way. A loop whose counted
// corners all say "wrong way" votes for reversal; when every loop of the
// face votes, all its loops are reversed and the face's orientation in its
// shell is flipped. Nothing else of the body changes.
#include "topology/QmLoopOrientation.h"

#include <cmath>
#include <map>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "graphic/ComputeAngleBetweenVectors.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

QmSurfaceClosureServices& SurfaceClosureServices() {
  static QmSurfaceClosureServices services;
  return services;
}

namespace {

const char16_t kSource[] = u"topology/brepdata";
constexpr double kParallelAngle = 0.017453292519943295;  // 1 degree
constexpr double kCornerAngle = 0.17453292519943295;     // 10 degrees
constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-24;

void Event(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

// The vertex at the co-edge's start (end), in the co-edge's direction.
const QmVertex* VertexAt(const QmCoEdge& coEdge, bool atStart) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return nullptr;
  const bool edgeStart = (coEdge.GetOrientation() == 1) == atStart;
  return edgeStart ? edge->GetStartVertex() : edge->GetEndVertex();
}

// The surface normal of the co-edge's face at the vertex of its start
// (end).
uint32_t ComputeCoEdgeVertexNormal(const QmCoEdge& coEdge, bool atStart, QmgVector3d& normal) {
  const QmVertex* vertex = VertexAt(coEdge, atStart);
  if (vertex == nullptr) return Traced(200, kSource, __LINE__);
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || loop->GetSurface() == nullptr) return Traced(200, kSource, __LINE__);
  const QmgSurface& surface = *loop->GetSurface();
  const double tolerance = 5e-9;
  QmgArray<QmgSurfacePointResult> results;
  uint32_t status = surface.ProjectPoint(PointOf(*vertex), true, nullptr, &tolerance, 0, &results);
  if (status != 0) return Traced(status, kSource, __LINE__);
  if (results.Count() == 0) return Traced(200, kSource, __LINE__);
  status = surface.ComputeNormalAt(QmgVector2d(results[0].m_dU, results[0].m_dV), &tolerance, &normal, nullptr);
  if (status != 0) return Traced(status, kSource, __LINE__);
  return 0;
}

// The parameter of the co-edge's start (end) on its edge curve, and the
// sign that turns the curve's derivative there into a tangent pointing
// into the co-edge.
uint32_t EndParameter(const QmCoEdge& coEdge, bool atStart, QmBrepData& body, const QmgCurve*& curve,
                      double& parameter, bool& alongCurve) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return Traced(200, kSource, __LINE__);
  QmgCurve* found = nullptr;
  const uint32_t status = edge->GetOrComputeCurve(&body, found);
  if (status != 0) return Traced(status, kSource, __LINE__);
  if (found == nullptr) return Traced(200, kSource, __LINE__);
  curve = found;
  const QmgInterval interval = edge->GetCurve() != nullptr ? edge->GetInterval() : found->GetInterval();
  alongCurve = coEdge.GetOrientation() == 1 ? atStart : !atStart;
  parameter = alongCurve ? interval.m_dMin : interval.m_dMax;
  return 0;
}

// The unit tangent at the co-edge's start (end), pointing into the co-edge.
uint32_t ComputeCoEdgeEndTangent(const QmCoEdge& coEdge, bool atStart, QmBrepData& body, QmgVector3d& tangent) {
  const QmgCurve* curve = nullptr;
  double parameter = 0.0;
  bool along = true;
  uint32_t status = EndParameter(coEdge, atStart, body, curve, parameter, along);
  if (status != 0) return status;
  QmgVector3d values[2];
  status = curve->EvaluateDerivativesAt(parameter, 1, kQmgCurveEvaluationTolerance, false, values);
  if (status != 0) return Traced(status, kSource, __LINE__);
  tangent = along ? values[1] : values[1] * -1.0;
  tangent.Normalize();
  return 0;
}

// The face point and normal (face orientation applied) at the co-edge's
// start (end).
uint32_t ComputeCoEdgeFaceNormalAtEnd(const QmCoEdge& coEdge, bool atStart, QmBrepData& body,
                                      uint8_t faceOrientation, QmgVector3d& point, QmgVector3d& normal) {
  const QmgCurve* curve = nullptr;
  double parameter = 0.0;
  bool along = true;
  uint32_t status = EndParameter(coEdge, atStart, body, curve, parameter, along);
  if (status != 0) return status;
  QmgVector3d direction;
  status = QmCoEdge::ComputeInFaceDirection(coEdge, body.GetTopoContext(), faceOrientation, parameter, true, point,
                                            direction, nullptr, &normal, nullptr);
  if (status != 0) return Traced(status, kSource, __LINE__);
  return 0;
}

// The angle from the reference to the vector turning about the axis, in
// [0, 2 pi).
uint32_t ComputeOrientedAngle(QmgVector3d reference, const QmgVector3d& vector, const QmgVector3d& axis,
                              double& angle) {
  if (!(reference.SquaredLength() > kTiny)) return Traced(kMinusOne, kSource, __LINE__);
  reference.Normalize();
  QmgVector3d w = axis.Cross(reference);
  if (!(w.SquaredLength() > kTiny)) return Traced(kMinusOne, kSource, __LINE__);
  w.Normalize();
  angle = std::atan2(w.Dot(vector), reference.Dot(vector));
  if (angle < 0.0) angle += 2.0 * kPi;
  return 0;
}

bool AngleOf(const QmgVector3d& a, const QmgVector3d& b, double& angle) {
  return ComputeAngleBetweenVectors(a, b, angle) == 0;
}

bool Parallel(double angle) { return angle < kParallelAngle || angle > kPi - kParallelAngle; }

}  // namespace

uint32_t QmBrepData::RecalculateLoopOrientationOnClosedSurfaceFaces() {
  const double tolerance = GetTolerance();
  QmCountedPtrArray<QmFace> faces;
  QmTArray<uint8_t> faceOrientations;
  uint32_t status = GetCountedFaces(faces, &faceOrientations);
  if (status != 0) return Traced(status, kSource, __LINE__);

  std::map<const QmLoop*, const QmFace*> loopFaces;
  std::map<const QmFace*, bool> closedFaces;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const QmFace* face = Required(faces.GetAt(i));
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) loopFaces[Required(face->GetLoop(l))] = face;
    const QmgSurface* surface = face->GetSurface();
    if (surface == nullptr) {
      closedFaces[face] = false;
      continue;
    }
    const bool ownU = surface->IsClosedWithin(true, tolerance);
    const bool ownV = surface->IsClosedWithin(false, tolerance);
    uint8_t closedU = ownU ? 1 : 0;
    uint8_t closedV = ownV ? 1 : 0;
    if (auto* analyse = SurfaceClosureServices().analyseSurfaceClosure; analyse != nullptr) {
      status = analyse(*surface, tolerance, closedU, closedV);
      if (status != 0) return Traced(status, kSource, __LINE__);
    }
    closedFaces[face] = (ownU && ownV) || (ownU != ownV && closedU != 0 && closedV != 0);
  }

  QmCountedPtrArray<QmShell> shells;
  GetShells(shells);
  for (uint32_t s = 0; s < shells.GetCount(); ++s) {
    QmShell* shell = Required(shells.GetAt(s));
    for (uint32_t k = 0; k < shell->GetNumberOfFaces(); ++k) {
      QmFace* face = Required(shell->GetFace(k));
      if (!closedFaces[face]) continue;
      const uint8_t faceOrientation = shell->GetFaceOrientation(k);
      const uint32_t loopCount = face->GetNumberOfLoops();
      uint32_t votes = 0;
      for (uint32_t l = 0; l < loopCount; ++l) {
        const QmLoop* loop = Required(face->GetLoop(l));
        int32_t same = 0;
        int32_t opposite = 0;
        for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
          const QmCoEdge* coEdge = Required(loop->GetCoEdge(c));
          const QmCoEdge* partner = coEdge->GetNextNeighbour();
          if (partner == nullptr) continue;
          const bool sameSense = coEdge->GetOrientation() == partner->GetOrientation();
          for (bool atStart : {true, false}) {
            const bool partnerAtStart = sameSense ? atStart : !atStart;
            QmgVector3d normal;
            QmgVector3d partnerNormal;
            if (ComputeCoEdgeVertexNormal(*coEdge, atStart, normal) != 0 ||
                ComputeCoEdgeVertexNormal(*partner, partnerAtStart, partnerNormal) != 0)
              continue;
            if (normal.SquaredLength() < kTiny || partnerNormal.SquaredLength() < kTiny) continue;
            double angle = 0.0;
            if (!AngleOf(normal, partnerNormal, angle) || !Parallel(angle)) continue;

            // The tangents leaving the vertex: along this co-edge, along
            // its loop neighbour there, along the partner's loop neighbour.
            const QmCoEdge* loopNeighbour = atStart ? coEdge->GetPreviousInLoop() : coEdge->GetNextInLoop();
            const QmCoEdge* partnerNeighbour =
                partnerAtStart ? partner->GetPreviousInLoop() : partner->GetNextInLoop();
            if (loopNeighbour == nullptr || partnerNeighbour == nullptr) continue;
            QmgVector3d tangent;
            QmgVector3d loopTangent;
            QmgVector3d partnerTangent;
            if (ComputeCoEdgeEndTangent(*coEdge, atStart, *this, tangent) != 0 ||
                ComputeCoEdgeEndTangent(*loopNeighbour, !atStart, *this, loopTangent) != 0 ||
                ComputeCoEdgeEndTangent(*partnerNeighbour, !partnerAtStart, *this, partnerTangent) != 0)
              continue;

            // The face side of the normal: reversed loops look from the
            // other side, and at the end of the co-edge the turn runs the
            // other way round.
            if (loop->GetOrientation() == 0) normal = normal * -1.0;
            if (!atStart) normal = normal * -1.0;

            if (tangent.SquaredLength() < kTiny || loopTangent.SquaredLength() < kTiny) continue;
            if (!AngleOf(tangent, loopTangent, angle) || angle < kCornerAngle) continue;  // no real corner

            double partnerAngle = 0.0;
            if (partnerTangent.SquaredLength() >= kTiny && AngleOf(partnerTangent, loopTangent, partnerAngle) &&
                partnerAngle < kParallelAngle) {
              // The partner's loop goes on along this loop: compare the
              // face normals across the edge.
              const auto found = loopFaces.find(partner->GetLoop());
              const QmFace* partnerFace = found != loopFaces.end() ? found->second : nullptr;
              if (partnerFace != nullptr && closedFaces[partnerFace]) continue;
              QmgVector3d point;
              QmgVector3d faceNormal;
              QmgVector3d partnerFaceNormal;
              if (ComputeCoEdgeFaceNormalAtEnd(*coEdge, atStart, *this, faceOrientation, point, faceNormal) != 0 ||
                  ComputeCoEdgeFaceNormalAtEnd(*partner, partnerAtStart, *this, faceOrientation, point,
                                               partnerFaceNormal) != 0)
                continue;
              if (!AngleOf(faceNormal, partnerFaceNormal, angle)) continue;
              if (angle < kParallelAngle)
                ++same;
              else if (angle > kPi - kParallelAngle)
                ++opposite;
              continue;
            }
            double loopTurn = 0.0;
            double partnerTurn = 0.0;
            if (ComputeOrientedAngle(tangent, loopTangent, normal, loopTurn) != 0 ||
                ComputeOrientedAngle(tangent, partnerTangent, normal, partnerTurn) != 0)
              continue;
            if (std::fabs(loopTurn - partnerTurn) > kParallelAngle) {
              if (loopTurn > partnerTurn)
                ++same;
              else
                ++opposite;
            }
          }
        }
        if (same >= 1 && opposite == 0) ++votes;
      }

      if (votes >= 1 && votes == loopCount) {
        for (uint32_t l = 0; l < loopCount; ++l) {
          QmLoop* loop = face->GetLoop(l);
          if (loop->GetOrientation() != 2) loop->SetOrientation(static_cast<uint8_t>(1 - loop->GetOrientation()));
        }
        if (faceOrientation != 2) shell->m_aFaceOrientations[k] = static_cast<uint8_t>(1 - faceOrientation);
        Event("QMKERNEL_TOPO_RECALCULATELOOPORIENTATIONONCLOSEDSURFACEFACES_REVERSELOOP");
      } else if (votes >= 1) {
        Event("QMKERNEL_TOPO_RECALCULATELOOPORIENTATIONONCLOSEDSURFACEFACES_NOTALLLOOPSTOREVERSE");
      }
    }
  }
  return 0;
}
