#pragma once
// The point numbers of a face's pool by their UV quantised on a grid of
// the pool's tolerance: two UVs that round to the same grid cell find the
// same entry. Open-addressed (linear probing, at most half full), so that
// neither a lookup nor an entry allocates; an entry taken out moves the
// entries after it back, so that no lookup stops short of them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qmkgeom/QmgVector2d.h"

namespace kernel::tessellation::quadtreetessellation {

class QuantizedUVTable {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  explicit QuantizedUVTable(double quantum = 1e-5) : m_dReciprocal(1.0 / quantum) {}

  // The grid cell of a coordinate; values beyond the range of 64 bits (or
  // NaN) all fall into one cell instead of overflowing.
  static uint64_t Quantize(double value, double reciprocal) {
    const double q = value * reciprocal;
    if (!(std::fabs(q) < 9.0e18))
      return std::isnan(q) ? 0x7FF8000000000000ull : (q > 0 ? 0x7FF0000000000000ull : 0xFFF0000000000000ull);
    return static_cast<uint64_t>(std::llround(q));
  }

  // The entry of the UV's cell, kNone when it has none.
  uint32_t Find(const QmgVector2d& uv) const {
    if (m_aSlots.empty()) return kNone;
    const Key key = KeyOf(uv);
    for (size_t i = Home(key);; i = (i + 1) & m_uiMask) {
      const Slot& slot = m_aSlots[i];
      if (slot.value == kNone) return kNone;
      if (slot.key.a == key.a && slot.key.b == key.b) return slot.value;
    }
  }
  // Enters the value for the UV's cell, which has no entry yet.
  void Insert(const QmgVector2d& uv, uint32_t value) {
    if (2 * (m_uiUsed + 1) > m_aSlots.size()) Grow();
    const Key key = KeyOf(uv);
    size_t i = Home(key);
    while (m_aSlots[i].value != kNone) i = (i + 1) & m_uiMask;
    m_aSlots[i] = Slot{key, value};
    ++m_uiUsed;
  }
  // Takes out the entry of the UV's cell when it holds the value.
  void Erase(const QmgVector2d& uv, uint32_t value) {
    if (m_aSlots.empty()) return;
    const Key key = KeyOf(uv);
    size_t i = Home(key);
    for (;; i = (i + 1) & m_uiMask) {
      const Slot& slot = m_aSlots[i];
      if (slot.value == kNone) return;
      if (slot.key.a == key.a && slot.key.b == key.b) break;
    }
    if (m_aSlots[i].value != value) return;
    // The entries after the freed slot up to the next free one move back
    // into it where their home does not lie between the two.
    for (size_t j = (i + 1) & m_uiMask; m_aSlots[j].value != kNone; j = (j + 1) & m_uiMask) {
      const size_t home = Home(m_aSlots[j].key);
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      m_aSlots[i] = m_aSlots[j];
      i = j;
    }
    m_aSlots[i].value = kNone;
    --m_uiUsed;
  }

 private:
  struct Key {
    uint64_t a, b;
  };
  struct Slot {
    Key key{0, 0};
    uint32_t value = kNone;
  };

  Key KeyOf(const QmgVector2d& uv) const {
    return Key{Quantize(uv.m_dX, m_dReciprocal), Quantize(uv.m_dY, m_dReciprocal)};
  }
  size_t Home(const Key& k) const {
    uint64_t h = (k.b + 0xc2b2ae3d27d4eb4full) ^ (k.a * 0x9e3779b185ebca87ull);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & m_uiMask;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(m_aSlots);
    m_aSlots.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    m_uiMask = m_aSlots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.value == kNone) continue;
      size_t i = Home(slot.key);
      while (m_aSlots[i].value != kNone) i = (i + 1) & m_uiMask;
      m_aSlots[i] = slot;
    }
  }

  double m_dReciprocal;
  std::vector<Slot> m_aSlots;
  size_t m_uiMask = 0;
  size_t m_uiUsed = 0;
};

}  // namespace kernel::tessellation::quadtreetessellation
