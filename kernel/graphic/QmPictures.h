#pragma once
// QmPictures: the session's table of pictures, each held by a counted
// reference, with the identities it carries per file structure
// (QmFileStructureIdentities). No type identity.
//
// Pictures are found or added by content (QmPicture::IsEqual with the
// identity ignored): two pictures with the same format, size and bytes are
// one entry whatever their names.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmPicture.h"

class QmString;

class QM_KERNEL_API QmPictures : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPictures)

 public:
  // No picture.
  QmPictures() = default;
  QmPictures(const QmPictures&) = default;
  // Releases every picture.
  ~QmPictures() override;

  uint32_t GetCount() const;
  // The stored picture; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  QmPicture* GetAt(uint32_t index) const;
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;

  // The index of the first stored picture with the candidate's content,
  // else of the entry appended: the candidate itself without a file
  // structure, a content-only copy with one. With a file structure the
  // candidate's identity is recorded for it on the entry. The caller hands
  // its reference over: the holder is cleared. 0xFFFFFFFF (traced 200)
  // for a null candidate.
  uint32_t AddPicture(QmCstPtr<QmPicture>& candidate, const uint32_t fileStructureId[4] = nullptr);
  // Adds each candidate in order without a file structure, its index into
  // indices. Returns 0.
  uint32_t AddPictures(const QmCountedPtrArray<QmPicture>& candidates, QmTArray<unsigned int>& indices);
  // The content of the picture at index with the identity recorded for the
  // file structure; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  void GetPicture(QmCstPtr<QmPicture>& out, uint32_t index, const uint32_t fileStructureId[4] = nullptr) const;
  // Within the count, the entry becomes the picture; an empty holder
  // leaves the entry as it was. In every case the caller's holder is
  // cleared.
  void SetPicture(uint32_t index, QmCstPtr<QmPicture>& picture);
  // Releases every picture and the identity lists.
  void Clear();

  QmCountedPtrArray<QmPicture> m_apPictures;

 private:
  uint32_t Append(QmPicture* picture);
  std::vector<QmFileStructureIdentities> m_aIdentities;
};

// An encoded picture (any format but the raw bitmaps 4 to 7) with a copy
// of the bytes added to the session's pictures; its index into index.
// Raw bitmap formats: 20 (traced 200); no session: -1.
QM_KERNEL_API int32_t AddEncodedPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t& index);
// CreateBitmapPicture, then added to the session's pictures; the status
// of the creation (-1 without a session).
QM_KERNEL_API int32_t AddBitmapPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width,
                                       uint32_t height, uint32_t& index);
// A text picture (format 9: the UTF-8 bytes and a terminating zero) added
// to the session's pictures. 20 (traced 200) for another format; -1
// without a session or for a text that does not convert.
QM_KERNEL_API int32_t AddTextPicture(uint32_t format, const QmString& text, uint32_t& index);
