// The B-spline surface record of the compressed B-rep encoding: degrees,
// distinct knots with run-length coded multiplicities, the control net
// coded by prediction on the grid T / 5 (the first point raw, the first
// row and column as deltas, every other point as the residual from the
// parallelogram of its three predecessors, in a local frame when that is
// shorter), the knot-vector kinds and the weights. The writer predicts
// from the values the reader will reconstruct, so quantisation errors do
// not add up along the net.
#include <algorithm>
#include <cmath>
#include <new>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCloseKnots.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "topology/QmFace.h"

namespace {

// The largest control net a record may ask for, and the part of a net
// reserved before its points are read.
constexpr uint64_t kMaxControlPoints = uint64_t{1} << 22;
constexpr size_t kReservedControlPoints = size_t{1} << 12;

// The step is read from the base tolerance at each call and is not stored in the record, so
// preparing, writing and reading must all run under the same base tolerance. Otherwise the same
// coded integers stand for different distances.
double NetStep() { return *GetVJBaseTolerance() / 5.0; }

// The limit applies to the squared length, so a vector of length 1e-12 or less counts as zero. It
// then comes back as a zero vector and raises the flag when one is given; the flag is never
// cleared here, so one flag can collect several calls. Writer and reader both get their frames
// through this function and so agree on which directions vanish.
QmgVector3d UnitOrZero(const QmgVector3d& v, bool* degenerate) {
  if (v.SquaredLength() <= 1e-24) {
    if (degenerate != nullptr) *degenerate = true;
    return QmgVector3d();
  }
  QmgVector3d u = v;
  u.Normalize();
  return u;
}

// The local frame of an interior point from its three decoded neighbours.
void LocalFrame(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, QmgVector3d* e1, QmgVector3d* e2,
                QmgVector3d* e3, bool* degenerate) {
  *e1 = UnitOrZero(b - a, degenerate);
  *e3 = UnitOrZero((b - a).Cross(c - a), degenerate);
  *e2 = UnitOrZero(e3->Cross(*e1), degenerate);
}

// The multiplicity field's width: from degree + 1 (0 when too large).
uint32_t MultiplicityWidth(uint32_t degree) {
  // The field must be able to hold degree + 1, the largest multiplicity allowed. Degree 2 gives d
  // = 3, which fits in 2 bits; degree 3 gives d = 4 and takes 3 bits. Degree 31 passes the 5-bit
  // degree field but gives d = 32, and the width 0 makes the callers refuse it.
  const uint32_t d = degree + 1;
  if (d < 4) return 2;
  if (d < 8) return 3;
  if (d < 16) return 4;
  if (d < 32) return 5;
  return 0;
}

// The bit count of a ratio (largest value / step).
uint32_t BitCount(double ratio) {
  // Written as a negated comparison so that a NaN also gives 31, the value the callers treat as
  // too large for a quantised field.
  if (!(ratio < 2147483647.0)) return 31;
  const int64_t i = static_cast<int64_t>(ratio + 0.5);
  if (i <= 1) return 1;
  // Finds the smallest n with 2^(n-1) at least i, so i fits in n magnitude bits. A ratio of 5
  // gives n = 4, since 2^2 = 4 is too small and 2^3 = 8 is enough. The fields are then coded with
  // n + 1 bits because their values are signed.
  uint32_t n = 2;
  while ((int64_t{1} << (n - 1)) < i) ++n;
  return n > 30 ? 31 : n;
}

// The bit count of a knot ratio (largest value / tolerance), rounded up.
uint32_t KnotBitCount(double ratio) {
  if (!(ratio < 2147483647.0)) return 31;
  // Rounding up here, and not to the nearest, is what keeps the step 2^-(n-1) at or below the
  // tolerance. A largest value of 1 with tolerance 0.001 gives 1000, n = 11 and a step of 1/1024.
  const int64_t i = static_cast<int64_t>(std::ceil(ratio));
  if (i <= 1) return 1;
  uint32_t n = 2;
  while ((int64_t{1} << (n - 1)) < i) ++n;
  return n > 30 ? 31 : n;
}

// The normalised knots the reader decodes from n distinct knots of a kind
// and their coded values.
std::vector<double> DecodeKnots(uint8_t kind, size_t n, const std::vector<double>& coded) {
  // Mirrors the knot part of ReadRecord, and the two must change together: the writer judges a
  // coding by what this function returns. Kind 0 keeps the uniform knots set here and does not
  // look at the coded values.
  std::vector<double> knots(n);
  for (size_t k = 0; k < n; ++k) knots[k] = static_cast<double>(k) / static_cast<double>(n - 1);
  if (kind == 1) {
    // Only the n - 2 interior knots are built from coded spans; the two ends are fixed at 0 and 1,
    // so the last span is implied.
    for (size_t k = 1; k + 1 < n; ++k) knots[k] = knots[k - 1] + coded[k - 1];
    knots[0] = 0.0;
    knots[n - 1] = 1.0;
  } else if (kind == 2 && n >= 3) {
    // The values are the lengths of the first and last span in units of the interior span 1 / (n -
    // 1). A value that is not above 0 stands for itself plus 1, so -0.25 means 0.75. With n = 6
    // and r0 = 0.5 the first knot becomes 0.2 - 0.1 = 0.1, so these knots need not run from 0 to
    // 1.
    double r0 = coded[0], r1 = coded[1];
    if (!(r0 > 0.0)) r0 += 1.0;
    if (!(r1 > 0.0)) r1 += 1.0;
    knots[0] = knots[1] - r0 / static_cast<double>(n - 1);
    knots[n - 1] = knots[n - 2] + r1 / static_cast<double>(n - 1);
  }
  return knots;
}

bool ReadBitsInto(QmgDeserialization& stream, uint32_t n, uint32_t* value) { return ReadVJUnsignedBits(stream, n, value); }

}  // namespace

// ---- reading ------------------------------------------------------------------------------------

int32_t QmVJBSplineSurface::ReadRecord(QmVJDeserialization& state) {
  // A read that fails returns 0 and leaves the status alone, while values that break a rule of the
  // record also set status 1. Either way the fields may be partly filled and must not be used.
  QmgDeserialization& stream = state.Stream();
  const uint32_t version = state.GetAuthoringVersion();
  if (!ReadBitsInto(stream, 5, &m_uiDegreeU) || !ReadBitsInto(stream, 5, &m_uiDegreeV)) return 0;
  uint32_t sums[2] = {0, 0};
  for (int dir = 0; dir < 2; ++dir) {
    const uint32_t degree = dir == 0 ? m_uiDegreeU : m_uiDegreeV;
    uint32_t count = 0;
    if (!ReadBitsInto(stream, 16, &count)) return 0;
    const uint32_t width = MultiplicityWidth(degree);
    if (width == 0 || count < 2) {
      state.SetStatus(1);
      return 0;
    }
    // Both lists get their full size first, so that a knot marked as a repeat can take the
    // multiplicity of the one before it. The first knot has no predecessor, which is why the
    // repeat bit is refused there.
    m_aMultiplicities[dir].assign(count, 0);
    m_aSameMultiplicity[dir].assign(count, 0);
    for (uint32_t k = 0; k < count; ++k) {
      bool same = false;
      if (!stream.ReadBit(&same)) return 0;
      m_aSameMultiplicity[dir][k] = same ? 1 : 0;
      if (same) {
        if (k == 0) {
          state.SetStatus(1);
          return 0;
        }
        m_aMultiplicities[dir][k] = m_aMultiplicities[dir][k - 1];
      } else if (!ReadBitsInto(stream, width, &m_aMultiplicities[dir][k])) {
        return 0;
      }
      // The field can hold more than the degree allows: degree 4 is read with 3 bits, which reach
      // 7, while the limit is 5. Checking each value also keeps the sum that gives the size of the
      // net meaningful.
      if (m_aMultiplicities[dir][k] == 0 || m_aMultiplicities[dir][k] > degree + 1) {
        state.SetStatus(1);
        return 0;
      }
      sums[dir] += m_aMultiplicities[dir][k];
    }
    // The net has sum - degree - 1 points in this direction, computed in unsigned arithmetic
    // further down. A smaller sum would give 0 or wrap round to a huge count.
    if (sums[dir] < degree + 2) {
      // No control point in this direction.
      state.SetStatus(1);
      return 0;
    }
  }
  m_ucClosed[0] = m_ucClosed[1] = 0;
  if (version >= 5096) {
    bool closed = false;
    if (!stream.ReadBit(&closed)) return 0;
    m_ucClosed[0] = closed ? 1 : 0;
    if (!stream.ReadBit(&closed)) return 0;
    m_ucClosed[1] = closed ? 1 : 0;
  }
  uint32_t edgeBits = 0;
  uint32_t interiorBits = 0;
  if (!ReadBitsInto(stream, 20, &edgeBits) || !ReadBitsInto(stream, 20, &interiorBits)) return 0;
  if (edgeBits > 62 || interiorBits > 62) {
    state.SetStatus(1);
    return 0;
  }
  m_uiRows = sums[0] - m_uiDegreeU - 1;
  m_uiCols = sums[1] - m_uiDegreeV - 1;
  // The product is formed in 64 bits because two large 32-bit counts could wrap and slip under the
  // limit.
  const uint64_t total = uint64_t{m_uiRows} * m_uiCols;
  if (total > kMaxControlPoints) {
    state.SetStatus(1);
    return 0;
  }
  const double s = NetStep();
  // The net grows as its points are read (the first row, the first
  // column, then row after row): a claimed size never allocates more than
  // the data holds.
  m_aPoints.clear();
  m_aPoints.reserve(static_cast<size_t>(std::min<uint64_t>(total, kReservedControlPoints)));
  // Points lie row after row with u as the row index, so this reference is valid only for points
  // already appended. The prediction below looks back only to the row above and to the left, which
  // keeps to that.
  auto at = [&](uint32_t i, uint32_t j) -> QmgVector3d& { return m_aPoints[size_t{i} * m_uiCols + j]; };
  QmgVector3d p0;
  if (!stream.ReadDouble(&p0.m_dX) || !stream.ReadDouble(&p0.m_dY) || !stream.ReadDouble(&p0.m_dZ)) return 0;
  if (!std::isfinite(p0.m_dX) || !std::isfinite(p0.m_dY) || !std::isfinite(p0.m_dZ)) {
    state.SetStatus(1);
    return 0;
  }
  m_aPoints.push_back(p0);
  QmgVector3d delta;
  for (uint32_t j = 1; j < m_uiCols; ++j) {
    if (!ReadVJSignedQuantizedVector(stream, edgeBits + 1, s, &delta)) return 0;
    m_aPoints.push_back(m_aPoints.back() + delta);
  }
  // The stream holds the whole first column before any interior point, but the net is appended row
  // by row. The column therefore waits here until each row starts with its own entry.
  std::vector<QmgVector3d> firstColumn;
  firstColumn.reserve(std::min<size_t>(m_uiRows, kReservedControlPoints));
  QmgVector3d previous = p0;
  for (uint32_t i = 1; i < m_uiRows; ++i) {
    if (!ReadVJSignedQuantizedVector(stream, edgeBits + 1, s, &delta)) return 0;
    previous = previous + delta;
    firstColumn.push_back(previous);
  }
  for (uint32_t i = 1; i < m_uiRows; ++i) {
    m_aPoints.push_back(firstColumn[i - 1]);
    for (uint32_t j = 1; j < m_uiCols; ++j) {
      const QmgVector3d a = at(i - 1, j - 1);
      const QmgVector3d b = at(i, j - 1);
      const QmgVector3d c = at(i - 1, j);
      QmgVector3d e1, e2, e3;
      LocalFrame(a, b, c, &e1, &e2, &e3, nullptr);
      // The prediction completes the parallelogram: a = (0,0,0), b = (1,0,0) and c = (0,1,0) give
      // q = (1,1,0). Code 0 takes q as it is, 1 moves it along the normal e3, 2 within the plane
      // of e1 and e2, and 3 by a plain vector that needs no frame.
      const QmgVector3d q = b + c - a;
      uint32_t code = 0;
      if (!ReadBitsInto(stream, 2, &code)) return 0;
      QmgVector3d p = q;
      if (code == 1) {
        double t = 0.0;
        if (!ReadVJSignedQuantized(stream, interiorBits + 1, s, &t)) return 0;
        p = q + e3 * t;
      } else if (code == 2) {
        double x = 0.0, y = 0.0;
        if (!ReadVJSignedQuantized(stream, interiorBits + 1, s, &x) ||
            !ReadVJSignedQuantized(stream, interiorBits + 1, s, &y))
          return 0;
        p = q + e1 * x + e2 * y;
      } else if (code == 3) {
        QmgVector3d r;
        if (!ReadVJSignedQuantizedVector(stream, interiorBits + 1, s, &r)) return 0;
        p = q + r;
      }
      m_aPoints.push_back(p);
    }
  }
  const uint32_t counts[2] = {static_cast<uint32_t>(m_aMultiplicities[0].size()),
                              static_cast<uint32_t>(m_aMultiplicities[1].size())};
  // Uniform knots are the starting state for both directions. They stay when the version has no
  // knot section or when the direction is marked uniform, and kind 2 builds its end knots from
  // them.
  for (int dir = 0; dir < 2; ++dir) {
    const uint32_t n = counts[dir];
    m_aKnots[dir].assign(n, 0.0);
    for (uint32_t k = 0; k < n; ++k) m_aKnots[dir][k] = static_cast<double>(k) / static_cast<double>(n - 1);
    m_ucKnotKind[dir] = 0;
  }
  m_aWeights.clear();
  if (version >= 3098) {
    for (int dir = 0; dir < 2; ++dir) {
      const uint32_t n = counts[dir];
      std::vector<double>& knots = m_aKnots[dir];
      bool bit = false;
      // The kind is a prefix code: 1 is uniform, 01 is every span, 001 is uniform except for the
      // two end spans. Three zero bits have no meaning and end the read with status 1.
      if (!stream.ReadBit(&bit)) return 0;
      if (bit) continue;
      if (!stream.ReadBit(&bit)) return 0;
      uint8_t kind = 1;
      if (!bit) {
        if (!stream.ReadBit(&bit)) return 0;
        if (!bit) {
          state.SetStatus(1);
          return 0;
        }
        kind = 2;
      }
      m_ucKnotKind[dir] = kind;
      uint32_t b = 0;
      if (!ReadBitsInto(stream, 6, &b)) return 0;
      if (b == 0 || b > 31) {
        state.SetStatus(1);
        return 0;
      }
      m_uiKnotBits[dir] = b;
      // With b bits the step is 2^-(b-1), so b = 11 gives 1/1024. The value 31 marks raw doubles,
      // for which the step is stored as 0 and not used.
      const double step = b < 31 ? std::ldexp(1.0, -static_cast<int>(b - 1)) : 0.0;
      m_dKnotStep[dir] = step;
      auto value = [&](double* out) {
        if (b < 31) return ReadVJSignedQuantized(stream, b + 1, step, out);
        return stream.ReadDouble(out) && std::isfinite(*out);
      };
      if (kind == 1) {
        for (uint32_t k = 1; k + 1 < n; ++k) {
          double v = 0.0;
          if (!value(&v)) return 0;
          knots[k] = knots[k - 1] + v;
        }
        knots[0] = 0.0;
        knots[n - 1] = 1.0;
      } else {
        double r0 = 0.0, r1 = 0.0;
        // Both values are taken from the stream even when there are only two knots and they have
        // no effect, so that the weights behind them are read from the right place.
        if (!value(&r0) || !value(&r1)) return 0;
        if (!(r0 > 0.0)) r0 += 1.0;
        if (!(r1 > 0.0)) r1 += 1.0;
        if (n >= 3) {
          knots[0] = knots[1] - r0 / static_cast<double>(n - 1);
          knots[n - 1] = knots[n - 2] + r1 / static_cast<double>(n - 1);
        }
      }
    }
    bool rational = false;
    if (!stream.ReadBit(&rational)) return 0;
    if (rational) {
      uint32_t w = 0;
      if (!ReadBitsInto(stream, 6, &w)) return 0;
      if (w > 31) {
        state.SetStatus(1);
        return 0;
      }
      m_uiWeightBits = w;
      // One weight per point of the net read above.
      m_aWeights.reserve(m_aPoints.size());
      // The step of the weights travels in the record only when they are quantised. A width of 31
      // means raw doubles follow directly.
      if (w < 31) {
        if (!stream.ReadDouble(&m_dWeightStep)) return 0;
        if (!std::isfinite(m_dWeightStep)) {
          state.SetStatus(1);
          return 0;
        }
      }
      for (size_t k = 0; k < m_aPoints.size(); ++k) {
        double weight = 0.0;
        if (w < 31 ? !ReadVJSignedQuantized(stream, w + 1, m_dWeightStep, &weight) : !stream.ReadDouble(&weight))
          return 0;
        m_aWeights.push_back(weight);
      }
    }
  }
  if (version >= 5096) {
    // This runs after the whole net is decoded, because the interior points were predicted from
    // the boundary as it was coded. Copying earlier would change those predictions. The last row
    // is replaced before the last column.
    if (m_ucClosed[0] != 0)
      for (uint32_t j = 0; j < m_uiCols; ++j) at(m_uiRows - 1, j) = at(0, j);
    if (m_ucClosed[1] != 0)
      for (uint32_t i = 0; i < m_uiRows; ++i) at(i, m_uiCols - 1) = at(i, 0);
  }
  return 1;
}

// Gives the surface as a reader would get it, so it can be built after preparation as well as
// after reading. False means that an array could not grow or that the surface could not be created
// from the data. Without weights a null is passed, which makes the surface non-rational.
bool QmVJBSplineSurface::BuildDecodedSurface(QmgCountedPtr<QmgBSplineSurface>* out) const {
  // After preparation the coded fields stand beside what they decode to;
  // after reading the fields are the decoded values.
  const bool prepared = !m_aDecodedPoints.empty();
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  QmgArray<double> knots[2];
  QmgArray<uint32_t> multiplicities[2];
  for (const QmgVector3d& p : prepared ? m_aDecodedPoints : m_aPoints)
    if (points.Append(p) == 0xFFFFFFFFu) return false;
  for (double w : m_aWeights)
    if (weights.Append(w) == 0xFFFFFFFFu) return false;
  for (int dir = 0; dir < 2; ++dir) {
    for (double k : prepared ? m_aDecodedKnots[dir] : m_aKnots[dir])
      if (knots[dir].Append(k) == 0xFFFFFFFFu) return false;
    for (uint32_t m : m_aMultiplicities[dir])
      if (multiplicities[dir].Append(m) == 0xFFFFFFFFu) return false;
  }
  return QmgBSplineSurface::Create(points, m_aWeights.empty() ? nullptr : &weights, knots[0], knots[1],
                                   multiplicities[0], multiplicities[1], m_uiDegreeU, m_uiDegreeV, 0, 0, out) == 0;
}

// The face is touched only once the surface has been built, so on failure it keeps the surface it
// had.
bool QmVJBSplineSurface::RebuildSurface(QmFace& face) {
  QmgCountedPtr<QmgBSplineSurface> surface;
  if (!BuildDecodedSurface(&surface)) return false;
  face.SetSurface(surface.Get());
  return true;
}

// ---- writing ------------------------------------------------------------------------------------

bool QmVJBSplineSurface::PrepareFromSurface(const QmgBSplineSurface& surface) {
  // Turns the surface into the coded fields that WriteRecord sends, and keeps the decoded values
  // beside them. False means that this record cannot carry the surface; fields may already have
  // been overwritten by then, so WriteRecord must only follow a successful call.
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  QmgArray<double> knots[2];
  QmgArray<uint32_t> multiplicities[2];
  if (surface.GetDefinition(&points, &weights, &knots[0], &knots[1], &multiplicities[0], &multiplicities[1],
                            &m_uiDegreeU, &m_uiDegreeV) != 0)
    return false;
  if (m_uiDegreeU > 31 || m_uiDegreeV > 31 || MultiplicityWidth(m_uiDegreeU) == 0 ||
      MultiplicityWidth(m_uiDegreeV) == 0)
    return false;
  uint32_t sums[2] = {0, 0};
  for (int dir = 0; dir < 2; ++dir) {
    const uint32_t degree = dir == 0 ? m_uiDegreeU : m_uiDegreeV;
    const uint32_t n = multiplicities[dir].m_uiCount;
    // The count travels in 16 bits, and a direction needs at least its two end knots.
    if (n < 2 || n > 65535 || knots[dir].m_uiCount != n) return false;
    // The reader takes the knots as distinct values of known multiplicity.
    if (multiplicities[dir][0] < degree + 1 || multiplicities[dir][n - 1] < degree + 1) return false;
    m_aMultiplicities[dir].clear();
    m_aSameMultiplicity[dir].assign(n, 0);
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t m = multiplicities[dir][k];
      if (m == 0 || m > degree + 1) return false;
      sums[dir] += m;
      m_aMultiplicities[dir].push_back(m);
      m_aSameMultiplicity[dir][k] = (k > 0 && m == multiplicities[dir][k - 1]) ? 1 : 0;
    }
  }
  m_uiRows = sums[0] - m_uiDegreeU - 1;
  m_uiCols = sums[1] - m_uiDegreeV - 1;
  if (uint64_t{m_uiRows} * m_uiCols != points.m_uiCount || points.m_uiCount == 0) return false;
  // The flags stay off because every boundary point is coded by itself. A set flag would make the
  // reader replace the last row or column with the first.
  m_ucClosed[0] = m_ucClosed[1] = 0;

  // The control net, predicted from the values the reader reconstructs.
  const double s = NetStep();
  if (!(s > 0.0) || !std::isfinite(s)) return false;
  const size_t count = points.m_uiCount;
  // Two nets are kept apart here: decoded holds the positions the reader will reach, and m_aPoints
  // holds the coded differences, except for the raw first point. After reading, m_aPoints holds
  // positions instead.
  std::vector<QmgVector3d> decoded(count);
  m_aPoints.assign(count, QmgVector3d());
  m_aPointCodes.assign(count, 0);
  auto index = [&](uint32_t i, uint32_t j) { return size_t{i} * m_uiCols + j; };
  decoded[0] = points[0];
  m_aPoints[0] = points[0];
  m_aPointCodes[0] = 3;
  m_dLargestEdgeDelta = 0.0;
  m_dLargestInterior = 0.0;
  // Each difference is taken from the decoded neighbour and not from the original one, so the next
  // step corrects the rounding of the last. With s = 0.2 and points at 0, 0.29 and 0.58, rounding
  // to the nearest step gives 0.2 and then, from 0.58 - 0.2 = 0.38, a delta of 0.4, ending at 0.6.
  auto edge = [&](size_t at, size_t previous) {
    const QmgVector3d delta = SnapVJVectorToGrid(points[static_cast<uint32_t>(at)] - decoded[previous], s);
    decoded[at] = decoded[previous] + delta;
    m_aPoints[at] = delta;
    m_aPointCodes[at] = 3;
    m_dLargestEdgeDelta = std::fmax(m_dLargestEdgeDelta, std::fmax(std::fabs(delta.m_dX),
                                                                    std::fmax(std::fabs(delta.m_dY), std::fabs(delta.m_dZ))));
  };
  for (uint32_t j = 1; j < m_uiCols; ++j) edge(index(0, j), index(0, j - 1));
  for (uint32_t i = 1; i < m_uiRows; ++i) edge(index(i, 0), index(i - 1, 0));
  for (uint32_t i = 1; i < m_uiRows; ++i) {
    for (uint32_t j = 1; j < m_uiCols; ++j) {
      const size_t at = index(i, j);
      const QmgVector3d& a = decoded[index(i - 1, j - 1)];
      const QmgVector3d& b = decoded[index(i, j - 1)];
      const QmgVector3d& c = decoded[index(i - 1, j)];
      const QmgVector3d q = b + c - a;
      const QmgVector3d r = points[static_cast<uint32_t>(at)] - q;
      // A residual shorter than one step is dropped and costs only the 2-bit code. The decoded
      // point must then be q itself, since later predictions start from it.
      if (std::sqrt(r.SquaredLength()) < s) {
        m_aPointCodes[at] = 0;
        m_aPoints[at] = QmgVector3d();
        decoded[at] = q;
        continue;
      }
      bool degenerate = false;
      QmgVector3d e1, e2, e3;
      LocalFrame(a, b, c, &e1, &e2, &e3, &degenerate);
      const double ca = SnapToVJGrid(e1.Dot(r), s);
      const double cb = SnapToVJGrid(e2.Dot(r), s);
      const double ct = SnapToVJGrid(e3.Dot(r), s);
      double largest = 0.0;
      // Picks the shortest form that keeps the residual. With s = 0.2, frame parts (0, 0, 0.6)
      // take code 1, (0.6, 0, 0) take code 2 and (0.6, 0, 0.6) take code 3. A degenerate frame has
      // a zero direction that would lose part of the residual, so it goes to code 3, which does
      // not use the frame.
      if (std::fabs(ct) >= s || degenerate) {
        if (ca * ca + cb * cb >= s * s || degenerate) {
          const QmgVector3d g = SnapVJVectorToGrid(r, s);
          m_aPointCodes[at] = 3;
          m_aPoints[at] = g;
          decoded[at] = q + g;
          largest = std::fmax(std::fabs(g.m_dX), std::fmax(std::fabs(g.m_dY), std::fabs(g.m_dZ)));
        } else {
          m_aPointCodes[at] = 1;
          m_aPoints[at] = QmgVector3d(0.0, 0.0, ct);
          decoded[at] = q + e3 * ct;
          largest = std::fabs(ct);
        }
      } else {
        m_aPointCodes[at] = 2;
        m_aPoints[at] = QmgVector3d(ca, cb, 0.0);
        decoded[at] = q + e1 * ca + e2 * cb;
        largest = std::fmax(std::fabs(ca), std::fabs(cb));
      }
      m_dLargestInterior = std::fmax(m_dLargestInterior, largest);
    }
  }
  // A count of 31 also stands for ratios that are too large or not a number, so only counts up to
  // 30 are known to hold the largest coded value.
  if (BitCount(m_dLargestEdgeDelta / s) > 30 || BitCount(m_dLargestInterior / s) > 30) return false;

  // What the reader decodes: the predicted net.
  m_aDecodedPoints = decoded;
  // Knots: close ones merged, then uniform, uniform but for the two end
  // spans, or every normalised span, on a step within the relative knot
  // tolerance.
  double rho2 = 0.0;
  {
    QmgBox box;
    QmgVector3d centre;
    if (surface.ComputeBox(nullptr, &box) == 0 && box.IsValid()) centre = (box.m_min + box.m_max) * 0.5;
    // The farthest control point from the centre gives the size of the surface, which turns the
    // step into a relative one for the knots. The small floor keeps the division by rho defined
    // when all points coincide.
    for (uint32_t k = 0; k < points.m_uiCount; ++k) rho2 = std::fmax(rho2, (points[k] - centre).SquaredLength());
    if (!(rho2 > 0.0)) rho2 = 1e-12;
  }
  const double rho = std::sqrt(rho2);
  for (int dir = 0; dir < 2; ++dir) {
    const uint32_t degree = dir == 0 ? m_uiDegreeU : m_uiDegreeV;
    std::vector<double> values(knots[dir].m_pData, knots[dir].m_pData + knots[dir].m_uiCount);
    if (!PrepareKnotVector(dir, degree, (m_uiDegreeU + 1.0) * (m_uiDegreeV + 1.0), s / rho, values)) return false;
  }
  // Weights, as raw doubles.
  m_aWeights.clear();
  if (surface.IsRational()) {
    if (weights.m_uiCount != count) return false;
    for (uint32_t k = 0; k < weights.m_uiCount; ++k) m_aWeights.push_back(weights[k]);
    m_uiWeightBits = 31;
  }
  return true;
}

// Tries the codings of one direction from the shortest to the most exact: uniform, quantised
// ratios or spans, then raw doubles. The first one whose decoded knots pass the check is kept. It
// changes m_aMultiplicities and m_aKnots in place and returns false when no coding passes.
bool QmVJBSplineSurface::PrepareKnotVector(int dir, uint32_t degree, double degreeProduct, double relativeStep,
                                           std::vector<double>& knots) {
  std::vector<uint32_t>& multiplicities = m_aMultiplicities[dir];
  if (knots.size() < 2 || multiplicities.size() != knots.size()) return false;
  const double fullRange = knots.back() - knots.front();
  if (!(fullRange > 0.0) || !std::isfinite(fullRange)) return false;
  // Spans of at most 1e-12 of the range are passed over, as a nearly repeated knot would otherwise
  // push the tolerance to almost nothing.
  double smallest = 1.0;
  for (size_t k = 1; k < knots.size(); ++k) {
    const double span = (knots[k] - knots[k - 1]) / fullRange;
    if (span > 1e-12) smallest = std::fmin(smallest, span);
  }
  // The tolerance shrinks with the smallest span and the degrees. A relative step of 0.001, a
  // smallest span of 0.25 and degrees 3 by 3 give 0.00025 / (16 * 3), about 5.2e-6.
  double tau = relativeStep * smallest / (degreeProduct * std::max<uint32_t>(degree, 1));
  // Knots too fine for the tolerance to merge are coded as they are.
  const bool merged = std::isfinite(tau) && MergeVJCloseKnots(degree, &tau, multiplicities, knots);
  // The count, range and repeat flags are taken after the merge step so that they describe the
  // knots that will be written. The sum of the multiplicities must still match m_uiRows and
  // m_uiCols, which were set before this call.
  const size_t n = knots.size();
  const double range = knots[n - 1] - knots[0];
  m_aSameMultiplicity[dir].assign(n, 0);
  for (size_t k = 1; k < n; ++k) m_aSameMultiplicity[dir][k] = multiplicities[k] == multiplicities[k - 1] ? 1 : 0;
  std::vector<double> normalised(n);
  for (size_t k = 0; k < n; ++k) normalised[k] = (knots[k] - knots[0]) / range;
  normalised[n - 1] = 1.0;
  std::vector<double>& coded = m_aKnots[dir];
  auto uniformWithin = [&](double bound) {
    for (size_t k = 0; k < n; ++k)
      if (!(std::fabs(normalised[k] - static_cast<double>(k) / static_cast<double>(n - 1)) <= bound)) return false;
    return true;
  };
  // The knot kind, bits, step and decoded knots are stored only here and only on success, so a
  // refused attempt leaves no mixture behind. The lambda sees tau and coded by reference:
  // assigning either of them later changes what the next call checks.
  auto accept = [&](uint8_t kind, uint32_t bits, double step) {
    const std::vector<double> decoded = DecodeKnots(kind, n, coded);
    // The decoded knots, taken back to [0, 1], stay increasing and within
    // the tolerance of the knots.
    const double first = decoded[0], length = decoded[n - 1] - decoded[0];
    if (!(length > 0.0)) return false;
    for (size_t k = 0; k < n; ++k) {
      if (k > 0 && !(decoded[k] > decoded[k - 1])) return false;
      if (!(std::fabs((decoded[k] - first) / length - normalised[k]) <= tau + 1e-12)) return false;
    }
    m_ucKnotKind[dir] = kind;
    m_uiKnotBits[dir] = bits;
    m_dKnotStep[dir] = step;
    m_aDecodedKnots[dir] = decoded;
    return true;
  };
  if (merged) {
    coded.clear();
    if (uniformWithin(tau) && accept(0, 0, 0.0)) return true;
    double largest = 0.0;
    for (size_t k = 1; k < n; ++k) largest = std::fmax(largest, normalised[k] - normalised[k - 1]);
    uint8_t kind = 1;
    if (n >= 6) {
      // The test looks at the interior spans only, from the second knot to the last but one, since
      // kind 2 stores nothing about them. The end spans are then expressed as multiples of this
      // common span.
      const double span = knots[2] - knots[1];
      bool even = span > 0.0;
      for (size_t k = 2; k + 1 < n && even; ++k) {
        const double other = knots[k] - knots[k - 1];
        even = std::fabs(other - span) <= (std::fmax(std::fabs(other), std::fabs(span)) + 1.0) * 1e-12;
      }
      if (even) {
        double ratios[2] = {(knots[1] - knots[0]) / span, (knots[n - 1] - knots[n - 2]) / span};
        // A ratio near but below 1 travels as its (negative) distance to 1;
        // the reader adds 1 to a value that is not above 0.
        for (double& r : ratios)
          if (r > 0.5 && r < 1.0 - 2.0 * tau) r -= 1.0;
        const double ends = std::fmax(std::fabs(ratios[0]), std::fabs(ratios[1]));
        // The quantised field holds values below 2.
        if (ends < 1.5) {
          kind = 2;
          coded.assign(ratios, ratios + 2);
          largest = ends;
        }
      }
    }
    // These unrounded spans are what gets sent when the tolerance needs more than 30 bits;
    // otherwise the loop below replaces them with snapped ones.
    if (kind == 1) {
      double previous = 0.0;
      for (size_t k = 1; k + 1 < n; ++k) {
        coded.push_back(normalised[k] - previous);
        previous += coded.back();
      }
    }
    // A step of at most the tolerance.
    const uint32_t bits = KnotBitCount(std::fmax(largest, 1.0) / tau);
    if (bits <= 30) {
      const double step = std::ldexp(1.0, -static_cast<int>(bits - 1));
      if (kind == 1) {
        double previous = 0.0;
        for (size_t k = 1; k + 1 < n; ++k) {
          // Each span is measured from the sum of the snapped spans, so the rounding error of one
          // knot is not passed on to the next.
          coded[k - 1] = SnapToVJGrid(normalised[k] - previous, step);
          previous += coded[k - 1];
        }
      } else {
        for (double& r : coded) r = SnapToVJGrid(r, step);
      }
      if (accept(kind, bits, step)) return true;
    } else if (accept(kind, 31, 0.0)) {
      return true;
    }
  }
  // As they are: uniform, or every normalised span as a raw double.
  tau = 1e-12;
  // Drops what a refused quantised attempt left behind, as coded is the list that WriteRecord
  // sends.
  coded.clear();
  if (uniformWithin(1e-12) && accept(0, 0, 0.0)) return true;
  double previous = 0.0;
  for (size_t k = 1; k + 1 < n; ++k) {
    coded.push_back(normalised[k] - previous);
    previous += coded.back();
  }
  // Raw doubles differ from the knots only by rounding in the sums, so a small fixed bound is
  // enough. The check can still refuse the vector when two decoded knots are not strictly
  // increasing.
  tau = 1e-9;
  return accept(1, 31, 0.0);
}

// Sends the fields left by PrepareFromSurface in exactly the order ReadRecord takes them. It reads
// the first point and the point codes without checking that they exist, so a successful
// preparation must come first. Anything but 1 is a failure, and part of the record may already be
// in the stream.
int32_t QmVJBSplineSurface::WriteRecord(QmVJSerialization& state) {
  if (m_uiDegreeU > 31 || m_uiDegreeV > 31) return -1;
  QmgSerialization& stream = state.Stream();
  WriteVJUnsignedBits(stream, m_uiDegreeU, 5);
  WriteVJUnsignedBits(stream, m_uiDegreeV, 5);
  for (int dir = 0; dir < 2; ++dir) {
    const uint32_t width = MultiplicityWidth(dir == 0 ? m_uiDegreeU : m_uiDegreeV);
    if (width == 0) return 0;
    WriteVJUnsignedBits(stream, static_cast<uint32_t>(m_aMultiplicities[dir].size()), 16);
    for (size_t k = 0; k < m_aMultiplicities[dir].size(); ++k) {
      stream.WriteBit(m_aSameMultiplicity[dir][k] != 0);
      if (m_aSameMultiplicity[dir][k] == 0) WriteVJUnsignedBits(stream, m_aMultiplicities[dir][k], width);
    }
  }
  // The reader takes these two bits only from version 5096 on, so the stream must carry at least
  // that version.
  stream.WriteBit(m_ucClosed[0] != 0);
  stream.WriteBit(m_ucClosed[1] != 0);
  const double s = NetStep();
  // The widths are derived again from the largest values noted during preparation, which refused
  // anything above 30 bits. They are sent ahead of the net because the reader needs them for every
  // delta.
  const uint32_t edgeBits = BitCount(m_dLargestEdgeDelta / s);
  const uint32_t interiorBits = BitCount(m_dLargestInterior / s);
  WriteVJUnsignedBits(stream, edgeBits, 20);
  WriteVJUnsignedBits(stream, interiorBits, 20);
  const QmgVector3d& p0 = m_aPoints[0];
  stream.WriteDouble(p0.m_dX);
  stream.WriteDouble(p0.m_dY);
  stream.WriteDouble(p0.m_dZ);
  auto index = [&](uint32_t i, uint32_t j) { return size_t{i} * m_uiCols + j; };
  for (uint32_t j = 1; j < m_uiCols; ++j)
    if (!WriteVJSignedQuantizedVector(stream, m_aPoints[index(0, j)], s, edgeBits + 1)) return 0;
  for (uint32_t i = 1; i < m_uiRows; ++i)
    if (!WriteVJSignedQuantizedVector(stream, m_aPoints[index(i, 0)], s, edgeBits + 1)) return 0;
  for (uint32_t i = 1; i < m_uiRows; ++i) {
    for (uint32_t j = 1; j < m_uiCols; ++j) {
      const size_t at = index(i, j);
      const uint32_t code = m_aPointCodes[at];
      const QmgVector3d& v = m_aPoints[at];
      WriteVJUnsignedBits(stream, code, 2);
      bool ok = true;
      // The normal offset of code 1 was stored in the z slot, and the two in-plane offsets of code
      // 2 in x and y. These slots are frame coordinates, not model coordinates.
      if (code == 1) ok = WriteVJSignedQuantized(stream, v.m_dZ, s, interiorBits + 1);
      if (code == 2)
        ok = WriteVJSignedQuantized(stream, v.m_dX, s, interiorBits + 1) &&
             WriteVJSignedQuantized(stream, v.m_dY, s, interiorBits + 1);
      if (code == 3) ok = WriteVJSignedQuantizedVector(stream, v, s, interiorBits + 1);
      if (!ok) return 0;
    }
  }
  for (int dir = 0; dir < 2; ++dir) {
    if (m_ucKnotKind[dir] == 0) {
      stream.WriteBit(true);
      continue;
    }
    stream.WriteBit(false);
    // The bits sent are 01 for kind 1 and 001 for kind 2, the prefix code the reader decodes.
    if (m_ucKnotKind[dir] == 2) stream.WriteBit(false);
    stream.WriteBit(true);
    const uint32_t bits = m_uiKnotBits[dir];
    if (bits == 0 || bits > 31) return 0;
    WriteVJUnsignedBits(stream, bits, 6);
    for (double v : m_aKnots[dir]) {
      if (bits == 31)
        stream.WriteDouble(v);
      else if (!WriteVJSignedQuantized(stream, v, m_dKnotStep[dir], bits + 1))
        return 0;
    }
  }
  stream.WriteBit(!m_aWeights.empty());
  if (!m_aWeights.empty()) {
    // The width 31 tells the reader that raw doubles follow and that no step comes before them.
    WriteVJUnsignedBits(stream, 31, 6);
    for (double w : m_aWeights) stream.WriteDouble(w);
  }
  return 1;
}

// ---- the analytic B-spline face -------------------------------------------------------------------

int32_t QmVJAnaBSplineSurface::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  // The kind code goes first so that the reader can choose the record type; Read does not take it,
  // so it must be consumed before Read is called. The base record and the B-spline record follow
  // in the same order on both sides.
  WriteVJKindCode(state.Stream(), kQmVJAnaBSplineSurface);
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  return WriteRecord(state) == 1 ? 1 : 0;
}

int32_t QmVJAnaBSplineSurface::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  return ReadRecord(state);
}
