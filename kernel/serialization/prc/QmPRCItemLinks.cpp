/*
 * Finds the body a representation item holds and asks the topology code about it. Both public
 * methods go through BodyOf, so an item type it does not list counts as having no body.
 */
#include "serialization/prc/QmPRCItemLinks.h"

#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"

namespace {

// The body an item holds: the B-rep data of a B-rep model, the wire body of
// a curve.
const QmBody* BodyOf(const QmRepresentationItem& item) {
  // The casts are unchecked: each type code must belong to the class it is cast to.
  switch (item.GetType()) {
    case 1000065:
      return static_cast<const QmBrepModel&>(item).GetBrepData();
    case 1000052:
      return static_cast<const QmCurve&>(item).GetBody();
    default:
      return nullptr;
  }
}

}  // namespace

bool QmPRCItemLinks::FindBody(QmSerializationHelper& data, const QmRepresentationItem& item, uint32_t& context,
                              uint32_t& body) {
  // Cleared first, so an item without a body leaves both at 0.
  context = body = 0;
  const QmBody* held = BodyOf(item);
  if (held == nullptr) return false;
  // A link counts only with status 0 and both 1-based indexes set.
  return data.GetContextHelper().FindBody(held, context, body) == 0 && context != 0 && body != 0;
}

bool QmPRCItemLinks::HasOnlyStandardGeometry(const QmRepresentationItem& item) {
  // The null of an item without a body is passed on; the topology check answers for it.
  return QmTopologyPRC::HasOnlyStandardGeometry(BodyOf(item));
}
