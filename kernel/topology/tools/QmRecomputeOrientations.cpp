/*
 * Recomputes a model's orientations from the inside out: loops of each face, loops on closed
 * surfaces, then shells. Later steps run on the body as the earlier ones left it, and the first
 * failure ends the run without undoing what was done.
 */
#include "topology/tools/QmRecomputeOrientations.h"

#include "base/QmTArray.h"
#include "representation/QmBrepModel.h"
#include "tools/sew/OrientSewnShells.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/tools/QmShellConnectivity.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t stRecompute(QmBrepModel& model) {
  QmBrepData* body = model.GetBrepData();
  // The context is dereferenced right below, so a body without one is refused here like a missing
  // body.
  if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmTopoContext& context = *body->GetTopoContext();
  QmTArray<QmFace*> faces;
  if (const uint32_t r = body->GetFaces(faces, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    uint8_t changed = 0;
    if (const uint32_t r = faces[i]->ComputeLoopOrientations(context, changed, 1, nullptr); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
  }
  if (const uint32_t r = body->RecalculateLoopOrientationOnClosedSurfaceFaces(); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  // Splitting comes before orienting, so that each shell handed to OrientBrepModel is one
  // connected part.
  if (const uint32_t r = QmKernelTools::SplitBodyShells(body); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  if (const uint32_t r = QmKernelTools::Sewing::OrientBrepModel(model); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t RecomputeOrientations(QmBrepModel* model) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (model == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stRecompute(*model);
  });
}

}  // namespace QmBrepDataTools
