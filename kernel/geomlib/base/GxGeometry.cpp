#include "geomlib/base/GxGeometry.h"

GxGeometry::~GxGeometry() = default;

GxStatus GxGeometry::Transform(const GxAxis2Placement&, const double*) { return GxUnsupportedOperation(); }

bool GxGeometry::PassesValidityCheck(uint32_t, uint32_t*) const { return true; }

GxStatus GxGeometry::CollectReferencedObjects(GxTA<void*>&) const { return kGxSuccess; }

GxStatus GxGeometry::SetPeriodicity(uint8_t code) {
  if (GetPeriodicity() != 0 && GetPeriodicity() != static_cast<uint8_t>(code & ~1u)) return kGxDegenerate;
  m_ucPeriodicity = code;
  return kGxSuccess;
}
