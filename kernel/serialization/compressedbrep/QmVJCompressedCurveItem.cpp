/*
 * Writes one curve item as a Boolean true, a tolerance factor and a stand-alone curve record, and
 * reads it back into an item. Both sides take factor times unit as the base tolerance, but only
 * the factor is in the stream, so the reader must be given the writer's unit. Reading starts at
 * the factor: the caller has already taken the Boolean.
 */
#include "serialization/compressedbrep/QmVJCompressedCurveItem.h"

#include <cmath>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "representation/QmCurve.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"

namespace {

bool UsableUnit(double unit) { return std::isfinite(unit) && unit > 0.0; }

}  // namespace

int32_t WriteCompressedCurveItemToStream(QmgSerialization& stream, uint32_t version, QmCurve& item, double requested,
                                         double unit) {
  if (version >= 6300 || !UsableUnit(unit)) return 0;
  const QmgCurve* curve = item.GetCurve();
  if (curve == nullptr) return 0;
  const QmgInterval range = curve->GetInterval();
  if (range.IsEmpty()) return 0;
  if (!(requested > 0.0) || !std::isfinite(requested)) requested = 0.1;
  const double q = requested / unit;
  // The factor stays within 1 to 100. For a request of 0.1, a unit of 0.03 gives 3 and a tolerance
  // of 0.09, a unit of 1 gives 1, and a unit of 0.0001 is capped at 100.
  const uint32_t factor = !(q >= 1.0) ? 1u : q > 100.0 ? 100u : static_cast<uint32_t>(std::floor(q));
  const double tolerance = factor * unit;
  SetVJCoderTolerances(tolerance);
  // This must follow the call above, which sets epsilon to 1e-9.
  SetVJEpsilon(unit);
  QmgVector3d start, end;
  if (curve->EvaluatePoint(range.m_dMin, &start) != 0 || curve->EvaluatePoint(range.m_dMax, &end) != 0) return 0;
  // The record is built whole before anything is written.
  QmCstPtr<QmVJCurve> record(BuildVJCurveOf(curve, range, start, end, false));
  if (!record) return 0;
  stream.WriteBoolean(true);
  stream.WriteUnsignedInteger(factor);
  QmVJSerialization state(&stream);
  return record->Write(state, nullptr) == 1 ? 1 : 0;
}

int32_t ReadCompressedCurveItemFromStream(QmgDeserialization& stream, uint32_t authoringVersion, QmCurve& item,
                                          double unit) {
  uint32_t factor = 0;
  if (!stream.ReadUnsignedInteger(&factor)) return 0;
  const double tolerance = static_cast<double>(factor) * unit;
  // A factor of 0 in the stream ends here, as its tolerance is not positive.
  if (!UsableUnit(unit) || !std::isfinite(tolerance) || !(tolerance > 0.0)) {
    stream.SetErrorOnce(1);
    return 0;
  }
  SetVJCoderTolerances(tolerance);
  QmgCountedPtr<QmgCurve> curve;
  if (!ReadVJStandAloneCurve(stream, authoringVersion, &curve)) return 0;
  item.SetCurve(curve.Get());
  // The body writer answers a compressed context with a tolerance factor of 1.
  if (QmSingleWireBody* body = item.GetBody(); body != nullptr && body->GetTopoContext() != nullptr)
    body->GetTopoContext()->SetCompressed(1);
  return 1;
}
