/*
 * Pairs a counted curve with a parameter interval, where an empty stored interval means the whole
 * curve. SetCurve and SetInterval reduce an exact match with the curve's own interval to that
 * empty form, and GetInterval turns it back into the curve's current bounds.
 */
#include "topology/QmWireEdge.h"

#include <cmath>

#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"

QM_CHECK_IDENTITY(QmWireEdge, QmTopoItem);

namespace {

constexpr double kParameterTolerance = 1e-12;

}  // namespace

QmWireEdge::QmWireEdge(QmgCurve* curve, const QmgInterval& interval) : m_pCurve(curve), m_interval(interval) {}

QmWireEdge::~QmWireEdge() = default;

uint32_t QmWireEdge::RemoveChild(QmTopoItem*) { return kQmTopoNotSupported; }

void QmWireEdge::SetCurve(QmgCurve* curve) {
  m_pCurve = curve;
  // Only an exact match is reset. Other intervals are not clipped to the new curve: a stored [2,
  // 5] stays as it is on a curve of [0, 3].
  if (curve != nullptr && !m_interval.IsEmpty() && m_interval == curve->GetInterval()) m_interval = QmgInterval();
}

QmgInterval QmWireEdge::GetInterval() const {
  if (m_pCurve && IsCurveInterval()) return m_pCurve->GetInterval();
  return m_interval;
}

bool QmWireEdge::IsCurveInterval() const {
  if (!m_pCurve || m_interval.IsEmpty()) return true;
  const QmgInterval own = m_pCurve->GetInterval();
  // The tolerance is absolute, so for parameters around 1e5, where neighbouring doubles are about
  // 1.5e-11 apart, it amounts to equality.
  return std::fabs(m_interval.m_dMin - own.m_dMin) < kParameterTolerance &&
         std::fabs(m_interval.m_dMax - own.m_dMax) < kParameterTolerance;
}

uint32_t QmWireEdge::SetInterval(const QmgInterval& interval) {
  if (!m_pCurve) {
    m_interval = interval;
    return kQmTopoOk;
  }
  const QmgInterval own = m_pCurve->GetInterval();
  const double a = own.m_dMin;
  const double b = own.m_dMax;
  const double lo = interval.m_dMin;
  const double hi = interval.m_dMax;
  // Bounds are compared exactly here. On a curve of [0, 10], [2, 5] is stored, [0, 10] becomes the
  // empty interval, [-1, 11] succeeds but keeps what was stored before, and [5, 12] is refused.
  if (b >= a && a <= lo && lo <= b && a <= hi && hi <= b) {
    // Both ends inside the curve's interval (a reversed pair too, which
    // then reads as the whole curve).
    m_interval = interval == own ? QmgInterval() : interval;
    return kQmTopoOk;
  }
  // An interval around the whole curve asks for nothing less than it.
  if (hi >= lo && lo <= a && a <= hi && lo <= b && b <= hi) return kQmTopoOk;
  return kQmTopoRefused;
}

uint32_t QmWireEdge::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }

uint32_t QmWireEdge::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}

uint32_t QmWireEdge::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }

uint32_t QmWireEdge::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }

uint32_t QmWireEdge::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
