#pragma once
// A PDF array: an ordered sequence of object pointers, written in place as
// "[a b c]". The array owns its leaf elements; dictionaries and arrays among
// the elements are references (the document owns them), so one array may
// stand under several keys and is still deleted once.
#include <vector>

#include "pdf/EzPdfObjects.h"

namespace ezpdf {

class QM_KERNEL_API Array : public BaseObject {
 public:
  Array() = default;
  ~Array() override;

  // Appends the pointer: a leaf is taken over, a container referenced.
  void Add(BaseObject* object);
  // Releases the leaf elements and empties the sequence.
  void Clear();
  std::size_t GetCount() const { return m_aElements.size(); }
  BaseObject* GetAt(std::size_t i) const { return m_aElements[i]; }

  void Release() override { Clear(); }
  bool IsOwnedByFile() const override { return true; }
  void Write(std::ostream& out) const override;
  // A new array, registered with no document (the caller deletes it): the
  // containers among the elements are referenced again, the leaves copied,
  // since each leaf belongs to exactly one container.
  BaseObject* Clone() const override;

 private:
  std::vector<BaseObject*> m_aElements;
};

}  // namespace ezpdf
