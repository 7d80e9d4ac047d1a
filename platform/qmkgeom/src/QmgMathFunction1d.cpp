// Builds, copies, reads, writes and evaluates one-variable functions held as a tree: a type number
// picks the form, m_values holds its numbers and m_children its nested functions. Read and Write
// walk the tree in the same field order, so a change to a record layout has to be made in both.
// Evaluation goes through Taylor, which returns series coefficients rather than derivatives;
// Derivatives scales them by factorials at the end. A node owns its children, so deleting the root
// frees the whole tree.
#define QMG_SOURCE_NAME "QmgMathFunction1d"
#include "qmkgeom/QmgMathFunction1d.h"

#include <cmath>
#include <cstring>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

namespace {
constexpr int kMaxDepth = 32;
constexpr uint32_t kMaxOrder = 9;
}  // namespace

QmgMathFunction1d::~QmgMathFunction1d() {
  for (uint32_t i = 0; i < m_children.Count(); ++i) delete m_children[i];
}

QmgMathFunction1d* QmgMathFunction1d::CreatePolynomial(const double* coefficients, uint32_t count) {
  QmgMathFunction1d* f = new QmgMathFunction1d();
  if (f == nullptr) return nullptr;
  f->m_uiType = 902;
  for (uint32_t i = 0; i < count; ++i)
    if (f->m_values.Append(coefficients[i]) == 0xFFFFFFFFu) {
      delete f;
      return nullptr;
    }
  return f;
}

QmgMathFunction1d* QmgMathFunction1d::Clone() const {
  QmgMathFunction1d* f = new QmgMathFunction1d();
  if (f == nullptr) return nullptr;
  f->m_uiType = m_uiType;
  f->m_values = m_values;
  for (uint32_t i = 0; i < m_children.Count(); ++i) {
    QmgMathFunction1d* c = m_children[i]->Clone();
    // On a failed append c is not yet owned by f, so it is deleted separately; deleting f then
    // frees the children already attached.
    if (c == nullptr || f->m_children.Append(c) == 0xFFFFFFFFu) {
      delete c;
      delete f;
      return nullptr;
    }
  }
  return f;
}

QmgMathFunction1d* QmgMathFunction1d::Read(QmgDeserialization& r, int depth) {
  // Depth 32 is still read and 33 is refused, which bounds the recursion that nested 904 and 906
  // records can cause.
  if (depth > kMaxDepth) {
    r.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return nullptr;
  }
  uint32_t type = 0;
  if (!r.ReadUnsignedInteger(&type)) return nullptr;
  QmgMathFunction1d* f = new QmgMathFunction1d();
  if (f == nullptr) return nullptr;
  f->m_uiType = type;
  auto readDoubles = [&](uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      double v;
      if (!r.ReadDouble(&v) || f->m_values.Append(v) == 0xFFFFFFFFu) return false;
    }
    return true;
  };
  auto readChild = [&]() {
    QmgMathFunction1d* c = Read(r, depth + 1);
    if (c == nullptr) return false;
    if (f->m_children.Append(c) == 0xFFFFFFFFu) {
      delete c;
      return false;
    }
    return true;
  };
  bool ok = false;
  uint32_t n = 0;
  switch (type) {
    case 902: ok = r.ReadUnsignedInteger(&n) && readDoubles(n); break;
    case 903: ok = readDoubles(4); break;
    case 904: ok = readChild() && readChild(); break;
    case 905: ok = readDoubles(5); break;
    case 906:
      ok = r.ReadUnsignedInteger(&n);
      // Value and child are read in pairs, so m_values[i] is the weight of m_children[i].
      for (uint32_t i = 0; ok && i < n; ++i) ok = readDoubles(1) && readChild();
      break;
    default:
      r.SetErrorOnce(1);
      QMG_CURVE_FAIL(200);
      break;
  }
  if (!ok) {
    delete f;
    return nullptr;
  }
  return f;
}

void QmgMathFunction1d::Write(QmgSerialization& w) const {
  w.WriteUnsignedInteger(m_uiType);
  switch (m_uiType) {
    case 902:
      w.WriteUnsignedInteger(m_values.Count());
      for (uint32_t i = 0; i < m_values.Count(); ++i) w.WriteDouble(m_values[i]);
      break;
    case 904:
      // No count goes out here because Read takes exactly two children for 904.
      for (uint32_t i = 0; i < m_children.Count(); ++i) m_children[i]->Write(w);
      break;
    case 906:
      w.WriteUnsignedInteger(m_children.Count());
      for (uint32_t i = 0; i < m_children.Count(); ++i) {
        w.WriteDouble(i < m_values.Count() ? m_values[i] : 0.0);
        m_children[i]->Write(w);
      }
      break;
    default:
      for (uint32_t i = 0; i < m_values.Count(); ++i) w.WriteDouble(m_values[i]);
      break;
  }
}

bool QmgMathFunction1d::IsEvaluable() const {
  // 905 can be read, copied and written, but has no case in Taylor.
  if (m_uiType == 905) return false;
  for (uint32_t i = 0; i < m_children.Count(); ++i)
    if (!m_children[i]->IsEvaluable()) return false;
  return m_uiType == 902 || m_uiType == 903 || (m_uiType == 904 && m_children.Count() == 2) || m_uiType == 906;
}

bool QmgMathFunction1d::Taylor(double t, uint32_t order, double* c) const {
  if (order > kMaxOrder) return false;
  for (uint32_t k = 0; k <= order; ++k) c[k] = 0.0;
  switch (m_uiType) {
    // The inner loop runs from high k to low so that c[k - 1] is still the value of the previous
    // step. For t^2 at t = 3 with order 2, c goes (1, 0, 0), (3, 1, 0), (9, 6, 1).
    case 902: {
      // Shifted coefficients: sum over i of c_i C(i, k) t^(i - k).
      for (uint32_t i = m_values.Count(); i-- > 0;) {
        // Horner on the series: c <- c * (t + h) + a_i.
        for (uint32_t k = order; k >= 1; --k) c[k] = c[k] * t + c[k - 1];
        c[0] = c[0] * t + m_values[i];
      }
      return true;
    }
    case 903: {
      if (m_values.Count() != 4) return false;
      const double A = m_values[0], phase = m_values[1], w = m_values[2], offset = m_values[3];
      double wk = 1.0, fact = 1.0;
      for (uint32_t k = 0; k <= order; ++k) {
        if (k > 0) {
          wk *= w;
          fact *= k;
        }
        // Each derivative of the wave brings out another factor w, and dividing by k! turns it
        // into a series coefficient.
        c[k] = A * wk * DCos(k, w * t + phase) / fact;
      }
      // The offset is a constant, so it enters order 0 alone.
      c[0] += offset;
      return true;
    }
    case 904: {
      if (m_children.Count() != 2) return false;
      double n[kMaxOrder + 1], d[kMaxOrder + 1];
      // A zero denominator at t has no series, so the quotient is refused.
      if (!m_children[0]->Taylor(t, order, n) || !m_children[1]->Taylor(t, order, d) || d[0] == 0.0) return false;
      for (uint32_t k = 0; k <= order; ++k) {
        double v = n[k];
        // Solves n = c * d order by order, using the c values already found. For 1 / (1 + h), c
        // becomes 1, -1, 1.
        for (uint32_t j = 1; j <= k; ++j) v -= d[j] * c[k - j];
        c[k] = v / d[0];
      }
      return true;
    }
    case 906: {
      double f[kMaxOrder + 1];
      for (uint32_t i = 0; i < m_children.Count(); ++i) {
        if (i >= m_values.Count() || !m_children[i]->Taylor(t, order, f)) return false;
        for (uint32_t k = 0; k <= order; ++k) c[k] += m_values[i] * f[k];
      }
      return true;
    }
    default:
      return false;
  }
}

bool QmgMathFunction1d::Derivatives(double t, uint32_t order, double* values) const {
  if (!Taylor(t, order, values)) return false;
  double fact = 1.0;
  for (uint32_t k = 1; k <= order; ++k) {
    fact *= k;
    values[k] *= fact;
  }
  // Overflow or NaN counts as failure, though values has been written by then.
  for (uint32_t k = 0; k <= order; ++k)
    if (!std::isfinite(values[k])) return false;
  return true;
}
