// Entity snapshots compared with hostile buffers: a product definition, a
// product relationship, a product occurrence (on both sides of the version
// where occurrences stop comparing with relationship snapshots) and a
// geometric set must answer each buffer with a status, never crash, hang
// or allocate what the data merely claims; the search among a parent's
// children and the resolution of a node name built from the bytes alike.
//
// The first byte picks the entity (its low two bits; bit 2 also resolves
// the bytes as a node name) and the version (bits 4 to 6); the rest is the
// snapshot buffer. Seeds: fuzz/seeds/entity_snapshot, snapshots of the
// sample entities at several versions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "product/QmKernelStart.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/native/QmEntitySnapshot.h"
#include "serialization/stream/QmNodeName.h"
#include "serialization/prc/QmPRCFileReadData.h"

namespace {

constexpr uint32_t kVersions[] = {4100, 5000, 5123, 6008, 6009, 6300, 7085, 8137};

QmProductInformationGeneric* Information(const char16_t* path) {
  auto* info = new QmProductInformationGeneric;
  info->m_oFilePath = QmString(path);
  info->m_uFileTime = 1000;
  info->m_uFileSize = 77;
  return info;
}

void Identify(QmStep& step, uint32_t persistent, uint32_t identifier) {
  step.m_pGraphics = new QmGraphics;
  step.m_pGraphics->m_uiCADPersistentIdentifier = persistent;
  step.m_pGraphics->m_uiCADIdentifier = identifier;
}

// The sample entities, made once.
struct Sample {
  QmCstPtr<QmProductDefinition> definition{new QmProductDefinition(Information(u"parts/bolt.prt"))};
  QmCstPtr<QmProductDefinition> assembly{new QmProductDefinition(Information(u"top.asm"))};
  QmCstPtr<QmProductRelationship> relationship{new QmProductRelationship(definition.Get(), nullptr, nullptr)};
  QmCstPtr<QmProductOccurrence> occurrence{new QmProductOccurrence(Information(u"parts/bolt.prt"), nullptr, nullptr)};
  QmCstPtr<QmProductOccurrence> instance{new QmProductOccurrence};
  QmCstPtr<QmGeometricSet> set{new QmGeometricSet};
  QmCstPtr<QmPolyBrepModel> item{new QmPolyBrepModel};
  QmPRCFileReadData readData;

  Sample() {
    Identify(*definition, 0, 31);
    Identify(*relationship, 12, 0);
    Identify(*occurrence, 0, 9);
    instance->SetPrototype(occurrence.Get());
    set->m_aOtherItems.Append(item.Get());
    assembly->m_aRepresentationItems.Append(set.Get());
    assembly->m_aRelationships.Append(relationship.Get());
    readData.MakeNestedReadData();
  }
};

Sample* g_sample = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartKernel(0, nullptr);
  g_sample = new Sample;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  const uint32_t version = kVersions[(pick >> 4) & 7];
  const std::vector<uint8_t> buffer(data + 1, data + size);
  Sample& s = *g_sample;
  QmPRCAllBase* entities[] = {s.definition.Get(), s.relationship.Get(), s.instance.Get(), s.set.Get()};
  uint32_t flags = 0;
  QmEntitySnapshot::Compare(entities[pick & 3], version, buffer, flags);
  QmEntitySnapshot::PeekTypeId(version, buffer);
  QmEntitySnapshot::FindEntityMatchingSnapshot(s.assembly.Get(), version, buffer);
  if ((pick & 4) != 0) {
    std::u16string text;
    for (uint8_t byte : buffer) text.push_back(static_cast<char16_t>(byte));
    QmPRCAllBase* entity = nullptr;
    QmProductOccurrence* second = nullptr;
    QmNodeName::Resolve(entity, second, s.readData, QmString(text.c_str()));
  }
  return 0;
}
