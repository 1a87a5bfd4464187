// libFuzzer target: the byte-level Paradox functions on their own. Any bytes
// parse as a header or give an engine error; the records of the first block
// of a header that parses decode or give an engine error.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/db/engine_error.h"
#include "formats/db/paradox_format.h"

namespace px = lestra::formats::db::paradox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> bytes(data, size);
  try {
    px::Header h = px::parseHeader(bytes, size, "fuzz.db");
    std::size_t start = static_cast<std::size_t>(h.headerSize);
    std::size_t blockSize = static_cast<std::size_t>(h.blockSize());
    if (size < start + blockSize) return 0;
    const unsigned char* block = data + start;
    px::BlockHead head = px::decodeBlockHead(block, h.recordSize, h.recordsPerBlock(), 1, "fuzz.db");
    const lestra::platform::Codec cp;
    lestra::formats::db::Value value;
    for (int r = 0; r < head.count; ++r)
      for (const auto& f : h.fields)
        (void)px::decodeField(f, block + px::kBlockHeaderSize + static_cast<std::size_t>(r * h.recordSize + f.offset),
                              cp, "fuzz.db", static_cast<std::size_t>(r), "field", value);
  } catch (const lestra::formats::db::EngineError&) {
  }
  return 0;
}
