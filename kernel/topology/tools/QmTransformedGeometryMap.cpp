/*
 * Keeps one integer per item pointer by packing it into the map's pointer-sized value slot, so an
 * entry allocates nothing and Lookup only has to unpack it.
 */
#include "topology/tools/QmTransformedGeometryMap.h"

#include <cstdint>

namespace {

constexpr int kBlock = 10;

}  // namespace

QmTransformedGeometryMap::QmTransformedGeometryMap() : m_first(kBlock), m_done(kBlock) {}

QmTransformedGeometryMap::~QmTransformedGeometryMap() {
  m_first.RemoveAll();
  m_done.RemoveAll();
}

uint32_t QmTransformedGeometryMap::SetAt(const void* item, int32_t value) {
  // A value of -1 comes back from Lookup as 0xFFFFFFFF with status 0, so tell a missing item by
  // the status, not by the value.
  m_done.SetAt(const_cast<void*>(item), reinterpret_cast<void*>(static_cast<intptr_t>(value)));
  return 0;
}

uint32_t QmTransformedGeometryMap::Lookup(const void* item, uint32_t& value) const {
  void* stored = nullptr;
  if (!m_done.Lookup(const_cast<void*>(item), stored)) return 0xFFFFFFFFu;
  value = static_cast<uint32_t>(reinterpret_cast<intptr_t>(stored));
  return 0;
}
