#include "tessellation/tessinside/QmWholeDomainGrid.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessinside/QmFaceInteriorMeshing.h"

namespace {

constexpr uint32_t kPasses = 3;
constexpr uint32_t kMostPartsAPass = 8;

bool IsFreeForm(const QmgSurface& surface) {
  return !(surface.IsKindOf(kQmgTypePlane) || surface.IsKindOf(kQmgTypeCone) || surface.IsKindOf(kQmgTypeCylinder) ||
           surface.IsKindOf(kQmgTypeTorus) || surface.IsKindOf(kQmgTypeSphere) ||
           surface.GetType() == kQmgTypeBlendXt);
}

// The probe's parameters placed on the span as the iso lines are, both
// ends included, ascending and distinct.
std::vector<double> OnSpan(const QmTArray<double>& p, uint32_t n, double lo, double hi) {
  std::vector<double> out{lo, hi};
  if (n >= 2 && p.GetCount() >= n && p[n - 1] != p[0])
    for (uint32_t k = 1; k + 1 < n; ++k) {
      const double t = (p[k] - p[0]) / (p[n - 1] - p[0]);
      const double x = (1.0 - t) * lo + t * hi;
      if (x > lo && x < hi) out.push_back(x);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The parts a straying cell's two intervals are split into. The sag of a
// cell falls with the square of its size: its sides' bends along u and
// along v with the square of their own interval's parts, the rest (the
// twist between them) with the product of both. Each direction gets half
// the height for its own bend and half the twist, so that the bends of
// both and the twist together keep the height; a direction whose side
// stays straight is not split (one of the two always is, the sag exceeding
// the height). Each direction's parts follow from the cell alone, not from
// the other direction's, and grow as the square root of the height's
// inverse.
uint32_t PartsOfHalfHeight(double share, double chord) {
  const double ratio = share / (0.5 * chord);
  if (!(ratio > 1.0)) return 1;
  const double want = std::ceil(std::sqrt(ratio));
  return want >= kMostPartsAPass ? kMostPartsAPass : std::max<uint32_t>(2, uint32_t(want));
}

void ChooseParts(double alongU, double alongV, double sag, double chord, uint32_t& pu, uint32_t& pv) {
  const double rest = std::max(0.0, sag - alongU - alongV);
  pu = PartsOfHalfHeight(alongU + 0.5 * rest, chord);
  pv = PartsOfHalfHeight(alongV + 0.5 * rest, chord);
}

// Parts each interval of a direction asks for (1: keep it), from the
// cells' sags; false when an evaluation fails. A cell strays when its
// inside lies farther than the height from either pair of its triangles;
// it splits its column and its row as ChooseParts finds from the bends of
// its sides, so a surface curved one way only gets lines that way only.
bool PartsOfIntervals(const QmgSurface& surface, const std::vector<double>& u, const std::vector<double>& v,
                      double chord, std::vector<uint32_t>& uParts, std::vector<uint32_t>& vParts, bool& strays) {
  strays = false;
  uParts.assign(u.size() - 1, 1);
  vParts.assign(v.size() - 1, 1);
  const size_t nu = u.size(), nv = v.size();
  std::vector<QmgVector3d> points(nu * nv);
  for (size_t j = 0; j < nv; ++j)
    for (size_t i = 0; i < nu; ++i)
      if (surface.Evaluate(QmgVector2d(u[i], v[j]), &points[j * nu + i]) != 0) return false;
  // The sag of each side: at the middle of the sides along u (per grid row)
  // and along v (per grid column).
  std::vector<double> sagAlongU((nu - 1) * nv), sagAlongV(nu * (nv - 1));
  for (size_t j = 0; j < nv; ++j)
    for (size_t i = 0; i + 1 < nu; ++i) {
      QmgVector3d x;
      if (surface.Evaluate(QmgVector2d(0.5 * (u[i] + u[i + 1]), v[j]), &x) != 0) return false;
      sagAlongU[j * (nu - 1) + i] = std::sqrt((x - (points[j * nu + i] + points[j * nu + i + 1]) * 0.5).SquaredLength());
    }
  for (size_t j = 0; j + 1 < nv; ++j)
    for (size_t i = 0; i < nu; ++i) {
      QmgVector3d x;
      if (surface.Evaluate(QmgVector2d(u[i], 0.5 * (v[j] + v[j + 1])), &x) != 0) return false;
      sagAlongV[j * nu + i] =
          std::sqrt((x - (points[j * nu + i] + points[(j + 1) * nu + i]) * 0.5).SquaredLength());
    }
  // Samples of a cell, in its own coordinates (a along u, b along v): the
  // centre and the middles of its four quarters.
  static const double kSamples[5][2] = {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
  for (size_t j = 0; j + 1 < nv; ++j)
    for (size_t i = 0; i + 1 < nu; ++i) {
      const QmgVector3d& p00 = points[j * nu + i];
      const QmgVector3d& p10 = points[j * nu + i + 1];
      const QmgVector3d& p01 = points[(j + 1) * nu + i];
      const QmgVector3d& p11 = points[(j + 1) * nu + i + 1];
      double sag2 = 0.0;
      for (const auto& ab : kSamples) {
        const double a = ab[0], b = ab[1];
        QmgVector3d x;
        if (surface.Evaluate(QmgVector2d(u[i] + a * (u[i + 1] - u[i]), v[j] + b * (v[j + 1] - v[j])), &x) != 0)
          return false;
        // The two triangles of either diagonal at that place.
        const QmgVector3d t1 = a >= b ? p00 + (p10 - p00) * a + (p11 - p10) * b : p00 + (p01 - p00) * b + (p11 - p01) * a;
        const QmgVector3d t2 = a + b <= 1.0 ? p00 + (p10 - p00) * a + (p01 - p00) * b
                                            : p11 + (p01 - p11) * (1.0 - a) + (p10 - p11) * (1.0 - b);
        sag2 = std::max({sag2, (x - t1).SquaredLength(), (x - t2).SquaredLength()});
      }
      const double inside = std::sqrt(sag2);
      if (!(inside > chord)) continue;
      const double alongU = std::max(sagAlongU[j * (nu - 1) + i], sagAlongU[(j + 1) * (nu - 1) + i]);
      const double alongV = std::max(sagAlongV[j * nu + i], sagAlongV[j * nu + i + 1]);
      const double sag = std::max({inside, alongU, alongV});
      strays = true;
      uint32_t pu = 1, pv = 1;
      ChooseParts(alongU, alongV, sag, chord, pu, pv);
      uParts[i] = std::max(uParts[i], pu);
      vParts[j] = std::max(vParts[j], pv);
    }
  return true;
}

std::vector<double> Split(const std::vector<double>& p, const std::vector<uint32_t>& parts) {
  std::vector<double> out;
  for (size_t i = 0; i + 1 < p.size(); ++i)
    for (uint32_t k = 0; k < parts[i]; ++k) out.push_back(p[i] + (p[i + 1] - p[i]) * k / parts[i]);
  out.push_back(p.back());
  return out;
}

}  // namespace

bool ComputeWholeDomainGrid(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
                            std::vector<double>& u, std::vector<double>& v) {
  u.clear();
  v.clear();
  const double chord = request.m_dChordHeight;
  if (!IsFreeForm(surface) || !(chord > 0.0) || !std::isfinite(chord) || domain.IsEmpty()) return false;
  uint32_t uCount = 0, vCount = 0;
  QmTArray<double> uList, vList;
  if (ChooseInsideIsoParameters(surface, domain, request, uCount, vCount, uList, vList) != 0) return false;
  u = OnSpan(uList, uCount, domain.m_min.m_dX, domain.m_max.m_dX);
  v = OnSpan(vList, vCount, domain.m_min.m_dY, domain.m_max.m_dY);
  std::vector<uint32_t> uParts, vParts;
  bool strays = false;
  if (!PartsOfIntervals(surface, u, v, chord, uParts, vParts, strays)) {
    u.clear();
    v.clear();
    return false;
  }
  for (uint32_t pass = 0; pass < kPasses && strays; ++pass) {
    std::vector<double> nu = Split(u, uParts), nv = Split(v, vParts);
    if (nu.size() > kMaxWholeDomainGridLines || nv.size() > kMaxWholeDomainGridLines) break;
    u.swap(nu);
    v.swap(nv);
    if (!PartsOfIntervals(surface, u, v, chord, uParts, vParts, strays)) break;
  }
  return true;
}

bool IsWholeDomainRecord(const QmSolidFaceTessData& face, const QmgDomain& d) {
  if (face.m_aLoops.m_uiCount != 1 || face.m_aLoops.m_pData[0].Get() == nullptr) return false;
  const QmArrayOfStripes& loop = *face.m_aLoops.m_pData[0];
  if (loop.GetCount() != 4) return false;
  const double corners[4][2] = {{d.m_min.m_dX, d.m_min.m_dY},
                                {d.m_max.m_dX, d.m_min.m_dY},
                                {d.m_max.m_dX, d.m_max.m_dY},
                                {d.m_min.m_dX, d.m_max.m_dY}};
  for (uint32_t s = 0; s < 4; ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    if (stripe.m_aParameters.GetCount() < 2 || stripe.m_aParameters[0] != corners[s][0] ||
        stripe.m_aParameters[1] != corners[s][1])
      return false;
  }
  return true;
}
