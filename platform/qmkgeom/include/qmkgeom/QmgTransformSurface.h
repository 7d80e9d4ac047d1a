#pragma once
// A surface carried by a function of space (PRC transform surface, 93):
// S(s, t) = F(B(s, t)) in the local frame, B the basis surface (evaluated
// through its own maps and placement), F a mathematical function of space.
// Own parameters: the basis's parameters (u, v), over its domain, periodic
// where the basis is. Evaluated, with every partial the basis gives, for a
// linear function (p' = M p + T: the partials are M times the basis's);
// the non-linear form has no published formula and is kept for the round
// trip: its evaluation, boxes, projection and conversion answer 22.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgMathFunction3d.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgTransformSurface : public QmgSurface {
 public:
  QmgTransformSurface();
  QmgTransformSurface(const QmgTransformSurface& other);
  ~QmgTransformSurface() override;

  // The basis is shared (counted); the function is taken over on success
  // and deleted on failure. 200 for a null input, a basis with an empty
  // domain or a function that IsValidFunction refuses.
  static uint32_t Create(QmgSurface* basis, QmgMathFunction3d* function, QmgCountedPtr<QmgSurface>* out);
  QmgSurface* GetBasisSurface() const { return m_basis.Get(); }
  const QmgMathFunction3d* GetFunction() const { return m_function; }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  // A linear function maps the basis's exact B-spline form onto the exact
  // form of this surface (affine maps keep rational B-splines): the
  // basis's conversion with the function applied to its control points.
  // 22 for the non-linear form or a basis without an exact form.
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  double GetOwnPeriod(int ownDirection) const override;
  void GetSampleCounts(int* nu, int* nv) const override;

  // Whether a function can be evaluated or written and read back: every
  // coefficient finite (the linear ones, the non-linear form's value d2
  // and those of its parts), both parts of a non-linear form present, and
  // parts nested no deeper than the reader of functions takes (32).
  static bool IsValidFunction(const QmgMathFunction3d& function, int depth = 0);

  QmgCountedPtr<QmgSurface> m_basis;
  QmgMathFunction3d* m_function = nullptr;  // owned
};
