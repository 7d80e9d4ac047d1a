#pragma once
// The stream content of the small formatting objects that dimension and
// leader markups share (value and tolerance formats, dimension lines,
// extension lines, dimension-line symbols, leader stubs, text properties,
// leader symbols). The markup serialization registers its writer and
// reader here; the formatting tables of a file structure call them.
//
// Unregistered: a table that holds such objects cannot be written (the
// stream takes error 1) and a stream that lists some cannot be read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMemoryManageableObject;
class QmSerialization;
class QmDeserialization;

// The kinds of formatting objects.
enum class QmMarkupFormatKind : uint32_t {
  ValueFormat,
  ToleranceFormat,  // a simple or combined tolerance format, its type id read first from 5357
  DimLine,
  ExtensionLine,
  DimLineSymbol,
  LeaderStub,
  TextProperties,
  LeaderSymbol,
};

struct QmMarkupFormatStreamServices {
  // The object's content (a tolerance format's type id is the table's):
  // 1 on success.
  uint32_t (*writeContent)(const QmMemoryManageableObject& object, QmMarkupFormatKind kind,
                           QmSerialization& writer) = nullptr;
  // The content into an object made with its defaults: non-zero on
  // success; else the stream error is set.
  int (*readContent)(QmMemoryManageableObject& object, QmMarkupFormatKind kind, QmDeserialization& reader) = nullptr;
};

// The process-wide table (null until the markup serialization registers).
QM_KERNEL_API QmMarkupFormatStreamServices& MarkupFormatStreamServices();
