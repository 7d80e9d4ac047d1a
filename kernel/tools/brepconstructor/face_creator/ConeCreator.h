#pragma once
// Faces of a truncated cone (ConeCreator) or a cylinder segment
// (CylinderCreator): one lateral face over an angular range and the axis
// length and, optionally, the two planar disk caps at the ends. Each cap's
// circle edge is also used by a loop of the lateral face, so the faces are
// connected; the host assembles them into a shell.
//
// Angles are in the units of the geometry library's cone and cylinder
// parametrisation (degrees); v runs over the axis length.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoEdge;
class QmFace;

namespace kernel::tools::face_creator {

struct ConeDefinition {
  // The first direction of the placement (the angle 0).
  double m_sRefDirection[3] = {1.0, 0.0, 0.0};
  double m_sFirstPoint[3] = {0.0, 0.0, 0.0};
  double m_sSecondPoint[3] = {0.0, 0.0, 1.0};
  // Radius at the second point (the cylinder's radius).
  double m_dSecondRadius = 1.0;
  // Radius at the first point.
  double m_dFirstRadius = 1.0;
  // The angular range, in either order.
  double m_dStartAngle = 0.0;
  double m_dEndAngle = 360.0;
};

class QM_KERNEL_API ConeCreator {
 public:
  ConeCreator() = default;
  ConeCreator(const ConeCreator&) = default;
  ConeCreator& operator=(const ConeCreator&) = default;

  void SetWithCaps(bool withCaps) { m_bWithCaps = withCaps; }
  void SetSurfaceFlag(bool flag) { m_bSurfaceFlag = flag; }

  // Appends the lateral face, then (with caps) the cap at the first point
  // and the cap at the second point. A failing lateral face appends
  // nothing; a failing cap leaves the faces appended so far.
  virtual uint32_t CreateFaces(QmCountedPtrArray<QmFace>& faces, const ConeDefinition& definition);
  // The lateral face without loops; out is replaced only on success.
  virtual uint32_t CreateLateralFace(QmCstPtr<QmFace>& out, const ConeDefinition& definition);
  // The cone's frame: origin at the first point, x the reference
  // direction, z towards the second point. 0xFFFFFFFF when the points
  // coincide, the geometry library's status for a reference direction
  // along the axis.
  virtual uint32_t ComputePlacement(QmgTransformation& out, const ConeDefinition& definition);

  // The unit vector from the second point to the first; (0, 0, 0) and
  // 0xFFFFFFFF when the points coincide.
  static uint32_t ComputeAxisDirection(double out[3], const ConeDefinition& definition);
  // (smaller angle, 0, larger angle, distance between the points).
  static QmgDomain ComputeDomain(QmgDomain& out, const ConeDefinition& definition);
  // A disk face appended to the array and put into out.
  static uint32_t CreateCap(QmCstPtr<QmFace>& out, QmCountedPtrArray<QmFace>& faces, const double normal[3],
                            const double centre[3], double radius);
  // Gives the lateral face a loop on each cap's circle edge, the second
  // cap's first, its co-edge running against the edge (the caps' run along
  // it), so that the faces make one consistently oriented shell, each
  // outward with orientation 1. 200 without face; 24 when the second cap's
  // co-edge has no edge (nothing linked).
  static uint32_t LinkCapsToLateralFace(QmFace* lateral, QmCoEdge* firstCap, QmCoEdge* secondCap);
  // A new loop of the face holding one new co-edge on the co-edge's edge,
  // with the orientation, made its neighbour. 200 without face or co-edge.
  static uint32_t AddSharedEdgeLoop(QmFace* face, QmCoEdge* coEdge, uint8_t orientation);

 protected:
  // The frame at origin with x along the reference direction (made
  // perpendicular to the axis) and z along the axis.
  static uint32_t InitAxisFrame(QmgTransformation& out, const double origin[3], const double refDirection[3],
                                const double axis[3]);

  bool m_bWithCaps = true;
  // Cylinders only: asks for the geometry library's mark on the new
  // cylinder surface. The library has no such mark yet: the flag is kept
  // for the callers and has no effect.
  bool m_bSurfaceFlag = false;
};

class QM_KERNEL_API CylinderCreator : public ConeCreator {
 public:
  // The faces of ConeCreator, both caps on the cylinder's radius: a first
  // radius is no radius of a cylinder and is not used.
  uint32_t CreateFaces(QmCountedPtrArray<QmFace>& faces, const ConeDefinition& definition) override;
  // The cylinder's radius is the second radius.
  uint32_t CreateLateralFace(QmCstPtr<QmFace>& out, const ConeDefinition& definition) override;
  // Origin at the second point, x the reference direction, z towards the
  // first point; failures traced.
  uint32_t ComputePlacement(QmgTransformation& out, const ConeDefinition& definition) override;
};

}  // namespace kernel::tools::face_creator
