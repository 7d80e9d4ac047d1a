/*
 * Reads a PDF starting from its tail: Parse finds the last startxref, reads one cross-reference
 * table and its trailer, then parses the objects in use at their offsets into m_objects.
 * ParseValue is the recursive part; it moves pos past what it has read, and a failure travels up
 * as false while Fail keeps the message. References are stored as numbers and followed when
 * Resolve is called, so Get, Resolve and DecodedStream belong after a successful Parse. Inflate
 * needs no Reader.
 */
#include "PdfTestReader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace pdftest {

const Value* Value::Find(const std::string& key) const {
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

bool Inflate(const std::string& in, std::string& out) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  unsigned char buffer[65536];
  int rc = Z_OK;
  // Truncated input ends the loop as well: once no progress is possible, inflate returns
  // Z_BUF_ERROR instead of Z_OK.
  while (rc == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  // Bytes left over after the end of the zlib stream count as a failure too. On failure out keeps
  // what was decoded so far.
  bool ok = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return ok;
}

// Keeps the first message, so the detailed fault from a nested call survives the broader one its
// caller may add. Returns false so that callers can return the call itself.
bool Reader::Fail(const std::string& what) {
  if (m_error.empty()) m_error = what;
  return false;
}

static bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
static bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

// A comment counts as white space: it runs from '%' to the end of its line.
void Reader::SkipSpace(std::size_t& pos) const {
  while (pos < m_bytes.size()) {
    if (IsWhite(m_bytes[pos])) {
      ++pos;
    } else if (m_bytes[pos] == '%') {
      while (pos < m_bytes.size() && m_bytes[pos] != '\n' && m_bytes[pos] != '\r') ++pos;
    } else {
      break;
    }
  }
}

// On success pos stands just after the value. The first character picks the kind, and arrays and
// dictionaries call back in with depth + 1.
bool Reader::ParseValue(std::size_t& pos, Value& out, int depth) {
  // Bounds the recursion, so deeply nested input ends in an error and not in a stack overflow.
  if (depth > 64) return Fail("nesting too deep");
  SkipSpace(pos);
  if (pos >= m_bytes.size()) return Fail("value expected at end of file");
  const char c = m_bytes[pos];
  if (c == '/') {
    out.kind = Value::Name;
    ++pos;
    while (pos < m_bytes.size() && !IsWhite(m_bytes[pos]) && !IsDelimiter(m_bytes[pos])) out.text += m_bytes[pos++];
    return true;
  }
  if (c == '(') {
    out.kind = Value::String;
    ++pos;
    // Balanced parentheses belong to the string: (a(b)c) gives a(b)c, and the one that brings
    // level to 0 ends it.
    int level = 1;
    while (pos < m_bytes.size()) {
      char d = m_bytes[pos++];
      if (d == '\\') {
        if (pos >= m_bytes.size()) break;
        char e = m_bytes[pos++];
        switch (e) {
          case 'n': out.text += '\n'; break;
          case 'r': out.text += '\r'; break;
          case 't': out.text += '\t'; break;
          case 'b': out.text += '\b'; break;
          case 'f': out.text += '\f'; break;
          default:
            // Takes up to three octal digits: \101 runs through 1, 8 and 65, which is 'A'.
            if (e >= '0' && e <= '7') {
              int v = e - '0';
              for (int k = 0; k < 2 && pos < m_bytes.size() && m_bytes[pos] >= '0' && m_bytes[pos] <= '7'; ++k)
                v = v * 8 + (m_bytes[pos++] - '0');
              out.text += static_cast<char>(v);
            } else if (e != '\n') {
              // Other escaped characters stand for themselves, so \( adds a parenthesis without
              // raising level. A backslash before a newline drops both and joins the lines.
              out.text += e;
            }
        }
        continue;
      }
      if (d == '(') ++level;
      if (d == ')' && --level == 0) return true;
      out.text += d;
    }
    return Fail("unterminated string");
  }
  if (c == '[') {
    out.kind = Value::Array;
    ++pos;
    for (;;) {
      SkipSpace(pos);
      if (pos >= m_bytes.size()) return Fail("unterminated array");
      if (m_bytes[pos] == ']') {
        ++pos;
        return true;
      }
      Value item;
      if (!ParseValue(pos, item, depth + 1)) return false;
      out.items.push_back(std::move(item));
    }
  }
  // Must come before the hex string case, which also begins with '<'.
  if (c == '<' && pos + 1 < m_bytes.size() && m_bytes[pos + 1] == '<') {
    out.kind = Value::Dict;
    pos += 2;
    for (;;) {
      SkipSpace(pos);
      if (pos + 1 >= m_bytes.size()) return Fail("unterminated dictionary");
      if (m_bytes[pos] == '>' && m_bytes[pos + 1] == '>') {
        pos += 2;
        return true;
      }
      Value key;
      if (!ParseValue(pos, key, depth + 1)) return false;
      if (key.kind != Value::Name) return Fail("dictionary key is not a name");
      Value v;
      if (!ParseValue(pos, v, depth + 1)) return false;
      // Checked before emplace, which would silently keep the first value and drop the second.
      if (out.entries.count(key.text)) return Fail("key /" + key.text + " twice in a dictionary");
      out.keyOrder.push_back(key.text);
      out.entries.emplace(key.text, std::move(v));
    }
  }
  if (c == '<') {
    out.kind = Value::String;
    ++pos;
    std::string hex;
    while (pos < m_bytes.size() && m_bytes[pos] != '>') {
      if (!IsWhite(m_bytes[pos])) hex += m_bytes[pos];
      ++pos;
    }
    if (pos >= m_bytes.size()) return Fail("unterminated hex string");
    ++pos;
    // A missing last digit counts as zero: <ABC> gives the bytes AB and C0.
    if (hex.size() % 2) hex += '0';
    for (std::size_t i = 0; i < hex.size(); i += 2)
      out.text += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return true;
  }
  // A keyword or a number; "n g R" is a reference.
  std::size_t start = pos;
  while (pos < m_bytes.size() && !IsWhite(m_bytes[pos]) && !IsDelimiter(m_bytes[pos])) ++pos;
  std::string token = m_bytes.substr(start, pos - start);
  // Reached when a delimiter that starts no value stands here, such as a stray ')' or '>'.
  if (token.empty()) return Fail("unexpected byte in a value");
  if (token == "true" || token == "false") {
    out.kind = Value::Bool;
    out.boolean = token == "true";
    return true;
  }
  // The kind is left alone, since a new Value is already Null.
  if (token == "null") return true;
  char* end = nullptr;
  double number = std::strtod(token.c_str(), &end);
  if (!end || *end) return Fail("bad token '" + token + "'");
  // A reference?
  std::size_t look = pos;
  // Looks ahead with its own position, so that pos still stands after the first number if no
  // reference follows: [1 2 3] gives three numbers, while [12 0 R] gives one reference to 12. The
  // generation number is not kept.
  SkipSpace(look);
  std::size_t genStart = look;
  while (look < m_bytes.size() && m_bytes[look] >= '0' && m_bytes[look] <= '9') ++look;
  if (look > genStart && token.find_first_not_of("0123456789") == std::string::npos) {
    std::size_t afterGen = look;
    SkipSpace(afterGen);
    if (afterGen < m_bytes.size() && m_bytes[afterGen] == 'R' &&
        (afterGen + 1 >= m_bytes.size() || IsWhite(m_bytes[afterGen + 1]) || IsDelimiter(m_bytes[afterGen + 1]))) {
      out.kind = Value::Ref;
      out.ref = static_cast<uint32_t>(std::strtoul(token.c_str(), nullptr, 10));
      pos = afterGen + 1;
      return true;
    }
  }
  out.kind = Value::Number;
  out.number = number;
  out.text = token;
  return true;
}

bool Reader::Parse(const std::string& bytes) {
  m_bytes = bytes;
  m_error.clear();
  m_objects.clear();
  std::size_t eol = m_bytes.find_first_of("\r\n");
  if (m_bytes.compare(0, 5, "%PDF-") != 0 || eol == std::string::npos) return Fail("no %PDF- header");
  m_header = m_bytes.substr(0, eol);
  // The tail: "startxref" EOL offset EOL "%%EOF".
  std::size_t sx = m_bytes.rfind("startxref");
  if (sx == std::string::npos) return Fail("no startxref");
  std::size_t p = sx + 9;
  SkipSpace(p);
  char* end = nullptr;
  unsigned long long xref = std::strtoull(m_bytes.c_str() + p, &end, 10);
  if (m_bytes.find("%%EOF", sx) == std::string::npos) return Fail("no %%EOF");
  // The size test comes first because compare throws when its start lies past the end of the
  // string.
  if (xref >= m_bytes.size() || m_bytes.compare(xref, 4, "xref") != 0) return Fail("startxref does not point at xref");
  p = xref + 4;
  SkipSpace(p);
  unsigned long first = std::strtoul(m_bytes.c_str() + p, &end, 10);
  p = static_cast<std::size_t>(end - m_bytes.c_str());
  unsigned long count = std::strtoul(m_bytes.c_str() + p, &end, 10);
  p = static_cast<std::size_t>(end - m_bytes.c_str());
  if (first != 0) return Fail("cross-reference section does not start at 0");
  // One end of line after the subsection header, then 20-byte entries.
  if (p < m_bytes.size() && m_bytes[p] == '\r') ++p;
  if (p < m_bytes.size() && m_bytes[p] == '\n') ++p;
  m_xrefSize = static_cast<uint32_t>(count);
  std::vector<std::pair<uint32_t, uint64_t>> used;
  for (unsigned long i = 0; i < count; ++i, p += 20) {
    if (p + 20 > m_bytes.size()) return Fail("cross-reference table truncated");
    std::string entry = m_bytes.substr(p, 20);
    // An entry is a 10-digit offset, a space, a 5-digit generation and a space, which puts the
    // type letter at index 17.
    if (entry[17] == 'n') used.emplace_back(static_cast<uint32_t>(i), std::strtoull(entry.c_str(), nullptr, 10));
    else if (entry[17] != 'f') return Fail("bad cross-reference entry " + std::to_string(i));
  }
  SkipSpace(p);
  // One subsection is accepted; a second one would stand where the trailer is expected and fail
  // here.
  if (m_bytes.compare(p, 7, "trailer") != 0) return Fail("no trailer after the table");
  p += 7;
  if (!ParseValue(p, m_trailer, 0) || m_trailer.kind != Value::Dict) return Fail("trailer is not a dictionary");
  for (auto [number, offset] : used) {
    std::size_t q = offset;
    // The generation is fixed at 0, so an object with another generation is reported as not at its
    // offset.
    std::string head = std::to_string(number) + " 0 obj";
    if (offset >= m_bytes.size() || m_bytes.compare(q, head.size(), head) != 0)
      return Fail("object " + std::to_string(number) + " is not at its offset");
    q += head.size();
    Object object;
    object.number = number;
    object.offset = offset;
    if (!ParseValue(q, object.value, 0)) return false;
    SkipSpace(q);
    if (m_bytes.compare(q, 6, "stream") == 0) {
      q += 6;
      // CR LF or LF alone may end the line; a CR alone fails, since it could not be told from
      // stream data.
      if (q < m_bytes.size() && m_bytes[q] == '\r') ++q;
      if (q >= m_bytes.size() || m_bytes[q] != '\n') return Fail("no end of line after stream");
      ++q;
      // The length must be a direct number. A reference is refused, as its target may not have
      // been read yet at this point.
      const Value* length = object.value.Find("Length");
      if (!length || length->kind != Value::Number || length->number < 0 ||
          q + static_cast<std::size_t>(length->number) > m_bytes.size())
        return Fail("bad stream length in object " + std::to_string(number));
      object.hasStream = true;
      object.rawStream = m_bytes.substr(q, static_cast<std::size_t>(length->number));
      q += static_cast<std::size_t>(length->number);
      SkipSpace(q);
      // White space is allowed before endstream, but a length that stops short of the data or runs
      // into the keyword fails.
      if (m_bytes.compare(q, 9, "endstream") != 0) return Fail("stream length does not end at endstream");
      q += 9;
      SkipSpace(q);
    }
    if (m_bytes.compare(q, 6, "endobj") != 0) return Fail("no endobj for object " + std::to_string(number));
    m_objects.emplace(number, std::move(object));
  }
  return true;
}

const Object* Reader::Get(uint32_t number) const {
  auto it = m_objects.find(number);
  return it == m_objects.end() ? nullptr : &it->second;
}

const Value* Reader::Resolve(const Value* v) const {
  // The limit stops reference cycles: 5 to 6 and back to 5 ends after 32 steps with a value that
  // is still a Ref. A reference to an absent object gives null.
  for (int guard = 0; v && v->kind == Value::Ref && guard < 32; ++guard) {
    const Object* o = Get(v->ref);
    v = o ? &o->value : nullptr;
  }
  return v;
}

bool Reader::DecodedStream(const Object& object, std::string& out) const {
  const Value* filter = Resolve(object.value.Find("Filter"));
  if (!filter) {
    out = object.rawStream;
    return true;
  }
  const Value* name = filter;
  if (filter->kind == Value::Array) {
    // Filter chains are not decoded; an array passes with exactly one entry, which may itself be a
    // reference.
    if (filter->items.size() != 1) return false;
    name = Resolve(&filter->items[0]);
  }
  if (!name || name->kind != Value::Name || name->text != "FlateDecode") return false;
  return Inflate(object.rawStream, out);
}

}  // namespace pdftest
