// The physical properties of a B-rep model, from its exact geometry (the
// physical-properties tools) and from a tessellation.
#include "representation/QmBrepModelPhysicalProperties.h"

#include "base/DebugStatistics.h"
#include "core/QmEntityRootServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"

namespace {
constexpr const char16_t* kSource = u"qmbrepmodelphysicalproperties";
// Accuracy at which the two ramps of each function below meet.
constexpr double kNeutral = 0.99;

void RecordEvent(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, nullptr, nullptr, name, nullptr, nullptr);
}

// Second moments about the reference point moved to the centre d (same
// relative coordinates) with the weight w.
void MoveToCentre(double m[3][3], const double d[3], double w) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] -= w * d[i] * d[j];
}

// Turns second moments into inertia values in the order xx, yy, zz, xy, xz, yz. Each diagonal
// value is the sum of the other two moments, and the products carry a minus sign.
void InertiaOf(const double m[3][3], double out[6]) {
  out[0] = m[1][1] + m[2][2];
  out[1] = m[0][0] + m[2][2];
  out[2] = m[0][0] + m[1][1];
  out[3] = -m[0][1];
  out[4] = -m[0][2];
  out[5] = -m[1][2];
}
}  // namespace

// Higher accuracy gives a smaller tolerance, falling linearly on each side of 0.99: 0 gives 0.001,
// 0.99 gives 1e-7 and 1 gives 1e-10. The branches agree at 0.99, so there is no jump.
double PhysicalPropertiesTolerance(double accuracy) {
  if (accuracy == kNeutral) return 1e-7;
  if (accuracy < kNeutral) return 0.001 - accuracy * 0.0009999 / kNeutral;
  return 9.9901e-6 - accuracy * 9.990000000000001e-6;
}

// Rises with accuracy as the tolerance falls: 0 gives 50, 0.99 gives 2000 and 1 gives 10000. The
// last stretch is much steeper, covering 8000 within 0.01.
double PhysicalPropertiesTessellationDivisor(double accuracy) {
  if (accuracy == kNeutral) return 2000.0;
  if (accuracy < kNeutral) return accuracy * 1950.0 / kNeutral + 50.0;
  return 800000.0 * accuracy - 790000.0;
}

uint32_t QmBrepModel::ComputePhysicalProperties(const double* scale, double volumeCentre[3],
                                                double surfaceCentre[3], double* area, double* volume,
                                                uint8_t* closed, double surfaceInertia[6], double volumeInertia[6],
                                                double accuracy) {
  // Every output is required, since all of them are written below without further tests.
  if (scale == nullptr || volumeCentre == nullptr || surfaceCentre == nullptr || area == nullptr ||
      volume == nullptr || closed == nullptr || surfaceInertia == nullptr || volumeInertia == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  QmPhysicalPropertiesRecord record;
  *closed = IsSolid() ? 1 : 0;
  const double tolerance = PhysicalPropertiesTolerance(accuracy);
  QmPhysicalPropertiesServices& services = PhysicalPropertiesServices();
  // With no tool registered the status is 0xFFFFFFFF, and the outputs are still filled from the
  // record as constructed.
  const uint32_t status =
      services.computeExact != nullptr ? services.computeExact(*this, tolerance, record) : 0xFFFFFFFFu;
  // Only the first scale value is read, as one uniform factor. Lengths grow with s, areas with s2
  // and volumes with s3. Surface inertia is area times length squared, hence s4, and volume
  // inertia s5. With s = 2 the factors are 2, 4, 8, 16 and 32.
  const double s = *scale;
  const double s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s;
  *area = record.m_dArea * s2;
  *volume = record.m_dVolume * s3;
  for (int k = 0; k < 3; ++k) {
    volumeCentre[k] = record.m_adVolumeCentre[k] * s;
    surfaceCentre[k] = record.m_adSurfaceCentre[k] * s;
    surfaceInertia[k] = record.m_adSurfaceDiagonal[k] * s4;
    surfaceInertia[k + 3] = record.m_adSurfaceProducts[k] * s4;
    volumeInertia[k] = record.m_adVolumeDiagonal[k] * s5;
    volumeInertia[k + 3] = record.m_adVolumeProducts[k] * s5;
  }
  // Checked after the outputs are written, so callers must look at the status before using the
  // values.
  if (status != 0) {
    RecordEvent(status == 406 ? "PHYSPROPS_KERNEL_COMPUTE_ERROR_OCCURRED" : "PHYSPROPS_KERNEL_PREPAREDATA_ERROR");
    QmKGeomTraceError(status, kSource, __LINE__, 0);
  }
  return status;
}

uint32_t QmBrepModel::ComputeTessellationPhysicalProperties(const double* scale, double volumeCentre[3],
                                                            double surfaceCentre[3], double* area, double* volume,
                                                            uint8_t* closed, double surfaceInertia[6],
                                                            double volumeInertia[6], double accuracy,
                                                            uint32_t* count, QmTessellationRequest* request) {
  // count and request may be null, unlike the other pointers.
  if (scale == nullptr || volumeCentre == nullptr || surfaceCentre == nullptr || area == nullptr ||
      volume == nullptr || closed == nullptr || surfaceInertia == nullptr || volumeInertia == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  QmPhysicalPropertiesServices& services = PhysicalPropertiesServices();
  QmBrepData* body = m_pBrepData.Get();
  // A solid model counts as closed only if each of its shells does too; the first open shell ends
  // both loops. A registered service decides for a shell, else its stored flag.
  bool isClosed = IsSolid();
  if (isClosed && body != nullptr) {
    QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexes();
    for (uint32_t c = 0; c < connexes.m_uiCount && isClosed; ++c) {
      QmConnex* connex = connexes.m_pData[c].Get();
      if (connex == nullptr) continue;
      for (uint32_t h = 0; h < connex->m_aShells.m_uiCount; ++h) {
        QmShell* shell = connex->m_aShells.m_pData[h].Get();
        if (shell == nullptr) continue;
        const bool shellClosed = services.updateShellClosedFlag != nullptr ? services.updateShellClosedFlag(*shell)
                                                                           : shell->m_ucClosed != 0;
        if (!shellClosed) {
          isClosed = false;
          break;
        }
      }
    }
  }
  *closed = isClosed ? 1 : 0;

  // The tessellation: the computed one when the body has no connex, else a
  // new one made for this computation.
  QmCstPtr<Qm3DTessData> tessellation;
  // A mesh made at a raised chord height is whole and faces out, only
  // coarser than asked: its sums are computed and the answer says the
  // request was not met. Any other mesh short of the request (faces left
  // out, a body that fails its consistency check) gives nothing.
  bool coarser = false;
  // The stored mesh is used whatever accuracy or request the caller passed, because those only
  // steer a new tessellation.
  if (m_pTessellation && (body == nullptr || body->GetNumberOfConnexes() == 0)) {
    tessellation = m_pTessellation;
  } else {
    QmCstPtr<Qm3DTessData> made(new Qm3DTessData);
    uint32_t status;
    bool onlyCoarser = false;
    if (request != nullptr) {
      status = TessellateBody(*request, made.Get(), &onlyCoarser);
    } else {
      QmTessellationRequest own;
      own.m_oParameters = QmGraphicParameters(PhysicalPropertiesTessellationDivisor(accuracy),
                                              kQmPhysicalPropertiesTessellationAngle, 13);
      own.m_ucFirstFlag = 1;
      own.m_ucKeepStoredForm = 0;
      status = TessellateBody(own, made.Get(), &onlyCoarser);
    }
    coarser = status == kQmTessRequestUnmet && onlyCoarser;
    // This return comes before area and volume are reset, so of the outputs only closed has been
    // written.
    if (status != 0 && !coarser) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 0xFFFFFFFFu;
    }
    tessellation = made;
  }

  *area = 0.0;
  *volume = 0.0;
  const Qm3DTessData& t = *tessellation;
  // The sums would lack a failed face: nothing is computed.
  for (uint32_t i = 0; i < t.m_uiFaceRecordCount; ++i) {
    // On this path area and volume stay 0, while the centres and inertia values are not written.
    if (t.m_pFaceRecords[i].IsFailed()) {
      if (count != nullptr) *count = 0;
      RecordEvent("PHYSPROPS_KERNEL_TESS_ERROR_OCCURRED");
      return 404;
    }
  }
  QmRepresentationItemServices& items = RepresentationItemServices();
  if (items.accumulateFaceProperties == nullptr) return kQmStatusNotImplemented;
  // The sums are taken relative to this point, which stays at the origin when no service provides
  // one.
  double reference[3] = {0.0, 0.0, 0.0};
  if (services.tessellationReferencePoint != nullptr) services.tessellationReferencePoint(t, reference);
  QmTessPhysicalAccumulator sums;
  for (uint32_t i = 0; i < t.m_uiFaceRecordCount; ++i)
    items.accumulateFaceProperties(t, t.m_pFaceRecords[i], reference, scale, sums);
  *area = sums.m_dArea;
  *volume = sums.m_dVolume;
  double surfaceOffset[3], volumeOffset[3];
  // Dividing the summed moment by the area or volume gives the centre's offset from the reference
  // point; a zero total keeps the raw sum to avoid the division. The scaled reference is then
  // added back: a sum of 6 over area 2 gives 3, and a reference of 10 at scale 2 makes the centre
  // 23. Here scale holds one factor per axis.
  for (int k = 0; k < 3; ++k) {
    surfaceOffset[k] = *area != 0.0 ? sums.m_adSurfaceCentroid[k] / *area : sums.m_adSurfaceCentroid[k];
    volumeOffset[k] = *volume != 0.0 ? sums.m_adVolumeCentroid[k] / *volume : sums.m_adVolumeCentroid[k];
    surfaceCentre[k] = surfaceOffset[k] + reference[k] * scale[k];
    volumeCentre[k] = volumeOffset[k] + reference[k] * scale[k];
  }
  // The moments must move to the centre before InertiaOf combines them.
  if (*area != 0.0) MoveToCentre(sums.m_adSurfaceMoments, surfaceOffset, *area);
  if (*volume != 0.0) MoveToCentre(sums.m_adVolumeMoments, volumeOffset, *volume);
  InertiaOf(sums.m_adSurfaceMoments, surfaceInertia);
  InertiaOf(sums.m_adVolumeMoments, volumeInertia);
  // An open model reports -1 as its volume. This must come last, because the centre and the
  // moments above need the summed value.
  if (!isClosed) *volume = -1.0;
  if (count != nullptr) *count = sums.m_uiTriangles;
  return coarser ? kQmTessRequestUnmet : 0;
}
