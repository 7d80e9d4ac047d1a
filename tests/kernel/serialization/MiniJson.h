#pragma once
// A small JSON reader for the corpus manifests: objects, arrays, strings
// (escapes \" \\ \/ \n \t and \uXXXX of the BMP), numbers, true, false,
// null. Enough for manifest.json; not a general parser.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

struct Value {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  bool IsNull() const { return kind == kNull; }
  bool Has(const std::string& key) const { return kind == kObject && members.count(key) != 0; }
  // The member, or a null value when absent.
  const Value& operator[](const std::string& key) const;
  const Value& operator[](std::size_t index) const { return items.at(index); }
  std::size_t Size() const { return kind == kArray ? items.size() : members.size(); }
};

// Parses the whole text; throws std::runtime_error on malformed input.
Value Parse(const std::string& text);
Value ParseFile(const std::string& path);

}  // namespace minijson
