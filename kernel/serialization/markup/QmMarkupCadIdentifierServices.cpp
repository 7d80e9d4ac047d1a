// Registers the markups' PRC type and subtype in the table through which
// the CAD identifier map asks for them: the numbers the markup record is
// written with.
#include "markup/QmMarkup.h"
#include "representation/QmCadIdentifierServices.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace {

bool MarkupTypeAndSubType(const QmStep& step, uint32_t& type, uint32_t& subType) {
  const auto* markup = dynamic_cast<const QmMarkup*>(&step);
  if (markup == nullptr) return false;
  QmMarkupPRCStream::GetPRCTypeAndSubType(*markup, type, subType);
  return true;
}

const bool g_bMarkupCadIdentifierServicesRegistered = [] {
  CadIdentifierServices().markupTypeAndSubType = &MarkupTypeAndSubType;
  return true;
}();

}  // namespace
