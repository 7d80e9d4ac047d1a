#pragma once
// For the tests of what the items do without the rich-text layout (their
// cells then carry no text blocks): the layout's entries are cleared for
// the scope and put back after it.
#include "markup/QmMarkupRichTextServices.h"

class WithoutRichTextLayout {
 public:
  WithoutRichTextLayout() : m_oSaved(MarkupRichTextServices()) { MarkupRichTextServices() = QmMarkupRichTextServices(); }
  ~WithoutRichTextLayout() { MarkupRichTextServices() = m_oSaved; }
  WithoutRichTextLayout(const WithoutRichTextLayout&) = delete;
  WithoutRichTextLayout& operator=(const WithoutRichTextLayout&) = delete;

 private:
  QmMarkupRichTextServices m_oSaved;
};
