/*
 * Records each representation item entered together with the transformation that the
 * "Transformation" sibling holds at that moment. The sibling must therefore come before this
 * visitor among the container's children: Enter calls run in child order, and a sibling placed
 * later would still hold the level above the item.
 */
#include "accessor/visitor/ZRVQVisitorRiExtractor.h"

#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"

namespace {

constexpr const char16_t* kSource = u"accessor/visitor/visitor_ri_extractor";
constexpr uint32_t kNoTransformationVisitor = 200;

}  // namespace

ZRVQVisitorRiExtractor::ZRVQVisitorRiExtractor(ZRVQVisitorContainer* parent) : ZRVQTreeVisitor(parent) {}

ZRVQVisitorRiExtractor::~ZRVQVisitorRiExtractor() = default;

uint32_t ZRVQVisitorRiExtractor::GetCurrentTransformation(QmMatrix& out) const {
  out = QmMatrix();
  const auto* transformation =
      m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation") : nullptr;
  if (transformation == nullptr) {
    QmKGeomTraceError(kNoTransformationVisitor, kSource, __LINE__, 0);
    return kNoTransformationVisitor;
  }
  if (const uint32_t status = transformation->GetCurrentTransformation(out); status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  return 0;
}

uint32_t ZRVQVisitorRiExtractor::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  QmMatrix transformation;
  // When the lookup fails, the item is not listed and the status goes back to the caller.
  if (const uint32_t status = GetCurrentTransformation(transformation); status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  m_vItems.push_back(QmExtractedItem{transformation, handle});
  return 0;
}
