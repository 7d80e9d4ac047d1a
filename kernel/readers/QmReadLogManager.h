#pragma once
// QmReadLogManager: the log of a read: the counters of QmLogManager, the
// per-kind entity records behind the read report and the state of the
// current message.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "util/QmLogManager.h"

// One row of the assembly table of the read report: the file's name and
// path, its load status (0 file not found, 1 loaded, 2 not loaded, 3 empty
// configuration; any other value counts as file not found), how often it
// occurs (0xFFFFFFFF: not known, printed "?") and its depth (extra spaces
// before the name).
struct QmAssemblyReportEntry {
  static constexpr uint32_t kFileNotFound = 0;
  static constexpr uint32_t kLoaded = 1;
  static constexpr uint32_t kNotLoaded = 2;
  static constexpr uint32_t kEmptyConfiguration = 3;
  static constexpr uint32_t kCountUnknown = 0xFFFFFFFFu;

  QmString m_oName;
  QmString m_oPath;
  uint32_t m_uiStatus = kFileNotFound;
  uint32_t m_uiOccurrences = 0;
  uint32_t m_uiDepth = 0;
};

class QmBrepModel;
class QmDeserialization;
class QmStep;

class QM_KERNEL_API QmReadLogManager : public QmLogManager {
  QM_WITHOUT_IDENTITY(QmReadLogManager)

 public:
  QmReadLogManager() = default;
  // Releases every message file the process has loaded (the report's
  // texts are not needed after the read), then the records.
  ~QmReadLogManager() override;

  // Counts one representation item read under its kind: B-rep models as
  // solids, open shells or surfaces (solids and shells with the faces of
  // their body, when they have it), planes, faceted solids and surfaces
  // (poly B-rep models), curves (curves and poly wires), points (points and
  // point sets), coordinate systems; any other item under an unnamed kind,
  // counted but not printed. A set is not counted: its items are.
  static constexpr uint32_t kSolidItems = 0;
  static constexpr uint32_t kShellItems = 1;
  static constexpr uint32_t kSurfaceItems = 2;
  static constexpr uint32_t kFacetedSolidItems = 3;
  static constexpr uint32_t kFacetedSurfaceItems = 4;
  static constexpr uint32_t kCurveItems = 5;
  static constexpr uint32_t kPointItems = 6;
  static constexpr uint32_t kCoordinateSystemItems = 7;
  static constexpr uint32_t kPlaneItems = 8;
  static constexpr uint32_t kOtherItems = 10;
  void CountReadItem(const QmStep& item);
  // The faces of a solid's or shell's body that came after the model was
  // counted (a body read later than its model): added to the kind's face
  // count, no entity more.
  void CountReadFaces(const QmBrepModel& model);
  // The same in the read log of the reader's status record, when the
  // reader has a status record and read data; nothing otherwise (nor for
  // a null item).
  static void CountReadItem(const QmDeserialization& reader, const QmStep* item);
  static void CountReadFaces(const QmDeserialization& reader, const QmBrepModel& model);

  // Takes the other log's counting tables, report switch, assembly rows,
  // current row and switches: a read through a reader module works on a
  // copy of its caller's log and hands it back.
  void AssignLog(const QmReadLogManager& other);

  // ---- the read report ---------------------------------------------------------
  // Every line goes through the print functions' first entry; the fixed
  // texts come from the message catalogue. A framed header is an empty
  // line, a rule, the title line, the rule and an empty line.
  // An empty line, the leading text (when not empty), "<format> file
  // reader.", the file path (unless m_bNoFilePath), an empty line.
  void PrintReaderHeader(const QmString& formatName, const QmString& path, const QmString& leadingText) const;
  void PrintReaderOptionsHeader() const;
  void PrintLoadModelInformationHeader() const;
  // Nothing while m_bNoFileInformation is set.
  void PrintFileInformationHeader() const;
  void PrintReadingPhaseHeader() const;
  // The header, the model name, version and unit lines, an empty line;
  // nothing while m_bNoFileInformation is set.
  void PrintFileInformation(const QmString& modelName, const QmString& version, double unit) const;
  void PrintModelName(const QmString& modelName) const;
  void PrintVersion(const QmString& version) const;
  // "N/A" for exactly -9090, else the unit by "%g".
  void PrintUnit(double unit) const;
  void PrintTextureStatus(const QmString& fileName, bool loaded) const;
  // Appends a row (status 0, count unknown) and prints the sub-part banner
  // with its name and path; the new current row.
  int32_t StartSubpartAnalysis(const QmString& name, const QmString& path);
  void PrintEndSubpartAnalysis() const;

  // Count tables of the readers: kind 0, 1 or 2 (any other acts as 0).
  static void PrintCountTableHeader(uint32_t kind);
  // The four counts, then the type text and its number in the order of the
  // kind's format (kind 1 has no number).
  static void PrintCountTableLine(uint32_t kind, ...);
  static void PrintCountTableTotal(int32_t outOfFilter, int32_t success, int32_t fail, int32_t other);

  // Appends a row (count 0, depth 0); the new current row.
  int32_t AddAssemblyEntry(const QmString& name, const QmString& path, uint32_t status);
  // The first row of that name: its count + 1 (1 when unknown).
  void IncrementOccurrenceCount(const QmString& name);
  // Index -1: the current row. Nothing for a row that does not exist.
  void SetAssemblyEntryStatus(uint32_t status, int32_t index);
  void SetAssemblyEntryStatus(bool loaded, int32_t index);
  void SetAssemblyEntryOccurrenceCount(uint32_t count, int32_t index);
  void SetAssemblyEntryDepth(uint32_t depth, int32_t index);
  // The standard table, then (when there are rows) the assembly table and
  // the count of rows by status; nothing while the report is off.
  void PrintAssemblyReport() const;

  bool m_bNoFileInformation = false;
  std::vector<QmAssemblyReportEntry> m_aAssemblyEntries;
  int32_t m_iCurrentEntry = -1;
  bool m_bNoFilePath = false;
  // The progress entry of a PRC read: how many were started, and whether
  // the last one is still open (a read that failed leaves it open).
  uint32_t m_uiProgressEntries = 0;
  uint8_t m_ucProgressEntryOpen = 0;

  // The files an older PRC file refers to, one sub-entry each in the
  // order they are met: the file's name, its state and the reader's
  // answer (0 when it was not called).
  static constexpr int32_t kFileOpen = -1;      // being read, or the read was stopped
  static constexpr int32_t kFileNotFound = 0;   // no path resolved
  static constexpr int32_t kFileRead = 1;
  static constexpr int32_t kFileNotRead = 2;    // the reader answered a status
  struct FileEntry {
    QmString m_oName;
    int32_t m_iState = kFileOpen;
    int32_t m_iResult = 0;
  };
  // Opens a sub-entry for the name; its position.
  uint32_t OpenFileEntry(const QmString& name);
  // Closes the sub-entry of the position (nothing outside the list).
  void CloseFileEntry(uint32_t position, int32_t state, int32_t result = 0);
  std::vector<FileEntry> m_aFileEntries;
};
