// Code pages beyond the built-in tables, through the C library's iconv.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "platform/codepage.h"

namespace lestra::platform {

namespace {
// What iconv_open returns on failure.
const iconv_t kNone = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
}  // namespace

struct Codec::Iconv {
  iconv_t toUtf8 = kNone;
  iconv_t fromUtf8 = kNone;
  std::mutex mutex;  // an iconv descriptor keeps state between calls
  ~Iconv() {
    if (toUtf8 != kNone) iconv_close(toUtf8);
    if (fromUtf8 != kNone) iconv_close(fromUtf8);
  }
};

namespace {

// Converts all of `in`; where the input has no conversion, `skip` says how many
// bytes to pass over and a "?" takes their place.
template <typename Skip>
std::string convert(iconv_t cd, std::string_view in, Skip skip) {
  std::string out;
  out.reserve(in.size() * 2 + 8);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buffer[1024];
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut at the end): one "?" for what is skipped.
    std::size_t n = std::min(left, std::max<std::size_t>(1, skip(std::string_view(src, left))));
    out += '?';
    src += n;
    left -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  std::size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &room);  // a stateful page ends its last shift
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return out;
}

}  // namespace

Codec::Codec(CodePage cp) : builtin_(cp), number_(codePageNumber(cp)) {}

std::optional<Codec> Codec::forNumber(int number) {
  if (auto cp = codePageFromNumber(number)) return Codec(*cp);
  if (number <= 0) return std::nullopt;
  auto conv = std::make_shared<Iconv>();
  std::string name = "CP" + std::to_string(number);
  conv->toUtf8 = iconv_open("UTF-8", name.c_str());
  conv->fromUtf8 = iconv_open(name.c_str(), "UTF-8");
  if (conv->toUtf8 == kNone || conv->fromUtf8 == kNone) return std::nullopt;
  Codec c;
  c.builtin_.reset();
  c.number_ = number;
  c.iconv_ = std::move(conv);
  std::string ascii;
  for (char ch = 0x20; ch < 0x7F; ++ch) ascii += ch;
  c.asciiTransparent_ = c.toUtf8(ascii) == ascii;
  return c;
}

std::string Codec::toUtf8(std::string_view bytes) const {
  if (builtin_) return platform::toUtf8(bytes, *builtin_);
  std::lock_guard<std::mutex> lock(iconv_->mutex);
  return convert(iconv_->toUtf8, bytes, [](std::string_view) { return std::size_t{1}; });
}

std::string Codec::fromUtf8(std::string_view utf8) const {
  if (builtin_) return platform::fromUtf8(utf8, *builtin_);
  std::lock_guard<std::mutex> lock(iconv_->mutex);
  return convert(iconv_->fromUtf8, utf8, [](std::string_view rest) {
    char32_t c;
    return decodeUtf8(rest, 0, c);  // a whole character, or one invalid byte
  });
}

bool Codec::fits(std::string_view utf8) const {
  if (builtin_) return fitsCodePage(utf8, *builtin_);
  std::lock_guard<std::mutex> lock(iconv_->mutex);
  iconv(iconv_->fromUtf8, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size();
  bool fits = true;
  char buffer[1024];
  while (left > 0 && fits) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    if (iconv(iconv_->fromUtf8, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) && errno != E2BIG)
      fits = false;
  }
  iconv(iconv_->fromUtf8, nullptr, nullptr, nullptr, nullptr);
  return fits;
}

}  // namespace lestra::platform
