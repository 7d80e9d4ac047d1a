/*
 * Stores stub values and their keys in two parallel arrays, looks values up by key or packed code,
 * and compares whole tables. Entry i of one array belongs to entry i of the other, so both must
 * grow together.
 */
#include "markup/QmMarkupLeaderStub.h"

QmMarkupLeaderStub::~QmMarkupLeaderStub() = default;

void QmMarkupLeaderStub::AddStubValues(const double* values, const int* keys, uint32_t count) {
  if (values == nullptr || keys == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) {
    m_adValues.Append(values[i]);
    m_aiAnchors.Append(keys[i]);
  }
}

bool QmMarkupLeaderStub::FindStubValue(const QmMarkupLeaderStub* stub, int key, double& value) {
  // Arrays of unequal length have no reliable pairing; value is left untouched whenever the result
  // is false.
  if (stub == nullptr || stub->m_adValues.GetCount() != stub->m_aiAnchors.GetCount()) return false;
  for (uint32_t i = 0; i < stub->m_aiAnchors.GetCount(); ++i) {
    if (stub->m_aiAnchors[i] != key) continue;
    value = stub->m_adValues[i];
    return true;
  }
  return false;
}

bool QmMarkupLeaderStub::FindStubValueByCode(const QmMarkupLeaderStub* stub, uint32_t a, uint32_t b, double& value) {
  // The key has the layout of a leader's attach code, with a in the low 5 bits: no anchor with b =
  // 2 gives 2 x 32 + 31 = 95. An a of 32 or more would run into the bits of b.
  const uint32_t code = a == 0xFFFFFFFFu ? 31u : a;
  return FindStubValue(stub, static_cast<int>(b * 32u + code), value);
}

bool QmMarkupLeaderStub::IsSameStub(const QmMarkupLeaderStub& first, const QmMarkupLeaderStub& second) {
  if (first.m_aiAnchors.GetCount() != second.m_aiAnchors.GetCount()) return false;
  for (uint32_t i = 0; i < first.m_aiAnchors.GetCount(); ++i)
    if (first.m_aiAnchors[i] != second.m_aiAnchors[i]) return false;
  if (first.m_adValues.GetCount() != second.m_adValues.GetCount()) return false;
  for (uint32_t i = 0; i < first.m_adValues.GetCount(); ++i)
    if (!(first.m_adValues[i] == second.m_adValues[i])) return false;
  return true;
}
