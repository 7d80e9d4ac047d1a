#pragma once
// Hands a new object out of a counted holder with count 0, as creation and
// copy operations do: the receiver's first counted reference owns it. The
// holder is left empty; an empty holder hands out null. An exclusively
// owned object keeps its mark.
#include "core/QmCstPtr.h"

template <class T>
T* QmHandOut(QmgCountedPtr<T>& holder) {
  T* object = holder.Detach();
  if (object != nullptr && object->m_uiCount != 0 && object->m_uiCount != kQmgExclusiveCount) --object->m_uiCount;
  return object;
}
