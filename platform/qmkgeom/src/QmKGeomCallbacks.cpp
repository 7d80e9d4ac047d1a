#include "qmkgeom/QmKGeomCallbacks.h"

#include <atomic>
#include <mutex>

namespace {

struct CallbackBlock {
  std::mutex lock;
  void* slots[kQmKGeomCallbackSlots] = {};
  std::atomic<bool> present{false};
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
    b.present.store(false);
    for (void*& s : b.slots) s = nullptr;
    return;
  }
  for (std::size_t i = 0; i < kQmKGeomCallbackSlots; ++i) b.slots[i] = table[i];
  b.present.store(true);
}

void QmKGeomSetCallbacks(void* const* table) {
  QmKGeomSetPrintFunctions(table);
}

void* const* QmKGeomGetPrintFunctions() {
  CallbackBlock& b = Block();
  return b.present.load() ? b.slots : nullptr;
}
