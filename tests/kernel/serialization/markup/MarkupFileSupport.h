#pragma once
// A whole PRC file of the markup tests: the model written by the export
// (into memory, with the options of the given write data) and loaded back
// by the built-in reader as this kernel's own file, so that the markups'
// user data is interpreted.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MarkupTestSupport.h"
#include "QmSampleAssembly.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"

#include "model/QmModelFile.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"

namespace markuptest {

struct FileStatus {
  int32_t written = -1;
  int32_t loaded = -1;  // -1 as well when the write failed
};

// The model written and loaded with the read parameters given (none: the
// load's defaults).
inline FileStatus WriteAndLoadWith(QmModelFile& model, QmSerializationHelper& data, QmModelFile& read,
                                   const std::string& folder, QmReadParameters* parameters) {
  FileStatus status;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  status.written = QmWriteModelFilePRC(model, writerData);
  if (status.written != 0) return status;
  ScratchDirectory scratch(folder.c_str());
  if (!scratch.WriteFile("model.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())))
    return status;
  QmInfoLoadFile info;
  info.m_pReadParameters = parameters;
  Utf8ToQmString(scratch.File("model.prc").c_str(), info.m_oFileName);
  status.loaded = PrcLoad(info, read);
  return status;
}

inline FileStatus WriteAndLoad(QmModelFile& model, QmSerializationHelper& data, QmModelFile& read,
                               const std::string& folder) {
  QmReadPrcParameters parameters;
  parameters.m_aucPrcOptions[0] = 1;
  return WriteAndLoadWith(model, data, read, folder, &parameters);
}

// The markups (taken over) written in one annotation set of the sample
// assembly's block part with the options of data, and read back in set
// order; empty when the file did not come back whole.
inline std::vector<QmCstPtr<QmMarkup>> WriteAndLoadMarkups(const std::vector<QmMarkup*>& markups,
                                                           QmSerializationHelper& data, const std::string& folder) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  auto* set = new QmAnnotationSet;
  for (QmMarkup* m : markups) {
    auto* entry = new QmAnnotationItem;
    entry->m_pMarkup = m;
    set->m_apEntries.Append(entry);
  }
  sample.m_pBlockPart->AddAnnotationEntity(set);
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  std::vector<QmCstPtr<QmMarkup>> out;
  QmModelFile read;
  const FileStatus status = WriteAndLoad(model, data, read, folder);
  EXPECT_EQ(status.written, 0) << TraceText();
  EXPECT_EQ(status.loaded, 0) << TraceText();
  if (read.GetRootOccurrences().GetCount() == 0) return out;
  QmPartDefinition* back = read.GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0)->GetPartDefinition();
  if (back == nullptr || back->m_aAnnotationEntities.GetCount() != 1) return out;
  auto* setBack = dynamic_cast<QmAnnotationSet*>(back->m_aAnnotationEntities.GetAt(0));
  if (setBack == nullptr) return out;
  for (uint32_t i = 0; i < setBack->m_apEntries.GetCount(); ++i)
    if (auto* item = dynamic_cast<QmAnnotationItem*>(setBack->m_apEntries.GetAt(i))) out.emplace_back(item->GetMarkup());
  return out;
}

// The markups (taken over), each in an annotation item of its own, on the
// part of a one-part model without items, written with the options of
// data (any version, the native form included) and read back in order.
// The part is found as a reader meets it: through the prototypes that
// streams below 6131 put between an occurrence and its part. written
// gets the writer's status; empty when the file did not come back.
inline std::vector<QmCstPtr<QmMarkup>> WriteAndLoadPartMarkups(const std::vector<QmMarkup*>& markups,
                                                               QmSerializationHelper& data, const std::string& folder,
                                                               int32_t& written) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  for (QmMarkup* m : markups) {
    QmCstPtr<QmAnnotationItem> entry(new QmAnnotationItem);
    entry->m_pMarkup = m;
    part->AddAnnotationEntity(entry.Get());
  }
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  root->SetNameW(u"annotated");
  root->SetPartDefinition(part.Get());
  QmModelFile model;
  model.AddRootOccurrence(root.Get(), true);
  std::vector<QmCstPtr<QmMarkup>> out;
  QmModelFile read;
  const FileStatus status = WriteAndLoad(model, data, read, folder);
  written = status.written;
  if (status.written != 0) return out;
  EXPECT_EQ(status.loaded, 0) << TraceText();
  if (read.GetRootOccurrences().GetCount() != 1) return out;
  QmCstPtr<QmPartDefinition>* back = read.GetRootOccurrences().GetAt(0)->FindPartDefinition();
  if (back == nullptr || back->Get() == nullptr) return out;
  const auto& entities = (*back)->m_aAnnotationEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i)
    if (auto* item = dynamic_cast<QmAnnotationItem*>(entities.GetAt(i))) out.emplace_back(item->GetMarkup());
  return out;
}

}  // namespace markuptest
