#pragma once
// A fixture for the tests of markup items with texts: the font manager
// is there, and the parameters lay texts out in the library's default
// font at a given height in model units, as the markup tessellation sets
// them. With helpers that tell what the items' texts measure and where
// they are drawn.
#include <utility>
#include <vector>

#include "MarkupDrawingEntities.h"
#include "base/QmStringWithFont.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupTessParam.h"
#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"
#include "tessellation/QmMarkupTessData.h"

class ItemTextTest : public FontManagerTest {
 protected:
  static QmMarkupTessParam TextParameters(float height = 4.0f) {
    QmMarkupTessParam parameters;
    parameters.m_uiTextFlags |= kQmTextSizesInModelUnits;
    parameters.m_sDefaultFontName = QmString(FontLibGetDefaultFontName().c_str());
    parameters.m_usDefaultTextSize = 10;
    parameters.m_fTextHeight = height;
    return parameters;
  }
};

namespace qm::test {

// The width and height of a text as the items lay it out.
inline std::pair<double, double> TextSize(const QmStringWithFont& text, const QmMarkupTessParam& parameters) {
  QmExclusivePtr<QmLinesRichText> block;
  block.Adopt(MakeItemRichText(text, parameters, 1.0f));
  const QmRichTextMeasures m = MeasureItemRichText(block.Get());
  return {m.m_fChainWidth, m.m_fHeight};
}
inline std::pair<double, double> TextSize(const char16_t* text, const QmMarkupTessParam& parameters) {
  return TextSize(QmStringWithFont(QmString(text)), parameters);
}

// Where the texts of a drawing start: the translation of the matrix each
// text is drawn in, in drawing order.
inline std::vector<DrawnPoint> TextOrigins(const QmMarkupTessData& tess) {
  std::vector<DrawnPoint> out;
  const DrawnEntity* matrix = nullptr;
  const std::vector<DrawnEntity> all = ReadEntities(tess);
  for (const DrawnEntity& e : all) {
    if (e.kind == QmMarkupTessEntity::kMatrix && e.begin && e.floats.size() == 16) matrix = &e;
    if (e.kind == static_cast<int>(QmMarkupTessCode::kText) && matrix != nullptr)
      out.push_back({matrix->floats[12], matrix->floats[13], matrix->floats[14]});
  }
  return out;
}

}  // namespace qm::test
