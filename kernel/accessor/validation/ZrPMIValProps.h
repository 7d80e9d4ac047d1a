#pragma once
// ZrPMIValProps: the validation properties of one markup (or of the
// markups of an occurrence summed together) as measured from the model:
// the area and the curve length of the geometry its linked items refer to
// (affected area and length), the length and area of what it draws, its
// segment and triangle counts, and the length-weighted centre of its lines
// and the area-weighted centre of its areas (absent until something gives
// them). Tessellated: the values come from the markup's tessellation
// rather than its polylines.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

class QmPRCAllBase;

class QM_KERNEL_API ZrPMIValProps : public ZrValProps {
 public:
  explicit ZrPMIValProps(double scale = 1.0, bool tessellated = false)
      : ZrValProps(scale), m_bTessellated(tessellated) {}
  ZrPMIValProps(const ZrPMIValProps& other) = default;
  ZrPMIValProps& operator=(const ZrPMIValProps& other) = default;
  ~ZrPMIValProps() override = default;

  bool IsPMI() const override { return true; }

  // Every measured value back to zero or absent (scale, flag and lists
  // kept).
  void ClearValues();

  // Read record (this) against computed (other), rules of the geometric
  // record; the unicode text is never compared.
  bool operator==(const ZrPMIValProps& other);
  bool operator!=(const ZrPMIValProps& other) { return !(*this == other); }
  // The four measures and the two counts are added; both centres of this
  // record are discarded.
  ZrPMIValProps& operator+=(const ZrPMIValProps& other);
  // Areas times s^2, lengths times s, both centres times s.
  void Scale(double s);

  // Stored form ("pmi validation property").
  bool ReadFromAttributes(const QmPRCAllBase* entity);
  // False for an entity that is neither a markup nor an occurrence.
  bool WriteToEntity(QmPRCAllBase* entity) const;
  static void RemoveAttributes(QmPRCAllBase* entity);
  static bool HasAttributes(const QmPRCAllBase* entity);

  // Report text of the "ANNOTATION" category (see ZrGeomValProps::Print).
  void Print(uint32_t id, const std::string& name, bool passed, std::ostream& out) const;
  static void WriteReportHeader(const std::string& category, std::ostream& out, bool computed, bool prefix);

  bool m_bTessellated = false;
  // Affected area (code 15) and affected curve length (16).
  double m_dLinkedArea = 0.0;
  double m_dLinkedLength = 0.0;
  // Curve length (17) and tessellated surface area (18).
  double m_dDrawnLength = 0.0;
  double m_dDrawnArea = 0.0;
  // Segments (19) and facets (20).
  uint32_t m_uiSegmentCount = 0;
  uint32_t m_uiTriangleCount = 0;
  // Curve centre (21) and surface centre (22).
  ZrValPoint m_oLineCentre;
  ZrValPoint m_oAreaCentre;
  // The equivalent unicode string (UTF-8).
  std::string m_sUnicodeText;
};
