#pragma once
// QmExternalFileTable: the files a PRC stream below version 6300 refers to
// (its header lists them by name, with a base name), one entry per file:
// the entity that refers to it (a product definition), the model file read
// from it, and the file's record (name, resolved path, version, open
// stream). The write and read helpers at position i serve entry i. The
// file read data holds one.
//
// A referenced file is looked for next to the file being read (the status
// record's file path), then in the table's base name, then in each search
// directory of the read parameters; the first candidate that exists is its
// path. A name that is absolute or steps out of its directory ("..") is
// never resolved: the file names come from the stream.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"

class QmModelFile;
class QmProductDefinition;
class QmSerializationHelper;
class QmDeserializationHelper;
class QmDeserialization;

class QM_KERNEL_API QmReferencedFile {
 public:
  QmReferencedFile() = default;
  explicit QmReferencedFile(const QmString& fileName) : m_sFileName(fileName) {}
  QmReferencedFile(const QmReferencedFile&) = delete;
  QmReferencedFile& operator=(const QmReferencedFile&) = delete;
  QmReferencedFile(QmReferencedFile&& other) noexcept;
  QmReferencedFile& operator=(QmReferencedFile&& other) noexcept;
  // Closes the stream.
  ~QmReferencedFile();

  QmString m_sFileName;
  QmString m_sResolvedPath;  // empty until resolved
  uint32_t m_uiVersion = 0;  // the quick check's, while the file is open
  std::FILE* m_pStream = nullptr;
};

// The resolved path (kept once found; empty when no candidate exists).
// baseName may be null.
QM_KERNEL_API const QmString& ResolveReferencedFilePath(QmReferencedFile& file, const QmDeserialization* reader,
                                                        const QmString* baseName);
// The open stream: resolved, checked by the quick header check (whose
// version is kept) and opened for reading; null when any step fails.
QM_KERNEL_API std::FILE* OpenReferencedFile(QmReferencedFile& file, const QmDeserialization* reader,
                                            const QmString* baseName);
// Closes the stream and forgets the version.
QM_KERNEL_API void CloseReferencedFile(QmReferencedFile& file);

struct QM_KERNEL_API QmExternalFileEntry {
  QmCstPtr<QmPRCAllBase> m_pEntity;
  QmCstPtr<QmModelFile> m_pModelFile;
  QmReferencedFile m_oFile;
};

class QM_KERNEL_API QmExternalFileTable {
 public:
  QmExternalFileTable();
  QmExternalFileTable(const QmExternalFileTable&) = delete;
  QmExternalFileTable& operator=(const QmExternalFileTable&) = delete;
  // Deletes the helpers, releases the entries (closing their files), the
  // base name and the owner, and closes the table's own file.
  ~QmExternalFileTable();

  // Appends an entry for the entity and file name; its position.
  uint32_t AddEntry(QmPRCAllBase* entity, const QmString& fileName);
  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_aEntries.size()); }
  // The entry of a position; outside the table a broken invariant.
  QmExternalFileEntry& GetEntry(uint32_t position);

  // The first entry of the file name, -1 when none.
  int32_t FindFileName(const QmString& name) const;
  // The entity of that entry, or null.
  QmCstPtr<QmPRCAllBase> GetEntityByFileName(const QmString& name) const;
  // The first entry holding the entity itself, -1 when none.
  int32_t FindEntity(const QmPRCAllBase* entity) const;
  // False for the owner and for an entity without entry; else true with
  // the entry's file name in name (when given).
  bool GetFileNameOf(const QmPRCAllBase* entity, QmString* name) const;
  // -1 when the old entity has no entry; else the entry holds the new one
  // and the answer is 0.
  int32_t ReplaceEntity(const QmPRCAllBase* oldEntity, QmPRCAllBase* newEntity);
  // The write helper of the definition's entry (an internal product is
  // replaced by its first definition that is not one); null without.
  QmSerializationHelper* GetWriteHelperOf(QmProductDefinition* definition) const;
  QmDeserializationHelper* GetReadHelperOf(const QmPRCAllBase* entity) const;
  // The helpers of a position; null outside the table or when unset.
  QmSerializationHelper* GetWriteHelper(uint32_t position) const;
  QmDeserializationHelper* GetReadHelper(uint32_t position) const;
  // Gives the entry its helpers (owned; either may be null).
  void SetHelpers(uint32_t position, QmSerializationHelper* write, QmDeserializationHelper* read);
  // Gives the entry its read helper (owned), keeping its write helper.
  void SetReadHelper(uint32_t position, QmDeserializationHelper* read);
  // With the same number of entries: each entry without a stream takes
  // the other's (which loses it), the table's own file likewise; 0. A
  // different count changes nothing and answers all ones.
  uint32_t MergeFrom(QmExternalFileTable& other);

  QmCstPtr<QmPRCAllBase> m_pOwner;
  QmString m_sBaseName;
  QmReferencedFile m_oOwnFile;

 private:
  std::vector<QmExternalFileEntry> m_aEntries;
  std::vector<std::unique_ptr<QmSerializationHelper>> m_aWriteHelpers;
  std::vector<std::unique_ptr<QmDeserializationHelper>> m_aReadHelpers;
};
