/*
 * Computes the normals of one triangle strip and lays them out, with the point offsets, for
 * storage. ComputeNormals sums weighted corner normals per strip point, then keeps the full list
 * or its first entry and sets kind and count word to match. WriteNormals has to run between
 * ComputeNormals and GetIndices: it replaces the provisional offsets, which count from 0, with
 * places in the shared float array.
 */
#include "tessellation/sweeptessellator/QmSweepStrip.h"

#include <algorithm>
#include <cmath>

namespace {

QmgVector3d Unit(const QmgVector3d& v) {
  const double s = v.SquaredLength();
  // Lengths up to 1e-12, and NaN, give the zero vector, so a collapsed edge adds nothing to a
  // normal sum.
  if (!(s > 1e-24)) return QmgVector3d(0, 0, 0);
  const double l = std::sqrt(s);
  return QmgVector3d(v.m_dX / l, v.m_dY / l, v.m_dZ / l);
}

QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}

QmgVector3d Scaled(const QmgVector3d& v, double f) { return QmgVector3d(v.m_dX * f, v.m_dY * f, v.m_dZ * f); }

}  // namespace

QmgVector3d ComputeCornerNormal(const QmgVector3d& u, const QmgVector3d& v) {
  const QmgVector3d w = Cross(Unit(u), Unit(v));
  // Rounding can push the sine just above 1, where asin would return NaN. A right-angled corner
  // weighs about 1.571, a 30 degree one 0.524.
  const double weight = std::asin(std::min(1.0, std::sqrt(w.SquaredLength())));
  return Scaled(Unit(w), weight);
}

void ComputeStripVertexNormals(const SweepStrip& strip, std::vector<QmgVector3d>& normals) {
  const std::vector<VectorWithIndex>& p = strip.m_aPoints;
  normals.clear();
  if (p.empty()) return;
  // a and b: the positions of the two working corners.
  size_t a = 0, b = 1;
  normals.emplace_back(0, 0, 0);
  if (p.size() > 1) normals.emplace_back(0, 0, 0);
  for (size_t c = 2; c < p.size(); ++c) {
    const QmgVector3d& pa = *p[a].m_pVector;
    const QmgVector3d& pb = *p[b].m_pVector;
    const QmgVector3d& pc = *p[c].m_pVector;
    const QmgVector3d e1 = Unit(pb - pa), e2 = Unit(pc - pa), e3 = Unit(pc - pb);
    // Each corner takes its two edges in the triangle's own turning order, so all three
    // contributions point to the same side.
    normals[a] = normals[a] + ComputeCornerNormal(e1, e2);
    normals[b] = normals[b] + ComputeCornerNormal(e3, Scaled(e1, -1.0));
    normals.push_back(ComputeCornerNormal(Scaled(e2, -1.0), Scaled(e3, -1.0)));
    // Triangles (p0, p1, p2), (p2, p1, p3), (p2, p3, p4), ...
    if ((c - 2) % 2 == 0) a = c; else b = c;
  }
  const size_t n = p.size();
  if (n >= 2 && normals.size() >= 2) {
    // On a closed strip the last two points repeat the first two, and each copy has gathered part
    // of the triangles. The sums are merged before the final scaling to unit length, which
    // discards the angle weights.
    if (n >= 3 && p[n - 2].SamePoint(p[0])) {
      normals[0] = normals[0] + normals[n - 2];
      normals[n - 2] = normals[0];
    }
    if (n >= 3 && p[n - 1].SamePoint(p[1])) {
      normals[1] = normals[1] + normals[n - 1];
      normals[n - 1] = normals[1];
    }
  }
  for (QmgVector3d& v : normals) v = Unit(v);
}

size_t FindNormalJump(const std::vector<QmgVector3d>& normals, double tolerance) {
  for (size_t i = 0; i + 1 < normals.size(); ++i)
    if ((normals[i + 1] - normals[i]).SquaredLength() > tolerance) return i;
  return normals.size();
}

void SweepStrip::ComputeNormals() {
  std::vector<QmgVector3d> normals;
  ComputeStripVertexNormals(*this, normals);
  if (normals.empty()) return;
  m_uiCountWord = static_cast<uint32_t>(m_aPoints.size());
  if (FindNormalJump(normals, m_dNormalTolerance) != normals.size()) {
    m_uiKind = kKindPerPointNormals;
  } else {
    m_uiKind = kKindOneNormal;
    normals.resize(1);
    // Six points sharing one normal give 0x40000006.
    m_uiCountWord |= kOneNormalMark;
  }
  m_aNormals.clear();
  for (size_t k = 0; k < normals.size(); ++k)
    m_aNormals.push_back({std::make_shared<QmgVector3d>(normals[k]), static_cast<uint32_t>(3 * k)});
}

void WriteNormalsWithIndex(std::vector<VectorWithIndex>& normals, QmTArray<float>& array) {
  for (VectorWithIndex& n : normals) {
    n.m_uiIndex = array.GetCount();
    array.Append(static_cast<float>(n.m_pVector->m_dX));
    array.Append(static_cast<float>(n.m_pVector->m_dY));
    array.Append(static_cast<float>(n.m_pVector->m_dZ));
  }
}

void SweepStrip::WriteNormals(QmTArray<float>& normals) { WriteNormalsWithIndex(m_aNormals, normals); }

void SweepStrip::GetIndices(QmTArray<uint32_t>& indices) const {
  // Six points with one normal give N0, P0, P1 to P5, seven entries; with a normal each they give
  // twelve.
  const size_t n = std::max(m_aNormals.size(), m_aPoints.size());
  for (size_t i = 0; i < n; ++i) {
    if (i < m_aNormals.size()) indices.Append(m_aNormals[i].m_uiIndex);
    if (i < m_aPoints.size()) indices.Append(m_aPoints[i].m_uiIndex);
  }
}
