// The drafting-standard values and drawing settings of the markup
// tessellation parameters, registered for the dimension and tolerance
// items when the library loads.
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"

namespace {

bool StandardInt(const QmMarkupTessParam& parameters, const char* name, int32_t& out) {
  return parameters.GetStandardInt(name, out);
}

bool StandardDouble(const QmMarkupTessParam& parameters, const char* name, double& out) {
  return parameters.GetRawParameter(name, out);
}

float ArrowSize(const QmMarkupTessParam& parameters) { return parameters.m_fBaseSymbolSize; }

uint8_t DisplayFlags(const QmMarkupTessParam& parameters) { return parameters.m_ucFlags; }

const bool g_registered = [] {
  QmMarkupStandardServices& services = MarkupStandardServices();
  services.standardInt = &StandardInt;
  services.standardDouble = &StandardDouble;
  services.arrowSize = &ArrowSize;
  services.displayFlags = &DisplayFlags;
  return true;
}();

}  // namespace
