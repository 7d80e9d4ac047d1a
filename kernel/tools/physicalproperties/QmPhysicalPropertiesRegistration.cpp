// The exact computation of the physical properties, as the B-rep model
// reaches it, registered when the library loads.
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"

namespace {

uint32_t ComputeExact(QmBrepModel& model, double tolerance, QmPhysicalPropertiesRecord& record) {
  return QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(model, record, tolerance);
}

const bool g_registered = [] {
  PhysicalPropertiesServices().computeExact = &ComputeExact;
  return true;
}();

}  // namespace
