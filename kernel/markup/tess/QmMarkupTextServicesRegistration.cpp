// The markup text layout as markup drawings reach it (rich text laid out
// into a drawing, drawn texts as geometry), registered when the library
// loads.
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/tess/QmRichTextDrawing.h"
#include "markup/tess/QmTextGeometry.h"
#include "qmfontmgr/QmFontKey.h"
#include "representation/QmSet.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTextServices.h"
#include "transformation/QmMatrix.h"

namespace {

uint32_t AddRichText(QmMarkupTessData& tess, const QmString& text, const QmString& fontName, const QmMatrix* matrix,
                     float textHeight, bool flag) {
  QmMarkupTessParam parameters;
  parameters.m_uiTextFlags |= kQmTextSizesInModelUnits;
  parameters.m_sDefaultFontName = fontName;
  parameters.m_usDefaultTextSize = 10;
  parameters.m_fTextHeight = textHeight;
  QmCstPtr<QmLinesRichText> lines = SplitMarkupTextByFont(text, parameters, flag);
  if (!lines) return 200;
  QmMarkupDrawingState state;
  if (matrix != nullptr) state.MultiplyMatrix(*matrix);
  DrawRichTextChainFromOrigin(lines.Get(), tess, parameters, state);
  return 0;
}

bool CreateTextItem(const QmFontKey& font, const QmString& text, const QmMatrix& frame, bool faces,
                    QmCstPtr<QmRepresentationItem>& out) {
  out = nullptr;
  const double fontScale = font.GetFontScale();
  if (text.IsEmpty() || !(fontScale > 0.0)) return false;
  // The outlines come per unit of character height: one is the key's size
  // over its font scale in font units.
  const double em = (font.GetFontSize() != 0 ? font.GetFontSize() : 1.0) / fontScale;
  double coefficients[16];
  QmMatrix().GetCoefficients(coefficients);
  for (int k = 0; k < 3; ++k) coefficients[5 * k] = em;
  const QmMatrix placed = frame * QmMatrix(coefficients);
  QmSet* made = nullptr;
  double pen = 0.0;
  if (CreateTextGeometry(font, text.GetText(), made, pen, &placed, faces) != 0 || made == nullptr) return false;
  out = made;
  return true;
}

const bool g_registered = [] {
  QmMarkupTextServices& services = MarkupTextServices();
  services.addRichText = &AddRichText;
  services.createTextItem = &CreateTextItem;
  return true;
}();

}  // namespace
