#include "tessellation/QmMarkupTessSettings.h"

QmMarkupTessGraphicState::QmMarkupTessGraphicState() {
  m_aPlacements.emplace_back();
  m_aColours.push_back({255, 255, 255});
}
