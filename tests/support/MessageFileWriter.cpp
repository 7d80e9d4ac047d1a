/*
 * Builds the scramble table once, then passes the header block and the body's blocks through it in
 * turn, appending the results to one string.
 */
#include "support/MessageFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ByteScrambler.h"
#include "base/MessageCatalogue.h"

namespace {

void ScrambleInto(std::string& out, const uint8_t* block, std::size_t length,
                  const std::vector<uint8_t>& forward) {
  // ScrambleBlock changes the bytes in place, so it gets a copy.
  std::vector<uint8_t> copy(block, block + length);
  ScrambleBlock(copy.data(), copy.size(), forward, kMessageKeySize);
  out.append(reinterpret_cast<const char*>(copy.data()), copy.size());
}

}  // namespace

std::string ScrambleMessageFile(const std::string& domain, const std::string& language,
                                const std::string& body, const char* headerText) {
  uint8_t key[kMessageKeySize];
  BuildMessageFileKey(key);
  const std::vector<uint8_t> forward = BuildScrambleTable(key, kMessageKeySize);

  uint8_t header[kMessageHeaderBytes] = {};
  const std::string text = headerText != nullptr
                               ? std::string(headerText)
                               : "FICHIER de MESSAGES:" + domain + ":" + language + "\n";
  // Longer text is cut at the block's end; after shorter text the bytes stay zero.
  for (std::size_t i = 0; i < text.size() && i < sizeof header; ++i)
    header[i] = static_cast<uint8_t>(text[i]);

  std::string out;
  ScrambleInto(out, header, sizeof header, forward);
  // The last block may be short and is not padded: a 300-byte body gives blocks of 256 and 44
  // bytes.
  for (std::size_t at = 0; at < body.size(); at += kMessageHeaderBytes) {
    const std::size_t n = std::min<std::size_t>(kMessageHeaderBytes, body.size() - at);
    ScrambleInto(out, reinterpret_cast<const uint8_t*>(body.data() + at), n, forward);
  }
  return out;
}
