#pragma once
// A stand-in for the text blocks of the dimension and datum items, for the
// scope of a test.
#include <map>

#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupRichTextServices.h"
#include "tessellation/QmMarkupTessData.h"

// A stand-in text layout for the scope of a test: a block is 2 units wide
// per character and 3 high (reference height) with a descent of 1, all
// times its size factor; it draws as one segment along its base from its
// origin, so that the drawing shows where each block went.
class FakeBlocks {
 public:
  FakeBlocks() : m_oSaved(MarkupRichTextServices()) {
    QmMarkupRichTextServices& s = MarkupRichTextServices();
    s.makeRichText = &Make;
    s.splitByFont = &Split;
    s.measure = &Measure;
    s.draw = &Draw;
  }
  ~FakeBlocks() {
    MarkupRichTextServices() = m_oSaved;
    Sizes().clear();
  }
  FakeBlocks(const FakeBlocks&) = delete;
  FakeBlocks& operator=(const FakeBlocks&) = delete;

 private:
  struct Size {
    float width, height;
  };
  static std::map<const QmBaseRichText*, Size>& Sizes() {
    static std::map<const QmBaseRichText*, Size> sizes;
    return sizes;
  }
  static QmCstPtr<QmBaseRichText> Make(const QmStringWithFont& text, const QmMarkupTessParam&, float factor, float) {
    QmCstPtr<QmBaseRichText> block(new QmBaseRichText);
    Sizes()[block.Get()] = {2.0f * factor * static_cast<float>(text.GetLength()), 3.0f * factor};
    return block;
  }
  static QmCstPtr<QmBaseRichText> Split(const QmString& text, const QmMarkupTessParam& parameters, int32_t) {
    return Make(QmStringWithFont(text, QmString(u"")), parameters, 1.0f, 0.0f);
  }
  static void Measure(QmBaseRichText& text, const QmMarkupTessParam&, QmRichTextMetrics& out) {
    const Size s = Sizes()[&text];
    out.m_fChainWidth = out.m_fBoxWidth = s.width;
    out.m_fReferenceHeight = out.m_fFirstLineAscent = s.height;
    out.m_fBoxHeight = out.m_fHeight = s.height + s.height / 3.0f;
    out.m_fLastLineDescent = out.m_fDescent = s.height / 3.0f;
  }
  static void Draw(QmBaseRichText& text, QmMarkupTessData& tess, const QmMarkupTessParam&,
                   QmMarkupDrawingState& state) {
    AddSegment2d(tess, state, 0.0, 0.0, Sizes()[&text].width, 0.0);
  }
  QmMarkupRichTextServices m_oSaved;
};
