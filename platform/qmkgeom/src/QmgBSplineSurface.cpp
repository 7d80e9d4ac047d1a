/*
 * Holds a B-spline surface as a net of homogeneous coefficients, first own direction outermost,
 * with a full knot vector per direction. Create expands multiplicities and passes on to
 * CreateWithFullKnots, which multiplies in the weights and passes on to CreateFromCoefficients,
 * where the data is validated and the parameter maps are set up. ReadPRCFields fills the same
 * fields from a stream and ends with the same two steps. The maps, the swap flag and the domain
 * separate exposed parameters from the stored knots. MakeCanonical works these into a new surface,
 * on which ConvertToNurbs and, when needed, SerializePRC rely.
 */
#include "qmkgeom/QmgBSplineSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgBSplineSurface.cpp"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

// 4194304 points; with 4 doubles each the coefficient count is 2^24, so the 32-bit index products
// used throughout cannot overflow once this limit has been checked.
constexpr uint32_t kMaxNetPoints = 1u << 22;
// SerializePRC writes this number ahead of the fields, while ReadPRCFields starts after it, so its
// caller must already have consumed it.
constexpr uint32_t kPrcNurbs = 80;

// out[(j * ns + i) * stride + c] = in[(i * nt + j) * stride + c].
bool TransposeNet(const QmgArray<double>& in, uint32_t ns, uint32_t nt, uint32_t stride, QmgArray<double>* out) {
  // in and out must be different arrays, because out is resized before in is read. In a 2 x 3 net,
  // point (0, 1) moves from position 1 to position 1 * 2 + 0 = 2.
  if (!out->SetSize(ns * nt * stride)) return false;
  for (uint32_t i = 0; i < ns; ++i)
    for (uint32_t j = 0; j < nt; ++j)
      std::memcpy(&(*out)[(j * ns + i) * stride], &in[(i * nt + j) * stride], sizeof(double) * stride);
  return true;
}

// Reverses the order of the ns blocks of blockSize doubles.
void ReverseBlocks(QmgArray<double>* a, uint32_t count, uint32_t blockSize) {
  // count must be at least 1, since count - 1 is unsigned. The middle block of an odd count stays
  // in place.
  for (uint32_t i = 0, k = count - 1; i < k; ++i, --k)
    for (uint32_t c = 0; c < blockSize; ++c) std::swap((*a)[i * blockSize + c], (*a)[k * blockSize + c]);
}

}  // namespace

QmgBSplineSurface::QmgBSplineSurface() = default;
QmgBSplineSurface::QmgBSplineSurface(const QmgBSplineSurface& other)
    : QmgSurface(other),
      m_bRational(other.m_bRational),
      m_uiKnotType(other.m_uiKnotType),
      m_uiSurfaceForm(other.m_uiSurfaceForm) {
  for (int k = 0; k < 2; ++k) {
    m_uiDegree[k] = other.m_uiDegree[k];
    m_uiCount[k] = other.m_uiCount[k];
    m_knots[k] = other.m_knots[k];
  }
  m_coefficients = other.m_coefficients;
}
QmgBSplineSurface::~QmgBSplineSurface() = default;

uint32_t QmgBSplineSurface::GetType() const { return kQmgTypeBSplineSurface; }
const char* QmgBSplineSurface::GetClassName() const { return "QmgBSplineSurface"; }
uint32_t QmgBSplineSurface::GetPRCType() const { return kPrcNurbs; }

QmgSurface* QmgBSplineSurface::Clone() const {
  QmgBSplineSurface* copy = new QmgBSplineSurface(*this);
  // The array copies in the constructor return no status, so a differing element count is how a
  // copy that ran out of memory is noticed; the caller then gets null.
  if (copy != nullptr && (copy->m_knots[0].Count() != m_knots[0].Count() ||
                          copy->m_knots[1].Count() != m_knots[1].Count() ||
                          copy->m_coefficients.Count() != m_coefficients.Count())) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// Checks the rules the other methods index and divide by. Degrees and counts come first because
// the knot check takes them as input.
uint32_t QmgBSplineSurface::Validate() const {
  for (int k = 0; k < 2; ++k) {
    if (m_uiDegree[k] < 1 || m_uiDegree[k] > kQmgBSplineMaxDegree || m_uiCount[k] <= m_uiDegree[k])
      return kQmgSurfaceBadArgument;
    if (QmgBSplineBasis::ValidateKnots(m_uiDegree[k], m_knots[k].Data(), m_knots[k].Count(), m_uiCount[k]) != 0)
      return kQmgSurfaceBadArgument;
  }
  // Multiplied in 64 bits, so that two large counts cannot wrap to a small product that happens to
  // match the coefficients.
  uint64_t points = static_cast<uint64_t>(m_uiCount[0]) * m_uiCount[1];
  if (points > kMaxNetPoints || m_coefficients.Count() != points * Stride()) return kQmgSurfaceBadArgument;
  for (uint32_t i = 0; i < m_coefficients.Count(); ++i)
    if (!std::isfinite(m_coefficients[i])) return kQmgSurfaceBadArgument;
  // Weights sit at every fourth double. They must be positive because GetControlPoint divides by
  // them and the box of the control points encloses the surface only for positive weights.
  if (m_bRational)
    for (uint32_t i = 3; i < m_coefficients.Count(); i += 4)
      if (!(m_coefficients[i] > 0.0)) return kQmgSurfaceBadArgument;
  return 0;
}

// The caller supplies count + degree + 1 knots per direction and uCount * vCount points of 3
// doubles, or 4 when rational, with the coordinates already multiplied by the weight. out is
// emptied first, so any failure leaves it null.
uint32_t QmgBSplineSurface::CreateFromCoefficients(uint32_t uDegree, uint32_t vDegree, uint32_t uCount,
                                                   uint32_t vCount, const double* uKnots, const double* vKnots,
                                                   const double* coefficients, bool rational,
                                                   QmgCountedPtr<QmgBSplineSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // Must come before the allocations: it keeps the 32-bit size products below from overflowing.
  if (uKnots == nullptr || vKnots == nullptr || coefficients == nullptr || uDegree < 1 || vDegree < 1 ||
      uDegree > kQmgBSplineMaxDegree || vDegree > kQmgBSplineMaxDegree || uCount <= uDegree || vCount <= vDegree ||
      static_cast<uint64_t>(uCount) * vCount > kMaxNetPoints)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> s(new QmgBSplineSurface());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_uiDegree[0] = uDegree;
  s->m_uiDegree[1] = vDegree;
  s->m_uiCount[0] = uCount;
  s->m_uiCount[1] = vCount;
  s->m_bRational = rational;
  uint32_t stride = rational ? 4 : 3;
  if (!s->m_knots[0].SetSize(uCount + uDegree + 1) || !s->m_knots[1].SetSize(vCount + vDegree + 1) ||
      !s->m_coefficients.SetSize(uCount * vCount * stride))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  std::memcpy(s->m_knots[0].Data(), uKnots, sizeof(double) * s->m_knots[0].Count());
  std::memcpy(s->m_knots[1].Data(), vKnots, sizeof(double) * s->m_knots[1].Count());
  std::memcpy(s->m_coefficients.Data(), coefficients, sizeof(double) * s->m_coefficients.Count());
  if (s->Validate() != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  // Comes after Validate because the own ranges are read from the knots.
  if (s->InitMapsOver(s->GetOwnRange(0), s->GetOwnRange(1)) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = s;
  return 0;
}

uint32_t QmgBSplineSurface::CreateWithFullKnots(uint32_t uDegree, uint32_t vDegree, uint32_t uCount, uint32_t vCount,
                                                const double* uKnots, const double* vKnots, const QmgVector3d* points,
                                                const double* weights, QmgCountedPtr<QmgBSplineSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (points == nullptr || static_cast<uint64_t>(uCount) * vCount > kMaxNetPoints)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // The presence of weights alone decides whether the surface is rational, even if they are all 1.
  uint32_t stride = weights != nullptr ? 4 : 3;
  QmgArray<double> c;
  if (!c.SetSize(uCount * vCount * stride)) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t k = 0; k < uCount * vCount; ++k) {
    double w = weights != nullptr ? weights[k] : 1.0;
    if (weights != nullptr && !(w > 0.0)) return QMG_FAIL(kQmgSurfaceBadArgument);
    // Point (2, 0, 1) with weight 0.5 is stored as 1, 0, 0.5, 0.5.
    c[k * stride] = points[k].m_dX * w;
    c[k * stride + 1] = points[k].m_dY * w;
    c[k * stride + 2] = points[k].m_dZ * w;
    if (weights != nullptr) c[k * stride + 3] = w;
  }
  return CreateFromCoefficients(uDegree, vDegree, uCount, vCount, uKnots, vKnots, c.Data(), weights != nullptr, out);
}

uint32_t QmgBSplineSurface::Create(const QmgArray<QmgVector3d>& points, const QmgArray<double>* weights,
                                   const QmgArray<double>& uKnots, const QmgArray<double>& vKnots,
                                   const QmgArray<uint32_t>& uMultiplicities, const QmgArray<uint32_t>& vMultiplicities,
                                   uint32_t uDegree, uint32_t vDegree, int reserved1, int reserved2,
                                   QmgCountedPtr<QmgBSplineSurface>* out) {
  (void)reserved1;
  (void)reserved2;
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (uDegree < 1 || vDegree < 1 || uDegree > kQmgBSplineMaxDegree || vDegree > kQmgBSplineMaxDegree ||
      uKnots.Count() != uMultiplicities.Count() || vKnots.Count() != vMultiplicities.Count())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<double> fu, fv;
  // Distinct knots 0 and 1 with multiplicities 4 and 4 expand to 0 0 0 0 1 1 1 1, which at degree
  // 3 calls for 8 - 3 - 1 = 4 points.
  if (!QmgBSplineBasis::ExpandKnots(uKnots.Data(), uMultiplicities.Data(), uKnots.Count(), &fu) ||
      !QmgBSplineBasis::ExpandKnots(vKnots.Data(), vMultiplicities.Data(), vKnots.Count(), &fv))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // Keeps the subtractions on the next line from wrapping and ensures at least degree + 1 points
  // in each direction.
  if (fu.Count() < 2 * uDegree + 2 || fv.Count() < 2 * vDegree + 2) return QMG_FAIL(kQmgSurfaceBadArgument);
  uint32_t nu = fu.Count() - uDegree - 1, nv = fv.Count() - vDegree - 1;
  // The net must hold exactly the points the knots call for.
  if (static_cast<uint64_t>(nu) * nv != points.Count() ||
      (weights != nullptr && weights->Count() != 0 && weights->Count() != points.Count()))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // An empty weight array means the same as a null one: a surface that is not rational.
  const double* w = weights != nullptr && weights->Count() != 0 ? weights->Data() : nullptr;
  return CreateWithFullKnots(uDegree, vDegree, nu, nv, fu.Data(), fv.Data(), points.Data(), w, out);
}

// Returns the Cartesian point, with the weight divided out. i and j count along the own
// directions, whatever the swap flag says, and an index outside the net gives a default vector.
QmgVector3d QmgBSplineSurface::GetControlPoint(uint32_t i, uint32_t j) const {
  if (i >= m_uiCount[0] || j >= m_uiCount[1]) return QmgVector3d();
  const double* c = &m_coefficients[(i * m_uiCount[1] + j) * Stride()];
  double w = m_bRational ? c[3] : 1.0;
  return QmgVector3d(c[0] / w, c[1] / w, c[2] / w);
}

// Returns 1 for a surface without weights and also for an index outside the net, so the result
// does not tell the two apart.
double QmgBSplineSurface::GetWeight(uint32_t i, uint32_t j) const {
  if (!m_bRational || i >= m_uiCount[0] || j >= m_uiCount[1]) return 1.0;
  return m_coefficients[(i * m_uiCount[1] + j) * 4 + 3];
}

// Null outputs are skipped. The knots come back as full vectors with repeats, points follow the
// stored row order, and the order is that of the own directions.
uint32_t QmgBSplineSurface::GetDefinitionArrays(QmgArray<QmgVector3d>* points, QmgArray<double>* weights,
                                                QmgArray<double>* uKnots, QmgArray<double>* vKnots, uint32_t* uDegree,
                                                uint32_t* vDegree) const {
  uint32_t n = m_uiCount[0] * m_uiCount[1];
  if (points != nullptr) {
    if (!points->SetSize(n)) return QMG_FAIL(kQmgSurfaceBadArgument);
    for (uint32_t i = 0; i < m_uiCount[0]; ++i)
      for (uint32_t j = 0; j < m_uiCount[1]; ++j) (*points)[i * m_uiCount[1] + j] = GetControlPoint(i, j);
  }
  if (weights != nullptr) {
    // An emptied array tells the caller that the surface is not rational; Create reads it back the
    // same way.
    if (!weights->SetSize(m_bRational ? n : 0)) return QMG_FAIL(kQmgSurfaceBadArgument);
    if (m_bRational)
      for (uint32_t k = 0; k < n; ++k) (*weights)[k] = m_coefficients[k * 4 + 3];
  }
  if (uKnots != nullptr) *uKnots = m_knots[0];
  if (vKnots != nullptr) *vKnots = m_knots[1];
  if (uDegree != nullptr) *uDegree = m_uiDegree[0];
  if (vDegree != nullptr) *vDegree = m_uiDegree[1];
  return 0;
}

uint32_t QmgBSplineSurface::GetDefinition(QmgArray<QmgVector3d>* points, QmgArray<double>* weights,
                                          QmgArray<double>* uKnots, QmgArray<double>* vKnots,
                                          QmgArray<uint32_t>* uMultiplicities, QmgArray<uint32_t>* vMultiplicities,
                                          uint32_t* uDegree, uint32_t* vDegree) const {
  // The knot outputs are passed as null because here they are wanted as distinct values with
  // multiplicities, not as full vectors.
  uint32_t status = GetDefinitionArrays(points, weights, nullptr, nullptr, uDegree, vDegree);
  if (status != 0) return status;
  QmgArray<double> du, dv;
  QmgArray<uint32_t> mu, mv;
  if (!QmgBSplineBasis::CompressKnots(m_knots[0].Data(), m_knots[0].Count(), &du, &mu) ||
      !QmgBSplineBasis::CompressKnots(m_knots[1].Data(), m_knots[1].Count(), &dv, &mv))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // Knots and multiplicities are handed out only after both directions have been compressed, so a
  // failure there leaves these four outputs untouched.
  if (uKnots != nullptr) *uKnots = du;
  if (vKnots != nullptr) *vKnots = dv;
  if (uMultiplicities != nullptr) *uMultiplicities = mu;
  if (vMultiplicities != nullptr) *vMultiplicities = mv;
  return 0;
}

QmgInterval QmgBSplineSurface::GetOwnRange(int ownDirection) const {
  int k = ownDirection == 0 ? 0 : 1;
  // Covers a surface whose arrays are not filled yet, where the indexes below would be out of
  // range.
  if (m_knots[k].Count() < m_uiCount[k] + m_uiDegree[k] + 1 || m_uiCount[k] == 0) return QmgInterval();
  // The range where the basis is complete. Degree 2 with 4 points and knots 0 0 0 1 2 2 2 gives
  // knots[2] = 0 to knots[4] = 2; for knots that are not clamped, the outer ones are left out.
  return QmgInterval(m_knots[k][m_uiDegree[k]], m_knots[k][m_uiCount[k]]);
}

// Count less degree is the highest possible number of spans. Degree 3 with 4 points gives 1 * 2 +
// 6 = 8 samples, with 20 points 17 * 2 + 6 = 40. The results are exchanged when swapped, so that
// they match the exposed directions.
void QmgBSplineSurface::GetSampleCounts(int* nu, int* nv) const {
  int counts[2];
  for (int k = 0; k < 2; ++k)
    counts[k] = std::clamp(static_cast<int>(m_uiCount[k] - m_uiDegree[k]) * 2 + 6, 8, 80);
  *nu = counts[m_bSwapped ? 1 : 0];
  *nv = counts[m_bSwapped ? 0 : 1];
}

// Works on the homogeneous coefficients without dividing: the axes and scale act on w p, and the
// origin is multiplied by w, which yields w times the moved point. The weights stay as they are.
uint32_t QmgBSplineSurface::TransformControlPoints(const QmgAxis2Placement& t) {
  uint32_t stride = Stride();
  for (uint32_t k = 0; k < m_uiCount[0] * m_uiCount[1]; ++k) {
    double* c = &m_coefficients[k * stride];
    double w = m_bRational ? c[3] : 1.0;
    QmgVector3d v(c[0], c[1], c[2]);  // w p
    // With weight 0.5, point (2, 0, 0) is stored as (1, 0, 0). A shift by 10 along x gives 1 + 10
    // * 0.5 = 6, and 6 / 0.5 = 12 as expected.
    QmgVector3d r = t.m_xAxis * (t.m_scale.m_dX * v.m_dX) + t.m_yAxis * (t.m_scale.m_dY * v.m_dY) +
                    t.m_zAxis * (t.m_scale.m_dZ * v.m_dZ) + t.m_origin * w;
    c[0] = r.m_dX;
    c[1] = r.m_dY;
    c[2] = r.m_dZ;
  }
  return 0;
}

// Makes a surface whose stored knots are the exposed parameters and whose net ends at the domain.
// The order matters: knots are mapped while still in own order, then the directions are swapped,
// and only then is the domain, given in exposed parameters, applied. This surface is not changed,
// and out is set only on success.
uint32_t QmgBSplineSurface::MakeCanonical(QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr || !m_map[0] || !m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  uint32_t stride = Stride();
  uint32_t deg[2] = {m_uiDegree[0], m_uiDegree[1]}, cnt[2] = {m_uiCount[0], m_uiCount[1]};
  QmgArray<double> knots[2] = {m_knots[0], m_knots[1]};
  QmgArray<double> coef = m_coefficients;
  // Own knots to exposed parameters, direction by direction.
  for (int k = 0; k < 2; ++k) {
    // The maps are indexed by exposed direction, so when swapped, own direction k is served by the
    // other map.
    const QmgParam1d& map = *m_map[m_bSwapped ? 1 - k : k];
    uint32_t n = knots[k].Count();
    QmgArray<double> mapped;
    if (!mapped.SetSize(n)) return QMG_FAIL(kQmgSurfaceBadArgument);
    bool reversed = map.GetOwnScale() < 0.0;
    // A map with negative scale would give falling knots, so they are read from the back: 0 0 1 3
    // 3 under x to -x becomes -3 -3 -1 0 0. The control points must be reversed as well to keep
    // the shape.
    for (uint32_t i = 0; i < n; ++i) mapped[i] = map.FromOwn(knots[k][reversed ? n - 1 - i : i]);
    if (reversed) {
      if (k == 0) {
        // The first direction is the outer one, so whole rows change places; the second needs the
        // points exchanged within each row.
        ReverseBlocks(&coef, cnt[0], cnt[1] * stride);
      } else {
        for (uint32_t i = 0; i < cnt[0]; ++i) {
          for (uint32_t a = 0, b = cnt[1] - 1; a < b; ++a, --b)
            for (uint32_t c = 0; c < stride; ++c)
              std::swap(coef[(i * cnt[1] + a) * stride + c], coef[(i * cnt[1] + b) * stride + c]);
        }
      }
    }
    // Rounding could put a mapped knot slightly below its predecessor, whereas the sequence must
    // not decrease. Raising it to the predecessor restores the order.
    for (uint32_t i = 1; i < n; ++i)
      if (mapped[i] < mapped[i - 1]) mapped[i] = mapped[i - 1];  // rounding of the map
    knots[k] = mapped;
  }
  // From here on index 0 means the exposed u direction, so the net, degrees, counts and knots must
  // all change together.
  if (m_bSwapped) {
    QmgArray<double> t;
    if (!TransposeNet(coef, cnt[0], cnt[1], stride, &t)) return QMG_FAIL(kQmgSurfaceBadArgument);
    coef = t;
    std::swap(deg[0], deg[1]);
    std::swap(cnt[0], cnt[1]);
    QmgArray<double> tmp = knots[0];
    knots[0] = knots[1];
    knots[1] = tmp;
  }
  // Cut to the domain: outer direction with whole rows as points, inner
  // direction on the transposed net.
  QmgDomain d = GetDomain();
  const double lo[2] = {d.m_min.m_dX, d.m_min.m_dY}, hi[2] = {d.m_max.m_dX, d.m_max.m_dY};
  for (int k = 0; k < 2; ++k) {
    double r0 = knots[k][deg[k]], r1 = knots[k][cnt[k]];
    double tol = 1e-12 * (r1 - r0);
    // A domain reaching past the knot range is limited to it, since there are no control points to
    // describe more.
    double a = std::clamp(lo[k], r0, r1), b = std::clamp(hi[k], r0, r1);
    // A domain that matches the whole range within rounding needs no cut, which leaves knots and
    // points exactly as they are.
    if (std::fabs(a - r0) <= tol && std::fabs(b - r1) <= tol) continue;
    if (!(a < b)) return QMG_FAIL(kQmgSurfaceBadArgument);
    // The direction to cut is made the inner one, each row is cut as a
    // curve (same knot insertions in every row), and the net is put back.
    uint32_t rows = k == 0 ? cnt[1] : cnt[0];
    uint32_t cols = cnt[k];
    // Points along u are not contiguous in storage; after transposing, each row is one curve in u
    // and can be handed to Restrict.
    if (k == 0) {
      QmgArray<double> t;
      if (!TransposeNet(coef, cnt[0], cnt[1], stride, &t)) return QMG_FAIL(kQmgSurfaceBadArgument);
      coef = t;
    }
    QmgArray<double> cutNet, newKnots;
    uint32_t newCols = 0;
    for (uint32_t row = 0; row < rows; ++row) {
      // Restrict changes the knots in place, so each row starts from a fresh copy of the uncut
      // vector.
      QmgArray<double> rowKnots = knots[k], rowPoints;
      if (!rowPoints.SetSize(cols * stride)) return QMG_FAIL(kQmgSurfaceBadArgument);
      std::memcpy(rowPoints.Data(), &coef[row * cols * stride], sizeof(double) * cols * stride);
      if (!QmgBSplineBasis::Restrict(deg[k], &rowKnots, &rowPoints, stride, a, b))
        return QMG_FAIL(kQmgSurfaceBadArgument);
      // The first row fixes the new knots and the point count for the whole net. Later rows have
      // the same knots and limits and so must yield the same count.
      if (row == 0) {
        newKnots = rowKnots;
        newCols = rowPoints.Count() / stride;
        if (!cutNet.SetSize(rows * newCols * stride)) return QMG_FAIL(kQmgSurfaceBadArgument);
      }
      if (rowPoints.Count() != newCols * stride) return QMG_FAIL(kQmgSurfaceBadArgument);
      std::memcpy(&cutNet[row * newCols * stride], rowPoints.Data(), sizeof(double) * newCols * stride);
    }
    knots[k] = newKnots;
    cnt[k] = newCols;
    coef = cutNet;
    if (k == 0) {
      QmgArray<double> t;
      // The cut net has cnt[1] rows of cnt[0] points, hence the exchanged counts; this restores u
      // as the outer direction before v is handled.
      if (!TransposeNet(coef, cnt[1], cnt[0], stride, &t)) return QMG_FAIL(kQmgSurfaceBadArgument);
      coef = t;
    }
  }
  QmgCountedPtr<QmgBSplineSurface> r;
  // Going through the creator validates the result and gives it fresh maps over its new knot
  // range.
  uint32_t status = CreateFromCoefficients(deg[0], deg[1], cnt[0], cnt[1], knots[0].Data(), knots[1].Data(),
                                           coef.Data(), m_bRational, &r);
  if (status != 0) return status;
  r->m_uiKnotType = m_uiKnotType;
  r->m_uiSurfaceForm = m_uiSurfaceForm;
  r->m_uiExtendInfo = m_uiExtendInfo;
  *out = r;
  return 0;
}

// Boxes control points instead of evaluating the surface. With positive weights the surface lies
// in the convex hull of its control points, so the box encloses the part asked for but may be
// larger than it. A null or empty domain means the surface's own.
uint32_t QmgBSplineSurface::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  if (box == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, t0, s1, t1;
  ToOwn(d.m_min.m_dX, d.m_min.m_dY, &s0, &t0);
  ToOwn(d.m_max.m_dX, d.m_max.m_dY, &s1, &t1);
  // A reversed map turns the lower corner into the higher one, so the limits are sorted again for
  // each own direction.
  const double lo[2] = {std::min(s0, s1), std::min(t0, t1)}, hi[2] = {std::max(s0, s1), std::max(t0, t1)};
  uint32_t first[2], last[2];
  for (int k = 0; k < 2; ++k) {
    // Control points whose basis function is not zero somewhere on [lo, hi].
    const QmgArray<double>& kn = m_knots[k];
    uint32_t p = m_uiDegree[k], n = m_uiCount[k];
    first[k] = n;
    last[k] = 0;
    for (uint32_t i = 0; i < n; ++i) {
      // Basis function i is nonzero only between knots i and i + p + 1. With degree 2, knots 0 0 0
      // 1 2 2 2 and limits 0 to 0.5, points 0 to 2 are taken, while point 3 starts at 1 and is
      // left out.
      double a = kn[i], b = kn[i + p + 1];
      bool touches = a < b && a <= hi[k] && b >= lo[k];
      if (touches) {
        first[k] = std::min(first[k], i);
        last[k] = std::max(last[k], i);
      }
    }
    // No basis function touches the limits when the domain lies outside the knots; the whole net
    // is then used so that the box is not empty.
    if (first[k] > last[k]) {
      first[k] = 0;
      last[k] = n - 1;
    }
  }
  QmgBox b;
  for (uint32_t i = first[0]; i <= last[0]; ++i)
    for (uint32_t j = first[1]; j <= last[1]; ++j) b.Extend(GetControlPoint(i, j));
  *box = b;
  return 0;
}

// The surface already is a B-spline, so nothing is fitted: from the settings only the ban on
// rational results matters, and a rational surface is then refused whatever its weights.
uint32_t QmgBSplineSurface::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                           QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (settings != nullptr && settings->m_bNoRational && m_bRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  // The domain is set on a copy because this surface is const; MakeCanonical then cuts the copy to
  // it.
  QmgCountedPtr<QmgBSplineSurface> copy(static_cast<QmgBSplineSurface*>(Clone()));
  if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (domain != nullptr && !domain->IsEmpty()) {
    uint32_t status = copy->SetDomain(*domain);
    if (status != 0) return status;
  }
  return copy->MakeCanonical(out);
}

bool QmgBSplineSurface::SerializePRC(QmgSerialization& w) const {
  const QmgBSplineSurface* s = this;
  QmgCountedPtr<QmgBSplineSurface> canonical;
  QmgDomain d = GetDomain();
  // The fields written below hold only knots and net, so a swap, a parameter map or a reduced
  // domain would be lost unless worked into them first. The comparison is exact: the slightest
  // difference leads to a canonical copy.
  bool isCanonical = !m_bSwapped && !HasParameterMaps() && d.m_min.m_dX == GetOwnRange(0).m_dMin &&
                     d.m_max.m_dX == GetOwnRange(0).m_dMax && d.m_min.m_dY == GetOwnRange(1).m_dMin &&
                     d.m_max.m_dY == GetOwnRange(1).m_dMax;
  if (!isCanonical) {
    if (MakeCanonical(&canonical) != 0) return false;
    s = canonical.Get();
  }
  w.WriteUnsignedInteger(kPrcNurbs);
  // The base information comes from this surface even when the geometry is taken from the
  // canonical copy.
  WritePRCBaseInformation(w);
  w.WriteUnsignedInteger(s->m_uiExtendInfo);
  w.WriteBit(s->m_bRational);
  w.WriteUnsignedInteger(s->m_uiDegree[0]);
  w.WriteUnsignedInteger(s->m_uiDegree[1]);
  // Counts are written as last indexes: degree 3 with 4 points writes 3 for the points and 7 for
  // the knots. ReadPRCFields undoes this and needs the same field order.
  w.WriteUnsignedInteger(s->m_uiCount[0] - 1);
  w.WriteUnsignedInteger(s->m_uiCount[1] - 1);
  w.WriteUnsignedInteger(s->m_knots[0].Count() - 1);
  w.WriteUnsignedInteger(s->m_knots[1].Count() - 1);
  for (uint32_t i = 0; i < s->m_coefficients.Count(); ++i) w.WriteDouble(s->m_coefficients[i]);
  for (int k = 0; k < 2; ++k)
    for (uint32_t i = 0; i < s->m_knots[k].Count(); ++i) w.WriteDouble(s->m_knots[k][i]);
  w.WriteUnsignedInteger(s->m_uiKnotType);
  w.WriteUnsignedInteger(s->m_uiSurfaceForm);
  return !w.HasError();
}

// Fills this object directly, so after a false return its fields may be partly replaced and it
// must not be used. Error 1 is set for values that break the rules, error 2 for a failed append or
// map setup.
bool QmgBSplineSurface::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCBaseInformation(r) || !r.ReadUnsignedInteger(&m_uiExtendInfo)) return false;
  bool rational = false;
  uint32_t deg[2], lastPoint[2], lastKnot[2];
  if (!r.ReadBit(&rational) || !r.ReadUnsignedInteger(&deg[0]) || !r.ReadUnsignedInteger(&deg[1]) ||
      !r.ReadUnsignedInteger(&lastPoint[0]) || !r.ReadUnsignedInteger(&lastPoint[1]) ||
      !r.ReadUnsignedInteger(&lastKnot[0]) || !r.ReadUnsignedInteger(&lastKnot[1]))
    return false;
  for (int k = 0; k < 2; ++k) {
    // Knots must number points + degree + 1, which for last indexes reads lastKnot = lastPoint +
    // degree + 1, for instance 7 = 3 + 3 + 1. The bound on lastPoint also keeps the + 1 below from
    // wrapping.
    if (deg[k] < 1 || deg[k] > kQmgBSplineMaxDegree || lastPoint[k] < deg[k] || lastPoint[k] >= kMaxNetPoints ||
        static_cast<uint64_t>(lastKnot[k]) != static_cast<uint64_t>(lastPoint[k]) + deg[k] + 1) {
      r.SetErrorOnce(1);
      QMG_FAIL(kQmgSurfaceBadArgument);
      return false;
    }
  }
  uint64_t points = static_cast<uint64_t>(lastPoint[0] + 1) * (lastPoint[1] + 1);
  if (points > kMaxNetPoints) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // Must be set before Stride() is used for the total, because it decides between 3 and 4 doubles
  // per point.
  m_bRational = rational;
  for (int k = 0; k < 2; ++k) {
    m_uiDegree[k] = deg[k];
    m_uiCount[k] = lastPoint[k] + 1;
  }
  uint32_t total = static_cast<uint32_t>(points) * Stride();
  m_coefficients.SetSize(0);
  // Grown while reading, so that a short stream fails before a large
  // allocation is made.
  for (uint32_t i = 0; i < total; ++i) {
    double x;
    if (!r.ReadDouble(&x)) return false;
    // Append reports failure with this value instead of an index.
    if (m_coefficients.Append(x) == 0xFFFFFFFFu) {
      r.SetErrorOnce(2);
      return false;
    }
  }
  for (int k = 0; k < 2; ++k) {
    m_knots[k].SetSize(0);
    for (uint32_t i = 0; i <= lastKnot[k]; ++i) {
      double x;
      if (!r.ReadDouble(&x)) return false;
      if (m_knots[k].Append(x) == 0xFFFFFFFFu) {
        r.SetErrorOnce(2);
        return false;
      }
    }
  }
  if (!r.ReadUnsignedInteger(&m_uiKnotType) || !r.ReadUnsignedInteger(&m_uiSurfaceForm)) return false;
  // The header checks cover only sizes; knot order, finite coefficients and positive weights can
  // be judged only now that everything has been read.
  if (Validate() != 0) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  if (InitMapsOver(GetOwnRange(0), GetOwnRange(1)) != 0) {
    r.SetErrorOnce(2);
    return false;
  }
  return true;
}
