#pragma once
// QmWriteLogManager: the log of a write: the counters of QmLogManager and
// the writer's sections of the log text (header, options, writing phase,
// the report at the end).
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "util/QmLogManager.h"

class QM_KERNEL_API QmWriteLogManager : public QmLogManager {
  QM_WITHOUT_IDENTITY(QmWriteLogManager)

 public:
  QmWriteLogManager() = default;
  ~QmWriteLogManager() override;

  // Each through the message callback of the table (the kernel's table
  // when null), one call per line.
  // An empty line, "<format> file writer", "Exporting model : <model>",
  // "In file         : <file>", an empty line. A null text prints as
  // the empty text.
  virtual void PrintWriterHeader(const QmString& formatName, const QmString& modelName, const QmString& fileName,
                                 const TPrintFunctions* table = nullptr) const;
  // An empty line, the title line "Writer options", an empty line.
  virtual void PrintWriterOptions(const TPrintFunctions* table = nullptr) const;
  // The standard table, unless m_bReportOff is set.
  virtual void PrintWriterReport(const TPrintFunctions* table = nullptr) const;
  // An empty line, the title line "Writing phase", an empty line.
  virtual void PrintWritingPhase(const TPrintFunctions* table = nullptr) const;

 private:
  // An empty line, the title line of the section, an empty line.
  static void PrintSection(const TPrintFunctions& table, const char16_t* id, const char16_t* title);
};
