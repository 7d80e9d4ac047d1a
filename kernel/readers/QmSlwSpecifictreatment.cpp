/*
 * Turns a freshly read Slw product tree into its final form and supplies the hooks by which
 * separately read sub-files are plugged into it. While sub-files are read, MatchOccurrence picks a
 * configuration under a separate root and AttachPrototype makes it the reference's prototype,
 * while the file registry tells first from repeated instances of a file. Afterwards UpdateTree
 * names, completes and fills the tree, and FinishTreatment applies mates, treats hidden
 * occurrences and fits cameras. UpdateTree consumes the missing-file registry, so SetMissingFiles
 * has to come before it. Recursion and prototype walks are bounded by kMaxTreeDepth.
 */
#include "readers/QmSlwSpecifictreatment.h"

#include <new>

#include "base/QmStrongAssertFailed.h"
#include "base/QmStringView.h"
#include "model/QmModelFile.h"
#include "core/QmGraphics.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmFormatReadParameters.h"

void QmSlwSpecifictreatment::SetMissingFiles(QmSlwMissingFileRegistry* registry) { m_pMissingFiles.reset(registry); }

// The earlier set is destroyed here, so a pointer obtained from GetFileRegistry before this call
// dangles afterwards.
void QmSlwSpecifictreatment::ResetFileRegistry() { m_pFileRegistry = std::make_unique<FileRegistry>(); }

// The pointer is untyped: a caller has to cast it back to FileRegistry*. Ownership stays with the
// treatment.
void* QmSlwSpecifictreatment::GetFileRegistry() { return m_pFileRegistry.get(); }

namespace {

// The load-status mode in which the finish links features to faces.
constexpr int32_t kFeatureLinksLoadStatusMode = 2;

// The occurrence's own product information, else that of the first
// occurrence up its prototype chain that has one.
QmProductInformation* EffectiveProductInformation(QmProductOccurrence* occurrence) {
  // The depth bound ends the walk even if the chain loops; the answer is then null, as for a chain
  // without information.
  for (uint32_t depth = 0; occurrence != nullptr && depth <= QmSpecifictreatement::kMaxTreeDepth; ++depth) {
    if (occurrence->GetProductInformation() != nullptr) return occurrence->GetProductInformation();
    occurrence = occurrence->GetPrototype();
  }
  return nullptr;
}

// Null both when the chain has no product information and when the first one found is of another
// format; the walk does not go on past that one to look for an Slw record.
const QmProductInformationSlwcorvel* SlwInformation(QmProductOccurrence* occurrence) {
  return dynamic_cast<const QmProductInformationSlwcorvel*>(EffectiveProductInformation(occurrence));
}

// The first own child that the test accepts, or null.
template <class Test>
QmProductOccurrence* FirstChild(const QmProductOccurrence* parent, Test test) {
  const QmCountedPtrArray<QmProductOccurrence>& children = parent->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child != nullptr && test(child)) return child;
  }
  return nullptr;
}

constexpr uint32_t kUnusableConfigurationState = 6;

}  // namespace

QmCstPtr<QmProductOccurrence> QmSlwSpecifictreatment::MatchOccurrence(QmProductOccurrence* occurrence,
                                                                      QmProductOccurrence* candidate) {
  // Only a root can be a candidate: a configuration already plugged in elsewhere, or any inner
  // occurrence, is refused.
  if (occurrence == nullptr || candidate == nullptr || candidate->GetParent() != nullptr) return nullptr;
  const QmProductInformation* mine = EffectiveProductInformation(occurrence);
  const QmProductInformation* theirs = EffectiveProductInformation(candidate);
  if (mine == nullptr || theirs == nullptr) return nullptr;
  if (mine->GetFilePath().CompareNoCase(theirs->GetFilePath().GetText()) != 0) return nullptr;
  const auto* asked = dynamic_cast<const QmProductInformationSlwcorvel*>(mine);
  // A reference without an Slw record counts as -1 too: it gets the default child, and the name
  // and index steps below are skipped for it.
  const int32_t index = asked != nullptr ? asked->m_oAdditional.m_iConfigurationIndex : -1;
  QmProductOccurrence* found = nullptr;
  if (index == -1)
    found = FirstChild(candidate, [](const QmProductOccurrence* child) {
      return (child->m_sLoadState.m_uiFlags & kQmOccurrenceFlagDefault) != 0;
    });
  // Each step runs only if the ones before found nothing, so the name outranks the index. Asked
  // for "Long" with index 2 among "Short" (2) and "Long" (0), this step answers "Long"; "Short"
  // would win only if no child were called "Long".
  if (found == nullptr && asked != nullptr)
    found = FirstChild(candidate, [asked](QmProductOccurrence* child) {
      const QmProductInformationSlwcorvel* slw = SlwInformation(child);
      return slw != nullptr && QmStringView(slw->m_oAdditional.m_oConfiguration) ==
                                   QmStringView(asked->m_oAdditional.m_oConfiguration);
    });
  if (found == nullptr && asked != nullptr)
    found = FirstChild(candidate, [index](QmProductOccurrence* child) {
      const QmProductInformationSlwcorvel* slw = SlwInformation(child);
      return slw != nullptr && slw->m_oAdditional.m_iConfigurationIndex == index;
    });
  // Last resort, for an index other than -1 in effect: with -1 the first step has already looked
  // for a child with the default flag, which this test requires as well.
  if (found == nullptr)
    found = FirstChild(candidate, [](QmProductOccurrence* child) {
      constexpr uint32_t kDefaultConfiguration = kQmOccurrenceFlagConfiguration | kQmOccurrenceFlagDefault;
      if ((child->m_sLoadState.m_uiFlags & kDefaultConfiguration) != kDefaultConfiguration) return false;
      const QmProductInformationSlwcorvel* slw = SlwInformation(child);
      // A child without an Slw record has no state to read and is accepted.
      return slw == nullptr || slw->m_oAdditional.m_uiValue != kUnusableConfigurationState;
    });
  return QmCstPtr<QmProductOccurrence>(found);
}

bool QmSlwSpecifictreatment::RegisterOccurrenceFile(QmProductOccurrence* occurrence, QmString& fileKey) {
  if (m_pFileRegistry == nullptr) return false;
  // The assert comes after the registry check, so a null occurrence passes quietly with false as
  // long as no registry exists.
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  if (occurrence->IsConfiguration()) return false;
  const QmProductInformationSlwcorvel* information = SlwInformation(occurrence);
  if (information == nullptr) return false;
  // Written before the lookup, so the caller has the key for a first instance as well; the early
  // returns above leave fileKey untouched.
  fileKey = information->m_oFileKey;
  // insert reports true for a new key. Keys K, L, K in turn answer false, false, true, and only
  // the third occurrence is detached.
  if (m_pFileRegistry->insert(std::u16string(QmStringView(fileKey))).second) return false;
  occurrence->SetPrototype(nullptr);
  occurrence->m_sLoadState.m_uiFlags |= kSecondInstanceFlag;
  return true;
}

QmCstPtr<QmProductOccurrence> QmSlwSpecifictreatment::AttachPrototype(QmProductOccurrence* occurrence,
                                                                      QmProductOccurrence* prototype) {
  if (occurrence == nullptr || prototype == nullptr) ThrowStrongAssertFailed();
  if ((prototype->m_sLoadState.m_uiFlags & kQmOccurrenceFlagConfiguration) == 0) return nullptr;
  // With a chain occurrence -> P -> Q the configuration replaces Q, giving occurrence -> P ->
  // configuration. With only occurrence -> P, or no prototype, it is linked to the occurrence
  // directly.
  QmProductOccurrence* receiver = occurrence;
  if (occurrence->GetPrototype() != nullptr && occurrence->GetPrototype()->GetPrototype() != nullptr)
    receiver = occurrence->GetPrototype();
  // A configuration whose own chain leads back to the receiver would make
  // the chain loop.
  QmProductOccurrence* link = prototype;
  // The first pass compares the configuration itself with the receiver. A chain too long to be
  // checked is refused as well, and nothing has been changed up to this point.
  for (uint32_t depth = 0; link != nullptr; link = link->GetPrototype(), ++depth)
    if (link == receiver || depth > kMaxTreeDepth) return nullptr;
  // Held until the end, since the root gives the configuration up at RemoveChild below while it is
  // still read for its graphics.
  QmCstPtr<QmProductOccurrence> keep(prototype);
  // The record may belong to an occurrence further up the configuration's chain, in which case the
  // name is set there. A reference that leads to this same record has no other name to offer.
  if (QmProductInformation* information = EffectiveProductInformation(prototype);
      information != nullptr && information->GetName().IsEmpty()) {
    QmExclusivePtr<QmProductInformation>* reference = occurrence->FindProductInformation();
    if (reference != nullptr && reference->Get() != nullptr && reference->Get() != information)
      information->SetName(reference->Get()->GetName());
  }
  receiver->SetPrototype(prototype);
  // Whatever the configuration needs from its root is taken before RemoveChild, which ends the
  // link between them.
  if (QmProductOccurrence* parent = prototype->GetParent(); parent != nullptr) {
    // The body overrides the parent's record holds go with the
    // configuration, in a record of its own.
    const auto* held = dynamic_cast<const QmProductInformationSlwcorvel*>(parent->GetProductInformation());
    const auto* own = dynamic_cast<const QmProductInformationSlwcorvel*>(prototype->GetProductInformation());
    // Both sides need an Slw record of their own, not one found through a prototype; otherwise the
    // root's token records are not carried over.
    if (held != nullptr && !held->m_aTokenRecords.empty() && own != nullptr) {
      // The clone keeps the configuration's records first and appends the root's: 2 of its own and
      // 3 held make 5 in that order.
      auto* taken = static_cast<QmProductInformationSlwcorvel*>(own->Clone());
      taken->m_aTokenRecords.insert(taken->m_aTokenRecords.end(), held->m_aTokenRecords.begin(),
                                    held->m_aTokenRecords.end());
      // After this call neither own nor information should be read, as they may point to the
      // record just replaced.
      prototype->SetProductInformation(taken);
    }
    if (parent->GetPartDefinition() != nullptr && prototype->GetPartDefinition() == nullptr)
      prototype->SetPartDefinition(parent->GetPartDefinition());
    // Out of its root's children too, so that no child is left whose
    // parent link names nobody.
    parent->RemoveChild(prototype);
  }
  QmGraphics* mine = occurrence->GetGraphics();
  const QmGraphics* theirs = prototype->GetGraphics();
  // The block also holds the occurrence's name, so only the display fields
  // tell whether the reference was given graphics of its own.
  const bool isDefault = mine != nullptr && mine->m_usLayer == kQmNoLayer && mine->m_usStyle == kQmNoStyle &&
                         mine->m_usBehaviour == kQmGraphicsShow;
  // The graphics go to the occurrence even when the link was set on its prototype. A reference
  // without a graphics block gets none, and a block shared by both needs no copying.
  if (isDefault && theirs != nullptr && mine != theirs) {
    mine->m_usLayer = theirs->m_usLayer;
    mine->m_usStyle = theirs->m_usStyle;
    mine->m_usBehaviour = theirs->m_usBehaviour;
  }
  return QmCstPtr<QmProductOccurrence>(occurrence);
}

QmReadParameters* QmSlwSpecifictreatment::CreateReadParameters(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  QmReadParameters* copy = QmSpecifictreatement::CreateReadParameters(occurrence);
  auto* slw = dynamic_cast<QmReadSlwParameters*>(copy);
  const QmProductInformationSlwcorvel* information = SlwInformation(occurrence);
  // Without an Slw record, or with parameters of another format, the base class's copy is returned
  // as it is.
  if (slw != nullptr && information != nullptr) slw->m_oConfiguration = information->m_oAdditional.m_oConfiguration;
  return copy;
}

QmProductOccurrence* QmSlwSpecifictreatment::ReferencedOccurrenceOf(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return nullptr;
  // A prototype takes precedence: external data is looked at only when there is none.
  if (occurrence->GetPrototype() != nullptr) return FindTreatmentReference(occurrence->GetPrototype());
  if (occurrence->GetExternalData() != nullptr) return FindTreatmentReference(occurrence->GetExternalData());
  return occurrence;
}

void QmSlwSpecifictreatment::PropagateRootName(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  // Only the occurrence's own record is renamed; one reached through a prototype keeps its name.
  if (occurrence->GetProductInformation() != nullptr) occurrence->GetProductInformation()->SetName(m_oRootName);
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i)
    PropagateRootName(occurrence->GetChildren().GetAt(i), depth + 1);
}

int32_t QmSlwSpecifictreatment::UpdateTree() {
  if (m_pModelFile == nullptr || m_pModelFile->GetRootOccurrences().GetCount() != 1) return -1;
  QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(0));
  if (root == nullptr) return 0;
  m_oRootName = QmString();
  // The name may come from the root's prototype chain; the root's own record, if it has one, then
  // receives it below.
  if (const QmProductInformation* information = EffectiveProductInformation(root.Get()); information != nullptr)
    m_oRootName = information->GetName();
  const bool named = !m_oRootName.IsEmpty();
  if (named && root->GetProductInformation() != nullptr) root->GetProductInformation()->SetName(m_oRootName);
  // Destroying the registry at the end takes its containers out of the tree.
  std::unique_ptr<QmSlwMissingFileRegistry> registry = std::move(m_pMissingFiles);
  const auto* slw = dynamic_cast<const QmReadSlwParameters*>(m_pReadParameters);
  const bool every = slw != nullptr && slw->m_ucCompleteEveryConfiguration != 0;
  // A copy of the array, so that changes to the root's children during the loop neither shift nor
  // skip entries.
  const QmCountedPtrArray<QmProductOccurrence> children = root->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmCstPtr<QmProductOccurrence> child(children.GetAt(i));
    if (child == nullptr) continue;
    if (child->IsConfiguration()) {
      if (named) PropagateRootName(child.Get(), 0);
      // Starts at the configuration's children: the configuration's own views are not marked.
      for (uint32_t k = 0; k < child->GetChildren().GetCount(); ++k) MarkViewsRemoved(child->GetChildren().GetAt(k));
    }
    if (registry == nullptr) continue;
    // With the option off the flag alone decides, whether or not the child is a configuration.
    const bool selected = every ? child->IsConfiguration() : (child->m_sLoadState.m_uiFlags & kCompleteFlag) != 0;
    if (selected) registry->CompleteConfiguration(child.Get());
  }
  // Follows the completion, so that parts moved in from placeholders are already in place. The
  // registry's containers are still in the tree here.
  if (m_pReadParameters != nullptr && m_pReadParameters->m_bReadAssemblyDetails) ApplyInstanceBodies(root.Get());
  return 0;
}

int32_t QmSlwSpecifictreatment::Run() {
  const int32_t result = QmSpecifictreatement::Run();
  if (result != 0) return result;
  // The base run stops after the load states in this mode; this format's
  // tree is finished all the same.
  if (m_pReadParameters != nullptr && m_pReadParameters->m_iLoadStatusMode == -2 &&
      m_pReadParameters->m_ucNestedRead == 0) {
    // The order matters, and the first step to fail skips the rest; whatever its code, the answer
    // is -1.
    if (UpdateTree() != 0 || TreatOccurrences() != 0 || FinishTreatment() != 0) return -1;
  }
  return 0;
}

int32_t QmSlwSpecifictreatment::FinishTreatment() {
  if (m_pModelFile == nullptr || m_pModelFile->GetRootOccurrences().GetCount() != 1) return -1;
  QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(0));
  if (root == nullptr) return -1;
  if (m_pReadParameters == nullptr) return 0;
  // Comes before the pruning, because mates and flexible entries find their occurrences by path,
  // and a path through a pruned occurrence would no longer lead anywhere.
  if (m_pReadParameters->m_bReadAssemblyDetails) ApplyMatesAndFlexibility(root.Get());
  if (!m_pReadParameters->m_bReadHidden)
    PruneHidden(root.Get(), 0);
  else
    HideRemoved(root.Get(), 0);
  // Comes after the hidden occurrences are dealt with, so that the boxes are taken from the tree
  // in its final state.
  FitViewCameras(root.Get());
  if (m_pReadParameters->m_iLoadStatusMode == kFeatureLinksLoadStatusMode) LinkFeaturesToFaces(root.Get());
  return 0;
}

bool QmSlwSpecifictreatment::PruneHidden(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return false;
  // With children A and B hidden and C shown: A leaves, B moves to index 0 and leaves too, then C
  // stays and the index becomes 1, which ends the loop.
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount();) {
    // A child that left shifts the array: the same index is looked at again.
    if (!PruneHidden(occurrence->GetChildren().GetAt(i), depth + 1)) ++i;
  }
  const QmGraphics* graphics = occurrence->GetGraphics();
  QmProductOccurrence* parent = occurrence->GetParent();
  if (graphics == nullptr || parent == nullptr) return false;
  // Staying takes both conditions: an occurrence marked removed leaves even if its show bit is
  // set.
  if ((graphics->m_usBehaviour & kQmGraphicsShow) != 0 && (graphics->m_usBehaviour & kQmGraphicsRemoved) == 0)
    return false;
  // The parent may hold the last reference, so without this one the occurrence could be destroyed
  // inside RemoveChild.
  QmCstPtr<QmProductOccurrence> hold(occurrence);
  // This value means that nothing was taken out. Answering false makes the caller step to the next
  // index; true would have it look at the same child for ever.
  if (parent->RemoveChild(occurrence) == 0xFFFFFFFFu) return false;
  if (parent->GetChildren().GetCount() == 0 && parent->GetPrototype() != nullptr) parent->SetPrototype(nullptr);
  return true;
}

void QmSlwSpecifictreatment::HideRemoved(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i)
    HideRemoved(occurrence->GetChildren().GetAt(i), depth + 1);
  QmGraphics* graphics = occurrence->GetGraphics();
  // Occurrences that are merely hidden, without the removed bit, are left as they are.
  if (graphics == nullptr || (graphics->m_usBehaviour & kQmGraphicsRemoved) == 0) return;
  // Both bits are cleared and the inheritance bit set; other behaviour bits survive. Clearing the
  // removed bit also means that a second pass changes nothing here.
  graphics->m_usBehaviour = static_cast<uint16_t>(
      (graphics->m_usBehaviour & ~(kQmGraphicsRemoved | kQmGraphicsShow)) | kQmGraphicsFatherHeritageShow);
  occurrence->SetFlagBit6(true);
}

QmSpecifictreatement* CreateSlwSpecifictreatment() { return new (std::nothrow) QmSlwSpecifictreatment; }
