#include "serialization/native/QmNativeModelFile.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/TPrintFunctions.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "model/QmModellerInformation.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductTessellationServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeDefinitionSlots.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "serialization/native/QmNativeModellerInformation.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"
#include "serialization/native/QmNativeProductFilters.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/native/QmNativeProductStructure.h"
#include "serialization/native/QmOccurrenceRecordTable.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/prc/QmProductDefinitionOrder.h"
#include "serialization/tessellation/QmReadPartTessellations.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationProgress.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kIndexedDefinitionsVersion = 3336;
constexpr uint32_t kReferencedFilesVersion = 6003;
constexpr uint32_t kBadArgument = 200;

uint32_t Failed(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  QmStreamFailure(reader, kSource, line, code);
  return 1;
}

// The host's progress phases of the record.
constexpr int32_t kWritePhase = 2;
constexpr int32_t kReadPhase = 3;

uint32_t WriteStatus(QmSerialization& writer) {
  if (writer.GetError() != 0) return writer.GetError();
  return writer.IsCancelledOrFailed() ? static_cast<uint32_t>(kQmgStreamCorrupt) : 0u;
}

uint32_t FailWrite(QmSerialization& writer, int line) {
  QmStreamWriteFailure(writer, kSource, line);
  return kQmgStreamCorrupt;
}

// The native record is written with the kernel version of the stream: an
// older stream carries no kernel version of its own, and its readers take
// the stream's version.
class KernelVersionScope {
 public:
  explicit KernelVersionScope(QmSerializationHelper& data) : m_rData(data), m_uiSaved(data.GetOptions().m_uiKernelVersion) {
    data.GetOptions().m_uiKernelVersion = data.GetOptions().m_uiVersion;
  }
  ~KernelVersionScope() { m_rData.GetOptions().m_uiKernelVersion = m_uiSaved; }
  KernelVersionScope(const KernelVersionScope&) = delete;
  KernelVersionScope& operator=(const KernelVersionScope&) = delete;

 private:
  QmSerializationHelper& m_rData;
  uint32_t m_uiSaved;
};

// The progress of the record: from 3336 the host hears its start (2 when
// writing, 3 when reading) and 20 steps over the entity total, which the
// counting progress record takes; the end once, when the record stops or
// is done.
class RecordProgress {
 public:
  RecordProgress(TPrintFunctions* table, QmSerializationProgress& progress) : m_pTable(table), m_rProgress(progress) {}
  ~RecordProgress() { End(); }
  RecordProgress(const RecordProgress&) = delete;
  RecordProgress& operator=(const RecordProgress&) = delete;

  void Start(int32_t phase, int32_t total) {
    if (m_pTable == nullptr) return;
    m_bActive = true;
    if (m_pTable->m_progressStart != nullptr) m_pTable->m_progressStart(phase);
    if (total > 0) {
      m_rProgress.Start(static_cast<uint32_t>(total));
    } else if (m_pTable->m_progressSize != nullptr) {
      m_pTable->m_progressSize(static_cast<int32_t>(QmSerializationProgress::kSteps));
    }
  }
  void End() {
    if (!m_bActive) return;
    m_bActive = false;
    m_rProgress.Stop();
    if (m_pTable->m_progressEnd != nullptr) m_pTable->m_progressEnd();
  }

 private:
  TPrintFunctions* m_pTable;
  QmSerializationProgress& m_rProgress;
  bool m_bActive = false;
};

// ---- product definitions made from the occurrence tree ------------------------------------------

// Below 6131 the tree travels as product definitions. For a model held by
// its occurrences, one definition per product: an occurrence's prototype
// root, a leaf's part definition, or the occurrence itself; each son is a
// relationship to the son's product with the son's location, graphics and
// data. The definitions live in the model for the time of the write.
class DefinitionsFromOccurrences {
 public:
  explicit DefinitionsFromOccurrences(QmModelFile& model) : m_rModel(model) {}
  ~DefinitionsFromOccurrences() {
    QmCountedPtrArray<QmProductDefinition>& list = m_rModel.GetProductDefinitions();
    for (const auto& made : m_aMade) {
      made->ClearRelationships();
      made->ClearSubProducts();
      RemoveCountedPtrFromArray(list, made.Get());
    }
  }
  DefinitionsFromOccurrences(const DefinitionsFromOccurrences&) = delete;
  DefinitionsFromOccurrences& operator=(const DefinitionsFromOccurrences&) = delete;

  // False when the tree holds what a definition cannot carry (a location
  // without Cartesian form, a product inside itself, views, drawings,
  // markups of an occurrence, the other entities refused below).
  bool Build() {
    const QmCountedPtrArray<QmProductOccurrence>& roots = m_rModel.GetRootOccurrences();
    for (uint32_t i = 0; i < roots.GetCount(); ++i) {
      QmProductOccurrence* root = roots.GetAt(i);
      if (root == nullptr) continue;
      QmProductDefinition* definition = DefinitionOf(*root);
      if (definition == nullptr) return false;
      // The root's own name and data are the definition's.
      if (const QmGraphics* graphics = root->GetGraphics()) definition->SetGraphics(new QmGraphics(*graphics));
      if (const QmgArrayOfAdditionalData* data = root->GetAdditionalDataConst())
        definition->SetAdditionalData(data->Clone(), 0);
    }
    return m_bSound;
  }

 private:
  static const void* KeyOf(QmProductOccurrence& occurrence) {
    QmProductOccurrence* product = &occurrence;
    std::set<const QmProductOccurrence*> passed;
    while (product->GetPrototype() != nullptr && passed.insert(product).second) product = product->GetPrototype();
    if (product->GetChildren().GetCount() == 0 && product->GetPartDefinition() != nullptr)
      return product->GetPartDefinition();
    return product;
  }

  // What an occurrence (or a prototype it stands for) may hold that a
  // definition or relationship has no place for: display filters, entity
  // references, cameras, mechanisms, layers, feature trees, scene
  // parameters, publications.
  static bool HoldsWhatNoDefinitionCarries(const QmProductOccurrence& occurrence) {
    std::set<const QmProductOccurrence*> passed;
    for (const QmProductOccurrence* o = &occurrence; o != nullptr && passed.insert(o).second; o = o->GetPrototype())
      if (o->m_aDisplayFilters.GetCount() != 0 || o->m_aEntityReferences.GetCount() != 0 ||
          o->m_aCameras.GetCount() != 0 || o->m_aLayers.GetCount() != 0 || o->m_aFeatureBasedEntities.GetCount() != 0 ||
          o->m_aSceneDisplayParameters.GetCount() != 0 || o->m_aAssemblyPlacements.GetCount() != 0 ||
          o->m_pPublications.Get() != nullptr)
        return true;
    return false;
  }

  QmProductDefinition* DefinitionOf(QmProductOccurrence& occurrence) {
    // A definition carries the markups of its part, and no views or
    // drawings; markups and views of an occurrence of its own have no
    // place either, nor the occurrence's other entities: refused rather
    // than lost.
    if (occurrence.GetEffectiveAnnotationEntities().GetCount() != 0 || occurrence.m_aViews.GetCount() != 0 ||
        HoldsWhatNoDefinitionCarries(occurrence)) {
      m_bSound = false;
      return nullptr;
    }
    const void* key = KeyOf(occurrence);
    const auto known = m_oByKey.find(key);
    if (known != m_oByKey.end()) return known->second;
    // A product met again inside itself would hold itself.
    if (!m_oInProgress.insert(key).second) {
      m_bSound = false;
      return nullptr;
    }
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
    m_aMade.push_back(definition);
    m_rModel.AddProductDefinition(definition.Get());
    m_oByKey[key] = definition.Get();
    QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition();
    if (part != nullptr && part->Get() != nullptr) {
      QmPartDefinition& p = **part;
      // Nor a part's views, drawings, product tessellation or item
      // companions.
      if (p.m_aViews.GetCount() != 0 || p.m_aDrawings.GetCount() != 0 || p.m_pProductTessellation.Get() != nullptr ||
          p.m_aItemCompanions.GetCount() != 0) {
        m_bSound = false;
        return nullptr;
      }
      for (uint32_t i = 0; i < p.m_aRepresentationItems.GetCount(); ++i)
        definition->m_aRepresentationItems.Append(p.m_aRepresentationItems.GetAt(i));
      for (uint32_t i = 0; i < p.m_aAnnotationEntities.GetCount(); ++i)
        definition->AddAnnotationEntity(p.m_aAnnotationEntities.GetAt(i));
      definition->m_oBoundingBox = p.m_oBoundingBox;
      {
        // The part's name and data; a root's own replace them (Build).
        if (const QmGraphics* graphics = p.GetGraphics()) definition->SetGraphics(new QmGraphics(*graphics));
        if (const QmgArrayOfAdditionalData* data = p.GetAdditionalDataConst())
          definition->SetAdditionalData(data->Clone(), 0);
      }
    }
    if (const QmProductInformation* information = occurrence.GetProductInformation())
      definition->SetProductInformation(information->Clone());
    QmCountedPtrArray<QmProductOccurrence> sons = occurrence.GetEffectiveSons();
    for (uint32_t i = 0; i < sons.GetCount() && m_bSound; ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr) continue;
      QmProductDefinition* child = DefinitionOf(*son);
      if (child == nullptr) break;
      QmCartesianTransformation3d* placement = nullptr;
      if (QmTransformation3d* location = son->GetLocation()) {
        // A relationship holds a Cartesian placement: a general matrix of
        // the same effect becomes one, any other cannot be carried.
        QmCstPtr<QmCartesianTransformation3d> cartesian;
        location->GetCartesianTransformation(cartesian);
        if (cartesian.Get() == nullptr) {
          m_bSound = false;
          break;
        }
        placement = static_cast<QmCartesianTransformation3d*>(cartesian->Clone());
      }
      QmFilter* filter = son->GetEntityFilter() != nullptr ? new QmFilter(*son->GetEntityFilter()) : nullptr;
      QmCstPtr<QmProductRelationship> link(new QmProductRelationship(child, placement, filter));
      if (const QmGraphics* graphics = son->GetGraphics()) link->SetGraphics(new QmGraphics(*graphics));
      if (const QmgArrayOfAdditionalData* data = son->GetAdditionalDataConst()) link->SetAdditionalData(data->Clone(), 0);
      link->SetFlag(son->GetFlagBit6());
      definition->AddRelationship(link.Get());
    }
    m_oInProgress.erase(key);
    return definition.Get();
  }

  QmModelFile& m_rModel;
  std::vector<QmCstPtr<QmProductDefinition>> m_aMade;
  std::map<const void*, QmProductDefinition*> m_oByKey;
  std::set<const void*> m_oInProgress;
  bool m_bSound = true;
};

// ---- pre-pass ---------------------------------------------------------------------------------

double ScaleAt(const std::vector<double>& scales, uint32_t index) { return index < scales.size() ? scales[index] : 1.0; }

void PrepareDefinitions(QmModelFile& model, const std::vector<uint32_t>& order, const std::vector<double>& scales,
                        QmSerialization& writer) {
  QmCountedPtrArray<QmProductDefinition>& definitions = model.GetProductDefinitions();
  for (uint32_t i = 0; i < model.GetFilters().GetCount(); ++i)
    if (QmFilter* filter = model.GetFilters().GetAt(i)) QmNativeProductFilters::PrepareFilter(*filter, writer);
  for (uint32_t index : order)
    if (QmProductDefinition* definition = definitions.GetAt(index))
      QmNativeProductDefinition::Prepare(*definition, writer, ScaleAt(scales, index));
}

// Each definition after those it depends on, with the largest scale at
// which it is used (scales, by list index); when they go in a circle, the
// first ready one at a time, each at scale 1. False when some cannot be
// ordered.
bool OrderDefinitions(QmModelFile& model, std::vector<uint32_t>& order, std::vector<double>& scales) {
  const QmCountedPtrArray<QmProductDefinition>& list = model.GetProductDefinitions();
  if (QmProductDefinitionOrder::Order(list, order) != 0 || order.size() != list.GetCount()) {
    order = QmNativeProductDefinitionOrder::Fallback(list);
    scales.assign(list.GetCount(), 1.0);
  } else if (QmProductDefinitionOrder::ComputeInstanceScales(list, order, scales) != 0) {
    scales.assign(list.GetCount(), 1.0);
  }
  return order.size() == list.GetCount();
}

// The pre-pass of the record: the product-structure records with root
// occurrences (roots), else the filters and the definitions in their
// order (given in order). False when the definitions cannot be ordered.
bool PrepareModel(QmModelFile& model, uint32_t roots, QmOccurrenceRecordTable& table, std::vector<uint32_t>& order,
                  std::vector<double>& scales, QmSerialization& writer) {
  if (roots != 0) {
    table.Build(model, false);
    QmNativeProductStructure::PrepareRecords(table, writer);
    return true;
  }
  if (!OrderDefinitions(model, order, scales)) return false;
  PrepareDefinitions(model, order, scales, writer);
  return true;
}

// For the time of the write, the model file's definitions are those the
// file writes itself: a definition that a referenced file carries whole
// is left to that file (QmNativeProductDefinitionOrder::CollectToWrite),
// and the records name the others by their position among those written.
class WrittenDefinitionsScope {
 public:
  WrittenDefinitionsScope(QmModelFile& model, const QmPRCWriteOptions& options) : m_rModel(model) {
    QmCountedPtrArray<QmProductDefinition>& list = model.GetProductDefinitions();
    for (uint32_t i = 0; i < list.GetCount(); ++i) m_aSaved.Append(list.GetAt(i));
    QmCountedPtrArray<QmProductDefinition> written;
    QmNativeProductDefinitionOrder::CollectToWrite(options, m_aSaved, written);
    list.Clear();
    for (uint32_t i = 0; i < written.GetCount(); ++i) list.Append(written.GetAt(i));
  }
  ~WrittenDefinitionsScope() {
    QmCountedPtrArray<QmProductDefinition>& list = m_rModel.GetProductDefinitions();
    list.Clear();
    for (uint32_t i = 0; i < m_aSaved.GetCount(); ++i) list.Append(m_aSaved.GetAt(i));
  }
  WrittenDefinitionsScope(const WrittenDefinitionsScope&) = delete;
  WrittenDefinitionsScope& operator=(const WrittenDefinitionsScope&) = delete;

 private:
  QmModelFile& m_rModel;
  QmCountedPtrArray<QmProductDefinition> m_aSaved;
};

// ---- reading ----------------------------------------------------------------------------------

// The definitions that the definitions of the files the stream refers to
// relate to belong to the model file too.
void AddReferencedFileDefinitions(QmModelFile& model, QmDeserializationHelper& data) {
  QmExternalFileTable& files = data.GetExternalFileTable();
  for (uint32_t e = 0; e < files.GetEntryCount(); ++e) {
    auto* definition = dynamic_cast<QmProductDefinition*>(files.GetEntry(e).m_pEntity.Get());
    if (definition == nullptr) continue;
    for (uint32_t r = 0; r < definition->m_aRelationships.GetCount(); ++r) {
      auto* link = dynamic_cast<QmProductRelationship*>(definition->m_aRelationships.GetAt(r));
      QmProductDefinition* related = link != nullptr ? link->GetRelatedDefinition() : nullptr;
      if (related != nullptr && model.FindProductDefinitionIndex(related) == QmNativeProductDefinitionOrder::kNotFound)
        model.AddProductDefinition(related);
    }
  }
}

// A read stopped by the host: the progress ends, the stop is reported.
uint32_t Cancelled(QmDeserialization& reader, RecordProgress& progress, int line) {
  progress.End();
  QmStreamFailure(reader, kSource, line, kQmgStreamCorrupt);
  reader.ReportReadError();
  return 1;
}

// A relationship that leads back to its own definition would make the
// occurrence tree built from the definitions hold itself.
bool HasDefinitionCycle(QmModelFile& model) {
  QmCountedPtrArray<QmProductDefinition>& definitions = model.GetProductDefinitions();
  std::map<const QmProductDefinition*, int> state;  // 1 on the path, 2 done
  struct Frame {
    QmProductDefinition* definition;
    uint32_t next;
  };
  for (uint32_t i = 0; i < definitions.GetCount(); ++i) {
    QmProductDefinition* start = definitions.GetAt(i);
    if (start == nullptr || state[start] == 2) continue;
    std::vector<Frame> stack{{start, 0}};
    state[start] = 1;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next >= top.definition->m_aRelationships.GetCount()) {
        state[top.definition] = 2;
        stack.pop_back();
        continue;
      }
      auto* link = dynamic_cast<QmProductRelationship*>(top.definition->m_aRelationships.GetAt(top.next++));
      QmProductDefinition* child = link != nullptr ? link->GetRelatedDefinition() : nullptr;
      if (child == nullptr) continue;
      int& s = state[child];
      if (s == 1) return true;
      if (s == 0) {
        s = 1;
        stack.push_back({child, 0});
      }
    }
  }
  return false;
}

// The most product definitions the rest of the stream can hold (one bit
// each at least; a stream that cannot tell takes a fixed bound).
uint64_t DefinitionCountLimit(QmDeserialization& reader) {
  constexpr uint64_t kFixedLimit = uint64_t{1} << 20;
  uint64_t remaining = 0;
  // A deflated part tells the remaining bytes of its source only.
  if (reader.TestReadParameterFlagB() || reader.GetStream() == nullptr ||
      !reader.GetStream()->RemainingBytes(&remaining))
    return kFixedLimit;
  return remaining * 8;
}

int ReadDefinitionRecord(QmModelFile& model, QmProductDefinition& definition, QmDeserialization& reader) {
  uint32_t type = 0;
  if (!reader.ReadTypeId(&type)) return QmStreamFailure(reader, kSource, __LINE__);
  if (type == 0) return 1;
  if (type != QmNativeProductDefinition::kTypeId) return QmStreamFailure(reader, kSource, __LINE__);
  return QmNativeProductDefinition::Read(definition, model, reader);
}

}  // namespace

uint32_t QmNativeModelFile::Write(QmModelFile& model, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return FailWrite(writer, __LINE__);
  if (!writer.IsReady()) return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
  writer.PrintWriteStatistics(model.GetModelName());
  KernelVersionScope kernel(*data);
  const uint32_t version = writer.GetVersion();
  const uint32_t roots = version >= kRootCountVersion ? model.GetRootOccurrences().GetCount() : 0;

  // The product definitions that carry the tree below 6131.
  std::unique_ptr<DefinitionsFromOccurrences> made;
  if (roots == 0 && model.GetProductDefinitions().GetCount() == 0 && model.GetRootOccurrences().GetCount() != 0) {
    made = std::make_unique<DefinitionsFromOccurrences>(model);
    if (!made->Build()) return FailWrite(writer, __LINE__);
  }

  // The product-structure records have no place for the model's own
  // filters: refused rather than lost.
  if (roots != 0 && model.GetFilters().GetCount() != 0) return FailWrite(writer, __LINE__);

  // Pre-pass. With a referenced-file list the caller prepares the model
  // (Prepare) before the files it refers to are written with the data the
  // list gives, and the write does not prepare it again; it prepares what
  // the caller did not.
  QmPRCReferencedFileList* files = data->GetOptions().GetReferencedFilesInUse();
  QmReferencedFileScope listScope(data, data->GetOptions());
  const bool prepared = files != nullptr && files->m_pPreparedData == data && made == nullptr;
  if (files != nullptr) files->m_pPreparedData = nullptr;
  QmOccurrenceRecordTable table;
  std::vector<uint32_t> order;
  std::vector<double> scales;
  if (prepared && roots != 0) table.Build(model, false);
  if (!prepared && !PrepareModel(model, roots, table, order, scales, writer)) return FailWrite(writer, __LINE__);
  // The definitions the file writes, in their order.
  std::unique_ptr<WrittenDefinitionsScope> written;
  if (roots == 0 && files != nullptr) written = std::make_unique<WrittenDefinitionsScope>(model, data->GetOptions());
  if (roots == 0 && (prepared || written != nullptr) && !OrderDefinitions(model, order, scales))
    return FailWrite(writer, __LINE__);
  QmLinkWriteTables& links = data->GetLinkWriteTables();
  links.ResetWrittenIndexes();
  links.m_iCounter = 0;

  QmNativeProductFilters::TargetTable targets;
  QmNativeProductFilters::TableScope scope(targets);
  const QmProductLoadState fresh;
  if (!QmNativeProductInformation::Write(&model.m_oProductInformation, fresh, writer)) return WriteStatus(writer);
  if (version >= kRootCountVersion) writer.WriteUnsignedInteger(roots);
  RecordProgress progress(writer.GetCallbacks(), writer.GetProgress());
  if (version >= kEntityTotalVersion) {
    const auto total = static_cast<int32_t>(data->GetTopoContextTable().CountBodies());
    writer.WriteInteger(total);
    progress.Start(kWritePhase, total);
  }
  if (!QmNativeGlobalTables::Write(writer, false) || writer.IsCancelledOrFailed()) {
    progress.End();
    writer.ReportWriteError();
    return WriteStatus(writer) != 0 ? WriteStatus(writer) : kQmgStreamCorrupt;
  }
  const bool indexes = links.m_bHasWrittenIndexes;
  links.m_bHasWrittenIndexes = false;
  writer.WriteTypeId(kTypeId);
  {
    // The base content the readers of the record take: the model's
    // identifiers and attached data in the QmStep form (its name follows).
    QmCstPtr<QmStep> base(new QmStep);
    if (model.m_uiCADIdentifier != 0 || model.m_uiCADPersistentIdentifier != 0) {
      QmGraphics* graphics = base->GetOrCreateGraphics();
      graphics->m_uiCADIdentifier = model.m_uiCADIdentifier;
      graphics->m_uiCADPersistentIdentifier = model.m_uiCADPersistentIdentifier;
    }
    if (const QmgArrayOfAdditionalData* attached = model.GetAdditionalDataConst())
      base->SetAdditionalData(attached->Clone(), 0);
    QmNativeBaseContent::WriteStep(*base, writer);
  }
  const QmModellerInformation empty;
  QmNativeModellerInformation::Write(model.GetModellerInformation() != nullptr ? *model.GetModellerInformation() : empty,
                                     writer);
  writer.WriteWideString(model.GetModelName());
  links.m_bHasWrittenIndexes = indexes;
  writer.WriteBoolean(indexes);

  if (roots != 0) {
    if (!QmNativeProductStructure::WriteRecords(table, writer)) return FailWrite(writer, __LINE__);
  } else {
    QmCountedPtrArray<QmProductDefinition>& definitions = model.GetProductDefinitions();
    writer.WriteUnsignedInteger(definitions.GetCount());
    if (version < kIndexedDefinitionsVersion) {
      for (uint32_t i = 0; i < definitions.GetCount(); ++i) order[i] = i;
    }
    for (uint32_t index : order) {
      if (version >= kIndexedDefinitionsVersion) writer.WriteUnsignedInteger(index, nullptr, 0);
      QmProductDefinition* definition = definitions.GetAt(index);
      if (definition == nullptr || !QmNativeProductDefinition::Write(*definition, model, writer, ScaleAt(scales, index)))
        return FailWrite(writer, __LINE__);
      if (writer.IsCancelledOrFailed()) {
        progress.End();
        writer.ReportWriteError();
        return WriteStatus(writer);
      }
    }
    QmCountedPtrArray<QmFilter>& filters = model.GetFilters();
    writer.WriteUnsignedInteger(filters.GetCount());
    for (uint32_t i = 0; i < filters.GetCount(); ++i) {
      QmFilter* filter = filters.GetAt(i);
      if (filter == nullptr || !QmNativeProductFilters::WriteFilter(*filter, writer)) return FailWrite(writer, __LINE__);
    }
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(links.m_iCounter));
  QmNativeProductFilters::WriteTargets(targets, writer);
  progress.End();
  writer.FinishWriteLog();
  if (writer.HasError()) writer.ReportWriteError();
  return WriteStatus(writer);
}

uint32_t QmNativeModelFile::Prepare(QmModelFile& model, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr || writer.GetVersion() >= QmNativeBaseContent::kPRCVersion) {
    QmKGeomTraceError(kBadArgument, kSource, __LINE__, 0);
    return kBadArgument;
  }
  KernelVersionScope kernel(*data);
  const uint32_t roots = writer.GetVersion() >= kRootCountVersion ? model.GetRootOccurrences().GetCount() : 0;
  // A tree that travels through definitions made for the write is
  // prepared by the write itself.
  if (roots == 0 && model.GetProductDefinitions().GetCount() == 0 && model.GetRootOccurrences().GetCount() != 0)
    return 0;
  QmPRCReferencedFileList* files = data->GetOptions().GetReferencedFilesInUse();
  QmReferencedFileScope listScope(data, data->GetOptions());
  QmOccurrenceRecordTable table;
  std::vector<uint32_t> order;
  std::vector<double> scales;
  if (!PrepareModel(model, roots, table, order, scales, writer)) return FailWrite(writer, __LINE__);
  if (files != nullptr) files->m_pPreparedData = data;
  return 0;
}

uint32_t QmNativeModelFile::Read(QmModelFile& model, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || reader.GetVersion() >= QmNativeBaseContent::kPRCVersion) return Failed(reader, __LINE__);
  const uint32_t version = reader.GetVersion();
  // The kernel's own native stream.
  data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmNativeProductFilters::TargetTable targets;
  QmNativeProductFilters::TableScope scope(targets);

  QmProductLoadState state;
  QmProductInformation* information = nullptr;
  if (!QmNativeProductInformation::Read(reader, information, state)) return 1;
  std::unique_ptr<QmProductInformation> held(information);
  if (!information->IsGeneric()) return Failed(reader, __LINE__);
  model.m_oProductInformation.AssignFrom(*information);
  held.reset();

  uint32_t roots = 0;
  if (version >= kRootCountVersion && !reader.ReadUnsignedInteger(&roots)) return Failed(reader, __LINE__);
  int32_t total = 0;
  RecordProgress progress(reader.GetCallbacks(), reader.GetProgress());
  if (version >= kEntityTotalVersion) {
    if (!reader.ReadInteger(&total)) return Failed(reader, __LINE__);
    progress.Start(kReadPhase, total);
  }
  if (!QmNativeGlobalTables::Read(reader, false)) return 1;
  if (reader.IsCancelled()) return Cancelled(reader, progress, __LINE__);
  uint32_t type = 0;
  if (!reader.ReadTypeId(&type) || type != kTypeId) return Failed(reader, __LINE__);
  {
    QmCstPtr<QmStep> base(new QmStep);
    if (!QmNativeBaseContent::ReadStep(*base, reader)) return Failed(reader, __LINE__);
    model.CopyFromStep(*base);
  }
  QmModellerInformation modeller;
  if (!QmNativeModellerInformation::Read(modeller, reader)) return Failed(reader, __LINE__);
  if (QmModellerInformation* own = model.GetModellerInformation()) {
    own->m_aModellerTypes.SetCapacity(0);
    for (uint32_t i = 0; i < modeller.m_aModellerTypes.GetCount(); ++i)
      own->m_aModellerTypes.Append(modeller.m_aModellerTypes[i]);
    own->SetName(modeller.GetName());
  }
  QmString name;
  if (!reader.ReadWideString(name)) return Failed(reader, __LINE__);
  model.SetNameOrDefault(name);
  bool linkFlag = false;
  if (!reader.ReadBoolean(&linkFlag)) return Failed(reader, __LINE__);
  data->GetLinkReadTables().m_bEnterReadEntities = linkFlag;

  std::vector<QmCstPtr<QmPartDefinition>> ownParts;
  if (roots != 0) {
    if (!QmNativeProductStructure::ReadRecords(model, reader, &ownParts)) return 1;
  } else {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Failed(reader, __LINE__);
    model.GetProductDefinitions().Clear();
    // Every definition takes bits of the stream: a count beyond them is
    // corrupt. The definitions are made as their records, or the indexes
    // that name them, are read: a count that the data cannot hold costs
    // nothing.
    if (count > DefinitionCountLimit(reader)) return Failed(reader, __LINE__);
    QmNativeDefinitionSlots slots(model, count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t index = i;
      if (version >= kIndexedDefinitionsVersion && !reader.ReadUnsignedInteger(&index))
        return Failed(reader, __LINE__);
      // Each definition has one record: an index out of range or read
      // twice is corrupt.
      QmProductDefinition* definition = slots.TakeRecord(index);
      if (definition == nullptr) return Failed(reader, __LINE__);
      if (!ReadDefinitionRecord(model, *definition, reader)) return 1;
      if (reader.IsCancelled()) return Cancelled(reader, progress, __LINE__);
    }
    slots.Commit();
    if (version >= kReferencedFilesVersion) AddReferencedFileDefinitions(model, *data);
    if (HasDefinitionCycle(model)) return Failed(reader, __LINE__);
    if (!reader.ReadUnsignedInteger(&count)) return Failed(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      QmCstPtr<QmFilter> filter;
      if (!QmNativeProductFilters::ReadNewFilter(reader, filter)) return 1;
      model.AddFilter(filter);
    }
  }
  uint32_t written = 0;
  if (!reader.ReadUnsignedInteger(&written)) return Failed(reader, __LINE__);
  if (!QmNativeProductFilters::ReadTargets(targets, reader)) return 1;
  progress.End();
  if (reader.HasError()) reader.ReportReadError();
  TessellateReadParts(ownParts, reader);
  return 0;
}
