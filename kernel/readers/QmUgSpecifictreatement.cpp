#include "readers/QmUgSpecifictreatement.h"

#include <new>

#include "base/QmStrongAssertFailed.h"
#include "base/QmStringView.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "qmos/File.h"

namespace {

constexpr int32_t kUgFormat = 5;

const QmProductInformationUgcorvel* OwnUg(const QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return nullptr;
  const QmProductInformation* information = occurrence->GetProductInformation();
  if (information == nullptr || information->GetFormatIndex() != kUgFormat) return nullptr;
  return dynamic_cast<const QmProductInformationUgcorvel*>(information);
}

bool IsExistingFile(const QmString& path) {
  qmos::FileInfo info;
  const std::u16string_view text = QmStringView(path);
  return !text.empty() && qmos::StatPath(text, info) == qmos::Status::Ok && !info.isDirectory;
}

}  // namespace

QmCstPtr<QmProductOccurrence> QmUgSpecifictreatement::MatchOccurrence(QmProductOccurrence* occurrence,
                                                                      QmProductOccurrence* candidate) {
  const QmProductInformationUgcorvel* mine = OwnUg(occurrence);
  const QmProductInformationUgcorvel* theirs = OwnUg(candidate);
  if (mine == nullptr || theirs == nullptr) return nullptr;
  if (QmStringView(mine->m_oReferenceSet) != QmStringView(theirs->m_oReferenceSet)) return nullptr;
  if (QmStringView(mine->m_oTexts[1]) != QmStringView(theirs->m_oTexts[1])) return nullptr;
  return QmCstPtr<QmProductOccurrence>(candidate);
}

int32_t QmUgSpecifictreatement::ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) {
  return ResolveBelow(occurrence, search, 0);
}

int32_t QmUgSpecifictreatement::ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search,
                                             uint32_t depth) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  if (prototype == nullptr) return 0;
  // The chain is resolved from its far end; a chain that loops or nests
  // deeper than the tree limit stops there.
  if (depth < kMaxTreeDepth) ResolveBelow(prototype, search, depth + 1);
  if (QmSpecifictreatement::ResolveFilePath(prototype, search) != 0) return -1;
  const QmProductInformation* theirs = FindPrototypeProductInformation(prototype);
  if (theirs == nullptr || !IsExistingFile(theirs->GetFilePath())) return 0;
  if (QmProductInformation* mine = FindPrototypeProductInformation(occurrence)) mine->SetFilePath(theirs->GetFilePath());
  return 0;
}

int32_t QmUgSpecifictreatement::UpdateTree() {
  if (m_pModelFile == nullptr) return -1;
  for (uint32_t r = 0; r < m_pModelFile->GetRootOccurrences().GetCount(); ++r) {
    QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(r));
    if (root == nullptr) continue;
    RunTreatOccurrenceAfter(root.Get());
    RemoveHiddenUnlessKept(root.Get());
  }
  return 0;
}

int32_t QmUgSpecifictreatement::PostTreatOccurrences() { return MarkComponentViewsRemoved(); }

QmSpecifictreatement* CreateQmUgSpecifictreatement() { return new (std::nothrow) QmUgSpecifictreatement; }
