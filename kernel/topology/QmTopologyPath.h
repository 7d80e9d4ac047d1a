#pragma once
// The index path of a father search (body, connex, shell, face, loop,
// co-edge): each level that finds the item puts its child's index in
// front.
#include <cstdint>
#include <cstring>

#include "base/QmTArray.h"

// Inserts the index at the front of the path (the capacity grows by the
// kernel's array rule when full).
inline void InsertPathFront(QmTArray<uint32_t>& path, uint32_t index) {
  path.Append(index);
  uint32_t* data = path.GetData();
  const uint32_t count = path.GetCount();
  if (count > 1) std::memmove(data + 1, data, (count - 1) * sizeof(uint32_t));
  data[0] = index;
}
