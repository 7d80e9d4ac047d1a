#pragma once
// QmPattern: the root of the fill patterns of drawings. Type id 1001500.
//
// A pattern adds to its QmPRCBase identity the linked pattern index (-1
// when unset). Equality (IsEqual) compares the content only: the identity
// and the linked index take no part, so the fill-pattern table
// (QmPatterns) holds one entry for patterns that differ only in name.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPattern : public QmPRCBase {
  QM_IDENTITY(QmPattern)

 public:
  QmPattern() = default;
  // The identity and the linked pattern index.
  QmPattern(const QmPattern&) = default;
  ~QmPattern() override;

  int32_t GetLinkedPatternIndex() const { return m_iLinkedPatternIndex; }
  // Stores the index: 0.
  int32_t SetLinkedPatternIndex(int32_t index) {
    m_iLinkedPatternIndex = index;
    return 0;
  }

  // Whether other is a pattern of the same kind and content. The base:
  // false.
  virtual bool IsEqual(const QmPattern& other) const;
  // With content, a new pattern of the same kind holding this content
  // only (default identity, linked index -1; count 0, the caller's);
  // record gets this pattern's identity with the file structure. 0; the
  // base -1 (nothing made).
  virtual int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                  QmPRCBaseWithFileStructure& record) const;
  // The colour indexes of the session's colour table the pattern uses.
  // The base empties the array: 0.
  virtual int32_t GetRgbColorIndexes(QmTArray<unsigned int>& indices) const;
  // Renumbers the colour indexes through the parallel arrays. The base:
  // 0.
  virtual int32_t RemapRgbColorIndexes(const QmTArray<unsigned int>& oldIndices,
                                       const QmTArray<unsigned int>& newIndices);
  // A new copy (count 0), identity and linked index included; null when
  // there is no memory. The base: null.
  virtual QmPattern* Clone() const;

  int32_t m_iLinkedPatternIndex = -1;

 protected:
  // The single colour index of a kind: index becomes the new value at the
  // position of its first occurrence among the old ones. 20 (traced,
  // unchanged) when the old array is empty or does not hold it; else 0.
  static int32_t RemapSingleColorIndex(uint32_t& index, const QmTArray<unsigned int>& oldIndices,
                                       const QmTArray<unsigned int>& newIndices, const char16_t* source);
};

// Whether doubles a and b are near: |a - b| < (max(|a|, |b|) + 1) x 1e-12.
QM_KERNEL_API bool IsSamePatternValue(double a, double b);
