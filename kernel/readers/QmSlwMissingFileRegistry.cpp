/*
 * Collects, per configuration, placeholder occurrences keyed by the path of the file they stand
 * for, and later merges each into the occurrence that its path names. GetMissingFilesOccurrence
 * hangs a container under the model's single root and opens the configuration's path map, which
 * AddMissingFile needs in order to store anything. CompleteConfiguration then walks each path down
 * by child names, multiplying the locations it passes, and MovePlaceholder copies bodies, display
 * fields and location to the occurrence reached. The containers live in the tree only as long as
 * the registry, whose destructor takes them out again.
 */
#include "readers/QmSlwMissingFileRegistry.h"

#include <unordered_set>

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/TPRCTreeFlattener.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

namespace {


// Code units below 0x80 take one byte, those below 0x800 two and the others three; 0xE9, for
// instance, gives 0xC3 0xA9.
std::string Utf8(const QmString& s) {
  std::string out;
  for (char16_t c : QmStringView(s)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The location that places o: its external data's (found along the
// prototype chain), else its own, else its prototype's.
QmTransformation3d* ApplyingLocation(QmProductOccurrence* o) {
  std::unordered_set<const QmProductOccurrence*> seen;
  // The nearest occurrence with external data decides: if that data yields no location, the search
  // goes no further up and falls back to the occurrence's own. The argument itself must not be
  // null.
  for (QmProductOccurrence* p = o; p != nullptr && seen.insert(p).second; p = p->GetPrototype()) {
    if (p->GetExternalData() != nullptr) {
      QmExclusivePtr<QmTransformation3d>* found = p->GetExternalData()->FindLocation();
      if (found != nullptr && found->Get() != nullptr) return found->Get();
      break;
    }
  }
  if (o->GetLocation() != nullptr) return o->GetLocation();
  if (o->GetPrototype() != nullptr) {
    QmExclusivePtr<QmTransformation3d>* found = o->GetPrototype()->FindLocation();
    if (found != nullptr) return found->Get();
  }
  return nullptr;
}

}  // namespace

QmSlwMissingFileRegistry::~QmSlwMissingFileRegistry() {
  for (auto& [id, container] : m_oContainersById) {
    // Null entries are the refusals that GetMissingFilesOccurrence remembers.
    if (container == nullptr) continue;
    // Holds the container through the steps below, since leaving its parent may drop the last
    // other reference.
    QmCstPtr<QmProductOccurrence> keep(container);
    container->RemoveAllChildren();
    if (container->GetParent() != nullptr) container->GetParent()->RemoveChild(container);
  }
}

// The container is made at the first request for an identifier; later requests return it and
// ignore the other two arguments.
QmProductOccurrence* QmSlwMissingFileRegistry::GetMissingFilesOccurrence(QmModelFile* model, uint32_t configurationId,
                                                                         QmProductOccurrence* configuration) {
  auto found = m_oContainersById.find(configurationId);
  if (found != m_oContainersById.end()) return found->second;
  if (model == nullptr || model->GetRootOccurrences().GetCount() != 1) {
    // The refusal is stored too, so this identifier keeps giving null even if a later call brings
    // a model with exactly one root.
    m_oContainersById[configurationId] = nullptr;
    return nullptr;
  }
  QmCstPtr<QmProductOccurrence> container(new QmProductOccurrence);
  container->SetProductInformation(new QmProductInformationSlwcorvel);
  const std::string name = "MissingFilesProdOccs-Config" + std::to_string(configurationId);
  // Widening char by char is enough because the name is plain ASCII, such as
  // "MissingFilesProdOccs-Config3".
  container->SetName(QmString(std::u16string(name.begin(), name.end()).c_str()));
  model->GetRootOccurrences().GetAt(0)->AddChild(container.Get());
  m_oConfigurationsByContainer[container.Get()] = configuration;
  m_oContainersById[configurationId] = container.Get();
  // Leaves an existing map untouched, as when two identifiers share a configuration or
  // CopyMissingFiles has filled it already.
  m_oMissingFiles.try_emplace(configuration);
  return container.Get();
}

void QmSlwMissingFileRegistry::AddMissingFile(QmProductOccurrence* configuration, const QmString& path,
                                              QmProductOccurrence* placeholder) {
  if (configuration == nullptr || placeholder == nullptr) return;
  auto found = m_oMissingFiles.find(configuration);
  // A configuration without a map takes no entries; the call is dropped silently.
  if (found == m_oMissingFiles.end()) return;
  // A path met again replaces the earlier placeholder.
  found->second[Utf8(path)] = placeholder;
}

// Replaces the destination's map rather than merging into it, so a source without entries empties
// it. Both get a map if they had none.
void QmSlwMissingFileRegistry::CopyMissingFiles(QmProductOccurrence* destination, QmProductOccurrence* source) {
  PathMap& target = m_oMissingFiles[destination];
  PathMap& from = m_oMissingFiles[source];
  if (&target != &from) target = from;
}

QmProductOccurrence* QmSlwMissingFileRegistry::GetConfigurationOccurrence(QmProductOccurrence* container) const {
  auto found = m_oConfigurationsByContainer.find(container);
  return found != m_oConfigurationsByContainer.end() ? found->second : nullptr;
}

QmSlwMissingFileRegistry::PathMap QmSlwMissingFileRegistry::GetMissingFiles(QmProductOccurrence* configuration) const {
  auto found = m_oMissingFiles.find(configuration);
  return found != m_oMissingFiles.end() ? found->second : PathMap();
}

void QmSlwMissingFileRegistry::CompleteConfiguration(QmProductOccurrence* configuration) const {
  if (configuration == nullptr) return;
  const PathMap paths = GetMissingFiles(configuration);
  for (const auto& [path, placeholder] : paths) {
    if (path.empty()) continue;
    QmMatrix carried;
    std::u16string wide;
    for (unsigned char c : path) wide += static_cast<char16_t>(c);
    QmSlwPathIterator components{QmString(wide.c_str())};
    QmProductOccurrence* o = configuration;
    QmProductOccurrence* target = nullptr;
    // Each pass adds the location of the occurrence it stands on and then steps down one name. For
    // "a/b" the passes stand on the configuration and on a; the walk ends on reaching b, so b's
    // own location is not in the product.
    for (uint32_t steps = 0; o != nullptr && steps <= components.m_aComponents.size(); ++steps) {
      // A location of another kind, or none, leaves the product unchanged.
      if (auto* cartesian = dynamic_cast<QmCartesianTransformation3d*>(ApplyingLocation(o))) {
        QmMatrix m;
        cartesian->GetMatrix(m);
        // The outer location stays on the left, so the order of the factors follows the path
        // downwards.
        carried = carried * m;
      }
      QmString name;
      if (!components.GetCurrent(name)) break;
      // A name without a matching child ends the walk with no target, and that placeholder is not
      // merged.
      o = FindChildOccurrenceByName(o, name);
      if (o != nullptr && !components.Next()) {
        target = o;
        break;
      }
    }
    if (target != nullptr) MovePlaceholder(placeholder, target, carried);
  }
}

// Gives -1 only when an occurrence is null, and 0 otherwise, even if there was nothing to copy.
// The bodies are cloned, so the placeholder keeps its own.
int32_t QmSlwMissingFileRegistry::MovePlaceholder(QmProductOccurrence* placeholder, QmProductOccurrence* target,
                                                  const QmMatrix& pathLocation) {
  if (placeholder == nullptr || target == nullptr) return -1;
  if (QmPartDefinition* part = placeholder->GetPartDefinition()) {
    if (target->GetPartDefinition() == nullptr) {
      QmCstPtr<QmPartDefinition> fresh(new QmPartDefinition);
      target->SetPartDefinition(fresh.Get());
    }
    QmPartDefinition* into = target->GetPartDefinition();
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      if (item == nullptr) continue;
      QmCstPtr<QmRepresentationItem> copy(item->Clone());
      if (copy != nullptr) into->AddRepresentationItem(copy.Get());
    }
    // Just these three values are taken over; the rest of the target part's graphics stays as it
    // was.
    if (const QmGraphics* graphics = part->GetGraphics()) {
      QmGraphics* own = into->GetOrCreateGraphics();
      own->m_oPhysics.m_usSecondValue = graphics->m_oPhysics.m_usSecondValue;
      own->m_usStyle = graphics->m_usStyle;
      own->m_usBehaviour = graphics->m_usBehaviour;
    }
  }
  // A target with children keeps its location, as a new one would shift them too.
  if (target->GetChildren().GetCount() == 0 && placeholder->GetLocation() != nullptr) {
    auto* own = dynamic_cast<QmCartesianTransformation3d*>(placeholder->GetLocation());
    if (own != nullptr) {
      QmCstPtr<QmTransformation3d> carried(CreateTransformationFromMatrix(pathLocation));
      if (carried != nullptr) {
        // The path's product covers everything above the target, so the placeholder's own location
        // is applied inside it.
        QmCstPtr<QmTransformation3d> composed(carried->Compose(*own));
        TPRCTreeFlattener::SetLocation(target, composed.Get());
      }
    }
  }
  return 0;
}

// Cuts each piece at its first "@": "Top@x/Arm-1@Top" gives "Top" and "Arm-1". Empty pieces count,
// so "a/" gives "a" and an empty name, while an empty path gives no component at all.
QmSlwPathIterator::QmSlwPathIterator(const QmString& path) : m_oPath(path) {
  const std::u16string text(QmStringView(path));
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(u'/', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string piece = text.substr(start, end - start);
    const size_t at = piece.find(u'@');
    if (at != std::u16string::npos) piece.resize(at);
    m_aComponents.emplace_back(piece.c_str());
    start = end + 1;
  }
}

bool QmSlwPathIterator::GetCurrent(QmString& out) const {
  if (m_uiCurrent >= m_aComponents.size()) {
    out = QmString(u"");
    return false;
  }
  out = m_aComponents[m_uiCurrent];
  return true;
}

// At the last component it stays put and returns false, which tells CompleteConfiguration that the
// name just matched was the final one.
bool QmSlwPathIterator::Next() {
  if (IsLast()) return false;
  ++m_uiCurrent;
  return true;
}

bool QmSlwPathIterator::IsLast() const { return m_aComponents.empty() || m_uiCurrent + 1 >= m_aComponents.size(); }

// Looks at direct children only and compares exactly, case included; among children of the same
// name the first wins.
QmProductOccurrence* FindChildOccurrenceByName(QmProductOccurrence* occurrence, const QmString& name) {
  if (occurrence == nullptr) return nullptr;
  const std::u16string wanted(QmStringView(name));
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i) {
    QmProductOccurrence* child = occurrence->GetChildren().GetAt(i);
    if (child == nullptr) continue;
    QmString childName;
    child->GetNameString(childName);
    if (QmStringView(childName) == wanted) return child;
  }
  return nullptr;
}
