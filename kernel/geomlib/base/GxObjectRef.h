#pragma once
// The copy-on-write step of a counted reference, taken by a holder before
// it changes the object it holds: an object that others hold as well is
// replaced in the holder's pointer by a copy made in the object's own
// context (the reference moving from the shared object to the copy), so
// that the other holders keep the object unchanged; an object held only
// here, or null, is answered as it is. Null when a shared object cannot be
// copied: the holder then keeps the shared object and must not change it.
#include "geomlib/base/GxStatus.h"

template <typename T>
T* GxMakeUnique(T*& held) {
  if (held == nullptr || held->GetReferenceCount() <= 1) return held;
  T* copy = nullptr;
  if (held->Copy(held->GetContext(), &copy) != kGxSuccess || copy == nullptr) return nullptr;
  if (copy != held) {
    copy->AddReference();
    held->ReleaseReference();
    held = copy;
  }
  return held;
}
