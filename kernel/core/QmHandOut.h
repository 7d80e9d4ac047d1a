#pragma once
// Hands a new object out of a counted holder with count 0, as creation and
// copy operations do: the receiver's first counted reference owns it. The
// holder is left empty; an empty holder hands out null.
#include "core/QmCstPtr.h"

template <class T>
T* QmHandOut(QmCstPtr<T>& holder) {
  T* object = holder.Get();
  if (object == nullptr) return nullptr;
  object->AddReference();
  holder.Reset();
  --object->m_uiCount;
  return object;
}
