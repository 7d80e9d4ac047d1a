/*
 * Parses JSON text by recursive descent into nested JsonValue nodes. ReadManifest loads a file,
 * runs a JsonReader over its text and returns the tree; CorpusManifest keeps one such tree for the
 * whole test run. The reader's methods share one cursor, m_at, and each moves it past what it has
 * consumed, so they must be called in the order of the text. Looking up an absent key gives a null
 * value, so lookups can be chained without checks.
 */
#pragma once
// The corpus manifest (tests/data/prc/manifest.json) read into a small
// tree of values, so that the corpus tests can take the facts of each file
// from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "QmgTestHelpers.h"

namespace qmgcorpus {

// kind tells which field holds the value; the others keep their defaults, so number of a text
// entry reads as 0.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member, or a null value when there is none.
  const JsonValue& operator[](const std::string& key) const {
    // One shared object, so that the returned reference stays valid after the call.
    static const JsonValue none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
  }
  bool IsNull() const { return kind == Kind::Null; }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : m_text(text) {}

  // False (the value partly read) at the first malformed token.
  bool Read(JsonValue* out) {
    SkipSpace();
    if (m_at >= m_text.size()) return false;
    const char c = m_text[m_at];
    if (c == '{') return ReadObject(out);
    if (c == '[') return ReadArray(out);
    if (c == '"') {
      out->kind = JsonValue::Kind::String;
      return ReadString(&out->text);
    }
    if (Take("true") || Take("false")) {
      out->kind = JsonValue::Kind::Bool;
      // Take has already moved the cursor past the word, so its last two letters decide: "ue" for
      // true, "se" for false.
      out->boolean = m_text[m_at - 1] == 'e' && m_text[m_at - 2] == 'u';  // "true"
      return true;
    }
    // Leaves *out untouched, so the caller must pass a fresh value, whose kind is already Null.
    if (Take("null")) return true;
    char* end = nullptr;
    out->number = std::strtod(m_text.c_str() + m_at, &end);
    // strtod consumed nothing, so this is no number; without the check the cursor would stay put
    // and the text would pass as a 0.
    if (end == m_text.c_str() + m_at) return false;
    out->kind = JsonValue::Kind::Number;
    m_at = static_cast<std::size_t>(end - m_text.c_str());
    return true;
  }

 private:
  void SkipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' ||
                                    m_text[m_at] == '\t'))
      ++m_at;
  }
  bool Take(const char* word) {
    const std::string w(word);
    // compare clips at the end of the text, so a word cut short there is a mismatch.
    if (m_text.compare(m_at, w.size(), w) != 0) return false;
    m_at += w.size();
    return true;
  }
  bool ReadString(std::string* out) {
    // The cursor stands on the opening quote. Escapes not named below stand for the character
    // itself, as \" does for a quote.
    ++m_at;
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      char c = m_text[m_at++];
      if (c == '\\') {
        if (m_at >= m_text.size()) return false;
        c = m_text[m_at++];
        if (c == 'u') {  // the manifest's escapes are ASCII control codes
          if (m_at + 4 > m_text.size()) return false;
          c = static_cast<char>(std::strtol(m_text.substr(m_at, 4).c_str(), nullptr, 16));
          m_at += 4;
        } else if (c == 'n') {
          c = '\n';
        } else if (c == 't') {
          c = '\t';
        }
      }
      *out += c;
    }
    if (m_at >= m_text.size()) return false;
    ++m_at;
    return true;
  }
  bool ReadArray(JsonValue* out) {
    out->kind = JsonValue::Kind::Array;
    ++m_at;
    SkipSpace();
    if (Take("]")) return true;
    for (;;) {
      out->items.emplace_back();
      // The pointer to the new element holds during the recursion, which grows only that element's
      // own items.
      if (!Read(&out->items.back())) return false;
      SkipSpace();
      if (Take("]")) return true;
      if (!Take(",")) return false;
    }
  }
  bool ReadObject(JsonValue* out) {
    out->kind = JsonValue::Kind::Object;
    ++m_at;
    SkipSpace();
    if (Take("}")) return true;
    for (;;) {
      std::string key;
      SkipSpace();
      if (m_at >= m_text.size() || m_text[m_at] != '"' || !ReadString(&key)) return false;
      SkipSpace();
      if (!Take(":") || !Read(&out->members[key])) return false;
      SkipSpace();
      if (Take("}")) return true;
      if (!Take(",")) return false;
    }
  }

  // A reference, so the text must outlive the reader.
  const std::string& m_text;
  std::size_t m_at = 0;
};

// The manifest of a corpus folder; a null value when it cannot be read.
inline JsonValue ReadManifest(const std::string& folder) {
  JsonValue value;
  const std::vector<uint8_t> raw = qmgtest::ReadAll(folder + "manifest.json");
  const std::string text(raw.begin(), raw.end());
  JsonReader reader(text);
  // Drops a partly read tree, so that tests see either the whole manifest or a null value.
  if (!reader.Read(&value)) value = JsonValue();
  return value;
}

// The manifest of tests/data/prc, read once.
inline const JsonValue& CorpusManifest() {
  static const JsonValue manifest = ReadManifest(qmgtest::kCorpusDir);
  return manifest;
}

}  // namespace qmgcorpus
