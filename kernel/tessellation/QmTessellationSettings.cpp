/*
 * Gives new grid settings their parameter array of three zeros.
 */
#include "tessellation/QmTessellationSettings.h"

QmTessellationGridSettings::QmTessellationGridSettings() {
  m_aParameters.SetCapacity(3);
  for (int i = 0; i < 3; ++i) m_aParameters.Append(0.0f);
}
