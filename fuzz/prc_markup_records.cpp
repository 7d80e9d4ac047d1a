// The markup records (native markups and leaders, PRC markups with their
// user data, the shared formatting tables before them, annotation items,
// sets and reference frames, views (below 6300 in their older form),
// markups blocks (below 6300 the native block of a part with its views),
// references on
// topology, drawing blocks and their entities) read from
// hostile bytes: every reader must end with a status, never crash, hang or
// allocate what the data merely claims.
//
// The first byte picks the reader (bits 0 to 2, bit 7 for the second set
// of readers) and the stream version (bits 4 to 6), the rest is the
// record's bit stream. Seeds:
// fuzz/seeds/prc_markup_records (records the markup tests wrote), e.g.
//   build/fuzz/bin/fuzz_prc_markup_records fuzz/seeds/prc_markup_records
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzRecordInput.h"

#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "view/QmView.h"
#include "view/QmAnnotationEntity.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmAnnotationEntityStream.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupLeaderPRCStream.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmNativeMarkupsBlock.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/markup/QmReferenceOnTopoItemStream.h"
#include "serialization/markup/QmViewLegacyStream.h"
#include "serialization/markup/QmViewStream.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace {

constexpr uint32_t kVersions[] = {4028, 4191, 5357, 6185, 6299, 8137, 8137, 23306};
// A stream of a few markups is all a seed holds; more reads add nothing.
constexpr int kMaxRecords = 8;

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  const uint8_t pick = record.input.pick;
  QmDeserializationHelper& readData = record.readData;
  QmDeserialization& r = record.reader;
  // Bit 3: the kernel's own file (user data read) or another writer's.
  readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, (pick & 8) != 0 ? 1 : 0);
  if (record.input.version >= 6300) readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  if ((pick & 0x80) != 0) {
    switch (pick & 7) {
      case 0: {
        // A markups block: its linked items and leaders, then markups
        // naming them.
        std::vector<QmCstPtr<QmPRCAllBase>> kept;
        if (!QmMarkupLeaderPRCStream::ReadBlockLists(r, kept)) break;
        for (int i = 0; i < kMaxRecords; ++i) {
          QmCstPtr<QmMarkup> m;
          if (!QmMarkupPRCStream::ReadPRCMarkup(r, m) || m.Get() == nullptr) break;
        }
        break;
      }
      case 1: {
        uint32_t code = 0;
        if (!r.ReadUnsignedInteger(&code) || code != QmReferenceOnTopoItemStream::kPRCType) break;
        QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
        QmReferenceOnTopoItemStream::ReadContent(*reference, r);
        break;
      }
      case 2: {
        // Below 6300 a part definition's markups block (markups by
        // position, annotation entities naming them) and its older views.
        if (record.input.version >= 6300) break;
        QmCstPtr<QmPartDefinition> owner(new QmPartDefinition);
        QmPartDefinitionMarkupSerializationHelper markups(owner.Get());
        if (!QmNativeMarkupsBlock::Read(markups, r)) break;
        QmViewLegacyStream::ReadViews(owner->m_aViews, *owner, r);
        break;
      }
      case 3: {
        uint32_t code = 0;
        if (record.input.version < 6300) {
          // The older form, owned by a part without markups.
          if (!r.ReadTypeId(&code) || code != QmViewLegacyStream::kTypeId) break;
          QmCstPtr<QmPartDefinition> owner(new QmPartDefinition);
          QmCstPtr<QmView> view(new QmView);
          QmViewLegacyStream::Deserialize(*view, owner.Get(), r);
          break;
        }
        if (!r.ReadUnsignedInteger(&code) || code != QmViewStream::kPRCType) break;
        QmCstPtr<QmView> view(new QmView);
        QmViewStream::DeserializePRC(*view, r);
        break;
      }
      case 4: {
        // Native entities: drawing blocks with their entities, markups
        // and sub-blocks.
        for (int i = 0; i < kMaxRecords; ++i) {
          QmCstPtr<QmStep> entity;
          if (!r.ReadNewEntity(entity) || entity.Get() == nullptr) break;
        }
        break;
      }
      default: {
        // Entity references, whose targets may be references on topology.
        for (int i = 0; i < kMaxRecords; ++i) {
          QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
          if (!QmPRCReferencesAndFilters::ReadReferenceContent(*reference, r)) break;
        }
        break;
      }
    }
    return 0;
  }
  switch (pick & 7) {
    case 0: {
      QmCstPtr<QmMarkup> m;
      QmMarkupNativeStream::ReadNativeMarkup(r, m);
      break;
    }
    case 1: {
      QmCstPtr<QmMarkup> m;
      QmMarkupPRCStream::ReadPRCMarkup(r, m);
      break;
    }
    case 2: {
      QmCstPtr<QmMarkupLeader> l;
      QmMarkupNativeStream::ReadLeader(r, nullptr, l);
      break;
    }
    case 3:
    case 4: {
      if (!readData.GetLeaderTextTables().ReadNative(r)) break;
      // Bit 2 set: the dimension format tables follow.
      if ((pick & 7) == 4 && !readData.GetDimensionFormatTables().Read(r)) break;
      for (int i = 0; i < kMaxRecords; ++i) {
        QmCstPtr<QmMarkup> m;
        if (!QmMarkupNativeStream::ReadNativeMarkup(r, m) || m.Get() == nullptr) break;
      }
      break;
    }
    case 7: {
      // Annotation items and sets (their references find nothing here).
      for (int i = 0; i < kMaxRecords; ++i) {
        QmCstPtr<QmAnnotationEntity> e;
        if (!QmAnnotationEntityStream::Read(r, e) || e.Get() == nullptr) break;
      }
      break;
    }
    default: {
      if (!readData.GetLeaderTextTables().ReadPRC(r)) break;
      for (int i = 0; i < kMaxRecords; ++i) {
        QmCstPtr<QmMarkup> m;
        if (!QmMarkupPRCStream::ReadPRCMarkup(r, m) || m.Get() == nullptr) break;
      }
      break;
    }
  }
  return 0;
}
