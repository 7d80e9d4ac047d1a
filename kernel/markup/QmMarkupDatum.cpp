/*
 * Derives the PRC subtype from m_ucDatumFlag alone, which SetTarget sets, so a newly built datum
 * answers type 7, subtype 1.
 */
#include "markup/QmMarkupDatum.h"

QM_CHECK_IDENTITY(QmMarkupDatum, QmMarkup);

QmMarkupDatum::~QmMarkupDatum() = default;

uint32_t QmMarkupDatum::GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const {
  type = 7;
  subtype = m_ucDatumFlag != 0 ? 2 : 1;
  return 0;
}
