#pragma once
// ZrValProps: what every validation-property record shares: the codes that
// the last comparison checked and those that failed, the report status and
// the unit factor of the model the record belongs to (length unit to
// millimetres). A read record (the values stored with the model) is
// compared with a computed one by the subclasses' operator==; the
// tolerances come from one table shared by every record.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "accessor/validation/ValidationThresholds.h"
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

enum ETypeErrorValProps : uint32_t {
#define QM_VALPROP_CODE(name, value, text) name = value,
#include "accessor/validation/ZrValPropsCodes.def"
#undef QM_VALPROP_CODE
};

// An optional point (x, y, z); absent means the value is missing.
using ZrValPoint = std::optional<std::array<double, 3>>;

// Status word of a record that was never compared.
inline constexpr uint16_t kValPropsNotEvaluated = 0xFFFF;

class QM_KERNEL_API ZrValProps {
 public:
  explicit ZrValProps(double scale = 1.0) : m_dScale(scale) {}
  // The two code lists (each of exactly the source's count), status and
  // scale are copied.
  ZrValProps(const ZrValProps& other);
  ZrValProps& operator=(const ZrValProps& other);
  virtual ~ZrValProps() = default;

  virtual bool IsPMI() const { return false; }
  virtual bool IsView() const { return false; }
  virtual bool IsAsm() const { return false; }
  virtual bool IsPart() const { return false; }
  virtual bool IsGeom() const { return false; }
  virtual bool IsAttribute() const { return false; }
  // out is cleared, then each code's name of the errors (checked) list is
  // appended followed by "/"; true when a name was written.
  virtual bool GetErrorNames(std::string& out) const;
  virtual bool GetCheckedNames(std::string& out) const;

  // The name of a code in the lists ("" for a code that has none).
  static const char* GetPropertyName(ETypeErrorValProps code);
  // The table every comparison reads its tolerances from (null: none, and
  // the geometric, PMI and assembly comparisons fail). Not owned.
  static void SetTolerances(const ValidationThresholds* table);
  static const ValidationThresholds* GetTolerances();

  QmTArray<ETypeErrorValProps> m_aErrors;
  QmTArray<ETypeErrorValProps> m_aChecked;
  uint16_t m_usStatus = kValPropsNotEvaluated;
  double m_dScale = 1.0;

 protected:
  // Empties both lists before a comparison.
  void ClearLists();
  // The comparison rules: a property is compared only when the read value
  // is present (a real whose magnitude exceeds the floor, a present point,
  // a non-zero count); its code then goes to checked, and to errors when it
  // fails. Each returns true when the property passed or was not compared.
  // A NaN on either side fails. The floor of a real is relative to the
  // model's size (a rounding residue of a measure of that dimension), 0
  // without a size: a stored value is compared however small the model's
  // unit makes it.
  bool CompareRelative(double read, double computed, double threshold, ETypeErrorValProps code, double floor = 0.0);
  // Fails when the computed point is absent or the distance times factor
  // exceeds the threshold.
  bool CompareDistance(const ZrValPoint& read, const ZrValPoint& computed, double threshold, double factor,
                       ETypeErrorValProps code);
  bool CompareCount(uint32_t read, uint32_t computed, ETypeErrorValProps code);
  static bool IsPresent(double value, double floor);
  static bool NamesOf(const QmTArray<ETypeErrorValProps>& codes, std::string& out);
};

// The weighted mean of two centres (w1 c1 + w2 c2) / (w1 + w2); when the
// weights add up to zero the plain mean.
QM_KERNEL_API std::array<double, 3> MergeCentres(const std::array<double, 3>& a, double wa,
                                                 const std::array<double, 3>& b, double wb);
