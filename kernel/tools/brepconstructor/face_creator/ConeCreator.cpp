/*
 * Builds the lateral face of a cone or cylinder segment between two points and, if asked, closes
 * both ends with disks. CreateFaces holds the common sequence: lateral face, first cap, second
 * cap, then the links between them. The cylinder reuses that sequence and replaces the lateral
 * face and its frame. The direction from the second point to the first is the shared reference,
 * from which the frames and the caps' normals are derived. A cap and the lateral face are joined
 * by using the same edge object in two co-edges that are each other's neighbours.
 */
#include "tools/brepconstructor/face_creator/ConeCreator.h"

#include <algorithm>
#include <cmath>

#include "accessor/visitor/QmVisitorHelpers.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "tools/brepconstructor/face_creator/ElementaryFaceCreators.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace kernel::tools::face_creator {

namespace {

QmgVector3d stVector(const double v[3]) { return QmgVector3d(v[0], v[1], v[2]); }

// The new lateral face on the surface over the definition's domain.
uint32_t stLateralFace(QmgSurface& surface, const ConeDefinition& definition, const char16_t* unit,
                       QmCstPtr<QmFace>& out) {
  QmgDomain domain;
  // The domain goes onto the surface before a face is made, so a refused domain leaves the
  // caller's slot as it was.
  const uint32_t status = surface.SetDomain(ConeCreator::ComputeDomain(domain, definition));
  if (status != 0) return QmToolTrace(status, unit, __LINE__);
  QmCstPtr<QmFace> face(new QmFace());
  face->SetSurface(&surface);
  out = face;
  return 0;
}

}  // namespace

// Points (0, 0, 0) and (0, 0, 1) give (0, 0, -1): the result points out of the body at the first
// point. On refusal the output is zeroed, so no half-computed direction remains.
uint32_t ConeCreator::ComputeAxisDirection(double out[3], const ConeDefinition& definition) {
  const double difference[3] = {definition.m_sFirstPoint[0] - definition.m_sSecondPoint[0],
                                definition.m_sFirstPoint[1] - definition.m_sSecondPoint[1],
                                definition.m_sFirstPoint[2] - definition.m_sSecondPoint[2]};
  const double zero[3] = {0.0, 0.0, 0.0};
  if (!NormalizeVector3(difference, out, zero, 1e-24)) {
    out[0] = out[1] = out[2] = 0.0;
    return kQmToolRefused;
  }
  // A non-finite point gives no direction either.
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2])) {
    out[0] = out[1] = out[2] = 0.0;
    return kQmToolRefused;
  }
  return 0;
}

// The axis must have unit length, otherwise the projection would not remove the whole component
// along it.
uint32_t ConeCreator::InitAxisFrame(QmgTransformation& out, const double origin[3], const double refDirection[3],
                                    const double axis[3]) {
  // x: the reference direction without its component along the axis, so
  // that the frame's z is the axis itself.
  const QmgVector3d z = stVector(axis);
  QmgVector3d x = stVector(refDirection);
  // Axis (0, 0, 1) and reference (1, 0, 1) have the dot product 1, which leaves x = (1, 0, 0); z
  // cross x then gives y = (0, 1, 0), a right-handed frame. A reference along the axis leaves a
  // null x, and the status of Init goes back to the caller.
  x = x - z * x.Dot(z);
  return out.Init(stVector(origin), x, z.Cross(x), 1);
}

uint32_t ConeCreator::ComputePlacement(QmgTransformation& out, const ConeDefinition& definition) {
  double axis[3];
  const uint32_t status = ComputeAxisDirection(axis, definition);
  if (status != 0) return status;
  // The axis direction points to the first point, while the cone's z must run from there to the
  // second, hence the sign change.
  const double towardsSecond[3] = {-axis[0], -axis[1], -axis[2]};
  return InitAxisFrame(out, definition.m_sFirstPoint, definition.m_sRefDirection, towardsSecond);
}

uint32_t CylinderCreator::ComputePlacement(QmgTransformation& out, const ConeDefinition& definition) {
  double axis[3];
  uint32_t status = ComputeAxisDirection(axis, definition);
  if (status != 0) return QmToolTrace(status, u"face_creator/cylinder", __LINE__);
  // The cylinder starts at the second point and so takes the axis direction unchanged. As with the
  // cone, the origin is at one end and z points to the other, so the same v range from 0 to the
  // distance fits both.
  status = InitAxisFrame(out, definition.m_sSecondPoint, definition.m_sRefDirection, axis);
  if (status != 0) return QmToolTrace(status, u"face_creator/cylinder", __LINE__);
  return 0;
}

// Angles 270 and 90 with points 5 apart give (90, 0, 270, 5). The domain is returned as well as
// stored, so the call can stand directly as an argument.
QmgDomain ConeCreator::ComputeDomain(QmgDomain& out, const ConeDefinition& definition) {
  const double distance = std::sqrt((stVector(definition.m_sFirstPoint) - stVector(definition.m_sSecondPoint)).SquaredLength());
  out = QmgDomain(std::min(definition.m_dStartAngle, definition.m_dEndAngle), 0.0,
                  std::max(definition.m_dStartAngle, definition.m_dEndAngle), distance);
  return out;
}

uint32_t ConeCreator::CreateLateralFace(QmCstPtr<QmFace>& out, const ConeDefinition& definition) {
  QmgTransformation placement;
  uint32_t status = ComputePlacement(placement, definition);
  if (status != 0) return QmToolTrace(status, u"face_creator/cone", __LINE__);
  QmgCountedPtr<QmgSurface> cone;
  status = QmgCone::Create(placement.GetPlacement(), stVector(definition.m_sFirstPoint),
                           stVector(definition.m_sSecondPoint), definition.m_dFirstRadius,
                           definition.m_dSecondRadius, false, &cone);
  if (status != 0) return QmToolTrace(status, u"face_creator/cone", __LINE__);
  return stLateralFace(*cone, definition, u"face_creator/cone", out);
}

uint32_t CylinderCreator::CreateFaces(QmCountedPtrArray<QmFace>& faces, const ConeDefinition& definition) {
  // Works on a copy, so the caller's definition keeps its first radius. With radii 3 and 2 both
  // caps get 2, the radius CreateLateralFace uses.
  ConeDefinition onTheCylinder = definition;
  onTheCylinder.m_dFirstRadius = definition.m_dSecondRadius;
  // Runs the cone's sequence by its qualified name; the virtual call for the lateral face inside
  // it comes back to the cylinder's own version.
  return ConeCreator::CreateFaces(faces, onTheCylinder);
}

uint32_t CylinderCreator::CreateLateralFace(QmCstPtr<QmFace>& out, const ConeDefinition& definition) {
  QmgTransformation placement;
  uint32_t status = ComputePlacement(placement, definition);
  if (status != 0) return QmToolTrace(status, u"face_creator/cylinder", __LINE__);
  QmgCountedPtr<QmgSurface> cylinder;
  status = QmgCylinder::Create(placement, definition.m_dSecondRadius, &cylinder);
  if (status != 0) return QmToolTrace(status, u"face_creator/cylinder", __LINE__);
  return stLateralFace(*cylinder, definition, u"face_creator/cylinder", out);
}

// The failure is returned without a further trace, since CreateDiskFace has already traced it.
uint32_t ConeCreator::CreateCap(QmCstPtr<QmFace>& out, QmCountedPtrArray<QmFace>& faces, const double normal[3],
                                const double centre[3], double radius) {
  QmCstPtr<QmFace> face;
  const uint32_t status = CreateDiskFace(stVector(centre), stVector(normal), radius, face);
  if (status != 0) return status;
  if (!face) return kQmToolMissing;
  faces.Append(face.Get());
  out = face;
  return 0;
}

uint32_t ConeCreator::CreateFaces(QmCountedPtrArray<QmFace>& faces, const ConeDefinition& definition) {
  QmCstPtr<QmFace> lateral;
  uint32_t status = CreateLateralFace(lateral, definition);
  if (status != 0) return status;
  faces.Append(lateral.Get());
  QmCoEdge* firstCapCoEdge = nullptr;
  QmCoEdge* secondCapCoEdge = nullptr;
  if (m_bWithCaps) {
    double axis[3];
    if ((status = ComputeAxisDirection(axis, definition)) != 0) return status;
    // Both caps must look out of the body: the first along the axis direction, the second against
    // it.
    const double opposite[3] = {-axis[0], -axis[1], -axis[2]};
    QmCstPtr<QmFace> firstCap;
    QmCstPtr<QmFace> secondCap;
    if ((status = CreateCap(firstCap, faces, axis, definition.m_sFirstPoint, definition.m_dFirstRadius)) != 0)
      return status;
    if ((status = CreateCap(secondCap, faces, opposite, definition.m_sSecondPoint, definition.m_dSecondRadius)) != 0)
      return status;
    // A disk has one loop with one co-edge, so index 0 reaches the circle. The pointer stays valid
    // because the cap's holder keeps the face until the function returns.
    firstCapCoEdge = firstCap->GetLoop(0) != nullptr ? firstCap->GetLoop(0)->GetCoEdge(0) : nullptr;
    secondCapCoEdge = secondCap->GetLoop(0) != nullptr ? secondCap->GetLoop(0)->GetCoEdge(0) : nullptr;
  }
  if (firstCapCoEdge != nullptr || secondCapCoEdge != nullptr)
    LinkCapsToLateralFace(lateral.Get(), firstCapCoEdge, secondCapCoEdge);
  return 0;
}

uint32_t ConeCreator::LinkCapsToLateralFace(QmFace* lateral, QmCoEdge* firstCap, QmCoEdge* secondCap) {
  if (lateral == nullptr) return kQmToolMissing;
  // The second cap is required and is tested before anything is changed; the first is optional and
  // is passed over when it has no edge.
  if (secondCap == nullptr || secondCap->GetEdge() == nullptr) return kQmToolCapWithoutEdge;
  // Each cap's circle runs counterclockwise about the cap's outward normal;
  // the lateral face, outward along its surface's normal, runs it the
  // other way.
  uint32_t status = AddSharedEdgeLoop(lateral, secondCap, 0);
  if (firstCap != nullptr && firstCap->GetEdge() != nullptr) status = AddSharedEdgeLoop(lateral, firstCap, 0);
  return status;
}

// The new co-edge takes the same edge object as the cap's and not a copy, which is what connects
// the two faces. Attaching the edge and filling the loop come before the neighbour links, so if
// either fails the cap's co-edge keeps its old neighbour.
uint32_t ConeCreator::AddSharedEdgeLoop(QmFace* face, QmCoEdge* coEdge, uint8_t orientation) {
  if (face == nullptr || coEdge == nullptr) return kQmToolMissing;
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmCoEdge> shared(new QmCoEdge());
  uint32_t status = shared->SetEdge(coEdge->GetEdge());
  if (status != 0) return status;
  shared->SetOrientation(orientation);
  if ((status = loop->AddCoEdge(shared.Get())) != 0) return status;
  coEdge->SetNeighbour(shared.Get());
  shared->SetNeighbour(coEdge);
  return face->AddLoop(loop);
}

}  // namespace kernel::tools::face_creator
