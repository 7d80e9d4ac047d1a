#pragma once
// The surfacic texture rule: each B-rep face of a textured body gets a
// texture frame from its surface parameters, scaled to model units and
// oriented so that the texture continues across tangent neighbours, along
// a cylinder's axis, or else along the side of a cube chosen by the face's
// mean normal. Faces are handled in order; the axes of each handled face
// are kept in the work data so that later faces follow earlier ones.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector3d.h"

class Qm3DTessData;
class QmBrepData;
class QmEdge;
class QmFace;
struct QmFaceTessData;

namespace qmtexture {

// The per-tessellation work data, entry i for face record i.
struct QmUVCoordWorkData {
  explicit QmUVCoordWorkData(uint32_t faceRecords)
      : m_aDomains(faceRecords), m_aProcessed(faceRecords, false), m_aUDirs(faceRecords), m_aVDirs(faceRecords) {}
  std::vector<QmgDomain> m_aDomains;
  std::vector<bool> m_aProcessed;
  std::vector<QmgVector3d> m_aUDirs;
  std::vector<QmgVector3d> m_aVDirs;
};

// The result of the rule for one face.
struct QmUVRatio {
  float m_fScaleU = 0.0f;
  float m_fScaleV = 0.0f;
  bool m_bSwap = false;
  bool m_bReverseU = false;
  bool m_bReverseV = false;
};

// The texture pairs of the record's textured vertices are brought, in a
// closed direction (period du or dv), within half a period of their mean;
// changed values are written back. domain: their box afterwards. 0.
QM_KERNEL_API uint32_t ComputeFaceUVDomain(Qm3DTessData& tessellation, const QmFaceTessData& record,
                                           QmgDomain& domain, bool closedU, bool closedV, double du, double dv);

// The rule for face i of the order (meanNormal: the face's unit mean
// normal or zero): scales, swap and reversals into ratio; the face's axes
// are stored in the work data and it is marked processed. 200 without a
// face or without B-rep data (traced, nothing stored).
QM_KERNEL_API uint32_t ComputeSurfacicUVRatio(QmBrepData* brep, const QmFace* face, const QmgVector3d& meanNormal,
                                              uint8_t orientation, QmUVCoordWorkData& work, uint32_t faceIndex,
                                              QmUVRatio& ratio);

// The unit mean first derivatives and their mean lengths over eleven
// samples along the diagonal of the domain (the face's own domain when
// null); samples that fail to evaluate are left out. 0.
QM_KERNEL_API uint32_t SampleFaceDerivatives(const QmFace& face, QmgVector3d& dU, QmgVector3d& dV, double& lenU,
                                             double& lenV, const QmgDomain* domain);

// The faces across the co-edges of loop l of the face: the index of each
// neighbour in faces (0xFFFFFFFF when not in the list) and the position of
// the co-edge in the loop.
QM_KERNEL_API void CollectLoopNeighbourFaces(QmBrepData& brep, const QmTArray<QmFace*>& faces, const QmFace& face,
                                             uint32_t l, QmTArray<uint32_t>& neighbours,
                                             QmTArray<uint32_t>& coEdges);

// The two faces have parallel normals (within 1e-12) at the ends of their
// shared edge.
QM_KERNEL_API bool AreFacesTangentAlongEdge(const QmFace& faceA, uint8_t orientationA, const QmFace& faceB,
                                            uint8_t orientationB, const QmEdge& edge);

// Orients dU and dV on the cube side chosen by the normal; returns whether
// u and v swap, and sets the reversals.
QM_KERNEL_API bool OrientUVOnBoxSide(QmgVector3d& dU, QmgVector3d& dV, const QmgVector3d& normal, bool& reverseU,
                                     bool& reverseV);

// One texture pair through the ratio: scaled, swapped, then reflected in
// the bounds lo-hi of the incoming pairs. 0.
QM_KERNEL_API uint32_t ApplyUVRatio(const QmUVRatio& ratio, float pair[2], const double lo[2], const double hi[2]);

// axis: the direction of the cylinder's axis when the face lies on a
// cylinder (untouched otherwise).
QM_KERNEL_API void GetCylinderAxis(const QmFace& face, QmgVector3d& axis);

}  // namespace qmtexture
