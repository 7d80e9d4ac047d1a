#pragma once
// The few questions that the product tree asks of a product information
// (format index, keyed values with the library defaults, same source),
// gathered in one place so that the tree does not depend on how each
// reader's record answers them.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmProductInformation;

namespace qm::product {

// Keys of the numeric settings.
inline constexpr uint32_t kKeySetting1 = 1;
inline constexpr uint32_t kKeySetting2 = 2;
inline constexpr uint32_t kKeyUnit = 4;
inline constexpr uint32_t kKeySetting16 = 16;

// The record's format index (0 for a record that names none).
QM_KERNEL_API int32_t FormatIndexOf(const QmProductInformation& information);
// The value of a real key, or the library default (0.001, 1e-6, 1.0,
// 0.001 for the keys 1, 2, 4, 16) when the record is null or does not
// define it.
QM_KERNEL_API double DoubleValueOf(const QmProductInformation* information, uint32_t key);
// The product information's own same-source test (path without regard to
// case, name, factors and the format's own identity).
QM_KERNEL_API bool IsSameSource(const QmProductInformation& a, const QmProductInformation& b);
// Paths equal without regard to case.
QM_KERNEL_API bool SamePath(const QmString& a, const QmString& b);

}  // namespace qm::product
