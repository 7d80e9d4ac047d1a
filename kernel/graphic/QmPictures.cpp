#include "graphic/QmPictures.h"

#include <cstdlib>
#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmSessionTablesLock.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"

QmPictures::~QmPictures() = default;

uint32_t QmPictures::GetCount() const {
  const QmSessionTablesLock lock;
  return m_apPictures.GetCount();
}

QmPicture* QmPictures::GetAt(uint32_t index) const {
  const QmSessionTablesLock lock;
  return m_apPictures.GetAt(index);
}

const QmFileStructureIdentities& QmPictures::GetIdentities(uint32_t index) const {
  const QmSessionTablesLock lock;
  if (index >= m_aIdentities.size()) ThrowStrongAssertFailed();
  return m_aIdentities[index];
}

uint32_t QmPictures::Append(QmPicture* picture) {
  m_aIdentities.resize(m_apPictures.GetCount());
  AppendFileStructureIdentities(m_aIdentities, QmFileStructureIdentities());
  return m_apPictures.Append(picture);
}

uint32_t QmPictures::AddPicture(QmCstPtr<QmPicture>& candidate, const uint32_t fileStructureId[4]) {
  const QmSessionTablesLock lock;
  QmCstPtr<QmPicture> held;
  held.Swap(candidate);
  if (!held) {
    QmKGeomTraceError(200, u"graphic/picture", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const uint32_t n = m_apPictures.GetCount();
  if (m_aIdentities.size() != n) m_aIdentities.resize(n);
  const uint32_t found = FindEqualEntryRecordingIdentity(
      m_aIdentities, n, fileStructureId,
      [&](uint32_t i) {
        const QmPicture* stored = m_apPictures.GetAt(i);
        if (stored == nullptr) ThrowStrongAssertFailed();
        return stored->IsEqual(*held, true);
      },
      [&](QmPRCBaseWithFileStructure& record) { held->ExtractIdentity(fileStructureId, nullptr, record); });
  if (found < n) return found;
  if (!IsFileStructureIdSet(fileStructureId)) return Append(held.Get());
  QmPicture* made = nullptr;
  QmPRCBaseWithFileStructure record;
  held->ExtractIdentity(fileStructureId, &made, record);
  QmCstPtr<QmPicture> content(made);
  const uint32_t index = Append(content.Get());
  m_aIdentities[index].Insert(record);
  return index;
}

uint32_t QmPictures::AddPictures(const QmCountedPtrArray<QmPicture>& candidates, QmTArray<unsigned int>& indices) {
  const QmSessionTablesLock lock;
  const uint32_t n = candidates.GetCount();
  indices.SetCapacity(0);
  if (n != 0) indices.SetCapacity(n);
  m_aIdentities.reserve(m_apPictures.GetCount() + n);
  for (uint32_t i = 0; i < n; ++i) {
    QmCstPtr<QmPicture> candidate(candidates.GetAt(i));
    indices.Append(AddPicture(candidate));
  }
  return 0;
}

void QmPictures::GetPicture(QmCstPtr<QmPicture>& out, uint32_t index, const uint32_t fileStructureId[4]) const {
  const QmSessionTablesLock lock;
  const QmPicture* stored = m_apPictures.GetAt(index);
  if (stored == nullptr) ThrowStrongAssertFailed();
  QmCstPtr<QmPicture> copy(stored->CloneContent());
  if (index < m_aIdentities.size())
    if (const QmPRCBaseWithFileStructure* record = m_aIdentities[index].Find(fileStructureId))
      AssignIdentity(*copy, *record);
  out = copy;
}

void QmPictures::SetPicture(uint32_t index, QmCstPtr<QmPicture>& picture) {
  const QmSessionTablesLock lock;
  QmCstPtr<QmPicture> held;
  held.Swap(picture);
  // An empty entry would stop every later find-or-add of the table.
  if (held && index < m_apPictures.GetCount()) m_apPictures[index] = held;
}

void QmPictures::Clear() {
  const QmSessionTablesLock lock;
  m_apPictures.Clear();
  std::vector<QmFileStructureIdentities>().swap(m_aIdentities);
}

namespace {

QmPictures* SessionPictures() {
  QmStepSession* session = GetGlobalSession();
  return session != nullptr ? &session->m_oPictures : nullptr;
}

}  // namespace

int32_t AddEncodedPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t& index) {
  if (GetPictureBytesPerPixel(format) != 0) {
    QmKGeomTraceError(200, u"graphic/picture", __LINE__, 0);
    return 20;
  }
  QmPictures* pictures = SessionPictures();
  if (pictures == nullptr) return -1;
  QmCstPtr<QmPicture> picture;
  CreatePicture(format, bytes, 0, 0, picture);
  index = pictures->AddPicture(picture);
  return 0;
}

int32_t AddBitmapPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width, uint32_t height,
                         uint32_t& index) {
  QmCstPtr<QmPicture> picture;
  const int32_t status = CreateBitmapPicture(format, bytes, width, height, picture);
  if (status != 0) return status;
  QmPictures* pictures = SessionPictures();
  if (pictures == nullptr) return -1;
  index = pictures->AddPicture(picture);
  return 0;
}

int32_t AddTextPicture(uint32_t format, const QmString& text, uint32_t& index) {
  if (format != kQmPictureText) {
    QmKGeomTraceError(200, u"graphic/picture", __LINE__, 0);
    return 20;
  }
  QmPictures* pictures = SessionPictures();
  if (pictures == nullptr) return -1;
  char* utf8 = text.GetUtf8Copy();
  if (utf8 == nullptr && text.GetText() != nullptr) return -1;
  const uint32_t length = utf8 != nullptr ? static_cast<uint32_t>(std::strlen(utf8)) : 0;
  QmCstPtr<QmPicture> picture(new QmPicture());
  picture->m_uiFormat = kQmPictureText;
  picture->m_aucData.SetSize(length + 1);
  if (length != 0) std::memcpy(picture->m_aucData.GetData(), utf8, length);
  picture->m_aucData.GetData()[length] = 0;
  std::free(utf8);
  index = pictures->AddPicture(picture);
  return 0;
}
