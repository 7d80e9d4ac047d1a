/*
 * Draws the outlines of symbol glyphs and the texts of custom symbols. DrawChain follows the links
 * and calls each node's virtual Draw, which maps the points through the context's matrix and emits
 * a polyline or a polygon. A custom symbol node shares DrawStroke for its outline, then hands its
 * texts to the function registered in SymbolTextServices.
 */
#include "markup/tess/QmSymbolTessellation.h"

#include "markup/tess/QmSymbolTextServices.h"
#include "tessellation/QmMarkupTessData.h"

void QmSymbolDrawContext::Map(double x, double y, double out[3]) const {
  // Points are row vectors with the translation in elements 12 to 14. The fourth column is not
  // read, so there is no perspective division.
  const double* m = m_aMatrix;
  out[0] = x * m[0] + y * m[4] + m[12];
  out[1] = x * m[1] + y * m[5] + m[13];
  out[2] = x * m[2] + y * m[6] + m[14];
}

QmSymbolTessellation::QmSymbolTessellation(std::vector<double> strokeOutline, QmCstPtr<QmSymbolTessellation>& next)
    : m_aStrokeOutline(std::move(strokeOutline)), m_pNext(std::move(next)) {
  next.Reset();
}

QmSymbolTessellation::~QmSymbolTessellation() {
  // Unlink the rest of the chain node by node, so that releasing a long
  // chain does not nest one destructor per node.
  QmCstPtr<QmSymbolTessellation> next = std::move(m_pNext);
  // A count of 1 means that only next holds the node, so its link may be taken. A node with
  // another holder ends the loop, as that holder still needs the rest of the chain.
  while (next.Get() != nullptr && next->GetReferenceCount() == 1) {
    // The link is moved out before next is reassigned, so the node released there has no successor
    // left to destroy.
    QmCstPtr<QmSymbolTessellation> after = std::move(next->m_pNext);
    next = std::move(after);
  }
}
QmCustomSymbolTessellation::~QmCustomSymbolTessellation() = default;

void QmSymbolTessellation::DrawChain(const QmSymbolDrawContext& context) const {
  for (const QmSymbolTessellation* node = this; node != nullptr; node = node->m_pNext.Get()) node->Draw(context);
}

void QmSymbolTessellation::DrawStroke(const QmSymbolDrawContext& context) const {
  QmMarkupTessData& out = *context.m_pTessellation;
  const double slant = context.m_bItalic ? kQmSymbolItalicSlant : 0.0;
  if (context.m_bBold) out.BeginLineWidth(kQmSymbolBoldLineWidth);
  out.BeginPolyline();
  double point[3];
  for (size_t i = 0; i + 1 < m_aStrokeOutline.size(); i += 2) {
    const double x = m_aStrokeOutline[i];
    const double y = m_aStrokeOutline[i + 1];
    // The slant is applied in glyph units before the matrix: (0, 10) becomes about (2.68, 10),
    // while points on y = 0 stay put.
    context.Map(x + slant * y, y, point);
    out.AppendPoint(point);
  }
  out.EndEntity();
  // Must match the BeginLineWidth above, so both depend on the same flag.
  if (context.m_bBold) out.EndLineWidth();
}

void QmSymbolTessellation::Draw(const QmSymbolDrawContext& context) const {
  if (context.m_pTessellation == nullptr) return;
  if (m_aStrokeOutline.size() >= 2) {
    DrawStroke(context);
    return;
  }
  if (m_aFillOutline.size() < 2) return;
  QmMarkupTessData& out = *context.m_pTessellation;
  out.BeginPolygon();
  double point[3];
  for (size_t i = 0; i + 1 < m_aFillOutline.size(); i += 2) {
    context.Map(m_aFillOutline[i], m_aFillOutline[i + 1], point);
    out.AppendPoint(point);
  }
  out.EndEntity();
}

void QmCustomSymbolTessellation::Draw(const QmSymbolDrawContext& context) const {
  if (context.m_pTessellation == nullptr) return;
  if (m_aStrokeOutline.size() >= 2) DrawStroke(context);
  if (m_aTexts.empty()) return;
  // The texts are laid out as rich text by the markup text layer.
  auto drawText = SymbolTextServices().drawText;
  if (drawText == nullptr) return;
  for (const QmCustomSymbolText& text : m_aTexts) {
    if (text.m_sText.empty()) continue;
    // Each text starts from a fresh copy of the context, so positions do not add up from one text
    // to the next.
    QmSymbolDrawContext placed = context;
    // Moves the origin to where Map would put the text's position and keeps the axes. With both
    // axes scaled by 10, position (2, 3) adds (20, 30).
    placed.m_aMatrix[12] += text.m_aPosition[0] * context.m_aMatrix[0] + text.m_aPosition[1] * context.m_aMatrix[4];
    placed.m_aMatrix[13] += text.m_aPosition[0] * context.m_aMatrix[1] + text.m_aPosition[1] * context.m_aMatrix[5];
    placed.m_aMatrix[14] += text.m_aPosition[0] * context.m_aMatrix[2] + text.m_aPosition[1] * context.m_aMatrix[6];
    drawText(text.m_sText, placed);
  }
}
