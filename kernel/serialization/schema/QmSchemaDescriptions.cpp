/*
 * Turns a compile-time table of schema words into token lists and stores them as records in a
 * schema. Both describing calls end in DescribeRow, which looks up the row, decides whether the
 * schema's record may be touched, and then builds the tokens. Code run at load hooks the same path
 * into the service tables for steps, physics and transformations. The table is constant; what
 * changes is the caller's schema.
 */
#include "serialization/schema/QmSchemaDescriptions.h"

#include <cstring>
#include <iterator>

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationStreamServices.h"
#include "qmkgeom/QmgSchema.h"
#include "serialization/schema/QmSchemaToken.h"

namespace {

enum Mode { kRefill, kOnce };

constexpr uint32_t kGlobalsType = 303;
constexpr uint32_t kMaterialPropertiesType = 801;

// Lets a word list with commas pass as one argument of the table macro. The first inclusion makes
// one array per type; the second ignores the words and points each row at its array.
#define QM_SCHEMA_WORDS(...) __VA_ARGS__
#define QM_SCHEMA_DESCRIPTION(type, text, mode, words) constexpr uint32_t kWords##type[] = {words};
#include "serialization/schema/QmSchemaDescriptions.def"
#undef QM_SCHEMA_DESCRIPTION

struct Row {
  uint32_t type;
  const char* text;
  Mode mode;
  const uint32_t* words;
  uint32_t count;
};

#define QM_SCHEMA_DESCRIPTION(type, text, mode, words) \
  {type, text, mode, kWords##type, static_cast<uint32_t>(std::size(kWords##type))},
constexpr Row kRows[] = {
#include "serialization/schema/QmSchemaDescriptions.def"
};
#undef QM_SCHEMA_DESCRIPTION
#undef QM_SCHEMA_WORDS

const Row* FindRow(uint32_t type) {
  for (const Row& row : kRows)
    if (row.type == type) return &row;
  return nullptr;
}

// Operands count from 1: a match at index 0 gives 1, one at index 2 gives 3. Texts survive Reset,
// so a refilled record finds its own here instead of gaining a duplicate.
uint32_t TextOperand(QmgSchemaDescription& record, const char* text) {
  const std::vector<std::string>& strings = record.GetDescriptionStrings();
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (strings[i] == text) return static_cast<uint32_t>(i + 1);
  return record.AddDescriptionString(text);
}

// The kernel's classes describe their types through the table.
const bool kRegistered = [] {
  EntityRootServices().stepSerializeSchema = [](QmStep&, QmgSchema* schema) { QmSchemaDescriptions::Describe(schema, 2); };
  AttributeStreamServices().physicsSerializeSchema = [](const QmPhysics&, QmgSchema* schema) {
    QmSchemaDescriptions::Describe(schema, 802);
  };
  // A transformation describes its type in the schema of the file write
  // data (only the general transformation's content grew).
  TransformationStreamServices().serializeSchemaPRC = [](QmTransformation3d& t, QmSerialization& writer) -> uint32_t {
    // Without file write data there is no schema to extend, and the call does nothing; the result
    // is 0 either way.
    QmSerializationHelper* data = writer.GetFileWriteData();
    if (data != nullptr && QmSchemaDescriptions::IsDescribed(t.GetPRCType()))
      QmSchemaDescriptions::Describe(&data->GetSchema(), t.GetPRCType());
    return 0;
  };
  return true;
}();

}  // namespace

bool QmSchemaDescriptions::IsDescribed(uint32_t type) { return FindRow(type) != nullptr; }

// Keeps the table's order; nothing sorts here, so the ascending result rests on the order of the
// .def entries.
std::vector<uint32_t> QmSchemaDescriptions::GetTypes() {
  std::vector<uint32_t> types;
  for (const Row& row : kRows) types.push_back(row.type);
  return types;
}

bool QmSchemaDescriptions::Describe(QmgSchema* schema, uint32_t type) { return DescribeRow(schema, type, {}); }

bool QmSchemaDescriptions::DescribeGlobals(QmgSchema* schema, uint32_t physicalMaterials) {
  // Each material adds the pair Entity, 801: two materials give four words, and none leaves the
  // plain table description.
  std::vector<uint32_t> entities;
  for (uint32_t i = 0; i < physicalMaterials; ++i) {
    entities.push_back(QmSchemaWord(QmSchemaToken::Entity));
    entities.push_back(kMaterialPropertiesType);
  }
  return DescribeRow(schema, kGlobalsType, entities);
}

bool QmSchemaDescriptions::DescribeRow(QmgSchema* schema, uint32_t type, const std::vector<uint32_t>& entities) {
  const Row* row = FindRow(type);
  if (schema == nullptr || row == nullptr) return false;
  // Tested before the record is looked up, so a type described once never reaches the refill below
  // when the schema has it.
  if (row->mode == kOnce && QmgSchema::HasTypeDescription(schema, type)) return true;
  QmgSchemaDescription* record = QmgSchema::FindTypeEntry(schema, type);
  if (record != nullptr && !QmgSchemaEntry::NeedsDescription(record)) return true;
  const bool isNew = record == nullptr;
  if (isNew) record = new QmgSchemaDescription;
  record->Reset();
  // These three tokens and the row's first three words fill indexes 0 to 5, so entities go in at
  // index 6: for two materials they take 6 to 9 and later words move up by four. A change to this
  // prefix must change that offset too.
  std::vector<uint32_t> tokens = {QmSchemaWord(QmSchemaToken::BeginBlock), QmSchemaWord(QmSchemaToken::Description),
                                  TextOperand(*record, row->text)};
  tokens.insert(tokens.end(), row->words, row->words + row->count);
  // The globals' entities follow their count (the third word).
  if (!entities.empty() && row->count >= 3) tokens.insert(tokens.begin() + 6, entities.begin(), entities.end());
  record->SetTokens(std::move(tokens));
  // A record found in the schema was changed in place; only a new one is added, with its tokens
  // already set.
  if (isNew) QmgSchema::AddTypeDescription(schema, type, record);
  return true;
}
