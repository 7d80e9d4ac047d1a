#pragma once
// The state of one sewing call: built by the sewing entry on its stack,
// run once and destroyed on every path. It holds a copy of the host's
// input models, the working bodies that are sewn (copies owned here until
// they end up in result models), the maps of a merge pass, and the
// diagnostics: the level, the log and the timings.
//
// Diagnostics are read from the environment by every Sewer:
// ZRVQ_KAJ_SEWING_DEFCON_LEVEL, an integer 1 to 5 (other text is
// ignored), and ZRVQ_KAJ_SEWING_DUMP_PATH, an existing folder. The folder
// is only ever a folder: the log "sew_log.txt" and the dumps get fixed
// names of our own inside it; the value is never expanded or run. Below
// level 5 without a folder the Sewer stays silent (level 5). Each dump
// file appears complete or not at all; a log or dump that cannot be
// written changes nothing in the sewing.
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "base/TLogger.h"
#include "base/TString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "tools/sew/JoinBreakPieces.h"
#include "tools/sew/SewTimings.h"
#include "tools/sew/SewingLevel.h"
#include "tools/sew/SewingOptions.h"

class QmBrepModel;
class QmTopoContext;
class QmVertex;
class TProgress;

namespace QmKernelTools::Sewing {

inline constexpr const char* kSewingLevelVariable = "ZRVQ_KAJ_SEWING_DEFCON_LEVEL";
inline constexpr const char* kSewingDumpPathVariable = "ZRVQ_KAJ_SEWING_DUMP_PATH";
inline constexpr const char* kSewingLogName = "sew_log.txt";

class QM_KERNEL_API Sewer {
 public:
  // Copies the input models, takes the options and the progress (both may
  // be null: the options then are the defaults), then sets up the
  // diagnostics from the environment.
  Sewer(const QmTArray<QmBrepModel*>& inputs, const SewingOptions* options, TProgress* progress);
  // Writes the timing report to the log (below level 5), records the time
  // statistics, closes the log, then releases what it still holds.
  virtual ~Sewer();
  Sewer(const Sewer&) = delete;
  Sewer& operator=(const Sewer&) = delete;

  // A log line (printf format), written only below level 5.
  void Log(const char* format, ...);
  // A detail line: also needs the details flag.
  void LogDetail(const char* format, ...);

  // The full name of a dump file (the dump folder, then the formatted
  // name), or empty when the step dumps are off or no folder is set.
  QmString DumpFileName(const char* format, ...) const;
  // Every working body in one PRC file, named as DumpFileName names it;
  // nothing when that name is empty. The dump's status (0 when nothing
  // was to be written).
  uint32_t DumpBodies(const char* format, ...);

  // The whole sewing: preparation, the merge passes, the imprint pass and
  // the result models. 0 or the failing step's status (traced).
  uint32_t Run();
  void InitPassSchedule();

  // Sorts the inputs into the models passed through unchanged (appended to
  // the result models) and the working bodies, all on one topology context
  // at one scale. 0; 200 for a null input model; a failing step's status.
  uint32_t PrepareData();
  // The working copy of one input model (count 0 in out, the caller takes
  // it): placed, its faces given loops, loop pinches resolved, free edges
  // split at the breaks of their curves, unique vertices. 0 or a status.
  uint32_t PrepareBody(QmBrepModel& model, QmBrepData*& out);

  // One merge pass at the current tolerance. The three counts are set.
  uint32_t MergePass(uint32_t* mergedVertices, uint32_t* mergedCoEdges, uint32_t* deletedEdges,
                     TProgress* progress);
  uint32_t BuildMaps();
  // Drops the working bodies left empty; the maps are built again when
  // one was dropped or when they are stale (the topology changed since).
  uint32_t RemoveEmptyBodies(bool mapsStale);
  uint32_t CompareCoEdges(QmCoEdge* a, QmBrepData* bodyA, QmCoEdge* b, QmBrepData* bodyB, uint8_t& match,
                          uint8_t& orientation, double& distance, uint32_t samples);

  const SewingLevel& GetLevel() const { return m_oLevel; }
  // The folder of the log and the dumps, with its trailing separator;
  // empty when none is used.
  const TString& GetDumpPrefix() const { return m_oDumpPrefix; }
  // The log's file, or empty when the log is silent.
  const std::string& GetLogPath() const { return m_oLogPath; }
  // The count a timer of this call fills: null, so that no clock is read,
  // when the timings go neither to the log nor to the debug statistics.
  int32_t* Timed(int32_t& count) { return m_bTimed ? &count : nullptr; }

  SewTimings m_oTimings;
  std::map<QmBrepData*, QmBrepModel*> m_oBodyToModel;
  QmTArray<QmBrepModel*> m_aInputModels;
  QmTArray<QmBrepModel*> m_aResultModels;
  // The models made by Run, held until the entry hands them out.
  QmCountedPtrArray<QmBrepModel> m_oMadeModels;
  const SewingOptions* m_pOptions;
  QmCountedPtrArray<QmBrepData> m_aWorkingBodies;
  uint32_t m_uiInputCount = 0;
  double m_dPassRatio = 1e-4;
  double m_dRatioFactor = 10.0;
  double m_dEndRatio = 1.0;
  double m_dCurrentTolerance = 1e-4;
  double m_dScale = 1.0;
  QmCstPtr<QmTopoContext> m_pContext;
  // Each working body with the bodies merged into it (itself first).
  std::map<QmBrepData*, std::set<QmBrepData*>> m_oMergeGroups;
  // The working maps of a merge pass.
  std::map<QmCoEdge*, QmBrepData*> m_oCoEdgeToBody;
  std::map<QmVertex*, std::vector<QmCoEdge*>> m_oVertexToFreeCoEdges;
  // Counted: a merge may take a listed vertex out of its body (its edges
  // collapsed) while the pass still walks the list.
  std::vector<QmCstPtr<QmVertex>> m_aFreeVertices;
  std::vector<QmCoEdge*> m_aFreeCoEdges;
  // The vertices the preparation made where it cut free edges at the
  // breaks of their curves: the pieces left free are joined again after
  // the passes.
  BreakCuts m_oBreakCuts;
  // One entry per direction of every comparison made in this call; the
  // entries hold both co-edges, so that no address is reused while cached.
  struct Comparison {
    QmCstPtr<QmCoEdge> m_pKey;
    QmCstPtr<QmCoEdge> m_pOther;
    uint8_t m_ucOrientation = 0;
    uint8_t m_ucMatch = 0;
    double m_dDistance = -1.0;
  };
  std::multimap<QmCoEdge*, Comparison> m_oComparisonCache;
  int32_t m_iPassNumber = 0;
  TProgress* m_pProgress;

 private:
  void SetUpDiagnostics();
  void VLog(const char* format, va_list args);
  // The dump folder followed by the formatted name; empty when the step
  // dumps are off, no folder is set or the name does not fit.
  std::u16string FormatDumpPath(const char* format, va_list args) const;

  SewingOptions m_oDefaultOptions;
  SewingLevel m_oLevel;
  TString m_oDumpPrefix;
  std::unique_ptr<TLogger> m_pLogger;
  std::string m_oLogPath;
  bool m_bTimed = false;
};

}  // namespace QmKernelTools::Sewing
