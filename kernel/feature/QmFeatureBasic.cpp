/*
 * Binds typed features to the neutral handler when they are built and supplies empty sketch sets
 * as defaults that typed classes can override.
 */
#include "feature/QmFeatureBasic.h"

#include "core/QmGraphics.h"
#include "feature/QmFeatureFunctionsHandler.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(zrvq::feature::Basic, QmFeature);

namespace zrvq::feature {

// Delegates so that a feature without a code gets the same handler binding.
Basic::Basic() : Basic(0) {}

Basic::Basic(uint32_t typeCode) {
  SetFeatureFunctionsHandler(GetNeutralFeatureFunctionsHandler());
  m_uiFeatureTypeCode = typeCode;
}

Basic::~Basic() = default;

std::vector<QmRepresentationItem*> Basic::BuildSketchSets(const QmString&) const { return {}; }
std::vector<QmRepresentationItem*> Basic::BuildNodeSketchSets() const { return {}; }

int Basic::SetTypedGraphics(QmGraphics* graphics) {
  SetGraphics(graphics);
  return 0;
}

}  // namespace zrvq::feature
