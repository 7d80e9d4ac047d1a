#pragma once
// QmReadParameters: the options of a read, common to every reader: which
// kinds of data to read, the tessellation settings, the assembly search
// and the lists of names a reader is told about. One process-wide object
// holds the current parameters (see GetCurrentReadParameters); the
// per-format subclasses add the options of one format.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmLoadRequest.h"
#include "readers/QmReadContextEntry.h"
#include "tessellation/QmTessellationSettings.h"

// How the files of an assembly are searched.
struct QmAssemblySearchSettings {
  uint8_t m_aucFlags[3] = {0, 1, 1};
  QmAssemblySearchData m_oData;
  uint32_t m_uiMode = 0;
};

// One entry of the configuration list of a read.
struct QmReadConfigurationRecord {
  uint32_t m_uiKind = 0;
  uint32_t m_uiValue = 0;
};

class QM_KERNEL_API QmReadParameters {
 public:
  static constexpr double kDefaultDate = 49380.0;

  QmReadParameters() = default;
  QmReadParameters(const QmReadParameters&) = delete;
  QmReadParameters& operator=(const QmReadParameters&) = delete;
  // Releases the four name lists, the configuration records, the assembly
  // search settings and the tessellation settings, then the rest.
  virtual ~QmReadParameters();

  // The modeller type code (EModellerType) of the format the parameters
  // are for; 0 for the common parameters.
  virtual int32_t GetFormatIndex() const;

  // Takes the caller's options for a read: the read state; the standard
  // options (entity filter and its switch, the read switches, the PMI mode)
  // unless the source's standard-options guard lies in 1..6008; unless
  // source and target are the same block, the tessellation settings, the
  // reading mode and the other options; the assembly options; the guard;
  // the source's string list merged in (each text once). Not the context
  // list or the calling reader. Subclasses take their own options too when
  // the source is of their format. Returns 0.
  virtual int32_t CopyFrom(const QmReadParameters& source);

  // ---- the options the kernel reads and prints ------------------------------------
  // Entity kinds (model type ids: solids 1000025, surfaces 1000053,
  // wireframes 1000052) not read (m_bFilterExcludes) or the only ones read.
  static constexpr uint32_t kSolidsType = 1000025;
  static constexpr uint32_t kSurfacesType = 1000053;
  static constexpr uint32_t kWireframesType = 1000052;
  bool m_bFilterExcludes = true;
  bool m_bReadConstruction = true;
  bool m_bReadHidden = false;
  bool m_bReadActiveFilter = false;
  // 2: product manufacturing information is read ("3D PMI").
  int32_t m_iPmiMode = 2;
  // A standard option whose meaning belongs to the readers (1: the Ug
  // reader reads drawings).
  int32_t m_iReaderValue = 0;
  bool m_bReadAttributes = true;
  // Below 2: B-rep; 2 and above: tessellation.
  int32_t m_iReadingMode = 0;
  // When false only the product structure is read.
  bool m_bLoadGeometry = true;
  // Set by callers; from 1 to 6008 the standard options are not copied.
  int32_t m_iStandardOptionsGuard = 0;
  std::vector<QmString> m_aStringList;

  // -2 marks the read as failed (a reader sets it).
  static constexpr int32_t kReadStateFailed = -2;
  int32_t m_iReadState = 0;
  // The format id of the reader that runs a nested read (0 at the top).
  uint32_t m_uiCallingFormatId = 0;
  // The components read for an occurrence of the caller.
  std::vector<QmReadContextEntry> m_aContextList;

  QmTArray<unsigned int> m_aEntityKinds;
  uint8_t m_aucReadFlags[7] = {1, 0, 1, 0, 0, 0, 0};
  QmString m_oConfiguration;
  int32_t m_iReadMode = 2;
  uint64_t m_ullValue0 = 0;
  QmTArray<unsigned int> m_aLayers;
  uint8_t m_aucGeometryFlags[3] = {1, 1, 1};
  double m_dDate = kDefaultDate;
  uint8_t m_aucOptions[5] = {0, 0, 0, 0, 0};
  int32_t m_iConfigurationIndex = -1;
  uint64_t m_ullValue1 = 0;
  QmString m_oDefaultDirectory;
  QmString m_oLogFile;
  double m_dScale = 1.0;
  int32_t m_iUnitMode = 1;
  uint64_t m_aullValues[4] = {0, 0, 0, 0};
  uint8_t m_aucFlags[3] = {0, 0, 0};
  uint8_t m_aucMoreFlags[13] = {};
  QmTessellationSettings m_oTessellation;
  QmAssemblySearchSettings m_oAssemblySearch;
  QmArrayBase<QmReadConfigurationRecord> m_aConfigurationRecords;
  QmArrayBase<QmString> m_aNames0;
  QmArrayBase<QmString> m_aNames1;
  QmArrayBase<QmString> m_aNames2;
  QmArrayBase<QmString> m_aNames3;
  // How much of a file a read loads at once: from 2 on, a PRC read leaves
  // the geometry sections of its file structures unread when every item
  // linked to a body can be shown without it (see QmDeferredGeometry).
  int32_t m_iLoadingLevel = 0;
  // The exact geometry of each part read is converted (its B-rep models'
  // conversion) before its product tessellation is made.
  bool m_bConvertBreps = false;
  // The treatments apply the assembly's details: the bodies that instances
  // hold of their own.
  bool m_bReadAssemblyDetails = true;
  // Set on the copy a product-tree treatment makes to read one
  // occurrence's file: the treatment of that nested read stops after the
  // prototype expansion.
  uint8_t m_ucNestedRead = 0;
  // -2: only the product structure's load state is wanted (the treatment
  // marks every occurrence not loaded and stops after the expansion).
  int32_t m_iLoadStatusMode = 0;
  // The occurrences to load or unload in an already read tree.
  std::vector<QmLoadRequest> m_aLoadRequests;
  // The JT property name of the occurrence a nested JT read is for.
  QmString m_oJTName;
};

// A new block of the class of the format id (the common class for a format
// without options of its own), with its defaults; null when memory runs
// out. CreateReadParametersCopy then takes the source's options.
QM_KERNEL_API QmReadParameters* CreateReadParameters(uint32_t formatId);
QM_KERNEL_API QmReadParameters* CreateReadParametersCopy(uint32_t formatId, const QmReadParameters& source);

// The sections of the read report that print a block's options (through
// the print functions, texts from the message catalogue): the general
// options (the reading mode), the standard options (solids, surfaces and
// wireframes from the entity filter, 3D PMI, hidden objects, construction
// and references, active filter, attributes) and the general assembly
// options (with the search directories, when asked).
QM_KERNEL_API void PrintGeneralReadOptions(const QmReadParameters& parameters);
QM_KERNEL_API void PrintStandardReadOptions(const QmReadParameters& parameters);
QM_KERNEL_API void PrintGeneralAssemblyReadOptions(const QmReadParameters& parameters, bool printSpecificOptions,
                                                   bool printDirectories);

// The process-wide read parameters (null until the reader environment
// starts). Holders keep a plain pointer to it and never release it.
QM_KERNEL_API QmReadParameters* GetCurrentReadParameters();
// Sets the process-wide read parameters; the caller keeps ownership.
QM_KERNEL_API void SetCurrentReadParameters(QmReadParameters* parameters);
