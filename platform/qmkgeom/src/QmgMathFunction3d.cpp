// Maps 3D points and vectors through a linear function, and carries a second form, made of two
// nested functions, without evaluating it. Type 911 stores twelve doubles, three columns followed
// by a translation; type 912 stores two owned children, two doubles and three integers. Read and
// Write use the same order for both, and Clone copies the whole tree.
#define QMG_SOURCE_NAME "QmgMathFunction3d"
#include "qmkgeom/QmgMathFunction3d.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

namespace {
// Functions of functions: a record nested deeper than this is refused.
constexpr int kMaxDepth = 32;
}  // namespace

QmgMathFunction3d::~QmgMathFunction3d() {
  delete m_children[0];
  delete m_children[1];
}

QmgMathFunction3d* QmgMathFunction3d::CreateLinear(const QmgVector3d columns[3], const QmgVector3d& translation) {
  QmgMathFunction3d* f = new QmgMathFunction3d();
  if (f == nullptr) return nullptr;
  // m_ad is filled column by column: column i starts at 3 * i, so column 1 takes entries 3 to 5.
  for (int i = 0; i < 3; ++i) {
    f->m_ad[3 * i] = columns[i].m_dX;
    f->m_ad[3 * i + 1] = columns[i].m_dY;
    f->m_ad[3 * i + 2] = columns[i].m_dZ;
  }
  f->m_ad[9] = translation.m_dX;
  f->m_ad[10] = translation.m_dY;
  f->m_ad[11] = translation.m_dZ;
  return f;
}

QmgMathFunction3d* QmgMathFunction3d::Clone() const {
  QmgMathFunction3d* f = new QmgMathFunction3d();
  if (f == nullptr) return nullptr;
  f->m_uiType = m_uiType;
  for (int i = 0; i < 12; ++i) f->m_ad[i] = m_ad[i];
  for (int i = 0; i < 3; ++i) f->m_ai[i] = m_ai[i];
  for (int i = 0; i < 2; ++i) {
    if (m_children[i] == nullptr) continue;
    f->m_children[i] = m_children[i]->Clone();
    if (f->m_children[i] == nullptr) {
      // The destructor releases both slots, so a half-built copy can be deleted at once.
      delete f;
      return nullptr;
    }
  }
  return f;
}

QmgMathFunction3d* QmgMathFunction3d::Read(QmgDeserialization& r, int depth) {
  if (depth > kMaxDepth) {
    r.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return nullptr;
  }
  uint32_t type = 0;
  if (!r.ReadUnsignedInteger(&type)) return nullptr;
  if (type != 911 && type != 912) {
    r.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return nullptr;
  }
  QmgMathFunction3d* f = new QmgMathFunction3d();
  if (f == nullptr) return nullptr;
  f->m_uiType = type;
  bool ok = true;
  if (type == 911) {
    for (int i = 0; i < 12 && ok; ++i) ok = r.ReadDouble(&f->m_ad[i]);
  } else {
    f->m_children[0] = Read(r, depth + 1);
    // The second child is read only after the first succeeded, since a failed read leaves the
    // reader at no known record boundary.
    f->m_children[1] = f->m_children[0] != nullptr ? Read(r, depth + 1) : nullptr;
    ok = f->m_children[1] != nullptr && r.ReadDouble(&f->m_ad[0]) && r.ReadDouble(&f->m_ad[1]);
    for (int i = 0; i < 3 && ok; ++i) ok = r.ReadInteger(&f->m_ai[i]);
  }
  if (!ok) {
    delete f;
    return nullptr;
  }
  return f;
}

void QmgMathFunction3d::Write(QmgSerialization& w) const {
  w.WriteUnsignedInteger(m_uiType);
  if (m_uiType == 911) {
    for (double v : m_ad) w.WriteDouble(v);
    return;
  }
  for (QmgMathFunction3d* c : m_children)
    if (c != nullptr) c->Write(w);
  w.WriteDouble(m_ad[0]);
  w.WriteDouble(m_ad[1]);
  for (int32_t v : m_ai) w.WriteInteger(v);
}

// With columns (2, 0, 0), (0, 2, 0), (0, 0, 2) and translation (1, 0, 0), the point (1, 2, 3)
// gives (3, 4, 6) while the vector gives (2, 4, 6). out is written before the finite test, so
// false can come with a changed out.
bool QmgMathFunction3d::Apply(const QmgVector3d& p, bool isVector, QmgVector3d* out) const {
  if (m_uiType != 911) return false;
  QmgVector3d c0(m_ad[0], m_ad[1], m_ad[2]), c1(m_ad[3], m_ad[4], m_ad[5]), c2(m_ad[6], m_ad[7], m_ad[8]);
  QmgVector3d v = c0 * p.m_dX + c1 * p.m_dY + c2 * p.m_dZ;
  if (!isVector) v = v + QmgVector3d(m_ad[9], m_ad[10], m_ad[11]);
  *out = v;
  return qmg_curve::IsFinite(v);
}
