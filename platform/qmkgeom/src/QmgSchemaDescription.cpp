#include "qmkgeom/QmgSchemaDescription.h"

namespace {
constexpr uint32_t kBeginVersionBlock = 20;
constexpr uint32_t kTokenCount = 41;

// Operand words that follow each token inline.
uint32_t OperandCount(uint32_t token) {
  switch (token) {
    case 6: case 12: case 20: case 22: case 23: case 24: case 25: case 26: case 39: case 40:
      return 1;
    default:
      return 0;
  }
}
}  // namespace

void QmgSchemaDescription::AppendVersionBlock(uint32_t version) {
  m_tokens.push_back(kBeginVersionBlock);
  m_tokens.push_back(version);
  m_versions.push_back(version);
}

uint32_t QmgSchemaDescription::AddDescriptionString(const char* text) {
  m_strings.emplace_back(text ? text : "");
  return static_cast<uint32_t>(m_strings.size());
}

void QmgSchemaDescription::Reset() {
  m_tokens.clear();
  m_versions.clear();
  m_counter = 0;
}

bool QmgSchemaDescription::NeedsDescription(const QmgSchemaDescription* entry) {
  return entry == nullptr || entry->m_tokens.empty();
}

void QmgSchemaDescription::SetTokens(std::vector<uint32_t> tokens) {
  m_tokens = std::move(tokens);
  m_versions.clear();
  // Rebuild the version list: the operand of every BeginVersionBlock met
  // in a scan that steps over each token's operands.
  for (std::size_t i = 0; i < m_tokens.size(); ++i) {
    uint32_t t = m_tokens[i];
    if (t >= kTokenCount) continue;
    if (t == kBeginVersionBlock && i + 1 < m_tokens.size()) m_versions.push_back(m_tokens[i + 1]);
    i += OperandCount(t);
  }
}
