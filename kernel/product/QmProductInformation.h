#pragma once
// QmProductInformation: what the kernel keeps about the source file of a
// product: the file's path with its modification time and size when the
// path was set, a few texts and text lists, reader-specific entries, and
// numeric settings addressed by one-bit keys:
//   1 real  0.001   GetSetting1   a length tolerance
//   2 real  1e-6    GetSetting2
//   4 real  1.0     GetUnit       length unit of the file (factor to mm)
//   8 real  1.0     GetSetting8
//  16 real  0.001   GetSetting16  a length tolerance
//  32 real  10000   GetSetting32  a large length bound
//  64 u16   3       GetShortSetting
// 128 text          the file path
// 256 text          the generic record's second name
// The base stores no setting; each class answers the keys through its
// virtual operations, and a class that does not know a key gives the
// library default above. Holders (occurrences, product definitions) own
// their record exclusively; Clone makes a copy.
//
// The file status comes from the OS layer (qmos::StatPath): SetFilePath and
// IsFileModified ask the file system each time.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductLoadState.h"

class QmOldProductInformation;
class QmSerialization;
class QmDeserialization;
class QmMaterialGeneric;

// The keys of the settings.
enum : uint32_t {
  kQmProductKeySetting1 = 1,
  kQmProductKeySetting2 = 2,
  kQmProductKeyUnit = 4,
  kQmProductKeySetting8 = 8,
  kQmProductKeySetting16 = 16,
  kQmProductKeySetting32 = 32,
  kQmProductKeyShortSetting = 64,
  kQmProductKeyFilePath = 128,
  kQmProductKeySecondName = 256,
};

// The stream version from which the product information is written in its
// own form; older streams carry the legacy record.
inline constexpr uint32_t kQmProductInformationOwnFormVersion = 4113;

class QM_KERNEL_API QmProductInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmProductInformation)

 public:
  // The library defaults of the settings.
  static double ReturnOneThousandth() { return 0.001; }
  static double ReturnOneMillionth() { return 1e-6; }
  static double ReturnOneAsDouble() { return 1.0; }
  static double ReturnTenThousand() { return 10000.0; }
  static uint16_t ReturnThree() { return 3; }

  // Texts empty, lists empty, factors 1.0, time and size 0.
  QmProductInformation() = default;
  // Texts shared, the unique list rebuilt without duplicates, factors,
  // time, size and legacy value copied, every entry copied.
  QmProductInformation(const QmProductInformation& other);
  // Replaces the text list, path, name, factors, time, size, third name
  // and legacy value; adds the missing strings to the unique list; leaves
  // the entries. Nothing on self-assignment.
  QmProductInformation& operator=(const QmProductInformation& other);
  // Deletes the entries.
  ~QmProductInformation() override;

  // ---- native serialization --------------------------------------------------
  // The record with its holder's load state (the load level and the second
  // level travel in it). Streams below version 4113 carry the old record
  // (ApplyTo, then its writer) and nothing else. From 4113: a bit (generic),
  // the format index of a class that is not generic, the load level, below
  // kernel version 7085 the text list, path, time and size, the third
  // name, from version 5326 to 7042 the legacy value, from 6055 the second
  // level, from kernel version 14293 the unique strings (before 15013 only
  // the first of them and an empty text), from kernel 15028 the entry
  // list (a count, then each entry's own record), from 15036 the name, from
  // 15082 the two factors (B, then A), and from kernel 15055 to 15159 an
  // empty group list. A subclass writes its own part after it. 1, or 0
  // with the stream's error set.
  virtual uint32_t Serialize(QmSerialization& writer, const QmProductLoadState& loadState) const;
  // The reverse, from the load level on (the bit and the format index are
  // read by whoever chooses the class); the two levels read go into the
  // load state. Below version 4113 the record is filled from the old record
  // (InitializeFrom: the base does not know how and fails). 1, or 0 with
  // the stream's error set.
  virtual uint32_t Deserialize(QmDeserialization& reader, QmProductLoadState& loadState);

  // ---- copies -------------------------------------------------------------------
  // A new record of the same class with the same content (count 0).
  virtual QmProductInformation* Clone() const;
  // Clone with the file path and the name set to empty texts (the path is
  // assigned without asking the file system).
  virtual QmProductInformation* CloneWithoutFile() const;

  // ---- keyed settings -----------------------------------------------------------
  // true with the value when the key is defined. The base defines none.
  virtual bool GetStringValue(uint32_t key, QmString& out) const;
  virtual bool GetShortValue(uint32_t key, uint16_t& out) const;
  virtual bool GetDoubleValue(uint32_t key, double& out) const;
  virtual bool HasValue(uint32_t key) const;
  // The mask of the defined keys.
  virtual uint32_t GetDefinedKeys() const;
  // true when the class knows the key, defined or not (out then holds the
  // class's value). The base knows none.
  virtual bool GetShortValueOrDefault(uint32_t key, uint16_t& out) const;
  virtual bool GetDoubleValueOrDefault(uint32_t key, double& out) const;
  // The reader format (EModellerType: 18 STEP ...); 0 here.
  virtual int32_t GetFormatIndex() const;
  // Fills the record from the legacy record: 0 on success. The base does
  // not know how and answers 22.
  virtual uint32_t InitializeFrom(const QmOldProductInformation& legacy);
  // Writes the record into the legacy record (settings through their
  // getters, so undefined keys give the defaults); ORs the defined keys
  // into its mask. 0.
  virtual uint32_t ApplyTo(QmOldProductInformation& legacy) const;
  virtual void PrintSpecificOptions() const;
  // This record's file time is not less than the other's.
  virtual bool IsFileTimeAtLeast(const QmProductInformation& other) const;
  // IsSameProduct(other, null).
  virtual bool IsSameProductAs(const void* ignored, const QmProductInformation& other) const;
  // Format-specific identity of the product; false in the base.
  virtual bool IsSameProduct(const QmProductInformation& other, const void* extra) const;
  // Whether the file changed since its time and size were recorded: false
  // for an empty path; when the file cannot be queried, whether a time or a
  // size had been recorded; otherwise whether either differs.
  virtual bool IsFileModified() const;
  virtual bool IsGeneric() const;
  // Additional reader information; null here.
  virtual void* GetAdditionalInfo() const;
  // The second name; the empty text here.
  virtual QmString& GetSecondName(QmString& out) const;
  // By format index first (-1 / 1), then the paths unit by unit.
  virtual int Compare(const QmProductInformation& other) const;
  // Appends the entry (the record takes it over).
  virtual void AddEntry(QmProductInformationEntry* entry);
  // false for a null entry or when an equal entry is present (the entry
  // is then not taken: the caller keeps it); otherwise appends it.
  virtual bool AddEntryUnique(QmProductInformationEntry* entry);

  // ---- path, texts --------------------------------------------------------------
  const QmString& GetFilePath() const { return m_oFilePath; }
  // Assigns the path and records the file's time and size (see above); an
  // empty path records 0 and 0.
  void SetFilePath(const QmString& path);
  // Assigns the path only.
  void AssignFilePath(const QmString& path) { m_oFilePath = path; }
  const QmString& GetName() const { return m_sName; }
  void SetName(const QmString& name) { m_sName = name; }
  const QmString& GetThirdName() const { return m_sThirdName; }
  void SetThirdName(const QmString& name) { m_sThirdName = name; }
  uint32_t GetFileTime() const { return m_uFileTime; }
  uint32_t GetFileSize() const { return m_uFileSize; }

  // Adds the text to the unique list unless an equal one is there.
  void AddUniqueString(const QmString& text);

  // ---- settings with the library defaults -------------------------------------------
  double GetSetting1() const;
  double GetSetting2() const;
  double GetUnit() const;
  double GetSetting8() const;
  double GetSetting16() const;
  double GetSetting32() const;
  uint16_t GetShortSetting() const;

  // ---- matching -------------------------------------------------------------------
  // false when the paths differ without regard to case; otherwise true,
  // and changed (when given) tells whether the other's time or size
  // differs.
  bool HasSamePath(const QmProductInformation& other, bool* changed) const;
  bool HasSameName(const QmProductInformation& other) const;
  // HasSamePath, HasSameName, equal factors, IsSameProduct.
  bool IsSameSource(const QmProductInformation& other, bool* changed) const;
  // Whether the base fields equal the other's as a native record carries
  // them: the text list, path, name, unique strings, entries (IsEqual),
  // factors, file time and size, third name, legacy value and the format
  // index. A null text and an empty one are the same; a class's own
  // fields are not looked at.
  bool HasSameBaseContent(const QmProductInformation& other) const;

  // Equal texts, or both empty (null or not).
  static bool IsSameText(const QmString& a, const QmString& b);

  std::vector<QmString> m_aStrings;
  QmString m_oFilePath;
  QmString m_sName;
  std::vector<QmString> m_aUniqueStrings;
  std::vector<QmProductInformationEntry*> m_aEntries;
  double m_dFactorA = 1.0;
  double m_dFactorB = 1.0;
  uint32_t m_uFileTime = 0;
  uint32_t m_uFileSize = 0;
  QmString m_sThirdName;
  uint32_t m_uLegacyValue = 0;
};

// In the body of a product-information class: its Clone override.
#define QM_PRODUCT_INFORMATION_CLONE(Class) \
 public:                                    \
  QmProductInformation* Clone() const override { return new Class(*this); }

// A generic material in the native stream of reader entries: four colours
// (three reals each, -1.0 in red for no colour), then five reals. Reading
// needs an empty pointer; 1 on success, 0 on failure (the reader's error
// state set unless one is set already). Colours go into the session's
// colour table.
QM_KERNEL_API int ReadGenericMaterial(QmDeserialization& reader, QmCstPtr<QmMaterialGeneric>& material);
QM_KERNEL_API void WriteGenericMaterial(QmSerialization& writer, const QmCstPtr<QmMaterialGeneric>& material);
