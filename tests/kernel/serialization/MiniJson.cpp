/*
 * Turns JSON text into a tree of Value nodes by recursive descent. Parse hands the text to a
 * Parser whose cursor m_at only moves forward, and a parsing step leaves it just past what was
 * consumed. A step that fails throws std::runtime_error, so no partial tree reaches the caller.
 * Lookups on the finished tree treat an absent member as null.
 */
#include "MiniJson.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace minijson {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : m_text(text) {}

  Value ParseAll() {
    Value v = ParseValue();
    SkipSpace();
    if (m_at != m_text.size()) throw std::runtime_error("trailing characters");
    return v;
  }

 private:
  void SkipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' ||
                                     m_text[m_at] == '\t'))
      ++m_at;
  }
  char Peek() {
    SkipSpace();
    if (m_at >= m_text.size()) throw std::runtime_error("unexpected end");
    return m_text[m_at];
  }
  void Expect(char c) {
    if (Peek() != c) throw std::runtime_error(std::string("expected ") + c);
    ++m_at;
  }
  // Moves the cursor only on a full match, so ParseValue can try one word after another from the
  // same place.
  bool Word(const char* word) {
    const std::string w(word);
    if (m_text.compare(m_at, w.size(), w) != 0) return false;
    m_at += w.size();
    return true;
  }

  std::string ParseString() {
    Expect('"');
    std::string out;
    // Stops at the closing quote or at the end of the text; in the second case the Expect after
    // the loop throws.
    while (m_at < m_text.size() && m_text[m_at] != '"') {
      char c = m_text[m_at++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_at >= m_text.size()) break;
      c = m_text[m_at++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const unsigned code = static_cast<unsigned>(std::strtoul(m_text.substr(m_at, 4).c_str(), nullptr, 16));
          m_at += 4;
          // Encodes the code as UTF-8 in one, two or three bytes: 00E9 becomes C3 A9, and 20AC
          // becomes E2 82 AC.
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default: out += c; break;
      }
    }
    Expect('"');
    return out;
  }

  Value ParseValue() {
    Value v;
    const char c = Peek();
    if (c == '{') {
      ++m_at;
      v.kind = Value::kObject;
      if (Peek() == '}') {
        ++m_at;
        return v;
      }
      for (;;) {
        std::string key = ParseString();
        Expect(':');
        // A repeated key overwrites the earlier value.
        v.members[key] = ParseValue();
        if (Peek() == ',') {
          // The next turn must find a quote, so a comma right before the closing brace throws.
          ++m_at;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      ++m_at;
      v.kind = Value::kArray;
      if (Peek() == ']') {
        ++m_at;
        return v;
      }
      for (;;) {
        v.items.push_back(ParseValue());
        if (Peek() == ',') {
          ++m_at;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Value::kString;
      v.text = ParseString();
      return v;
    }
    if (Word("true")) {
      v.kind = Value::kBool;
      v.boolean = true;
      return v;
    }
    if (Word("false")) {
      v.kind = Value::kBool;
      return v;
    }
    // v still has its default kind, kNull.
    if (Word("null")) return v;
    char* end = nullptr;
    v.number = std::strtod(m_text.c_str() + m_at, &end);
    // strtod leaves end at its starting point when it finds no number, which also catches stray
    // characters such as the bracket after the comma in [1,].
    if (end == m_text.c_str() + m_at) throw std::runtime_error("bad value");
    m_at = static_cast<std::size_t>(end - m_text.c_str());
    v.kind = Value::kNumber;
    return v;
  }

  // Held by reference, so the text must outlive the Parser.
  const std::string& m_text;
  std::size_t m_at = 0;
};

}  // namespace

const Value& Value::operator[](const std::string& key) const {
  // One shared null is returned by reference, so chained lookups such as v["a"]["b"] work even
  // when a is absent.
  static const Value none;
  const auto it = members.find(key);
  return it != members.end() ? it->second : none;
}

Value Parse(const std::string& text) { return Parser(text).ParseAll(); }

// A file that can't be opened gives empty text, for which Parse throws "unexpected end".
Value ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return Parse(s.str());
}

}  // namespace minijson
