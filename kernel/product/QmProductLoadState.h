#pragma once
// How far a product occurrence or a product definition is loaded: flags,
// the load level and a second level.
//
// Flags: the low five bits are the PRC product information flags (1
// default container, 2 internal, 4 container, 8 configuration, 16 view);
// 32 marks a product that cannot be loaded; higher bits belong to the
// holder. Load level: -2 unknown, -1 not loaded, 0 to 4 loaded to that
// level (4 complete), 5 load error. The second level (default 3) is the one
// recorded at the last load.
#include <cstdint>

inline constexpr uint32_t kQmLoadFlagContainer = 4;
inline constexpr uint32_t kQmLoadFlagNotLoadable = 32;
inline constexpr int32_t kQmLoadLevelUnknown = -2;
inline constexpr int32_t kQmLoadLevelNotLoaded = -1;
inline constexpr int32_t kQmLoadLevelComplete = 4;
inline constexpr int32_t kQmLoadLevelError = 5;

// PRC product load statuses.
enum : uint32_t {
  kQmPRCLoadStatusUnknown = 0,
  kQmPRCLoadStatusError = 1,
  kQmPRCLoadStatusNotLoaded = 2,
  kQmPRCLoadStatusNotLoadable = 3,
  kQmPRCLoadStatusLoaded = 4,
};

struct QmProductLoadState {
  uint32_t m_uiFlags = 0;
  int32_t m_iLoadLevel = kQmLoadLevelUnknown;
  int32_t m_iSecondLevel = 3;

  bool operator==(const QmProductLoadState&) const = default;

  // After a load that asked for requestedLevel and requestedSecondLevel:
  // a level not above the requested one becomes the requested level plus
  // one; a container (flag 4) not in error becomes complete (4); the second
  // level becomes the requested one.
  void MarkLoaded(int32_t requestedLevel, int32_t requestedSecondLevel) {
    if (m_iLoadLevel <= requestedLevel) m_iLoadLevel = requestedLevel + 1;
    if ((m_uiFlags & kQmLoadFlagContainer) != 0 && m_iLoadLevel != kQmLoadLevelError)
      m_iLoadLevel = kQmLoadLevelComplete;
    m_iSecondLevel = requestedSecondLevel;
  }
  // Levels -2 and 5 also reset the second level to 3.
  void SetLoadLevel(int32_t level) {
    m_iLoadLevel = level;
    if (level == kQmLoadLevelUnknown || level == kQmLoadLevelError) m_iSecondLevel = 3;
  }
  void SetFullyLoaded() { m_iLoadLevel = kQmLoadLevelComplete; }
  // Whether a read asking for these levels has to load the product.
  bool NeedsLoad(int32_t requestedLevel, int32_t requestedSecondLevel) const {
    if (m_iLoadLevel >= kQmLoadLevelComplete) return false;
    if (requestedLevel >= m_iLoadLevel) return true;
    return requestedSecondLevel < m_iSecondLevel && m_iSecondLevel >= 2;
  }
  // 3 when not loadable; else 2 for level -1, 4 for 0 to 4, 1 for 5, 0
  // otherwise.
  uint32_t GetPRCLoadStatus() const {
    if ((m_uiFlags & kQmLoadFlagNotLoadable) != 0) return kQmPRCLoadStatusNotLoadable;
    if (m_iLoadLevel == kQmLoadLevelNotLoaded) return kQmPRCLoadStatusNotLoaded;
    if (m_iLoadLevel >= 0 && m_iLoadLevel <= kQmLoadLevelComplete) return kQmPRCLoadStatusLoaded;
    if (m_iLoadLevel == kQmLoadLevelError) return kQmPRCLoadStatusError;
    return kQmPRCLoadStatusUnknown;
  }
  // The level becomes -2, then: 1 level 5, 2 level -1, 3 the not-loadable
  // flag, 4 level 4; other statuses leave -2. Any status but 3 clears the
  // not-loadable flag, so that the status reads back as it was set.
  void SetPRCLoadStatus(uint32_t status) {
    m_iLoadLevel = kQmLoadLevelUnknown;
    if (status != kQmPRCLoadStatusNotLoadable) m_uiFlags &= ~kQmLoadFlagNotLoadable;
    switch (status) {
      case kQmPRCLoadStatusError: m_iLoadLevel = kQmLoadLevelError; break;
      case kQmPRCLoadStatusNotLoaded: m_iLoadLevel = kQmLoadLevelNotLoaded; break;
      case kQmPRCLoadStatusNotLoadable: m_uiFlags |= kQmLoadFlagNotLoadable; break;
      case kQmPRCLoadStatusLoaded: m_iLoadLevel = kQmLoadLevelComplete; break;
      default: break;
    }
  }
};
