#pragma once
// A small reader of PDF files for tests: the header, the classic
// cross-reference table, the trailer, every numbered object at the offset the
// table gives, dictionaries, arrays, strings, names, numbers and references,
// and stream data (Flate-decoded on request). It checks what it reads and
// tells the first fault through Error().
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdftest {

struct Value {
  enum Kind { Null, Bool, Number, Name, String, Array, Dict, Ref } kind = Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;    // the Number's own bytes, a Name without its slash, a String's decoded bytes
  std::vector<Value> items;             // Array
  std::map<std::string, Value> entries;  // Dict
  std::vector<std::string> keyOrder;     // Dict keys as they stand in the file
  uint32_t ref = 0;                      // Ref object number

  const Value* Find(const std::string& key) const;
};

struct Object {
  uint32_t number = 0;
  uint64_t offset = 0;
  Value value;
  bool hasStream = false;
  std::string rawStream;  // the bytes between "stream" EOL and EOL "endstream"
};

class Reader {
 public:
  // Parses the whole file; false and Error() on the first fault.
  bool Parse(const std::string& bytes);
  const std::string& Error() const { return m_error; }

  std::string Header() const { return m_header; }
  const Value& Trailer() const { return m_trailer; }
  uint32_t XrefSize() const { return m_xrefSize; }
  const std::map<uint32_t, Object>& Objects() const { return m_objects; }
  const Object* Get(uint32_t number) const;
  // Follows a reference (or returns the value itself).
  const Value* Resolve(const Value* v) const;
  // The stream data decoded by its /Filter (only /FlateDecode or none).
  bool DecodedStream(const Object& object, std::string& out) const;

 private:
  bool Fail(const std::string& what);
  bool ParseValue(std::size_t& pos, Value& out, int depth);
  void SkipSpace(std::size_t& pos) const;

  std::string m_bytes;
  std::string m_error;
  std::string m_header;
  Value m_trailer;
  uint32_t m_xrefSize = 0;
  std::map<uint32_t, Object> m_objects;
};

// zlib inflate of a whole zlib stream; false when it is not one.
bool Inflate(const std::string& in, std::string& out);

}  // namespace pdftest
