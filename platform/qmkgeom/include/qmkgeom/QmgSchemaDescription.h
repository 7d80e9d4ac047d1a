#pragma once
// One schema description: how to read the data a writer added to the
// stored content of one PRC type. The token list holds the constructs
// (token words 0 to 40 with their operand words inline); the version list
// holds every version a BeginVersionBlock token (20) names; the
// description strings are named by Description tokens (39) through
// 1 + their index; the counter is reset when the record is refilled.
#include <cstdint>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"

class QMKGEOM_API QmgSchemaDescription {
 public:
  QmgSchemaDescription() = default;

  // Appends a token or operand word.
  void AppendToken(uint32_t word) { m_tokens.push_back(word); }
  // Appends BeginVersionBlock (20) and its version, and the version to
  // the version list.
  void AppendVersionBlock(uint32_t version);
  // Adds a description string; returns the Description operand (1 + index).
  uint32_t AddDescriptionString(const char* text);
  // Empties the token and version lists and resets the counter (before
  // the record is described again).
  void Reset();
  // Whether the record still needs its description: its token list is
  // empty (new, reset, or read without tokens).
  static bool NeedsDescription(const QmgSchemaDescription* entry);

  const std::vector<uint32_t>& GetTokens() const { return m_tokens; }
  const std::vector<uint32_t>& GetVersions() const { return m_versions; }
  const std::vector<std::string>& GetDescriptionStrings() const { return m_strings; }
  void SetTokens(std::vector<uint32_t> tokens);
  uint32_t GetCounter() const { return m_counter; }
  void IncrementCounter() { ++m_counter; }

 private:
  std::vector<uint32_t> m_tokens;
  std::vector<uint32_t> m_versions;
  std::vector<std::string> m_strings;
  uint32_t m_counter = 0;
};

// The name the writers use for a table entry.
using QmgSchemaEntry = QmgSchemaDescription;
