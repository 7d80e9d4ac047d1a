#pragma once
// A stand-in for the rich-text layout in the tests of the markup items:
// every character is 2 wide, a line 4 high (times the size factor); a
// block is drawn as the outline of its box, so the tests see where the
// items put their texts. It takes the service table's entries for its
// lifetime and gives the former ones back.
#include <map>
#include <string>

#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "tessellation/QmMarkupTessData.h"

namespace qm::test {

class FakeRichTextLayout {
 public:
  FakeRichTextLayout() : m_oSaved(MarkupRichTextServices()) {
    QmMarkupRichTextServices& s = MarkupRichTextServices();
    s.makeItemRichText = &Make;
    s.splitTextByFont = &Split;
    s.measureItem = &Measure;
    s.setRequestedWidth = &SetWidth;
    s.drawItem = &Draw;
  }
  ~FakeRichTextLayout() { MarkupRichTextServices() = m_oSaved; }
  FakeRichTextLayout(const FakeRichTextLayout&) = delete;
  FakeRichTextLayout& operator=(const FakeRichTextLayout&) = delete;

 private:
  struct Size {
    float width = 0.0f;
    float height = 0.0f;
  };
  static std::map<const QmLinesRichText*, Size>& Sizes() {
    static std::map<const QmLinesRichText*, Size> sizes;
    return sizes;
  }
  static QmLinesRichText* Make(const QmStringWithFont& text, const QmMarkupTessParam&, float factor) {
    if (text.IsEmpty()) return nullptr;
    auto* block = new QmLinesRichText;
    Sizes()[block] = {2.0f * factor * static_cast<float>(std::char_traits<char16_t>::length(text.GetText())),
                      4.0f * factor};
    return block;
  }
  static QmLinesRichText* Split(const QmString& text, const QmMarkupTessParam& p, bool) {
    return Make(QmStringWithFont(text), p, 1.0f);
  }
  static void Measure(const QmLinesRichText& block, QmRichTextMeasures& out) {
    const Size size = Sizes()[&block];
    out.m_fChainWidth = out.m_fWidth = size.width;
    out.m_fHeight = out.m_fBoxHeight = size.height;
    out.m_fLineSpacing = size.height / 4.0f;
    out.m_fFirstLineAscent = size.height * 0.75f;
    out.m_uiLineCount = 1;
  }
  static void SetWidth(QmLinesRichText& block, float width) { Sizes()[&block].width = width; }
  static void Draw(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam&,
                   QmMarkupDrawingState& state, uint8_t, uint8_t, uint32_t) {
    const Size size = Sizes()[&block];
    const double w = size.width, h = size.height;
    const double box[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    tess.BeginPolyline();
    for (const auto& p : box) tess.AddPoint(state.TransformPoint(p[0], p[1], 0.0));
    tess.EndEntity();
  }

  QmMarkupRichTextServices m_oSaved;
};

}  // namespace qm::test
