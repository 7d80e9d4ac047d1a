/*
 * Adapts the general tree treatment to JT models: it readies names and structure for prototype
 * expansion, keeps the reader's records in step with created occurrences, and turns density
 * attributes into material properties. SetOptions supplies the model, without which PrepareTree
 * and UpdateTree fail. The reference and link record maps are shared state: PrepareTree hands them
 * to the flattener, and OnOccurrenceExpanded moves their entries from source to created
 * occurrence. Density handling carries a volume and a mass factor down the tree, while the JT
 * property name goes into the parameters of nested reads.
 */
#include "readers/QmJTSpecifictreatment.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "base/TLogger.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmSingleModellerAttribute.h"
#include "graphic/QmMaterialProperties.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "product/QmStepSession.h"
#include "representation/QmRepresentationItem.h"

namespace {

// std::clock counts processor time, so the logged durations leave out time spent waiting.
int32_t Milliseconds(std::clock_t start) {
  return static_cast<int32_t>((std::clock() - start) * 1000 / CLOCKS_PER_SEC);
}

// Compares whole titles, case included; b may be null when only one spelling is accepted. An
// untitled attribute matches nothing.
bool TitleIs(const QmModellerAttribute& attribute, const char16_t* a, const char16_t* b) {
  QmString title;
  attribute.GetTitle(title);
  if (title.IsEmpty()) return false;
  return std::u16string_view(title.GetText()) == a || (b != nullptr && std::u16string_view(title.GetText()) == b);
}

// One real: a real value as it is, a string through the C scan.
bool ReadReal(const QmModellerAttribute& attribute, double& value) {
  // An attribute with no value or several is refused, and value keeps what it had.
  if (attribute.GetValueCount() != 1) return false;
  const QmSingleModellerAttribute& single = attribute.GetValue(0);
  if (single.GetValueType() == kQmAttributeReal) {
    value = single.GetReal();
    return true;
  }
  // The scan takes a leading number and ignores the rest: "7.85 g" reads as 7.85, while text that
  // starts with no number fails.
  if (single.GetValueType() == kQmAttributeString && single.GetString() != nullptr)
    return std::sscanf(single.GetString(), "%lf", &value) == 1;
  return false;
}

// Kilograms per unit of the mass-unit names, compared exactly.
bool ReadMassUnit(const QmModellerAttribute& attribute, double& factor) {
  if (attribute.GetValueCount() != 1) return false;
  const QmSingleModellerAttribute& single = attribute.GetValue(0);
  if (single.GetValueType() != kQmAttributeString || single.GetString() == nullptr) return false;
  static const struct {
    const char* name;
    double factor;
  } kUnits[] = {{"micrograms", 1e-9}, {"milligrams", 1e-6}, {"grams", 0.001},
                {"kilograms", 1.0},   {"ounces", 0.02834952316484755}, {"pounds", 0.4535923703803783}};
  for (const auto& unit : kUnits) {
    if (std::strcmp(single.GetString(), unit.name) == 0) {
      factor = unit.factor;
      return true;
    }
  }
  // An unknown name such as "Grams" or "gram" leaves factor untouched, and the caller goes on with
  // the mass factor it had.
  return false;
}

// The records of the source now speak of the created occurrence.
void MoveRecords(QmOccurrenceRecordMap& map, QmProductOccurrence* created, QmProductOccurrence* source,
                 bool bothLinks) {
  auto found = map.find(source);
  if (found == map.end()) return;
  // A copy of the list, so that the changes to the map below cannot disturb it.
  const std::vector<QmStepExtendedEntityReference*> records = found->second;
  for (QmStepExtendedEntityReference* record : records) {
    if (record == nullptr) continue;
    if (bothLinks) record->SetEntity(created);
    record->SetOccurrence(created);
  }
  // With both links the records join those the created occurrence may already have; otherwise they
  // replace them.
  if (bothLinks) {
    std::vector<QmStepExtendedEntityReference*>& mine = map[created];
    mine.insert(mine.end(), records.begin(), records.end());
  } else {
    map[created] = records;
  }
  // The source keeps no entry, so a later expansion of the same source finds nothing to move
  // unless records are entered for it again.
  map.erase(source);
}

}  // namespace

QmJTSpecifictreatment::QmJTSpecifictreatment() {
  // Read once, at construction: changing the variable later does not affect an existing treatment.
  // Other values, "off" included, leave the expansion on.
  const char* value = std::getenv("ZR_JT_CLONE_PROTOTYPE");
  if (value != nullptr && std::strcmp(value, "OFF") == 0) m_bClonePrototypes = false;
}

void QmJTSpecifictreatment::Print(const char* format, ...) {
  if (m_pLogger == nullptr) return;
  va_list args;
  va_start(args, format);
  m_pLogger->VPrintf(format, args);
  va_end(args);
}

void QmJTSpecifictreatment::SetOptions(QmModelFile* modelFile, TLogger* logger, bool markViews,
                                       std::set<QmProductOccurrence*>* kept,
                                       const QmOccurrenceRecordMap& referenceRecords,
                                       QmOccurrenceRecordMap* linkRecords) {
  m_pModelFile = modelFile;
  m_pLogger = logger;
  m_bMarkViews = markViews;
  m_pKeptOccurrences = kept;
  // The map is copied, so moving entries during the run leaves the caller's map as it was, though
  // the records pointed to are the same objects. Moves in the link records do show in the caller's
  // map.
  m_oReferenceRecords = referenceRecords;
  m_pLinkRecords = linkRecords;
}

void QmJTSpecifictreatment::ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) {
  // When switched off, the base expansion is not run at all and the occurrence keeps its prototype
  // unexpanded.
  if (m_bClonePrototypes) QmSpecifictreatement::ExpandPrototype(occurrence, prototype);
}

void QmJTSpecifictreatment::OnOccurrenceExpanded(QmProductOccurrence* created, QmProductOccurrence* source) {
  QmProductInformation* information = created->GetProductInformation();
  // A created occurrence is required to have product information; without it the assertion is
  // thrown before any record is moved.
  if (information == nullptr) ThrowStrongAssertFailed();
  // The list holds plain pointers, so the entries are freed before it is cleared.
  for (QmProductInformationEntry* entry : information->m_aEntries) delete entry;
  information->m_aEntries.clear();
  // Reference records get the created occurrence as both entity and occurrence; link records
  // change their occurrence only and keep the entity they point to.
  MoveRecords(m_oReferenceRecords, created, source, true);
  if (m_pLinkRecords != nullptr) MoveRecords(*m_pLinkRecords, created, source, false);
}

int32_t QmJTSpecifictreatment::PrepareTree() {
  Print("Prepare tree for cloning...\n");
  const std::clock_t start = std::clock();
  if (m_pModelFile == nullptr) return -1;
  if (m_pModelFile->GetRootOccurrences().GetCount() == 0) return 0;
  QmProductOccurrence* root = m_pModelFile->GetRootOccurrences().GetAt(0);
  if (m_pKeptOccurrences != nullptr && m_pLinkRecords != nullptr) {
    // An empty kept set would name nothing to keep, so the first root is put in. This changes the
    // caller's set.
    if (m_pKeptOccurrences->empty()) m_pKeptOccurrences->insert(root);
    m_oFlattener.m_pReadParameters = m_pReadParameters;
    // An occurrence to dissolve without product information to merge
    // fails the pass, the tree left as it was.
    if (!m_oFlattener.Flatten(m_pModelFile, m_pKeptOccurrences, &m_oReferenceRecords, m_pLinkRecords).IsSuccess())
      return -1;
  }
  // Names without their file extension, children before their parent;
  // an occurrence without children of its own names its prototype.
  if (m_pModelFile->GetRootOccurrences().GetCount() != 0) {
    // Prototypes can be shared by many occurrences; the set has each one renamed once and ends the
    // walk on a cycle.
    std::unordered_set<const QmProductOccurrence*> seen;
    struct Walk {
      std::unordered_set<const QmProductOccurrence*>& seen;
      void operator()(QmProductOccurrence* o, uint32_t depth) {
        // The depth is tested before the insertion, so an occurrence met too deep is not noted as
        // seen and can still be treated when a shorter path leads to it.
        if (o == nullptr || depth > kMaxTreeDepth || !seen.insert(o).second) return;
        if (o->GetChildren().GetCount() != 0) {
          const QmCountedPtrArray<QmProductOccurrence> children = o->GetChildren();
          for (uint32_t i = 0; i < children.GetCount(); ++i) (*this)(children.GetAt(i), depth + 1);
        } else if (o->GetPrototype() != nullptr) {
          (*this)(o->GetPrototype(), depth + 1);
        }
        QmString name;
        o->GetNameString(name);
        // Unnamed occurrences are passed over and stay unnamed.
        if (!name.IsEmpty()) o->SetName(StripFileExtension(name));
      }
    } walk{seen};
    walk(m_pModelFile->GetRootOccurrences().GetAt(0), 0);
  }
  Print("Tree Prepared for cloning in %d ms\n", Milliseconds(start));
  return 0;
}

int32_t QmJTSpecifictreatment::UpdateTree() {
  Print("Start updating tree...\n");
  const std::clock_t start = std::clock();
  if (m_pModelFile == nullptr) return -1;
  if (m_pModelFile->GetRootOccurrences().GetCount() == 0) return 0;
  QmProductOccurrence* root = m_pModelFile->GetRootOccurrences().GetAt(0);
  if (m_bMarkViews) {
    // Marking starts at the root's children; the root itself is not passed.
    const QmCountedPtrArray<QmProductOccurrence> children = root->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) MarkViewsRemoved(children.GetAt(i));
  }
  RelinkMarkups();
  // Both factors start neutral and are replaced on the way down as units are found.
  ApplyDensities(root, 1.0, 1.0);
  Print("Updating tree done in %d ms\n", Milliseconds(start));
  return 0;
}

void QmJTSpecifictreatment::ApplyDensities(QmProductOccurrence* occurrence, double volumeFactor, double massFactor) {
  ApplyDensitiesBelow(occurrence, volumeFactor, massFactor, 0);
}

void QmJTSpecifictreatment::ApplyDensitiesBelow(QmProductOccurrence* occurrence, double volumeFactor,
                                                double massFactor, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  const QmGraphics* graphics = occurrence->GetGraphics();
  // An index below 65535 means material properties are already set. The return also skips
  // everything below, so nothing there is recomputed.
  if (graphics != nullptr && graphics->m_oPhysics.m_usMaterialIndex < 65535) return;
  if (QmProductInformation* information = occurrence->GetProductInformation()) {
    // The cubed unit turns a volume in model units into one in units a thousand times larger: a
    // unit of 1 gives 1e-9, a unit of 1000 gives 1. Without product information the factor from
    // above stays in force.
    const double unit = information->GetUnit() / 1000.0;
    volumeFactor = unit * unit * unit;
    // massFactor goes in by reference, so a mass unit found on the occurrence holds for its part's
    // items and for the occurrences below. This function has its own copy, which keeps it from
    // siblings.
    ReadDensityAttributes(occurrence, volumeFactor, massFactor);
    if (QmPartDefinition* part = occurrence->GetPartDefinition()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        ReadDensityAttributes(part->m_aRepresentationItems.GetAt(i), volumeFactor, massFactor);
    }
    // Stored after the items were read, so a mass unit given on an item is included.
    information->m_dFactorA = volumeFactor;
    information->m_dFactorB = massFactor;
  }
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    ApplyDensitiesBelow(children.GetAt(i), volumeFactor, massFactor, depth + 1);
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  // A prototype that has a parent is not entered from here; it is treated only if the walk comes
  // to it through that parent or another link.
  if (prototype != nullptr && prototype->GetParent() == nullptr)
    ApplyDensitiesBelow(prototype, volumeFactor, massFactor, depth + 1);
  if (occurrence->GetExternalData() != nullptr)
    ApplyDensitiesBelow(occurrence->GetExternalData(), volumeFactor, massFactor, depth + 1);
}

void QmJTSpecifictreatment::ReadDensityAttributes(QmStep* entity, double volumeFactor, double& massFactor) {
  // The volume factor is a divisor below, so zero ends the reading.
  if (entity == nullptr || volumeFactor == 0.0) return;
  const QmArrayOfModellerAttributes* attributes = entity->FindAttributes();
  if (attributes == nullptr) return;
  // -1 stands for no density; SetPhysicalDensity ignores that value.
  double density = -1.0;
  bool massFound = false, densityFound = false;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    if (TitleIs(attribute, u"CAD_MASS_UNITS", u"cad_mass_units")) {
      double factor = 1.0;
      massFound = ReadMassUnit(attribute, factor);
      if (massFound) {
        massFactor = factor;
        // The two attributes may come in either order. Whichever completes the pair sets the
        // density and ends the search, so later attributes are not read.
        if (densityFound) {
          SetPhysicalDensity(entity, density * massFactor / volumeFactor);
          return;
        }
      }
    } else if (TitleIs(attribute, u"CAD_DENSITY", u"cad_density")) {
      densityFound = ReadReal(attribute, density);
      if (densityFound && massFound) {
        SetPhysicalDensity(entity, density * massFactor / volumeFactor);
        return;
      }
    }
  }
  // A density without a mass unit of its own uses the factor handed down. For example 0.00785 with
  // a mass factor of 0.001 and a volume factor of 1e-9 gives 7850.
  if (densityFound) SetPhysicalDensity(entity, density * massFactor / volumeFactor);
}

void QmJTSpecifictreatment::SetPhysicalDensity(QmStep* entity, double value) {
  if (entity == nullptr || value == -1.0) return;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return;
  QmCstPtr<QmMaterialProperties> properties(new QmMaterialProperties(value));
  const uint16_t index = session->m_oMaterialProperties.AddMaterialProperties(properties);
  // 65535 is the index for no material, so graphics are created only once a usable index is there.
  // The index set here is what later makes ApplyDensitiesBelow stop at an occurrence.
  if (index < 65535) entity->GetOrCreateGraphics()->m_oPhysics.m_usMaterialIndex = index;
}

QmString QmJTSpecifictreatment::GetJTPropName(const QmPRCAllBase* entity) {
  const QmArrayOfModellerAttributes* attributes = entity != nullptr ? entity->GetAttributes() : nullptr;
  if (attributes == nullptr) return QmString(u"");
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    if (!TitleIs(attribute, u"__PRC_RESERVED_ATTRIBUTE_JTPropName", nullptr)) continue;
    // A matching title without a string as first value does not end the search; a later attribute
    // of that title can still supply the name.
    if (attribute.GetValueCount() == 0 || attribute.GetValue(0).GetValueType() != kQmAttributeString) continue;
    const char* text = attribute.GetValue(0).GetString();
    std::u16string wide;
    // Each byte becomes one character. Going through unsigned char keeps bytes above 127 positive:
    // 0xE9 becomes 0x00E9 and not 0xFFE9.
    for (const char* p = text; p != nullptr && *p != 0; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return QmString(wide.c_str());
  }
  return QmString(u"");
}

bool QmJTSpecifictreatment::NeedsJTPropName(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return false;
  if (occurrence->GetPrototype() == nullptr) return true;
  // The name is needed when there is nothing to compare, be it the prototype, its referenced
  // occurrence or either product information. With both informations present, only equal names
  // call for it.
  QmProductOccurrence* referenced = occurrence->GetPrototype()->FindReferencedOccurrence();
  if (referenced == nullptr || referenced->GetProductInformation() == nullptr ||
      occurrence->GetProductInformation() == nullptr)
    return true;
  // An empty name is turned into an empty text without reading its pointer, so two empty names
  // compare equal.
  auto text = [](const QmString& name) { return name.IsEmpty() ? std::u16string() : std::u16string(name.GetText()); };
  return text(referenced->GetProductInformation()->GetName()) == text(occurrence->GetProductInformation()->GetName());
}

QmReadParameters* QmJTSpecifictreatment::CreateReadParameters(QmProductOccurrence* occurrence) {
  QmReadParameters* copy = QmSpecifictreatement::CreateReadParameters(occurrence);
  // When the name is not needed, m_oJTName stays as the base class left it. The base may return
  // null, which is passed on.
  if (copy != nullptr && NeedsJTPropName(occurrence)) copy->m_oJTName = GetJTPropName(occurrence);
  return copy;
}

QmSpecifictreatement* CreateJTSpecifictreatment() { return new (std::nothrow) QmJTSpecifictreatment; }
