#pragma once
// QmPRCWriteOptions: the versions and option bits of one PRC stream,
// written by the writer and found again by the reader (the file read data
// holds the same record with the versions of the file).
//
// Flags: bit 1 compressed stream (versions below 6300), bit 2 compressed
// B-rep, bit 3 compressed tessellation, bit 4 tessellation written, bit 5
// save attributes, bit 6 no B-rep. The second flag byte is the option
// character of the header below 6300; its bit 1 mirrors flag bit 1.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "serialization/stream/QmMultiFileContext.h"

class QmPRCAllBase;
class QmProductDefinition;
class QmSerializationHelper;
class QmPRCWriteOptions;

// The files a PRC file below version 6300 refers to (from 6003 on): its
// header lists their names and, when there is any, the base name of the
// list. Writing, an entry names the product definition the file holds by
// the definition the caller placed in it, and the write data that the
// definition's content is prepared into (the data the caller writes that
// file with); both are optional, and a list read from a header holds
// names only. A definition held by an entry is written in the file as a
// short record: its sub-products and the entry's name, the key under
// which the reader finds the definition among the files it has read.
//
// The list's current write data is the file data in which the linked
// items being written find their targets: the list carries a link context
// (QmMultiFileContext) whose positions are the positions of the entries,
// the file index the reader resolves. An entry joins the context only
// while every entry before it did with a write data of its own; a target
// in the file of an entry outside the context is refused by the writers
// of linked items rather than named by a wrong file.
class QM_KERNEL_API QmPRCReferencedFileList {
 public:
  struct QM_KERNEL_API Entry {
    Entry();
    Entry(const Entry&);
    Entry& operator=(const Entry&);
    ~Entry();
    QmString m_sFileName;
    QmCstPtr<QmProductDefinition> m_pDefinition;
    std::shared_ptr<QmSerializationHelper> m_pWriteData;
  };

  QmPRCReferencedFileList();
  ~QmPRCReferencedFileList();
  QmPRCReferencedFileList(const QmPRCReferencedFileList&) = delete;
  QmPRCReferencedFileList& operator=(const QmPRCReferencedFileList&) = delete;

  // Appends an entry; its position.
  uint32_t AddFile(const QmString& fileName, QmProductDefinition* definition = nullptr,
                   std::shared_ptr<QmSerializationHelper> writeData = {});
  uint32_t GetCount() const { return static_cast<uint32_t>(m_aEntries.size()); }
  // The entry of a position; outside the list a broken invariant.
  const Entry& GetEntry(uint32_t position) const;
  const QmString& GetFileName(uint32_t position) const { return GetEntry(position).m_sFileName; }

  // The first entry holding the entity itself, -1 when none.
  int32_t FindEntity(const QmPRCAllBase* entity) const;
  // True when an entry holds the entity, with the entry's file name as the
  // key (when asked).
  bool Find(const QmPRCAllBase* entity, QmString* key) const;
  // The offer of a definition before its sub-products are written: true
  // when a file of the list holds it (its sub-products are then that
  // file's); the list keeps no reference of what it is offered.
  bool Add(const QmPRCAllBase* entity) const { return FindEntity(entity) >= 0; }
  // The write data given for a definition: that of the entry holding its
  // first definition that is not an internal product (the definition
  // itself when it is none); null when no entry holds it or the entry has
  // no write data.
  QmSerializationHelper* GetWriteDataOf(QmProductDefinition* definition) const;

  // The link context of the list and its current write data.
  QmMultiFileContext& GetLinkContext() { return m_oLinkContext; }
  QmSerializationHelper* GetCurrentWriteData() const { return m_oLinkContext.GetCurrentFileData(); }
  void SetCurrentWriteData(QmSerializationHelper* data) { m_oLinkContext.SetCurrentFileData(data); }

  // The write data whose model file the caller has prepared for the write
  // (the writer then does not prepare it again); null when none.
  const QmSerializationHelper* m_pPreparedData = nullptr;

  QmString m_oBaseName;

 private:
  std::vector<Entry> m_aEntries;
  QmMultiFileContext m_oLinkContext;
  // The number of entries, from the first, that hold their position in
  // the link context.
  uint32_t m_uiLinked = 0;
};

// While it lives, the current write data of the list (null: nothing
// changes) is the one the list gives for the definition, when it gives
// one; the previous one returns at the end.
class QM_KERNEL_API QmReferencedFileWriteDataScope {
 public:
  QmReferencedFileWriteDataScope(QmPRCReferencedFileList* list, QmProductDefinition* definition);
  ~QmReferencedFileWriteDataScope();
  QmReferencedFileWriteDataScope(const QmReferencedFileWriteDataScope&) = delete;
  QmReferencedFileWriteDataScope& operator=(const QmReferencedFileWriteDataScope&) = delete;

 private:
  QmPRCReferencedFileList* m_pList;
  QmSerializationHelper* m_pSaved;
};

// While it lives, the write data (null: nothing) works with the
// referenced-file list that the options use (none: nothing): its options
// carry that list when they carry none, and its link tables use the
// list's link context when they have none. Both are given back at the
// end.
class QM_KERNEL_API QmReferencedFileScope {
 public:
  QmReferencedFileScope(QmSerializationHelper* data, const QmPRCWriteOptions& options);
  ~QmReferencedFileScope();
  QmReferencedFileScope(const QmReferencedFileScope&) = delete;
  QmReferencedFileScope& operator=(const QmReferencedFileScope&) = delete;

 private:
  QmSerializationHelper* m_pLinked = nullptr;
  QmSerializationHelper* m_pListed = nullptr;
};

class QM_KERNEL_API QmPRCWriteOptions {
 public:
  static constexpr uint8_t kCompressedStream = 1u << 1;
  static constexpr uint8_t kCompressedBrep = 1u << 2;
  static constexpr uint8_t kCompressedTessellation = 1u << 3;
  static constexpr uint8_t kTessellationWritten = 1u << 4;
  static constexpr uint8_t kSaveAttributes = 1u << 5;
  static constexpr uint8_t kNoBrep = 1u << 6;
  // The minimal version for read of the files we write.
  static constexpr uint32_t kDefaultMinimalVersion = 7094;
  // The versions whose files list the files they refer to.
  static constexpr uint32_t kReferencedFilesVersion = 6003;
  static constexpr uint32_t kLastReferencedFilesVersion = 6299;

  // The library's current PRC and kernel versions.
  QmPRCWriteOptions();
  // Version and kernel version both take the given value.
  explicit QmPRCWriteOptions(uint32_t version);

  uint32_t GetVersion() const { return m_uiVersion; }
  uint32_t GetMinimalVersion() const { return m_uiMinimalVersion; }
  uint32_t GetKernelVersion() const { return m_uiKernelVersion; }

  bool TestFlag(uint8_t bit) const { return (m_ucFlags & bit) != 0; }
  void SetFlag(uint8_t bit, bool on) { m_ucFlags = static_cast<uint8_t>(on ? (m_ucFlags | bit) : (m_ucFlags & ~bit)); }
  void SetCompressedStream(bool on) { SetFlag(kCompressedStream, on); }
  void SetBrepCompressed(bool on) { SetFlag(kCompressedBrep, on); }
  void SetTessellationCompressed(bool on) { SetFlag(kCompressedTessellation, on); }
  void SetTessellationWritten(bool on) { SetFlag(kTessellationWritten, on); }
  void SetSaveAttributes(bool on) { SetFlag(kSaveAttributes, on); }
  void SetNoBrep(bool on) { SetFlag(kNoBrep, on); }
  // Compressed B-rep and compressed tessellation together.
  void SetCompression(bool brep, bool tessellation) {
    SetBrepCompressed(brep);
    SetTessellationCompressed(tessellation);
  }
  // Sets the second flag byte; its bit 1 sets or clears flag bit 1.
  void SetSecondFlags(uint8_t value) {
    m_ucSecondFlags = value;
    SetCompressedStream((value & kCompressedStream) != 0);
  }

  // Linked-item suppression, chosen by the caller on both sides (it does
  // not travel in the file): a writer with it set leaves out the lists of
  // linked content (a drawing's sheets, the entity lists and own blocks of
  // sheets and drawing views, a block's markups); a reader with it set
  // expects them left out in streams from version 5340 on.
  bool IsLinkedItemSuppressed() const { return m_bLinkedItemSuppressed; }
  void SetLinkedItemSuppressed(bool on) { m_bLinkedItemSuppressed = on; }

  // The referenced-file list as the records of the version use it (from
  // 6003, below 6300); null otherwise or without a list.
  QmPRCReferencedFileList* GetReferencedFilesInUse() const {
    return m_uiVersion >= kReferencedFilesVersion && m_uiVersion <= kLastReferencedFilesVersion
               ? m_pReferencedFiles.get()
               : nullptr;
  }

  uint32_t m_uiVersion;
  uint32_t m_uiMinimalVersion = kDefaultMinimalVersion;
  uint32_t m_uiKernelVersion;
  uint8_t m_ucFlags = 0;
  uint8_t m_ucSecondFlags = 0;
  uint32_t m_uiLegacyAuthoringVersion = 0;
  bool m_bLinkedItemSuppressed = false;
  // The referenced-file list, shared between copies; null when the file
  // refers to no files.
  std::shared_ptr<QmPRCReferencedFileList> m_pReferencedFiles;
};
