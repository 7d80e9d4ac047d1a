#pragma once
// The product information of the single formats: what each reader keeps
// about the file a product came from. Copies share strings, copy plain
// arrays and share the entries of counted lists; each class clones itself
// through its copy constructor. A few copies start some members anew
// rather than copying them: the Invcorvel tolerance (10.0), the Proecorvel
// list (empty) and the generic record inside the Ideascorvel record
// (empty).
//
// What is alike in the classes comes from QmProductInformationFormats.def:
// the reader format each answers (GetFormatIndex), the class that
// CreateProductInformationForFormat makes of an index, and the class's own
// part of the native record after the base record (its members in order
// and their encodings are listed there).
#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "base/TString.h"
#include "core/QmCstPtr.h"
#include "core/QmObjectArray.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "qmkgeom/QmgCountedObject.h"

// In the body of a format's class: its Clone, its format index and its
// native record (the base record, then from version 4113 its own part;
// 1 on success, 0 with the stream's error set).
#define QM_PRODUCT_INFORMATION_FORMAT_CLASS(Class)                                                 \
  QM_PRODUCT_INFORMATION_CLONE(Class)                                                              \
                                                                                                   \
 public:                                                                                           \
  int32_t GetFormatIndex() const override;                                                         \
  uint32_t Serialize(QmSerialization& writer, const QmProductLoadState& loadState) const override; \
  uint32_t Deserialize(QmDeserialization& reader, QmProductLoadState& loadState) override;

// In the body of a format's class that answers the unit and tolerance
// keys (1 to 32) and has its own rule of what makes two records the same
// product (never a generic record or one of another format).
#define QM_PRODUCT_INFORMATION_FORMAT_KEYS                                     \
 public:                                                                      \
  bool GetDoubleValue(uint32_t key, double& out) const override;              \
  bool HasValue(uint32_t key) const override;                                 \
  uint32_t GetDefinedKeys() const override;                                   \
  bool GetDoubleValueOrDefault(uint32_t key, double& out) const override;     \
  bool IsSameProduct(const QmProductInformation& other, const void* extra) const override;

// In the body of a format's class that answers text key 128 with its file
// path (while the path is not empty).
#define QM_PRODUCT_INFORMATION_PATH_KEY \
 public:                                \
  bool GetStringValue(uint32_t key, QmString& out) const override;

// In the body of a format's class that takes what it keeps of a legacy
// record (the name list and the path, and what its format holds of the
// legacy values).
#define QM_PRODUCT_INFORMATION_FROM_LEGACY \
 public:                                   \
  uint32_t InitializeFrom(const QmOldProductInformation& legacy) override;

// In the body of a format's class that gives a legacy record only the
// name list, the path, the six reals of keys 1 to 32 and the defined keys
// (no second or third name, no key-64 value).
#define QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM \
 public:                                         \
  uint32_t ApplyTo(QmOldProductInformation& legacy) const override;

// A new empty product information of the class of the reader format
// (count 0, the class's own defaults), or null for an index no class
// answers.
QM_KERNEL_API QmProductInformation* CreateProductInformationForFormat(int32_t formatIndex);

// The kernel version from which the format records' blocks carry the
// members each record gained after its first block (the ADDED column of
// QmProductInformationFormats.def); blocks of older kernels read as they
// were written.
inline constexpr uint32_t kQmProductInformationFormatFieldsKernelVersion = 23310;
// The kernel version from which the Ug records' blocks carry their
// promoted bodies (after the members added at 23310).
inline constexpr uint32_t kQmUgPromotedBodiesKernelVersion = 23311;
// The kernel version from which the Ug records' blocks carry their value
// table (after the promoted bodies). Blocks written at 23310 and 23311 end
// before it, so the table needs a version of its own.
inline constexpr uint32_t kQmUgValueTableKernelVersion = 23312;

// A body of a component that an assembly copied into its own part: the
// component's CAD identifier and the persistent identifiers of the
// original body and of the copy held by the assembly's part.
struct QmUgPromotedBody {
  uint32_t m_uiComponent = 0;
  uint32_t m_uiOriginalBody = 0;
  uint32_t m_uiPromotedBody = 0;
  auto operator<=>(const QmUgPromotedBody&) const = default;
};

// The kernel version from which each configuration of the Slw record's
// block carries its identifier.
inline constexpr uint32_t kQmSlwConfigurationIdentifierKernelVersion = 23311;

class QM_KERNEL_API QmProductInformation3dxmlcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformation3dxmlcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformation3dxmlcorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformation3dxmlcorvel() = default;
  QmProductInformation3dxmlcorvel(const QmProductInformation3dxmlcorvel&) = default;
  ~QmProductInformation3dxmlcorvel() override;

  uint32_t m_uiValue = 0;
};

class QM_KERNEL_API QmProductInformationCatcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationCatcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationCatcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  // Its six texts start as the empty text.
  QmProductInformationCatcorvel();
  QmProductInformationCatcorvel(const QmProductInformationCatcorvel&) = default;
  ~QmProductInformationCatcorvel() override;

  // The name list and the path (through SetFilePath, which takes the
  // file's time and size) of the generic record.
  void InitializeFromGeneric(const QmProductInformationGeneric& generic);

  int32_t m_iRevisionIndex = -1;
  int32_t m_iVersion = 1;
  uint32_t m_uiValue0 = 0;
  uint32_t m_uiValue1 = 0;
  QmString m_aoTexts[6];
  // The settings of keys 1, 2, 4, 8, 16 and 32, in that order.
  double m_adSettings[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

class QM_KERNEL_API QmProductInformationCgrcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationCgrcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationCgrcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationCgrcorvel() = default;
  QmProductInformationCgrcorvel(const QmProductInformationCgrcorvel&) = default;
  ~QmProductInformationCgrcorvel() override;
};

// The V5 record identifies a document by its identifier and two identity
// words; its (version, release) pair dates it. The first identity word is
// the occurrence's number inside its document, and the own-visibility flag
// says whether the occurrence's visibility overrides a hidden prototype.
// The double keys 4, 16 and 32 come from the unit, and only while the unit
// is known.
class QM_KERNEL_API QmProductInformationCv5corvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationCv5corvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationCv5corvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationCv5corvel();
  QmProductInformationCv5corvel(const QmProductInformationCv5corvel&) = default;
  ~QmProductInformationCv5corvel() override;

  // For two V5 records, whether this one's (version, release) is not
  // before the other's; true against a record of another kind.
  bool IsFileTimeAtLeast(const QmProductInformation& other) const override;
  // The model dimension and granularity (while the unit is known) and the
  // tolerancing standard (unless "UNDEF"), through the print functions.
  void PrintSpecificOptions() const override;

  // The sum of the identifier's words (32-bit, wrapping) is not 0.
  bool HasDocumentIdentifier() const;

  QmString m_oDocumentText;
  int32_t m_iVersion = 0;
  int32_t m_iRelease = 0;
  uint32_t m_uiOccurrenceNumber = 0;
  uint32_t m_uiIdentityWord = 0;
  bool m_bOwnVisibility = false;
  uint32_t m_auiIdentifier[4] = {0, 0, 0, 0};
  bool m_bFirstFlag = true;
  bool m_bUnitKnown = false;
  double m_dUnit = 0.0;
  QmString m_oStandardText;
  // A second path, kept in memory only. A moved file is looked for by
  // taking its path relative to this path's folder and re-rooting it at the
  // document text's folder (QmV5Specifictreatement::ResolveFilePath).
  QmString m_oSecondText;
  bool m_bThirdFlag = false;
};

// The additional information of an Ideas product.
class QM_KERNEL_API QmReaderIdeasAdditionalInfo {
 public:
  // The text starts as the empty text.
  QmReaderIdeasAdditionalInfo();
  // The text shared, the values and the index list copied, the two counted
  // lists copied as new blocks whose entries are shared.
  QmReaderIdeasAdditionalInfo(const QmReaderIdeasAdditionalInfo& other);
  QmReaderIdeasAdditionalInfo& operator=(const QmReaderIdeasAdditionalInfo&) = delete;
  // Releases the two counted lists, the index list and the text.
  virtual ~QmReaderIdeasAdditionalInfo();

  QmString m_oText;
  int32_t m_aiValues[3] = {-1, -1, -1};
  QmTArray<int> m_aIndexes;
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aFirstEntries;
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aSecondEntries;
  int32_t m_iLast = -1;
};

class QM_KERNEL_API QmProductInformationIdeascorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationIdeascorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationIdeascorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS
  QM_PRODUCT_INFORMATION_PATH_KEY

 public:
  // Ends by setting the file path to the empty text.
  QmProductInformationIdeascorvel();
  // The common part, the additional information and the three values
  // copied; the embedded generic record of a copy starts empty, whatever
  // the source holds.
  QmProductInformationIdeascorvel(const QmProductInformationIdeascorvel& other);
  ~QmProductInformationIdeascorvel() override;

  // The address of the additional information.
  void* GetAdditionalInfo() const override;
  // The base order, then the second value (unsigned), then the second
  // number of the additional information.
  int Compare(const QmProductInformation& other) const override;

  uint32_t m_auiValues[3] = {0, 0, 0};
  QmReaderIdeasAdditionalInfo m_oAdditionalInfo;
  QmProductInformationGeneric m_oGeneric;
};

class QM_KERNEL_API QmProductInformationInvcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationInvcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationInvcorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS
  QM_PRODUCT_INFORMATION_PATH_KEY

 public:
  static constexpr double kCopyTolerance = 10.0;

  QmProductInformationInvcorvel() = default;
  // Copies the values and both index lists; the tolerance of a copy is
  // always 10.0, whatever the source holds.
  QmProductInformationInvcorvel(const QmProductInformationInvcorvel& other);
  ~QmProductInformationInvcorvel() override;

  // The unit is kept in m_dTolerance.
  void SetUnit(double unit) { m_dTolerance = unit; }

  uint8_t m_ucKind = 0;
  uint32_t m_uiValue = 0;
  uint8_t m_aucIdentifier[16] = {};
  QmTArray<int> m_aFirstIndexes;
  QmTArray<int> m_aSecondIndexes;
  double m_dTolerance = 0.0;
};

class QM_KERNEL_API QmProductInformationJTcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationJTcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationJTcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationJTcorvel() = default;
  QmProductInformationJTcorvel(const QmProductInformationJTcorvel&) = default;
  ~QmProductInformationJTcorvel() override;

  // Marks the key as read (on) or not in the stored mask.
  void SetDefinedKey(uint16_t key, bool on) { m_usFlags = static_cast<uint16_t>(on ? (m_usFlags | key) : (m_usFlags & ~key)); }

  // A JT file carries no date: a record is older than another JT record
  // only when the two name different files (paths compared ignoring case).
  bool IsFileTimeAtLeast(const QmProductInformation& other) const override;

  double m_dScale = 1.0;
  uint16_t m_usFlags = 0;
};

class QM_KERNEL_API QmProductInformationPdfcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationPdfcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationPdfcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY

 public:
  bool IsSameProduct(const QmProductInformation& other, const void* extra) const override;

 public:
  // The text starts as the empty text.
  QmProductInformationPdfcorvel();
  QmProductInformationPdfcorvel(const QmProductInformationPdfcorvel&) = default;
  ~QmProductInformationPdfcorvel() override;

  // The name list and the path (through SetFilePath, which takes the
  // file's time and size) of the generic record.
  void InitializeFromGeneric(const QmProductInformationGeneric& generic);

  uint64_t m_ullValue = 0;
  uint32_t m_uiPage = 0;
  QmString m_oText;
  // The three numbers that, with the text, tell the document's products
  // apart.
  int32_t m_aiNumbers[3] = {0, 0, 0};
};

class QM_KERNEL_API QmProductInformationProecorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationProecorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationProecorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  // File kinds of m_iFileKind.
  static constexpr int32_t kAssemblyKind = 1;
  static constexpr int32_t kPartKind = 2;

  QmProductInformationProecorvel() = default;
  // The base fields of a generic record; the own fields at their defaults.
  explicit QmProductInformationProecorvel(const QmProductInformationGeneric& generic);

  // The base name and kind of a product from its file path: the file
  // name, with numeric version suffixes stripped ("model.prt.3" gives
  // "model"), until the extension is "asm" (kind 1), "prt" (kind 2) or
  // empty; kind keeps its value for any other extension.
  static void BaseNameOfPath(const QmString& path, QmString& baseName, int32_t& kind);
  // The value copied, the text and the reference shared; the list of a
  // copy starts empty, whatever the source holds.
  QmProductInformationProecorvel(const QmProductInformationProecorvel& other);
  // Releases the list, the reference and the text.
  ~QmProductInformationProecorvel() override;

  uint32_t m_uiValue = 0;
  QmString m_oText;
  QmCstPtr<QmgCountedObject> m_pReference;
  QmArrayBase<QmCstPtr<QmgCountedObject>> m_aEntries;
  double m_dTolerance = 0.001;
  // Millimetres per model unit.
  double m_dUnit = 1.0;
  // The model's name without extension or version suffix, and its kind.
  QmString m_oModelName;
  int32_t m_iFileKind = 0;
  // The component's identifier among its assembly's sons (-1: none).
  int32_t m_iComponentId = -1;
  // Which representation a component shows of its referenced part:
  // 1 cut bodies, 2 faceted, 4 bodies; 8 hides it.
  uint32_t m_uiRepresentationFlags = 0;
  bool m_bCutBodies = false;
};

class QM_KERNEL_API QmProductInformationSdcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationSdcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationSdcorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS
  QM_PRODUCT_INFORMATION_PATH_KEY

 public:
  QmProductInformationSdcorvel() = default;
  QmProductInformationSdcorvel(int32_t first, int32_t second, int32_t third, int32_t fourth)
      : m_aiNumbers{first, second, third, fourth} {}
  QmProductInformationSdcorvel(const QmProductInformationSdcorvel&) = default;
  ~QmProductInformationSdcorvel() override;

  uint32_t m_uiValue = 0;
  // The four numbers that tell the source's products apart.
  int32_t m_aiNumbers[4] = {-1, -1, -1, -1};
};

class QM_KERNEL_API QmProductInformationSecorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationSecorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationSecorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationSecorvel() = default;
  // The common part and the scale copied.
  QmProductInformationSecorvel(const QmProductInformationSecorvel&) = default;
  ~QmProductInformationSecorvel() override;

  void SetUnit(double unit) { m_dScale = unit; }

  double m_dScale = 1000.0;
};

// The additional information of a SolidWorks product.
class QM_KERNEL_API QmAdditionalProductInformationSlwcorvel {
 public:
  // The three texts start as the empty text.
  QmAdditionalProductInformationSlwcorvel();
  QmAdditionalProductInformationSlwcorvel(const QmAdditionalProductInformationSlwcorvel&) = default;
  QmAdditionalProductInformationSlwcorvel& operator=(const QmAdditionalProductInformationSlwcorvel&) = default;
  virtual ~QmAdditionalProductInformationSlwcorvel();

  QmString m_oConfiguration;
  QmString m_oDisplayState;
  int32_t m_iConfigurationIndex = -1;
  QmString m_oMaterial;
  uint32_t m_uiValue = 0;
  double m_dScale = 1.0;
  uint8_t m_ucFlags = 0;
};

// A key and its value, both texts.
struct QmSlwStringRecord {
  QmString m_oKey;
  QmString m_oValue;
};

// One configuration of a Slw model: its name and value, and an identifier
// that counts only once it is set.
struct QM_KERNEL_API QmSlwConfiguration {
  QmString m_oName;
  uint32_t m_uiValue = 0;
  uint32_t m_uiIdentifier = 0;
  bool m_bIdentifierSet = false;

  void SetIdentifier(uint32_t identifier) {
    m_uiIdentifier = identifier;
    m_bIdentifierSet = true;
  }
};

// A token record of a Slw sub-assembly: the bodies one of its instances
// holds of its own. Its tokens run in tagged sections: "Path" and the
// instance names that lead to the instance, "RIs" and the indexes of the
// sub-assembly's items the instance takes, "Config" and the configuration
// name, "NullBodies" and integer triples whose first integer is the
// persistent identifier of a body the instance lacks.
struct QM_KERNEL_API QmSlwTokenRecord {
  int32_t m_iFirst = -1;
  // The configuration the record applies to; -1 for none.
  int32_t m_iSecond = -1;
  // The file key of the instance's product information.
  QmString m_oName;
  std::vector<QmString> m_aTokens;

  // The token after "Config"; empty when there is none.
  QmString GetConfigurationName() const;
  // The integers after "NullBodies" three at a time; nothing unless their
  // number is a multiple of three.
  std::vector<std::array<int32_t, 3>> GetNullBodies() const;
  // The integers between "RIs" and "Config", sorted, each once.
  std::set<int32_t> GetRepresentationItems() const;
  // The texts between "Path" and "RIs".
  std::vector<QmString> GetPathTexts() const;
};

class QM_KERNEL_API QmProductInformationSlwcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationSlwcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationSlwcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationSlwcorvel() = default;
  // The additional information copied, the records copied one by one
  // (their texts shared).
  QmProductInformationSlwcorvel(const QmProductInformationSlwcorvel&) = default;
  ~QmProductInformationSlwcorvel() override;

  QmString m_oTexts[3];
  QmAdditionalProductInformationSlwcorvel m_oAdditional;
  QmObjectArray<QmSlwStringRecord> m_aRecords;
  std::vector<uint32_t> m_aValues;
  std::vector<QmSlwConfiguration> m_aConfigurations;
  std::vector<QmSlwTokenRecord> m_aTokenRecords;
  // The instance's name in its sub-assembly ("-1": the token records of the
  // record are not applied), and the key of its file.
  QmString m_oInstanceName;
  QmString m_oFileKey;
};

class QM_KERNEL_API QmProductInformationStepcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationStepcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationStepcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationStepcorvel() = default;
  QmProductInformationStepcorvel(const QmProductInformationStepcorvel&) = default;
  ~QmProductInformationStepcorvel() override;

  double m_dScale = 1.0;
  double m_dTolerance = 0.001;
  uint32_t m_uiValue = 0;
};

class QM_KERNEL_API QmProductInformationTopcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationTopcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationTopcorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_PATH_KEY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationTopcorvel() = default;
  QmProductInformationTopcorvel(const QmProductInformationTopcorvel&) = default;
  ~QmProductInformationTopcorvel() override;

  uint32_t m_uiValue = 0;
  // Millimetres per model unit.
  double m_dUnit = 1.0;
};

class QM_KERNEL_API QmProductInformationU3dcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationU3dcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationU3dcorvel)
  QM_PRODUCT_INFORMATION_SHORT_LEGACY_FORM
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS
  QM_PRODUCT_INFORMATION_PATH_KEY

 public:
  QmProductInformationU3dcorvel() = default;
  QmProductInformationU3dcorvel(const QmProductInformationU3dcorvel&) = default;
  // The common part of the generic record; the unit 1.0, undefined when
  // the generic record has no key 4.
  explicit QmProductInformationU3dcorvel(const QmProductInformationGeneric& generic);
  ~QmProductInformationU3dcorvel() override;

  // Kept in memory only: the native record of the class has no own part.
  double m_dUnit = 1.0;
  bool m_bUnitUndefined = false;
};

class QM_KERNEL_API QmProductInformationUgcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationUgcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationUgcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS
  QM_PRODUCT_INFORMATION_PATH_KEY

 public:
  QmProductInformationUgcorvel() = default;
  // The five texts shared; the values and the tables copied entry by
  // entry.
  QmProductInformationUgcorvel(const QmProductInformationUgcorvel&) = default;
  ~QmProductInformationUgcorvel() override;

  QmString m_oTexts[4];
  uint32_t m_uiValue = 0;
  double m_dScale = 1.0;
  QmString m_oReferenceSet;
  std::vector<double> m_aValues;
  std::map<TString, TString> m_oAttributes;
  std::map<TString, TString> m_oExpressions;
  std::map<TString, TString> m_oReferenceSets;
  // Two tables of integer lists keyed by text.
  std::map<TString, std::vector<int32_t>> m_oFirstLists;
  std::map<TString, std::vector<int32_t>> m_oSecondLists;
  // Single-precision values keyed by a pair of numbers.
  std::map<std::pair<uint32_t, uint32_t>, float> m_oValueTable;
  // The bodies the part of the occurrence this record describes holds for
  // bodies of its components, in order.
  std::set<QmUgPromotedBody> m_oPromotedBodies;

  // The list of the text in the first or the second table; false, and the
  // list unchanged, for an empty or unknown text.
  bool FindInFirstLists(const QmString& text, std::vector<int32_t>& list) const;
  bool FindInSecondLists(const QmString& text, std::vector<int32_t>& list) const;
};

class QM_KERNEL_API QmProductInformationXvlcorvel : public QmProductInformation {
  QM_WITHOUT_IDENTITY(QmProductInformationXvlcorvel)
  QM_PRODUCT_INFORMATION_FORMAT_CLASS(QmProductInformationXvlcorvel)
  QM_PRODUCT_INFORMATION_FROM_LEGACY
  QM_PRODUCT_INFORMATION_FORMAT_KEYS

 public:
  QmProductInformationXvlcorvel() = default;
  QmProductInformationXvlcorvel(const QmProductInformationXvlcorvel&) = default;
  ~QmProductInformationXvlcorvel() override;

  QmString m_oText;
};
