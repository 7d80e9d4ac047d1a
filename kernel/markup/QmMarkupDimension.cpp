/*
 * Copies dimension markups and maps their kind to a PRC subtype through a fixed table. A copy
 * shares the counted parts with its source but gets values of its own, so changing a value in one
 * dimension leaves the other as it was.
 */
#include "markup/QmMarkupDimension.h"

QM_CHECK_IDENTITY(QmMarkupDimension, QmMarkup);

namespace {

// The PRC dimension subtype of each dimension kind 0 to 18.
constexpr uint32_t kDimensionSubtypes[19] = {1, 2, 16, 17, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 6, 18, 3};

}  // namespace

// Kind 2 gives subtype 16 and kind 18 gives 3; the bound keeps kind 19 and above from reading past
// the table.
uint32_t QmMarkupDimension::GetPRCDimensionSubType(uint32_t dimensionKind) {
  return dimensionKind < 19 ? kDimensionSubtypes[dimensionKind] : 0;
}

// Written out member by member, so a field added to the class must be added here too, or copies
// silently keep its default.
QmMarkupDimension::QmMarkupDimension(const QmMarkupDimension& other)
    : QmMarkup(other),
      m_pLine(other.m_pLine),
      m_pExtensionLine(other.m_pExtensionLine),
      m_pFunnel(other.m_pFunnel),
      m_sPrefix(other.m_sPrefix),
      m_sSuffix(other.m_sSuffix),
      m_pTextProperties(other.m_pTextProperties),
      m_uiDimensionType(other.m_uiDimensionType),
      m_dDimensionReal(other.m_dDimensionReal),
      m_uiCodeA(other.m_uiCodeA),
      m_uiCodeB(other.m_uiCodeB),
      m_uiCodeC(other.m_uiCodeC),
      m_uiCodeD(other.m_uiCodeD),
      m_uiVectorCode(other.m_uiVectorCode),
      m_usWord(other.m_usWord),
      m_uiFirstTripleValue(other.m_uiFirstTripleValue),
      m_uiSecondTripleValue(other.m_uiSecondTripleValue),
      m_uiValueKind(other.m_uiValueKind) {
  // An exclusive pointer deletes its object, so sharing one would end in two deletions. A null
  // value stays null in the copy.
  if (other.m_pMainValue) m_pMainValue.Adopt(new QmDimValue(*other.m_pMainValue.Get()));
  if (other.m_pDualValue) m_pDualValue.Adopt(new QmDimValue(*other.m_pDualValue.Get()));
  m_adVector[0] = other.m_adVector[0];
  m_adVector[1] = other.m_adVector[1];
  m_ausFirstTriple[0] = other.m_ausFirstTriple[0];
  m_ausFirstTriple[1] = other.m_ausFirstTriple[1];
  m_ausSecondTriple[0] = other.m_ausSecondTriple[0];
  m_ausSecondTriple[1] = other.m_ausSecondTriple[1];
}

QmMarkupDimension::~QmMarkupDimension() = default;

// The status is 0 even for a kind outside the table; only the subtype 0 tells the caller.
uint32_t QmMarkupDimension::GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const {
  type = 2;
  subtype = GetPRCDimensionSubType(m_uiDimensionType);
  return 0;
}
