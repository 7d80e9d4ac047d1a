// Set-up of the surface intersector, its settings, its lists and the small
// operations on them.
#include "geomlib/solvers/GxSurfaceIntersector.h"

#include <algorithm>
#include <cmath>

#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRecordsPerBlock = 100;
// The base setting the intersector uses where the default constructor
// leaves another.
constexpr uint32_t kIntersectorSolveKind = 4;

// A null surface gives a null pool, because the constructor calls this in its initializer list,
// before its body tests surface1 for null.
GxMemPool* PoolOf(const GxSurface* s) { return s != nullptr ? s->GetMemPool() : nullptr; }

}  // namespace

// Each coordinate caps the length at the distance to the bound it moves towards, and a negative h
// turns the rates round. From u = 0.9 in [0, 1] with duv = (1, 0), h = 0.4 becomes 0.1, while h =
// -0.4 stays, since 0.9 is free behind. A start already past the bound ahead gives a zero step,
// not a step back.
double GxClipStepToExtent2d(const GxExtent2d& e, const double uv[2], const double duv[2], double h) {
  const double lo[2] = {e.UMin(), e.VMin()}, hi[2] = {e.UMax(), e.VMax()};
  const double sign = h < 0.0 ? -1.0 : 1.0;
  double length = std::fabs(h);
  for (int c = 0; c < 2; ++c) {
    const double rate = duv[c] * sign;
    double room = length;
    if (rate > 0.0) room = (hi[c] - uv[c]) / rate;
    else if (rate < 0.0) room = (lo[c] - uv[c]) / rate;
    length = std::min(length, std::max(0.0, room));
  }
  return sign * length;
}

GxSurfaceIntersector::GxSurfaceIntersector(const GxSurface* surface1, const GxExtent2d& domain1,
                                           const GxSurface* surface2, const GxExtent2d& domain2)
    : GxGlobalSolver(nullptr, nullptr, kIntersectorSolveKind),
      m_pSurface1(surface1),
      m_pSurface2(surface2),
      m_oDomain1(domain1),
      m_oDomain2(domain2),
      m_dMaxAngle(kPi / 9.0),
      m_oRecordPool(sizeof(GxTsectPnt), kRecordsPerBlock, PoolOf(surface1)) {
  m_uiSelfIntersection = surface1 == surface2 ? 1 : 0;
  // The default tolerance: a thousandth of the polyline from the lower
  // corner through the centre to the upper corner of the first surface.
  if (surface1 == nullptr) return;
  const GxExtent2d& d = m_oDomain1;
  double cu = 0.5 * (d.UMin() + d.UMax()), cv = 0.5 * (d.VMin() + d.VMax());
  cu = std::clamp(cu, d.UMin(), d.UMax());
  cv = std::clamp(cv, d.VMin(), d.VMax());
  GxVector3d a, m, b;
  if (surface1->EvaluatePoint(d.UMin(), d.VMin(), &a) == kGxSuccess &&
      surface1->EvaluatePoint(cu, cv, &m) == kGxSuccess && surface1->EvaluatePoint(d.UMax(), d.VMax(), &b) == kGxSuccess) {
    // Going through the centre keeps the length above zero where the two corners coincide in
    // space. A flat 3 by 4 patch gives 5 / 1000 = 0.005. If a point fails or the sum is not
    // finite, the tolerance stays 0 until SetTolerances gives one.
    const double t = ((a - m).Length() + (m - b).Length()) / 1000.0;
    if (std::isfinite(t)) m_dTolerance = t;
  }
}

GxSurfaceIntersector::~GxSurfaceIntersector() {
  m_oBranch.Reset();
  m_oSeeds.Reset();
}

GxStatus GxSurfaceIntersector::SetTolerances(GxContext* context, const double* tolerance, const double* maxAngle) {
  m_pContext = context;
  if (tolerance != nullptr) m_dTolerance = *tolerance;
  if (maxAngle != nullptr) m_dMaxAngle = *maxAngle;
  return kGxSuccess;
}

GxTsectPnt* GxSurfaceIntersector::NewPoint() { return static_cast<GxTsectPnt*>(m_oRecordPool.NewElement()); }

GxStatus GxSurfaceIntersector::AddSeedPoint(GxTsectPnt* record) {
  if (GxTsectPnt* head = m_oSeeds.Head()) {
    const GxTsectPnt* p = head;
    do {
      const double a0 = p->uv1[0] - record->uv1[0], a1 = p->uv1[1] - record->uv1[1];
      const double b0 = p->uv2[0] - record->uv2[0], b1 = p->uv2[1] - record->uv2[1];
      // The limits are squared, so both uv pairs must agree within 1e-12. Agreement on one surface
      // is not enough: a point of surface 1 may meet surface 2 at two parameter pairs. A duplicate
      // is left out with success.
      if (a0 * a0 + a1 * a1 < 1e-24 && b0 * b0 + b1 * b1 < 1e-24) return kGxSuccess;
      p = p->next;
    } while (p != head);
  }
  m_oSeeds.Append(record);
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::AppendToBranch(GxTsectPnt* record) {
  m_oBranch.Append(record);
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::ReverseBranch() {
  const uint32_t n = m_oBranch.GetCount();
  if (n == 0) return kGxOutOfMemory;
  GxTA<GxTsectPnt*> records;
  records.SetSize(n);
  if (records.GetCount() != n) return kGxOutOfMemory;
  GxTsectPnt* p = m_oBranch.Head();
  // The list is circular, so the count ends the walk. The pointers are saved first because Append
  // links the records anew; until the Reset below, a failure leaves the branch as it was.
  for (uint32_t i = 0; i < n; ++i, p = p->next) records[i] = p;
  m_oBranch.Reset();
  // New order q_j = p_(n-1-j): s(q_0) = 0, then the old spacing.
  const double lastOld = records[n - 1]->s;
  // Arc lengths 0, 2, 5 become 0, 3, 5. The old last length is read before the loop, whose first
  // pass overwrites it. The tangent and both uv directions change sign with the order, so they
  // still point along the branch.
  for (uint32_t j = 0; j < n; ++j) {
    GxTsectPnt* q = records[n - 1 - j];
    q->s = lastOld - q->s;
    q->tangent = -1.0 * q->tangent;
    for (int c = 0; c < 2; ++c) {
      q->duv1[c] = -q->duv1[c];
      q->duv2[c] = -q->duv2[c];
    }
    m_oBranch.Append(q);
  }
  return kGxSuccess;
}

GxStatus GxSurfaceIntersector::GetInitialStep(const GxTsectPnt*, double step, double* out) const {
  *out = std::fabs(step) >= 1e-12 ? step : 100.0 * m_dTolerance;
  return kGxSuccess;
}

bool GxSurfaceIntersector::InDomain(uint32_t k, const double uv[2]) const {
  const GxExtent2d& d = GetDomain(k);
  return uv[0] >= d.UMin() && uv[0] <= d.UMax() && uv[1] >= d.VMin() && uv[1] <= d.VMax();
}

GxStatus GxSurfaceIntersector::HandleSingularPoint(const double*, GxTsectPnt*) {
  // The basic intersector follows no branch through a tangency.
  return kGxBadArgument;
}
