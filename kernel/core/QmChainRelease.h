#pragma once
// QmChainRelease: lets go of counted references without nesting one
// destructor inside the other. A chain as long as a file makes it (sets
// of sets, sons of sons) would otherwise free itself one destructor frame
// per link until the thread's stack runs out. The outermost release on a
// thread drains a list; a release that runs inside it (a destructor the
// drain triggered) hands its references to that list instead.
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"

template <typename T>
class QmChainRelease {
 public:
  // Lets go of every reference of held (which is left empty). When the
  // list cannot grow, the references left are let go where they are, the
  // nested way.
  static void Release(std::vector<QmCstPtr<T>>& held) noexcept {
    if (t_pDraining != nullptr) {
      try {
        for (QmCstPtr<T>& h : held)
          if (h.Get() != nullptr) t_pDraining->push_back(std::move(h));
      } catch (const std::bad_alloc&) {
      }
      held.clear();
      return;
    }
    std::vector<QmCstPtr<T>> draining = std::move(held);
    held.clear();
    t_pDraining = &draining;
    while (!draining.empty()) {
      QmCstPtr<T> last = std::move(draining.back());
      draining.pop_back();
      last = nullptr;  // may run a destructor that hands more over
    }
    t_pDraining = nullptr;
  }

 private:
  static inline thread_local std::vector<QmCstPtr<T>>* t_pDraining = nullptr;
};
