// Evaluates a curve whose coordinates are separate functions of one parameter, two for a plane
// curve and three for a space curve. The curve owns its function objects: Create takes them over,
// copying clones them and the destructor deletes them. Validate ties the dimension to the
// functions present, and creation, writing and reading all depend on that check.
#define QMG_SOURCE_NAME "QmgEquationCurve"
#include "qmkgeom/QmgEquationCurve.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgEquationCurve::QmgEquationCurve(const QmgEquationCurve& other)
    : QmgCurve(other), m_functionInterval(other.m_functionInterval) {
  for (int i = 0; i < 3; ++i) {
    if (other.m_functions[i] == nullptr) continue;
    m_functions[i] = other.m_functions[i]->Clone();
    // A copy lacking one of its functions loses its map too, the same state that Create and
    // DeserializePRC treat as a failed construction.
    if (m_functions[i] == nullptr) m_map = QmgCountedPtr<QmgParam1d>();  // reported by Clone
  }
}

QmgEquationCurve::~QmgEquationCurve() {
  for (QmgMathFunction1d* f : m_functions) delete f;
}

bool QmgEquationCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeEquationCurve || QmgCurve::IsKindOf(type);
}
uint32_t QmgEquationCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeEquationCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgEquationCurve::Clone() const { return new QmgEquationCurve(*this); }

uint32_t QmgEquationCurve::Validate() const {
  if (m_functions[0] == nullptr || m_functions[1] == nullptr || (m_uiDimension == 3 && m_functions[2] == nullptr))
    return 200;
  return IsFinite(m_functionInterval) && !m_functionInterval.IsEmpty() ? 0 : 200;
}

uint32_t QmgEquationCurve::Create(QmgMathFunction1d* x, QmgMathFunction1d* y, QmgMathFunction1d* z,
                                  const QmgInterval& interval, QmgCountedPtr<QmgCurve>* out) {
  // Create owns the three functions from the moment it is called, even when it fails, so a caller
  // must not delete them afterwards. This helper frees them on the paths where no curve has taken
  // them over yet.
  auto drop = [&]() {
    delete x;
    delete y;
    delete z;
  };
  if (out == nullptr) {
    drop();
    return QMG_CURVE_FAIL(200);
  }
  *out = QmgCountedPtr<QmgCurve>();
  // A null z is legal and makes the curve two-dimensional; x and y are required.
  if (x == nullptr || y == nullptr || !x->IsEvaluable() || !y->IsEvaluable() || (z != nullptr && !z->IsEvaluable())) {
    drop();
    return QMG_CURVE_FAIL(200);
  }
  QmgEquationCurve* c = new QmgEquationCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    drop();
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_functions[0] = x;
  c->m_functions[1] = y;
  c->m_functions[2] = z;
  c->m_uiDimension = z != nullptr ? 3 : 2;
  c->m_functionInterval = interval;
  // The functions now belong to the curve, so releasing the holder deletes them. Calling drop()
  // here would delete them twice.
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->m_map->SetInterval(interval);
  *out = holder;
  return 0;
}

uint32_t QmgEquationCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  // The zero fill supplies the third coordinate of a plane curve, whose loop fills only two rows.
  // Each row has room for orders up to kQmgCurveMaxDerivativeOrder, which order must not exceed.
  double v[3][kQmgCurveMaxDerivativeOrder + 1] = {};
  for (int i = 0; i < (m_uiDimension == 3 ? 3 : 2); ++i) {
    if (m_functions[i] == nullptr) return QMG_CURVE_FAIL(200);
    if (!m_functions[i]->Derivatives(s, order, v[i])) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  }
  for (uint32_t k = 0; k <= order; ++k) out[k] = QmgVector3d(v[0][k], v[1][k], v[2][k]);
  return 0;
}

bool QmgEquationCurve::SerializePRC(QmgSerialization& writer) const {
  // Validate comes first because the loop below calls the functions without testing for null.
  if (Validate() != 0 || !WritePRCHeader(writer)) return false;
  m_functionInterval.Serialize(writer);
  for (int i = 0; i < (m_uiDimension == 3 ? 3 : 2); ++i) m_functions[i]->Write(writer);
  return !writer.HasError();
}

bool QmgEquationCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgEquationCurve* c = new QmgEquationCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !c->m_functionInterval.Deserialize(reader))
    return false;
  for (int i = 0; i < (c->m_uiDimension == 3 ? 3 : 2); ++i) {
    // Each function is stored in the curve at once, so if a later one cannot be read the holder
    // frees those already there.
    c->m_functions[i] = QmgMathFunction1d::Read(reader);
    if (c->m_functions[i] == nullptr) return false;
  }
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
