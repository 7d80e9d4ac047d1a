#pragma once
// QmFeatureSerializationContext: the numbering of the features and
// parameters written or read inside one feature-based entity (or one
// set's extension). It lives on the stack of the routine that writes or
// reads that entity and is reachable through QmSerialization and
// QmDeserialization::GetFeatureContext while it runs; features written or
// read without one use the unshared layout.
//
// Writer: every feature content written takes the next index (from 0) and
// the feature map records feature -> index + 1, so that a second
// occurrence is written as that index. Reader: the map records
// index + 1 -> feature, and the context keeps one reference to every
// feature it numbered, so that an index read later never names a freed
// feature.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"

class QmStep;
class QmFeature;
class QmFeatureParameter;
class QmFeatureBasedEntity;
class QmSet;
class QmTransformation3d;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmFeatureSerializationContext {
 public:
  // One feature of a stream below version 4015 with the links it named.
  struct LegacyRecord {
    QmCstPtr<QmFeature> m_pFeature;
    QmTArray<unsigned int> m_auiIndices;
    QmCstPtr<QmStep> m_pLinkA;
    QmCstPtr<QmStep> m_pLinkB;
  };

  static constexpr uint32_t kFeatureMapBuckets = 10;

  // Empty tables, no owner, no set, next index 0.
  QmFeatureSerializationContext();
  QmFeatureSerializationContext(const QmFeatureSerializationContext&) = delete;
  QmFeatureSerializationContext& operator=(const QmFeatureSerializationContext&) = delete;
  ~QmFeatureSerializationContext();

  // Releases every table; owner and set stay.
  void Clear();

  // Numbers features and parameters: an owner is set, or the enclosing set
  // has an extension.
  bool IsShared() const;
  QmFeatureBasedEntity* GetOwner() const { return m_pOwner; }
  QmSet* GetEnclosingSet() const { return m_pEnclosingSet; }

  // The children of the enclosing set (empty without one).
  std::vector<QmStep*> GetSetItems() const;
  // The owner's first item list (empty without owner).
  std::vector<QmStep*> GetEntityItems() const;

  // Writer: index + 1 of a feature written in this context, 0 when none.
  uint32_t FindWrittenFeature(const QmFeature* feature) const;
  // Writer: the next index, recorded for the feature.
  uint32_t NumberWrittenFeature(const QmFeature* feature);
  // Reader: the feature numbered index, null when none.
  QmFeature* FindReadFeature(uint32_t index) const;
  // Reader: records the feature under index (a second record of an index
  // replaces the first).
  void NumberReadFeature(uint32_t index, QmFeature* feature);

  // Position of the entity in a table (-1 when absent).
  static int32_t Find(const std::vector<QmCstPtr<QmStep>>& table, const QmStep* entity);

  QmFeatureBasedEntity* m_pOwner = nullptr;
  QmSet* m_pEnclosingSet = nullptr;
  std::vector<QmCstPtr<QmStep>> m_aLegacyItemsA;
  std::vector<QmCstPtr<QmStep>> m_aLegacyItemsB;
  std::vector<QmCstPtr<QmStep>> m_aWrittenItems;
  std::vector<QmCstPtr<QmStep>> m_aDrawingBlocks;
  QmMapPtrToPtr m_oFeatureMap;
  QmTArray<QmFeatureParameter*> m_apParameters;
  std::vector<QmCstPtr<QmTransformation3d>> m_apTransformations;
  uint32_t m_uiNextFeatureIndex = 0;
  std::vector<LegacyRecord> m_aLegacyRecords;

 private:
  // Reader: the features numbered, held until the context is cleared.
  std::vector<QmCstPtr<QmFeature>> m_apReadFeatures;
  // Parameters listed in m_apParameters, held the same way.
  std::vector<QmCstPtr<QmFeatureParameter>> m_apHeldParameters;

 public:
  // Appends a parameter to the parameter table (held by the context).
  void AppendParameter(QmFeatureParameter* parameter);
  // Position of a parameter in the parameter table (-1 when absent).
  int32_t FindParameter(const QmFeatureParameter* parameter) const;

  // Reader: the features whose content is being read (numbered, not ended).
  // A shared reference to one of them would make the tree hold itself.
  void OpenReadFeature(QmFeature* feature) { m_apOpenFeatures.push_back(feature); }
  void CloseReadFeature(QmFeature* feature);
  bool IsReadFeatureOpen(const QmFeature* feature) const;

 private:
  std::vector<QmFeature*> m_apOpenFeatures;
};

// Installs a context in a reader and puts the previous one back when it
// ends (also when the read fails half-way).
class QM_KERNEL_API QmFeatureSerializationContextScope {
 public:
  QmFeatureSerializationContextScope(QmDeserialization& reader, QmFeatureSerializationContext* context);
  ~QmFeatureSerializationContextScope();
  QmFeatureSerializationContextScope(const QmFeatureSerializationContextScope&) = delete;
  QmFeatureSerializationContextScope& operator=(const QmFeatureSerializationContextScope&) = delete;

 private:
  QmDeserialization& m_rReader;
  QmFeatureSerializationContext* m_pPrevious;
};

// The same for a writer.
class QM_KERNEL_API QmFeatureSerializationWriteScope {
 public:
  QmFeatureSerializationWriteScope(QmSerialization& writer, QmFeatureSerializationContext* context);
  ~QmFeatureSerializationWriteScope();
  QmFeatureSerializationWriteScope(const QmFeatureSerializationWriteScope&) = delete;
  QmFeatureSerializationWriteScope& operator=(const QmFeatureSerializationWriteScope&) = delete;

 private:
  QmSerialization& m_rWriter;
  QmFeatureSerializationContext* m_pPrevious;
};
