#pragma once
// ZrAsmValProps: the assembly validation properties of an occurrence: the
// number of its children (code 23) and the centre of its notional solids
// (24).
#include <cstdint>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

class QmPRCAllBase;

class QM_KERNEL_API ZrAsmValProps : public ZrValProps {
 public:
  explicit ZrAsmValProps(double scale = 1.0) : ZrValProps(scale) {}
  ZrAsmValProps(const ZrAsmValProps& other) = default;
  ~ZrAsmValProps() override = default;

  bool IsAsm() const override { return true; }

  // False at once, with empty lists, when no tolerance table is set.
  bool operator==(const ZrAsmValProps& other);
  bool operator!=(const ZrAsmValProps& other) { return !(*this == other); }

  // Stored form ("assembly validation property").
  bool ReadFromAttributes(const QmPRCAllBase* entity);

  uint32_t m_uiChildren = 0;
  ZrValPoint m_oCentre;
};
