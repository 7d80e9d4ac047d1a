#pragma once
// QmTessellationRequest: what the tessellation conversions of the
// representation items receive: the graphic parameters, the markup
// parameters and two flag bytes (the second one: keep the stored form).
#include <cstdint>

#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmGraphicParameters.h"

struct QmTessellationRequest {
  QmGraphicParameters m_oParameters;
  QmMarkupTessParam m_oMarkupParameters;
  uint8_t m_ucFirstFlag = 1;
  uint8_t m_ucKeepStoredForm = 0;
};
