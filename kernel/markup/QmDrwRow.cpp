/*
 * Copies a row with the parts it can duplicate, and visits the datums of its three chains. The
 * initialisers first share the source's four general parts; the body then replaces those of the
 * expected drawing type with copies of their own, so a part of another type stays shared.
 */
#include "markup/QmDrwRow.h"

#include "markup/QmDrwProjectedZone.h"
#include "markup/QmDrwTolerancePerUnit.h"
#include "markup/QmDrwToleranceValue.h"

QM_CHECK_IDENTITY(QmDrwRow, QmRow);

QmDrwRow::QmDrwRow(const QmDrwRow& other)
    : QmRow(other),
      m_sText(other.m_sText),
      m_pToleranceValue(other.m_pToleranceValue),
      m_pProjectedZone(other.m_pProjectedZone),
      m_pTolerancePerUnit(other.m_pTolerancePerUnit),
      m_pDatum(other.m_pDatum) {
  // DeepCopy is needed here because the copy constructor of a tolerance value shares its parts.
  if (const auto* value = dynamic_cast<const QmDrwToleranceValue*>(other.m_pToleranceValue.Get()))
    m_pToleranceValue = value->DeepCopy();
  if (const auto* zone = dynamic_cast<const QmDrwProjectedZone*>(other.m_pProjectedZone.Get()))
    m_pProjectedZone = new QmDrwProjectedZone(*zone);
  if (const auto* unit = dynamic_cast<const QmDrwTolerancePerUnit*>(other.m_pTolerancePerUnit.Get()))
    m_pTolerancePerUnit = new QmDrwTolerancePerUnit(*unit);
  if (const auto* datum = dynamic_cast<const QmDrwDatum*>(other.m_pDatum.Get())) m_pDatum = new QmDrwDatum(*datum);
  if (other.m_pSecondDatum) m_pSecondDatum = new QmDrwDatum(*other.m_pSecondDatum);
  if (other.m_pThirdDatum) m_pThirdDatum = new QmDrwDatum(*other.m_pThirdDatum);
}

QmDrwRow::~QmDrwRow() = default;

// A first datum of another type casts to null and is passed over. Each call keeps its own set of
// met datums, so a datum reachable from two of the chains is visited twice.
void QmDrwRow::ForEachDatum(const std::function<void(QmDrwDatum&)>& visit) const {
  QmDrwDatum::ForEachInChain(dynamic_cast<QmDrwDatum*>(m_pDatum.Get()), visit);
  QmDrwDatum::ForEachInChain(m_pSecondDatum.Get(), visit);
  QmDrwDatum::ForEachInChain(m_pThirdDatum.Get(), visit);
}
