// The service tables through which the kernel calls upward: once the
// kernel has started, every entry of every table (core/QmServiceTables.def)
// is registered by the library or waits for the subsystem that will fill it
// (core/QmWaitingServices.def), and no entry on the waiting list is
// registered already.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"
#include "core/QmPHasAttribute.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmRgbColorsServices.h"
#include "markup/QmMarkupBoxServices.h"
#include "markup/QmMarkupFormatStreamServices.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessellationServices.h"
#include "markup/QmSymbolRunServices.h"
#include "markup/tess/QmSymbolTextServices.h"
#include "model/QmFileStructureSectionServices.h"
#include "pdf/QmPdfOutputServices.h"
#include "model/QmModelFileServerServices.h"
#include "model/QmModelFileStreamServices.h"
#include "model/QmUsabilityTreeTraversal.h"
#include "product/QmFreeEdgeDiagnostics.h"
#include "product/QmKernelStart.h"
#include "product/QmKernelStartServices.h"
#include "product/QmMechanismStreamServices.h"
#include "product/QmProductTessellationServices.h"
#include "view/QmDrawingTessellationServices.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmCadIdentifierServices.h"
#include "representation/QmCompressionPreparationServices.h"
#include "representation/QmCsgServices.h"
#include "representation/QmCurveBodyServices.h"
#include "representation/QmPureFaceCurveServices.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTopologyPathServices.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmMarkupTextServices.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmClientBrepDataServices.h"
#include "topology/QmCompressedBrepServices.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoopOrientation.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/tools/QmBrepToolsServices.h"
#include "transformation/QmTransformationStreamServices.h"
#include "view/QmPatternStreamServices.h"
#include "feature/QmFeatureTypeServices.h"
#include "zrlibwrapper/QmBrepModelBridge.h"
#include "representation/QmBrepModelExtractionServices.h"

namespace {

// Whether the offsets are those of n consecutive pointers from 0, each
// once: together with the size check, the rows list every entry.
template <std::size_t N>
constexpr bool CoversEveryPointer(const std::size_t (&offsets)[N]) {
  for (std::size_t slot = 0; slot < N; ++slot) {
    int found = 0;
    for (std::size_t i = 0; i < N; ++i)
      if (offsets[i] == slot * sizeof(void*)) ++found;
    if (found != 1) return false;
  }
  return true;
}

}  // namespace

// Each table's description: its type, its entries' offsets (checked here,
// at build time) and the reading of its entries once the kernel runs.
#define QM_SERVICE_ENTRY(entry) offsetof(Type, entry),
#define QM_SERVICE_TABLE(Table, TableType, expression, header, entries)                                    \
  namespace qm_service_table_##Table {                                                                      \
  using Type = TableType;                                                                                   \
  constexpr std::size_t kOffsets[] = {entries};                                                             \
  static_assert(sizeof(Type) == sizeof(kOffsets) / sizeof(kOffsets[0]) * sizeof(void*),                    \
                "core/QmServiceTables.def does not list every entry of " #Table " (" header ")");          \
  static_assert(CoversEveryPointer(kOffsets),                                                               \
                "core/QmServiceTables.def lists an entry of " #Table " twice or out of the struct");       \
  }
#include "core/QmServiceTables.def"
#undef QM_SERVICE_TABLE
#undef QM_SERVICE_ENTRY

// A waiting row must name an entry that exists (a misspelt row stops the
// build).
#define QM_WAITING_SERVICE(Table, entry, subsystem) \
  static_assert(sizeof(&qm_service_table_##Table::Type::entry) != 0, #Table "." #entry);
#define QM_WAITING_SERVICE_CASES(Table, entry, subsystem) QM_WAITING_SERVICE(Table, entry, subsystem)
#include "core/QmWaitingServices.def"
#undef QM_WAITING_SERVICE_CASES
#undef QM_WAITING_SERVICE

namespace {

struct ServiceEntry {
  std::string table;
  std::string entry;
  std::string header;
  bool registered;
};

std::vector<ServiceEntry> ReadServiceEntries() {
  std::vector<ServiceEntry> out;
#define QM_SERVICE_ENTRY(entry) {#entry, table.entry != nullptr},
#define QM_SERVICE_TABLE(Table, TableType, expression, header, entries)            \
  {                                                                                 \
    const TableType& table = expression;                                            \
    const std::pair<const char*, bool> rows[] = {entries};                          \
    for (const auto& [entry, registered] : rows) out.push_back({#Table, entry, header, registered}); \
  }
#include "core/QmServiceTables.def"
#undef QM_SERVICE_TABLE
#undef QM_SERVICE_ENTRY
  return out;
}

struct WaitingRow {
  std::string key;
  std::string subsystem;
};

std::vector<WaitingRow> WaitingRows() {
  return {
#define QM_WAITING_SERVICE(Table, entry, subsystem) {#Table "." #entry, subsystem},
#define QM_WAITING_SERVICE_CASES(Table, entry, subsystem)
#include "core/QmWaitingServices.def"
#undef QM_WAITING_SERVICE_CASES
#undef QM_WAITING_SERVICE
  };
}

// The rows of entries registered already some of whose cases still wait.
std::vector<WaitingRow> WaitingCaseRows() {
  return {
#define QM_WAITING_SERVICE(Table, entry, subsystem)
#define QM_WAITING_SERVICE_CASES(Table, entry, subsystem) {#Table "." #entry, subsystem},
#include "core/QmWaitingServices.def"
#undef QM_WAITING_SERVICE_CASES
#undef QM_WAITING_SERVICE
  };
}

// The kernel runs for the whole fixture, as a host starts it; a kernel
// that was running already is left running.
class QmServiceTables : public testing::Test {
 protected:
  void SetUp() override {
    m_bStarted = GetGlobalSession() == nullptr;
    ASSERT_EQ(StartKernel(1, nullptr), 0u);
  }
  void TearDown() override {
    if (m_bStarted) StopKernel();
  }

  bool m_bStarted = false;
};

TEST_F(QmServiceTables, EveryEntryIsRegisteredOrWaitsForItsSubsystem) {
  std::set<std::string> waiting;
  for (const WaitingRow& row : WaitingRows()) waiting.insert(row.key);
  std::size_t count = 0;
  for (const ServiceEntry& e : ReadServiceEntries()) {
    ++count;
    const std::string key = e.table + "." + e.entry;
    const bool onList = waiting.count(key) != 0;
    EXPECT_TRUE(e.registered || onList)
        << key << " (" << e.header << ") is not registered and not on the waiting list "
        << "(kernel/core/QmWaitingServices.def)";
    EXPECT_FALSE(e.registered && onList)
        << key << " is registered now: remove its row from kernel/core/QmWaitingServices.def";
  }
  EXPECT_GT(count, 0u);
  // A row of waiting cases belongs to an entry that is registered.
  std::set<std::string> registered;
  for (const ServiceEntry& e : ReadServiceEntries())
    if (e.registered) registered.insert(e.table + "." + e.entry);
  for (const WaitingRow& row : WaitingCaseRows())
    EXPECT_TRUE(registered.count(row.key) != 0)
        << row.key << " has a row of waiting cases but is not registered: make it a plain waiting row";
}

// "subsystem N: name", or "undefined: reason" for an entry nothing defines.
bool NamesASubsystem(const std::string& text) {
  const std::string undefined = "undefined: ";
  if (text.compare(0, undefined.size(), undefined) == 0) return text.size() > undefined.size();
  const std::string prefix = "subsystem ";
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t i = prefix.size();
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > digits && text.compare(i, 2, ": ") == 0 && text.size() > i + 2;
}

TEST_F(QmServiceTables, WaitingRowsAreUniqueAndNameTheirSubsystem) {
  std::map<std::string, int> seen;
  std::vector<WaitingRow> rows = WaitingRows();
  for (const WaitingRow& row : WaitingCaseRows()) rows.push_back(row);
  for (const WaitingRow& row : rows) {
    EXPECT_EQ(++seen[row.key], 1) << row.key << " is on the waiting list twice";
    EXPECT_TRUE(NamesASubsystem(row.subsystem))
        << row.key << ": \"" << row.subsystem << "\" is not of the form \"subsystem N: name\" or \"undefined: reason\"";
  }
}

}  // namespace
