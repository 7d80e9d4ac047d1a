#include "pdf/EzPdfArray.h"

#include <ostream>

namespace ezpdf {

Array::~Array() { Clear(); }

void Array::Add(BaseObject* object) { m_aElements.push_back(object); }

void Array::Clear() {
  for (BaseObject* element : m_aElements)
    if (element && !element->IsOwnedByFile()) element->Release();
  m_aElements.clear();
}

void Array::Write(std::ostream& out) const {
  out.put('[');
  bool first = true;
  for (const BaseObject* element : m_aElements) {
    if (!first) out.put(' ');
    first = false;
    if (element) element->Write(out);
  }
  out.put(']');
}

BaseObject* Array::Clone() const {
  auto* copy = new Array();
  copy->m_aElements.reserve(m_aElements.size());
  for (BaseObject* element : m_aElements)
    copy->m_aElements.push_back(element && !element->IsOwnedByFile() ? element->Clone() : element);
  return copy;
}

}  // namespace ezpdf
