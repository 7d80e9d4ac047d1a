/*
 * Wraps the face in a temporary body and that body in a model, because the measuring call belongs
 * to the model. The call also delivers volume, centres and inertias, which are dropped here.
 */
#include "topology/tools/QmComputeFaceArea.h"

#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"topology/tools/kerneltools_topology_face";
constexpr double kAreaAccuracy = 0.99;

}  // namespace

uint32_t ComputeFaceArea(QmFace* face, QmTopoContext* context, double* area) {
  if (face == nullptr || area == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmBrepData* created = nullptr;
  uint32_t status = CreateBrepDataFromFace(face, 1, context, 0, created);
  if (status != 0) return QmToolTrace(status, kUnit, __LINE__);
  QmCstPtr<QmBrepData> body(created);
  QmBrepModel* wrapped = nullptr;
  if ((status = QmBrepModel::Create(body.Get(), kQmLegacyShellBasedSurfaceModel, wrapped)) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  // Declared after the body, so it is released before it on every return path.
  QmCstPtr<QmBrepModel> model(wrapped);
  const double scale[3] = {1.0, 1.0, 1.0};
  double volumeCentre[3], surfaceCentre[3], surfaceInertia[6], volumeInertia[6];
  // The area goes to a local first, which leaves the caller's value untouched when the measure
  // fails.
  double measured = 0.0, volume = 0.0;
  uint8_t closed = 0;
  uint32_t count = 0;
  status = model->ComputeTessellationPhysicalProperties(scale, volumeCentre, surfaceCentre, &measured, &volume,
                                                        &closed, surfaceInertia, volumeInertia, kAreaAccuracy,
                                                        &count, nullptr);
  // A mesh coarser than asked is still whole: its area stands.
  if (status != 0 && status != kQmTessRequestUnmet) return QmToolTrace(status, kUnit, __LINE__);
  *area = measured;
  // May be kQmTessRequestUnmet with a valid area written, so a caller must not treat every nonzero
  // status as a failure.
  return status;
}

}  // namespace QmKernelTools
