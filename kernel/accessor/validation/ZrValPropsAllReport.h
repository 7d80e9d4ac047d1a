#pragma once
// The text of the validation report: the per-occurrence categories with
// their column headers and data lines, the cell writers the record lines
// are made of, and the PART_LEVEL table. Every writer works on a narrow
// stream; reals are written fixed with two decimals, a scalar of 0 as
// "NA".
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

// Geometry kinds of the categories.
enum EValPropsGeometryKind : uint32_t {
  kValPropsNoGeometry = 0,
  kValPropsSolid = 1,
  kValPropsTessellatedSolid = 2,
  kValPropsSurface = 3,
  kValPropsTessellatedSurface = 4,
  kValPropsCurve = 5,
  kValPropsTessellatedCurve = 6,
  kValPropsPoint = 7,
  kValPropsPointSet = 8,
};

// The report of one product occurrence: twelve categories, each a name, the
// ID of its last data line, its text and its geometry kind.
class QM_KERNEL_API ZrValPropsAllReport {
 public:
  enum ECategory : uint32_t {
    kSolid,
    kTessellatedSolid,
    kSurface,
    kTessellatedSurface,
    kCurve,
    kTessellatedCurve,
    kPoint,
    kPointSet,
    kAnnotation,
    kView,
    kAssembly,
    kAttribute,
    kCategoryCount
  };
  struct Category {
    std::string m_sName;
    uint32_t m_uiLineCount = 0;
    std::ostringstream m_oText;
    uint32_t m_uiKind = kValPropsNoGeometry;
  };

  // Names and kinds; the column header of the seven geometric categories,
  // "ANNOTATION" and "VIEW" (read and computed columns, or the computed
  // ones alone with compute only).
  void Init(bool computeOnly);
  // The categories with at least one data line, in report order
  // ("POINTSET" and "ASSEMBLY" never).
  void Print(std::ostream& out) const;

  Category m_aCategories[kCategoryCount];
};

// Cell writers: each cell ends with ";".
namespace ZrValPropsCells {
// "OK" for 1, "FAIL" for 0, "NA" for 0xFFFF, nothing for other values.
QM_KERNEL_API void PrintStatus(std::ostream& out, uint16_t status);
// The data-line prefix: the ID, "OK" or "KO", the name.
QM_KERNEL_API void PrintPrefix(std::ostream& out, uint32_t id, bool passed, const std::string& name);
// 0 as "NA".
QM_KERNEL_API void PrintCount(std::ostream& out, uint32_t value);
QM_KERNEL_API void PrintReal(std::ostream& out, double value);
// Three coordinates (0 as 0.00), or three "NA" when absent.
QM_KERNEL_API void PrintPoint(std::ostream& out, const ZrValPoint& point);
// Six coordinates, or six "NA" when absent.
QM_KERNEL_API void PrintBox(std::ostream& out, const std::optional<std::array<double, 6>>& box);
// "====...====" (36), the name and "_LIST", then "ID;VALID_ST;NAME;".
QM_KERNEL_API void WriteListHeader(std::ostream& out, const std::string& category);
// "VALID;".
QM_KERNEL_API void WriteValidColumn(std::ostream& out);
}  // namespace ZrValPropsCells
