#pragma once
// The feet of a point on a plane, cylinder, sphere or torus from the
// closed form, for the walks that project many points one by one: where
// the formula's foot is the only point of the surface as near as the
// nearest within the tolerance, away from an axis, a pole, a torus's
// centre circle and the sides of the domain, the general projection
// answers it and nothing else (with its twin across a closed seam), and
// the search it runs to confirm it is not needed.
//
// QmClosedFormFoot keeps what the answers take from the surface alone (its
// kind, the placement's scale, the domain, the periods and closures of its
// parameters), worked out once for the many points of a walk; the surface
// must stay alive and unchanged while it is used. A holder that may be
// handed another surface asks IsFor before each use: it compares the
// surface's address, kind, domain, placement, exchange of parameters and
// parameter maps with those the constants were taken from, so that a
// surface made at the address of a freed one, or one edited since, takes
// its own. A change it cannot see (a map's scale or offset edited in
// place) needs Reset. It keeps its scratch between calls: one thread at a
// time.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgParam1d;

class QM_KERNEL_API QmClosedFormFoot {
 public:
  // Constants of no surface: IsFor answers false for every surface.
  QmClosedFormFoot() = default;
  explicit QmClosedFormFoot(const QmgSurface& surface) { Reset(&surface); }
  QmClosedFormFoot(const QmClosedFormFoot&) = delete;
  QmClosedFormFoot& operator=(const QmClosedFormFoot&) = delete;

  // The constants of the surface from now on (null: none).
  void Reset(const QmgSurface* surface);
  // Whether the constants were taken from this surface as it is now.
  bool IsFor(const QmgSurface* surface) const;
  const QmgSurface* GetSurface() const { return m_pSurface; }

  // ClosedFormFootCandidates on the surface the constants were taken from.
  bool Candidates(const QmgVector3d& point, double tolerance, std::vector<QmgVector2d>& out) const;

 private:
  const QmgSurface* m_pSurface = nullptr;
  // What IsFor compares.
  uint32_t m_uiType = 0;
  QmgDomain m_oDomain;
  QmgAxis2Placement m_oPlacement;
  bool m_bSwapped = false;
  const QmgParam1d* m_apMap[2] = {nullptr, nullptr};
  // The closed form applies to the surface (its kind, a similarity
  // placement, both maps, a domain of positive extent).
  bool m_bApplies = false;
  double m_dScale = 0.0;
  double m_adLow[2] = {0.0, 0.0}, m_adHigh[2] = {0.0, 0.0};
  // The domain's sides, unbounded ones at infinity.
  double m_adFrom[2] = {0.0, 0.0}, m_adTo[2] = {0.0, 0.0};
  double m_adTolerance[2] = {0.0, 0.0};
  double m_adPeriod[2] = {0.0, 0.0};
  // Periodic and closed: the foot has a twin across the seam.
  bool m_abClosed[2] = {false, false};
  // A direction that is not closed: its sides are tested.
  bool m_bBounded = false;
  // The closed form's answers in own parameters, kept from call to call.
  mutable QmgArray<QmgVector2d> m_aOwn;
};

// True with out holding the foot's UV, then its twin when it lies on a
// closed seam (the general projection's answers within the tolerance, in
// its order); false with out empty where the general projection must
// answer (another kind, a placement that is not a similarity, the point
// on or next to an axis, a pole or a torus's centre circle, a
// self-intersecting torus, a foot outside the domain or near one of its
// sides, another critical point as near within the tolerance). Takes the
// surface's constants for this one point: a walk over many keeps a
// QmClosedFormFoot.
QM_KERNEL_API bool ClosedFormFootCandidates(const QmgSurface& surface, const QmgVector3d& point, double tolerance,
                                            std::vector<QmgVector2d>& out);
