#pragma once
// QmMarkupLeaderStub: the stub of a leader: its values and the indexes
// of the anchors they apply to. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMarkupLeaderStub : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMarkupLeaderStub)

 public:
  // No value, no index.
  QmMarkupLeaderStub() = default;
  QmMarkupLeaderStub(const QmMarkupLeaderStub&) = default;
  // Frees the indexes, then the values.
  ~QmMarkupLeaderStub() override;

  // Appends count pairs (values[i], keys[i]) in order.
  void AddStubValues(const double* values, const int* keys, uint32_t count);
  // The value of the first entry with the key; false when the two arrays
  // differ in length, are empty, or hold no such key.
  static bool FindStubValue(const QmMarkupLeaderStub* stub, int key, double& value);
  // FindStubValue with the key b x 32 + a (a = 31 when it is 0xFFFFFFFF,
  // "no anchor").
  static bool FindStubValueByCode(const QmMarkupLeaderStub* stub, uint32_t a, uint32_t b, double& value);
  // The same keys in the same order and the same values (a NaN value is
  // never the same); two empty tables are the same.
  static bool IsSameStub(const QmMarkupLeaderStub& first, const QmMarkupLeaderStub& second);

  QmTArray<double> m_adValues;
  QmTArray<int> m_aiAnchors;
};
