#include "qmkgeom/QmKGeomCallbacks.h"

#include <mutex>

namespace {

// Two copies of the slots: a replacement fills the copy not handed out
// last, so a block a reader obtained stays whole across the next
// replacement.
struct CallbackBlock {
  std::mutex lock;
  void* slots[2][kQmKGeomCallbackSlots] = {};
  int current = 0;
  bool present = false;
};

CallbackBlock& Block() {
  static CallbackBlock block;
  return block;
}

}  // namespace

void QmKGeomSetPrintFunctions(void* const* table) {
  CallbackBlock& b = Block();
  std::lock_guard<std::mutex> guard(b.lock);
  if (table == nullptr) {
    b.present = false;
    return;
  }
  const int next = 1 - b.current;
  for (std::size_t i = 0; i < kQmKGeomCallbackSlots; ++i) b.slots[next][i] = table[i];
  b.current = next;
  b.present = true;
}

void QmKGeomSetCallbacks(void* const* table) { QmKGeomSetPrintFunctions(table); }

void* const* QmKGeomGetPrintFunctions() {
  CallbackBlock& b = Block();
  std::lock_guard<std::mutex> guard(b.lock);
  return b.present ? b.slots[b.current] : nullptr;
}

bool QmKGeomCopyPrintFunctions(void** out) {
  if (out == nullptr) return false;
  CallbackBlock& b = Block();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!b.present) return false;
  for (std::size_t i = 0; i < kQmKGeomCallbackSlots; ++i) out[i] = b.slots[b.current][i];
  return true;
}
