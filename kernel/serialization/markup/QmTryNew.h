#pragma once
// QmTryNew: a new default object of T, or null when memory runs out, for
// the readers that answer a failed allocation with stream error 2.
#include <new>

template <class T>
T* QmTryNew() {
  try {
    return new T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
