#pragma once
// QmLogManager: the counters of a read or write log (entities, errors,
// warnings), the base of QmReadLogManager and QmWriteLogManager, and the
// printing of the log's summary header and of its "Standard:" table.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class TPrintFunctions;
class QmString;

class QM_KERNEL_API QmLogManager : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmLogManager)

 public:
  QmLogManager() = default;
  QmLogManager(const QmLogManager&) = delete;
  QmLogManager& operator=(const QmLogManager&) = delete;
  ~QmLogManager() override;

  // The entity kinds of the table: 0 solid, 1 open shell, 2 surface, 3
  // faceted solid, 4 faceted surface, 5 curve, 6 point, 7 coordinate
  // system, 8 plane, 9 3D note, 10 to 12 unnamed, 13 to 22 the markup
  // kinds (note, dimension, circle center, measurement point, locator,
  // reference, welding, fastener, roughness, tolerance), 23 boolean
  // operation. Other kinds are counted but never printed.
  static constexpr uint32_t kKindCount = 24;

  // The counts of entities by kind (and by kind and type): the entities
  // and, where a count of sub-items is given (not negative), their sum
  // (the faces of the B-rep bodies written, for example) and the mark
  // that one was given. The counts of a kind also hold the entities that
  // failed and those created without a type.
  struct Count {
    uint32_t m_uiEntities = 0;
    uint64_t m_uiSubItems = 0;
    bool m_bHasSubItems = false;
    uint32_t m_uiFailed = 0;
    uint32_t m_uiCreated = 0;
  };
  void AddCount(uint32_t kind, uint32_t entities, int32_t subItems);
  void AddTypeCount(uint32_t kind, uint32_t type, uint32_t entities, int32_t subItems);
  void AddFailCount(uint32_t kind, uint32_t entities);
  // Status 0 counts entities to process, 1 created entities, 2 failed
  // entities; any other status nothing.
  void AddStatusCount(uint32_t kind, uint32_t status, uint32_t entities);
  // The count of the kind (of the kind and type), or null.
  const Count* GetCount(uint32_t kind) const;
  const Count* GetTypeCount(uint32_t kind, uint32_t type) const;

  // ---- the log text -----------------------------------------------------------------
  // Every line goes through the message callback of the table (the
  // kernel's table when null), one call per line; the fixed texts come
  // from the message catalogue.
  // An empty line, a rule, the title line "Summary", the rule, an empty
  // line.
  virtual void PrintSummary(const TPrintFunctions* table = nullptr) const;
  // An empty line, "Details:", an empty line: the head of the entities'
  // detail lines.
  void PrintDetails(const TPrintFunctions* table = nullptr) const;
  // "Standard:", then the table of the kinds with entities to process:
  // for each kind its entities (with its sub-item count in brackets when
  // one was given), the failed ones and the entities created by type (or
  // without a type), then the TOTAL line. Nothing while m_bReportOff is
  // set. The counters are only read.
  virtual void PrintStandardTable(const TPrintFunctions* table = nullptr) const;

  // Takes the other log's counters, counting tables and report switch.
  void CopyCountsFrom(const QmLogManager& other);

  uint32_t m_uiEntityCount = 0;
  uint32_t m_uiErrorCount = 0;
  uint32_t m_uiWarningCount = 0;
  uint8_t m_ucEnabled = 0;
  // Set: the table (and a writer's report) are not printed; the counting
  // goes on.
  bool m_bReportOff = false;

 protected:
  // The title line of a section ("---------- <title> ----...").
  static void PrintTitleLine(const TPrintFunctions& table, const char16_t* title);
  static const TPrintFunctions& Output(const TPrintFunctions* table);

 private:
  std::map<uint32_t, Count> m_oCounts;
  std::map<std::pair<uint32_t, uint32_t>, Count> m_oTypeCounts;
};

// Appends one table cell of the given width to the line: the text padded
// by the alignment (0 left, 1 centred, 2 right, any other centred), each
// border (only while the borders switch is on) in the place of one space;
// a text longer than the width is appended whole, without padding or
// borders.
QM_KERNEL_API void AppendTableCell(uint32_t width, bool borders, bool leftBorder, bool rightBorder,
                                   int32_t alignment, const std::u16string& text, std::u16string& line);
// The text "N/A" of the message catalogue.
QM_KERNEL_API QmString GetNotAvailableText();
