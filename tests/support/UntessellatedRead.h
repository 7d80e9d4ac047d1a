#pragma once
// Reads whose test is about what a file holds rather than about the
// tessellation made at read time. A default read gives each part it reads a
// product tessellation (the first flag byte of the read parameters'
// tessellation settings is 1), which adds a stored tessellation to every
// B-rep item; these parameters switch that off, so the parts come back as
// they were written.
#include <cstdint>

#include "readers/QmReadParameters.h"

namespace prctest {

// Clears the flag byte that asks for product tessellations; the second
// flag byte and the three settings stay.
inline void SwitchOffProductTessellation(QmReadParameters& parameters) {
  parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
}

// The parameters of a default read, without product tessellation.
class UntessellatedReadParameters : public QmReadParameters {
 public:
  UntessellatedReadParameters() { SwitchOffProductTessellation(*this); }
};

}  // namespace prctest
