#include "topology/QmBodyGeometry.h"

#include "topology/QmCopyTopology.h"
#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

bool SharesItsContext(const QmBody& body) {
  const QmTopoContext* context = body.GetTopoContext();
  return context != nullptr && context->GetNumberOfBodies() > 1;
}

// A body of its own in place of one whose context is shared: a copy on a
// new context, whose content then replaces the body's. 0 or the copy's
// status.
uint32_t Unshare(QmSingleWireBody& body) {
  if (!SharesItsContext(body)) return 0;
  QmSingleWireBody* copy = nullptr;
  if (const uint32_t status = CopySingleWireBody(body, copy); status != 0) return status;
  QmCstPtr<QmSingleWireBody> held(copy);
  return body.SwapContent(*copy);
}

}  // namespace

uint32_t ScaleBody(QmCstPtr<QmSingleWireBody>& body, double factor) {
  if (!body) return 200;
  if (const uint32_t status = Unshare(*body); status != 0) return status;
  return ScaleSingleWireBody(*body, factor);
}

uint32_t TransformBody(QmSingleWireBody& body, const QmgAxis2Placement& placement, double value) {
  if (const uint32_t status = Unshare(body); status != 0) return status;
  return TransformSingleWireBody(body, placement, value);
}

uint32_t TransformBody(QmBody& body, const QmTransformation3d& transformation, double value) {
  if (!body.IsKindOf(qm::ident::TypeOf<qm::ident::QmSingleWireBody>())) return 0xFFFFFFFFu;
  // Only placements (with their scales) move wire geometry exactly; a
  // general matrix has no placement form.
  if (!transformation.IsKindOf(qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>())) return 0xFFFFFFFFu;
  const auto& cartesian = static_cast<const QmCartesianTransformation3d&>(transformation);
  return TransformBody(static_cast<QmSingleWireBody&>(body), cartesian.GetPlacement(), value);
}
