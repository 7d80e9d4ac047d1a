/*
 * Supplies the answers of a fill pattern without content: it equals nothing, uses no colours and
 * yields no copy. Derived kinds override these and can share the colour remapping and the
 * near-equality test.
 */
#include "view/QmPattern.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmPattern, QmPRCBase);

QmPattern::~QmPattern() = default;

bool QmPattern::IsEqual(const QmPattern&) const { return false; }

int32_t QmPattern::ExtractIdentity(const uint32_t*, QmPattern** content, QmPRCBaseWithFileStructure&) const {
  if (content != nullptr) *content = nullptr;
  return -1;
}

int32_t QmPattern::GetRgbColorIndexes(QmTArray<unsigned int>& indices) const {
  indices.SetCapacity(0);
  return 0;
}

int32_t QmPattern::RemapRgbColorIndexes(const QmTArray<unsigned int>&, const QmTArray<unsigned int>&) { return 0; }

QmPattern* QmPattern::Clone() const { return nullptr; }

bool IsSamePatternValue(double a, double b) {
  // The added 1 keeps a usable tolerance around zero: about 1e-12 there, about 1e-9 for values
  // near 1000.
  return std::fabs(a - b) < (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}

int32_t QmPattern::RemapSingleColorIndex(uint32_t& index, const QmTArray<unsigned int>& oldIndices,
                                         const QmTArray<unsigned int>& newIndices, const char16_t* source) {
  // Stops at the first match, so a new value is not mapped again: old 1, 2 and new 2, 3 turn 1
  // into 2, not 3.
  for (uint32_t k = 0; k < oldIndices.GetCount(); ++k) {
    if (oldIndices[k] != index) continue;
    // A shorter new array cannot give the value: the index stays.
    if (k >= newIndices.GetCount()) break;
    index = newIndices[k];
    return 0;
  }
  QmKGeomTraceError(20, source, __LINE__, 0);
  return 20;
}
