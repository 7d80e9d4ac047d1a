#pragma once
// GxSTEPSurface: a view of a surface in the parametrisation it was defined
// in (for a surface of revolution: the angle in degrees and the profile
// parameter) rather than that of its B-spline form. Points and partials
// come from the base's STEP-parameter evaluation, the domain is the base's
// domain in use, and the view is one span between its ends, so that every
// generic operation of the surfaces (local projection, solvers, iso-curves)
// runs in STEP parameters. The base is borrowed, or owned and deleted with
// the view.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/surfaces/GxSurface.h"

inline constexpr uint32_t kGxClassSTEPSurface = 15410;

class QM_GEOMLIB_API GxSTEPSurface : public GxSurface {
 public:
  GxSTEPSurface(GxSurface* base, bool ownsBase) : m_pBase(base), m_bOwnsBase(ownsBase) {}
  GxSTEPSurface(const GxSTEPSurface&) = delete;
  GxSTEPSurface& operator=(const GxSTEPSurface&) = delete;
  ~GxSTEPSurface() override;
  uint32_t GetTypeId() const override { return kGxClassSTEPSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSTEPSurface || GxSurface::IsKindOf(classId);
  }

  const GxSurface& GetBase() const { return *m_pBase; }
  bool OwnsBase() const { return m_bOwnsBase; }

  // The base's EvaluateDerivativesInSTEPParameters and its status.
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV, uint16_t totalOrder,
                    GxVector3d* out) const override;
  // The base's EvaluatePointInSTEPParameters and its status.
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  // The base's domain in use.
  GxExtent2d GetNaturalUVDomain() const override;
  // No break inside: the whole domain, whatever is asked.
  GxExtent2d GetSmoothSubdomainAt(uint32_t continuity, double u, double v, double du, double dv) const override;
  // The two ends of the domain in the direction, each of the multiplicity
  // of the base's degree there plus one.
  GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;

 private:
  GxSurface* m_pBase;
  bool m_bOwnsBase;
};
