#pragma once
// QmDimensionFormatTables: the formatting objects that the dimension
// markups of a file structure share, each stored once and referred to by
// its 0-based index: 0 value formats, 1 tolerance formats (simple or
// combined), 2 dimension lines, 3 extension lines, 4 dimension-line
// symbols. Every file write data and file read data holds one
// (GetDimensionFormatTables).
//
// Writing, the markups' pre-pass adds their objects (find or add by
// identity: the same object gives the same index, a null object the index
// all ones) and the markup writers write the indexes; reading, the tables
// are read before the markups, whose readers take an entry by its index,
// or share an equal entry for an object they read in place.
//
// Stream (native and PRC alike): five lists in the order value formats,
// tolerance formats, dimension-line symbols, dimension lines, extension
// lines, each an unsigned count and the objects; from version 5357 a
// tolerance format starts with its type id (1000638 simple, 1000639
// combined). The objects' content is the markup serialization's
// (QmMarkupFormatStreamServices).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmToleranceFormat.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmDimensionFormatTables {
 public:
  static constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
  static constexpr uint32_t kToleranceTypeIdVersion = 5357;

  QmDimensionFormatTables() = default;
  QmDimensionFormatTables(const QmDimensionFormatTables&) = delete;
  QmDimensionFormatTables& operator=(const QmDimensionFormatTables&) = delete;
  ~QmDimensionFormatTables() = default;

  // The index of the object, appended (one reference taken) when it is
  // not held; all ones for null.
  uint32_t FindOrAddValueFormat(QmDimValueFormat* object);
  uint32_t FindOrAddToleranceFormat(QmToleranceFormat* object);
  uint32_t FindOrAddDimLine(QmDimLine* object);
  uint32_t FindOrAddExtensionLine(QmDimExtentionLine* object);
  uint32_t FindOrAddLineSymbol(QmDimLineSymbol* object);

  // The index of the object itself, -1 when it is not held.
  int32_t FindValueFormat(const QmDimValueFormat* object) const;
  int32_t FindToleranceFormat(const QmToleranceFormat* object) const;
  int32_t FindDimLine(const QmDimLine* object) const;
  int32_t FindExtensionLine(const QmDimExtentionLine* object) const;
  int32_t FindLineSymbol(const QmDimLineSymbol* object) const;

  // The entry of the index (counted), null for a negative index or one not
  // below the count.
  QmCstPtr<QmDimValueFormat> GetValueFormat(int32_t index) const;
  QmCstPtr<QmToleranceFormat> GetToleranceFormat(int32_t index) const;
  QmCstPtr<QmDimLine> GetDimLine(int32_t index) const;
  QmCstPtr<QmDimExtentionLine> GetExtensionLine(int32_t index) const;
  QmCstPtr<QmDimLineSymbol> GetLineSymbol(int32_t index) const;

  // The first entry equal by value to the object, -1 when none: formats of
  // the same class with the same name and settings (a combined one also
  // with the same separator text and equal parts), lines and symbols field
  // by field.
  int32_t FindEqualValueFormat(const QmDimValueFormat& object) const;
  int32_t FindEqualToleranceFormat(const QmToleranceFormat& object) const;
  int32_t FindEqualDimLine(const QmDimLine& object) const;
  int32_t FindEqualExtensionLine(const QmDimExtentionLine& object) const;
  int32_t FindEqualLineSymbol(const QmDimLineSymbol& object) const;

  uint32_t GetValueFormatCount() const { return static_cast<uint32_t>(m_aValueFormats.size()); }
  uint32_t GetToleranceFormatCount() const { return static_cast<uint32_t>(m_aToleranceFormats.size()); }
  uint32_t GetDimLineCount() const { return static_cast<uint32_t>(m_aDimLines.size()); }
  uint32_t GetExtensionLineCount() const { return static_cast<uint32_t>(m_aExtensionLines.size()); }
  uint32_t GetLineSymbolCount() const { return static_cast<uint32_t>(m_aLineSymbols.size()); }

  // Releases every entry.
  void Clear();

  // 1, or 0 with the stream error 1 (an object the stream cannot carry).
  uint32_t Write(QmSerialization& writer) const;
  // Each list read replaces the one held; the entries of a list read
  // before a failure stay. 1, or 0 with the stream error set.
  int Read(QmDeserialization& reader);

 private:
  std::vector<QmCstPtr<QmDimValueFormat>> m_aValueFormats;
  std::vector<QmCstPtr<QmToleranceFormat>> m_aToleranceFormats;
  std::vector<QmCstPtr<QmDimLine>> m_aDimLines;
  std::vector<QmCstPtr<QmDimExtentionLine>> m_aExtensionLines;
  std::vector<QmCstPtr<QmDimLineSymbol>> m_aLineSymbols;
};

// Equality by value of the dimension formatting objects (the tables'
// find-an-equal-entry tests).
QM_KERNEL_API bool QmDimLineSymbolsEqual(const QmDimLineSymbol& a, const QmDimLineSymbol& b);
QM_KERNEL_API bool QmDimExtensionLinesEqual(const QmDimExtentionLine& a, const QmDimExtentionLine& b);
QM_KERNEL_API bool QmDimLinesEqual(const QmDimLine& a, const QmDimLine& b);
QM_KERNEL_API bool QmToleranceFormatsEqual(const QmToleranceFormat& a, const QmToleranceFormat& b);
QM_KERNEL_API bool QmDimValueFormatsEqual(const QmDimValueFormat& a, const QmDimValueFormat& b);
