#pragma once
// GxUniqueList: appends pointers to an array unless it holds them already,
// in the order they come. Short arrays are searched; from 16 elements on a
// pointer map answers, so that collecting n entities costs O(n).
#include <cstdint>

#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/base/GxTA.h"

template <typename T>
class GxUniqueList {
 public:
  explicit GxUniqueList(GxTA<T*>& out) : m_rOut(out) {}
  GxUniqueList(const GxUniqueList&) = delete;
  GxUniqueList& operator=(const GxUniqueList&) = delete;

  // Whether the item was appended (null is never).
  bool Add(T* item) {
    if (item == nullptr) return false;
    if (!m_bMapped && m_rOut.GetCount() < kSearchLimit) {
      for (uint32_t i = 0; i < m_rOut.GetCount(); ++i)
        if (m_rOut[i] == item) return false;
      m_rOut.Add(item);
      return true;
    }
    if (!m_bMapped) {
      for (uint32_t i = 0; i < m_rOut.GetCount(); ++i) m_oSeen[m_rOut[i]] = m_rOut[i];
      m_bMapped = true;
    }
    void* value = nullptr;
    if (m_oSeen.Lookup(item, value) != 0) return false;
    m_oSeen[item] = item;
    m_rOut.Add(item);
    return true;
  }

 private:
  static constexpr uint32_t kSearchLimit = 16;
  GxTA<T*>& m_rOut;
  GxMapPtrToPtr m_oSeen;
  bool m_bMapped = false;
};
