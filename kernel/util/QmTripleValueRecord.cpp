/*
 * Builds the three-value record, either with all fields zero or from the caller's values taken
 * unchanged.
 */
#include "util/QmTripleValueRecord.h"

namespace {
constexpr uint64_t kDefaultFirst = 0;
}  // namespace

QmTripleValueRecord::QmTripleValueRecord() : m_ullFirst(kDefaultFirst), m_uiSecond(0), m_dThird(0.0) {}

QmTripleValueRecord::QmTripleValueRecord(uint64_t first, uint32_t second, double third)
    : m_ullFirst(first), m_uiSecond(second), m_dThird(third) {}
