/*
 * Gives the stages of the hidden-line computation a base version that traces an error and returns
 * -1, so that an element asked for a stage its class does not override reports failure instead of
 * passing as done.
 */
#include "tools/hlr/HLRElement.h"

#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_element";
}

HLRElement::~HLRElement() = default;

int32_t HLRElement::PrepareForHLR() {
  QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
  return -1;
}

int32_t HLRElement::ComputeVisibilityAgainst(HLRElement*) {
  QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
  return -1;
}

int32_t HLRElement::ClipToView(const HLRMap&) {
  QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
  return -1;
}

int32_t HLRElement::ClassifyEdges(const HLRMap&) {
  QmKGeomTraceError(static_cast<uint32_t>(-1), kUnit, __LINE__, 0);
  return -1;
}

}  // namespace QmKernelTools::HLR
