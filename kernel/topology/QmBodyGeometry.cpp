#include "topology/QmBodyGeometry.h"

#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmSingleWireBody.h"
#include "transformation/QmCartesianTransformation3d.h"

uint32_t ScaleBody(QmCstPtr<QmSingleWireBody>& body, double factor) {
  if (!body) return 200;
  return ScaleSingleWireBody(*body, factor);
}

uint32_t TransformBody(QmBody& body, const QmTransformation3d& transformation, double value) {
  if (!body.IsKindOf(qm::ident::TypeOf<qm::ident::QmSingleWireBody>())) return 0xFFFFFFFFu;
  // Only placements (with their scales) move wire geometry exactly; a
  // general matrix has no placement form.
  if (!transformation.IsKindOf(qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>())) return 0xFFFFFFFFu;
  const auto& cartesian = static_cast<const QmCartesianTransformation3d&>(transformation);
  return TransformSingleWireBody(static_cast<QmSingleWireBody&>(body), cartesian.GetPlacement(), value);
}
