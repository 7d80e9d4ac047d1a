#pragma once
// The options of one sewing call, filled by the sewing entry from the
// host's arguments (the host never sees the record).
#include <cstdint>

namespace QmKernelTools::Sewing {

struct SewingOptions {
  // The tolerance given by the host, in model units.
  double m_dFinalTolerance = 0.0;
  int32_t m_iReserved = 5;
  bool m_bReserved = false;
  // The factor between the tolerance ratios of two successive passes.
  double m_dRatioFactor = 10.0;
  // Imprint vertices on free edges after the passes.
  bool m_bImprint = true;
  // The number of sample points used when two co-edges are compared.
  int32_t m_iComparisonSamples = 10;
  bool m_bReserved2 = true;
  // The host's choice of orientation for open shells.
  bool m_bPreferOpenShellOrientation = false;
};

}  // namespace QmKernelTools::Sewing
