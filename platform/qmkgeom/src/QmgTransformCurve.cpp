// Presents a basis curve as seen through a 3D function: evaluation asks the basis for its point
// and derivatives and passes them through the function in place. The own parameter here is the
// basis's outward parameter, so the interval and the breaks are taken over in that form. The
// function is a plain pointer owned by the curve and freed in its destructor.
#define QMG_SOURCE_NAME "QmgTransformCurve"
#include "qmkgeom/QmgTransformCurve.h"

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

QmgTransformCurve::QmgTransformCurve(const QmgTransformCurve& other) : QmgCurve(other) {
  if (other.m_basis) m_basis = QmKGeomCreateCurveCopy(other.m_basis.Get());
  if (other.m_function != nullptr) m_function = other.m_function->Clone();
  // A constructor has no status to return, so a part that could not be copied is marked by an
  // empty map.
  if ((other.m_basis && !m_basis) || (other.m_function != nullptr && m_function == nullptr))
    m_map = QmgCountedPtr<QmgParam1d>();  // reported by Clone
}

QmgTransformCurve::~QmgTransformCurve() { delete m_function; }

bool QmgTransformCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeTransformCurve || QmgCurve::IsKindOf(type);
}
uint32_t QmgTransformCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeTransformCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // The no-kind marker passes unchanged, since adding 1 would turn it into something like a real
  // depth.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgTransformCurve::Clone() const { return new QmgTransformCurve(*this); }

uint32_t QmgTransformCurve::Create(const QmgCurve* basis, QmgMathFunction3d* function, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr || basis == nullptr || function == nullptr || basis->GetDimension() != 3) {
    // The function belongs to this call from the start and is freed on failure too, so the caller
    // must not free it afterwards. Once it is stored in c, the holder releases it with the curve.
    // The basis is copied and stays the caller's.
    delete function;
    if (out != nullptr) *out = QmgCountedPtr<QmgCurve>();
    return QMG_CURVE_FAIL(200);
  }
  *out = QmgCountedPtr<QmgCurve>();
  QmgTransformCurve* c = new QmgTransformCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    delete function;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_function = function;
  c->m_basis = QmKGeomCreateCurveCopy(basis);
  if (!c->m_basis) return QMG_CURVE_FAIL(200);
  c->m_map->SetInterval(basis->GetInterval());
  *out = holder;
  return 0;
}

void QmgTransformCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  if (!m_basis) return;
  QmgArray<double> own;
  m_basis->GetOwnBreaks(&own);
  for (uint32_t i = 0; i < own.Count(); ++i) breaks->Append(m_basis->FromOwn(own[i]));
}

uint32_t QmgTransformCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (Validate() != 0) return QMG_CURVE_FAIL(200);
  if (!m_function->IsEvaluable()) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  uint32_t status = m_basis->EvaluateDerivativesAt(s, order, 0.0, true, out, fromAbove);
  if (status != 0) return status;
  // The flag sets derivatives apart from the point, because a shift moves only the point: under 2x
  // + 3 a value of 4 becomes 11 as a point but 8 as a first derivative.
  for (uint32_t k = 0; k <= order; ++k)
    if (!m_function->Apply(out[k], k > 0, &out[k])) return QMG_CURVE_FAIL(200);
  return 0;
}

bool QmgTransformCurve::SerializePRC(QmgSerialization& writer) const {
  if (Validate() != 0 || !WritePRCHeader(writer)) return false;
  writer.WriteBit(false);
  if (!m_basis->SerializePRC(writer)) return false;
  m_function->Write(writer);
  return !writer.HasError();
}

bool QmgTransformCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgTransformCurve* c = new QmgTransformCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  bool stored = false;
  // The fields come in the order in which SerializePRC writes them. A set bit ends the read, as
  // the basis must follow in full.
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadBit(&stored) || stored || !QmKGeomDeserializePRCCurve(reader, &c->m_basis) || !c->m_basis)
    return false;
  c->m_function = QmgMathFunction3d::Read(reader);
  if (c->m_function == nullptr) return false;
  *out = holder;
  return true;
}
