#pragma once
// How far a product occurrence or a product definition is loaded: flags,
// the load level (-2 until something is loaded) and a second level.
#include <cstdint>

struct QmProductLoadState {
  uint32_t m_uiFlags = 0;
  int32_t m_iLoadLevel = -2;
  int32_t m_iSecondLevel = 3;

  bool operator==(const QmProductLoadState&) const = default;
};
