#pragma once
// ZrViewValProps: the view counts of an occurrence or one view: the number
// of annotations (code 25) and of views (26).
#include <cstdint>
#include <ostream>
#include <string>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

class QmPRCAllBase;

class QM_KERNEL_API ZrViewValProps : public ZrValProps {
 public:
  explicit ZrViewValProps(double scale = 1.0) : ZrValProps(scale) {}

  bool IsView() const override { return true; }

  // Counts compared exactly; needs no tolerance table.
  bool operator==(const ZrViewValProps& other);
  bool operator!=(const ZrViewValProps& other) { return !(*this == other); }

  // Stored form: the integer entries of the "pmi validation property".
  bool ReadFromAttributes(const QmPRCAllBase* entity);
  // False for an entity that is neither a view nor an occurrence.
  bool WriteToEntity(QmPRCAllBase* entity) const;

  // Report text of the "VIEW" category (see ZrGeomValProps::Print).
  void Print(uint32_t id, const std::string& name, bool passed, std::ostream& out) const;
  static void WriteReportHeader(const std::string& category, std::ostream& out, bool computed, bool prefix);

  uint32_t m_uiAnnotations = 0;
  uint32_t m_uiViews = 0;
};
