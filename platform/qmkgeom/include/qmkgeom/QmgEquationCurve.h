#pragma once
// Curve given by equations (PRC equation curve 18): (x(s), y(s), z(s)) in
// its placement, each coordinate a function of the 900 group
// (QmgMathFunction1d), over the functions' own interval. 2D curves have
// no z function.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMathFunction1d.h"

// Type id of the equation curve (one of the kinds that are not standard
// geometry).
inline constexpr uint32_t kQmgTypeEquationCurve = 14323;

class QMKGEOM_API QmgEquationCurve : public QmgCurve {
 public:
  // Takes over the functions (z null for a 2D curve) on success; 200 for
  // a missing function, a function without a value or a bad interval
  // (the functions are then deleted).
  static uint32_t Create(QmgMathFunction1d* x, QmgMathFunction1d* y, QmgMathFunction1d* z,
                         const QmgInterval& interval, QmgCountedPtr<QmgCurve>* out);
  QmgEquationCurve(const QmgEquationCurve& other);
  ~QmgEquationCurve() override;

  uint32_t GetType() const override { return kQmgTypeEquationCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgEquationCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 18; }
  QmgCurve* Clone() const override;

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override { return m_functionInterval; }
  bool IsOwnExtensible() const override { return true; }
  uint32_t Validate() const override;

  QmgInterval m_functionInterval{0.0, 1.0};
  QmgMathFunction1d* m_functions[3] = {nullptr, nullptr, nullptr};  // owned

 private:
  QmgEquationCurve() : QmgCurve(3) {}
};
