/*
 * Encodes and decodes the tagged values of model files. ModelOutput appends a type byte and a
 * little-endian payload to its string, while ModelInput walks bytes held elsewhere with a position
 * that only moves forward and checks each read against what remains. Floats travel in the 80-bit
 * extended layout built by EncodeExtended and DecodeExtended. Text is converted between UTF-8 and
 * Windows-1250 only when it holds a byte of 0x80 or more. Every failure throws EBadStream through
 * FailAt, carrying the file name and the offset where the bad value began.
 */
#include "framework/model_stream.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/codepage.h"

namespace lestra::framework {
namespace {

// An exponent field equal to this bias, with only the top significand bit set, stands for 1.0.
constexpr int kExponentBias = 16383;

// Text made only of bytes below 0x80 is the same in UTF-8 and Windows-1250, so the conversion is
// skipped.
bool IsAscii(std::string_view text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

std::string TypeText(std::uint8_t type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

void EncodeExtended(double value, std::uint8_t out[10]) {
  std::uint64_t significand = 0;
  std::uint16_t exponent = 0;
  bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    significand = 0xC000000000000000ull;  // quiet NaN
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    significand = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    // frexp gives value = m * 2^e, and m * 2^64 puts the explicit integer bit at bit 63; the 53
    // bits of a double fit exactly. Example: 1.0 gives m = 0.5 and e = 1, so the significand is
    // 0x8000000000000000 and the exponent is 16383. Zero keeps both fields 0 but keeps its sign
    // bit.
    double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1): the top bit is set
    significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
    exponent = static_cast<std::uint16_t>(e - 1 + kExponentBias);
  }
  // The significand goes out lowest byte first, then the sign-and-exponent word, ten bytes in all.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  std::uint16_t top = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
  out[8] = static_cast<std::uint8_t>(top & 0xFF);
  out[9] = static_cast<std::uint8_t>(top >> 8);
}

double DecodeExtended(const std::uint8_t in[10]) {
  std::uint64_t significand = 0;
  // Reading bytes 7 down to 0 rebuilds the little-endian significand.
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | in[i];
  std::uint16_t top = static_cast<std::uint16_t>(in[8] | (in[9] << 8));
  bool negative = (top & 0x8000) != 0;
  int exponent = top & 0x7FFF;
  double value;
  if (exponent == 0x7FFF) {
    // Infinity when only the integer bit is set, NaN otherwise.
    value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::quiet_NaN();
  } else {
    // Denormals (exponent 0) use the exponent of the smallest normal.
    int e = (exponent == 0 ? 1 : exponent) - kExponentBias - 63;
    // The significand is taken as a whole integer, hence the extra -63: 0x8000000000000000 with
    // exponent 16383 gives 2^63 * 2^-63 = 1.0. Values outside the range of double come out of
    // ldexp as infinity or zero.
    value = std::ldexp(static_cast<double>(significand), e);
  }
  return negative ? -value : value;
}

// ---------------------------------------------------------------- output

void ModelOutput::WriteInteger(std::int32_t value) {
  // Picks the shortest of three forms. For example, -1 is written as 2, 0xFF, and 200 is written
  // as 3, 0xC8, 0x00.
  if (value >= -128 && value <= 127) {
    bytes_.push_back(static_cast<char>(ValueType::Int8));
    bytes_.push_back(static_cast<char>(static_cast<std::int8_t>(value)));
  } else if (value >= -32768 && value <= 32767) {
    auto v = static_cast<std::uint16_t>(value);
    char b[3] = {static_cast<char>(ValueType::Int16), static_cast<char>(v & 0xFF),
                 static_cast<char>(v >> 8)};
    bytes_.append(b, 3);
  } else {
    auto v = static_cast<std::uint32_t>(value);
    char b[5] = {static_cast<char>(ValueType::Int32), static_cast<char>(v & 0xFF),
                 static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                 static_cast<char>(v >> 24)};
    bytes_.append(b, 5);
  }
}

void ModelOutput::WriteFloat(double value) {
  std::uint8_t b[11];
  b[0] = static_cast<std::uint8_t>(ValueType::Extended);
  EncodeExtended(value, b + 1);
  bytes_.append(reinterpret_cast<const char*>(b), sizeof b);
}

void ModelOutput::WriteString(std::string_view value) {
  std::string converted;
  if (!IsAscii(value)) {
    // The conversion comes before the length is taken, so the length counts the stored bytes.
    converted = platform::fromUtf8(value, platform::CodePage::Windows1250);
    value = converted;
  }
  std::size_t n = value.size();
  // String has a single length byte, which allows up to 255 bytes; longer text uses LongString
  // with four length bytes.
  if (n <= 255) {
    bytes_.push_back(static_cast<char>(ValueType::String));
    bytes_.push_back(static_cast<char>(n));
  } else {
    auto v = static_cast<std::uint32_t>(n);
    char b[5] = {static_cast<char>(ValueType::LongString), static_cast<char>(v & 0xFF),
                 static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                 static_cast<char>(v >> 24)};
    bytes_.append(b, 5);
  }
  bytes_.append(value);
}

// ----------------------------------------------------------------- input

void ModelInput::FailAt(std::size_t position, std::string_view what) const {
  throw EBadStream("Soubor " + fileName_ + " je poškozený (pozice " + std::to_string(position) +
                   "): " + std::string(what));
}

void ModelInput::Fail(std::string_view what) const { FailAt(pos_, what); }

const std::uint8_t* ModelInput::Take(std::size_t count) {
  // Written as a subtraction so the check cannot overflow; pos_ never exceeds size_.
  if (count > size_ - pos_) Fail("neočekávaný konec souboru");
  const std::uint8_t* p = data_ + pos_;
  pos_ += count;
  return p;
}

std::uint8_t ModelInput::TakeType() {
  if (pos_ >= size_) Fail("neočekávaný konec souboru");
  return data_[pos_++];
}

std::string_view ModelInput::ReadRaw(std::size_t count) {
  return {reinterpret_cast<const char*>(Take(count)), count};
}

ValueType ModelInput::PeekType() {
  if (pos_ >= size_) Fail("neočekávaný konec souboru");
  return static_cast<ValueType>(data_[pos_]);
}

std::int32_t ModelInput::ReadInteger() {
  std::size_t at = pos_;
  std::uint8_t type = TakeType();
  switch (static_cast<ValueType>(type)) {
    case ValueType::Int8:
      // The cast to int8_t sign-extends, so 0xFF reads as -1.
      return static_cast<std::int8_t>(*Take(1));
    case ValueType::Int16: {
      const std::uint8_t* p = Take(2);
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
    case ValueType::Int32: {
      const std::uint8_t* p = Take(4);
      // The top byte is widened first, so a byte of 0x80 or more is not shifted into the sign bit
      // of an int.
      std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      return static_cast<std::int32_t>(v);
    }
    default:
      FailAt(at, "očekáváno celé číslo, typ hodnoty " + TypeText(type));
  }
}

double ModelInput::ReadFloat() {
  if (pos_ < size_ && data_[pos_] == static_cast<std::uint8_t>(ValueType::Extended)) {
    ++pos_;
    return DecodeExtended(Take(10));
  }
  std::size_t at = pos_;
  std::uint8_t type = pos_ < size_ ? data_[pos_] : 0;
  // Types 2, 3 and 4 are the integer forms. At the end of the data, ReadInteger is still called so
  // that it raises the end-of-file failure.
  if (type == 2 || type == 3 || type == 4 || pos_ >= size_) return ReadInteger();
  FailAt(at, "očekáváno číslo, typ hodnoty " + TypeText(type));
}

std::string ModelInput::ReadString() {
  std::size_t at = pos_;
  std::uint8_t type = TakeType();
  std::size_t n;
  if (type == static_cast<std::uint8_t>(ValueType::String)) {
    n = *Take(1);
  } else if (type == static_cast<std::uint8_t>(ValueType::LongString)) {
    const std::uint8_t* p = Take(4);
    n = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::size_t>(p[3]) << 24);
  } else {
    FailAt(at, "očekáván text, typ hodnoty " + TypeText(type));
  }
  // The length is checked against what remains before anything is allocated.
  if (n > size_ - pos_) FailAt(at, "délka textu přesahuje konec souboru");
  std::string_view raw(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  if (IsAscii(raw)) return std::string(raw);
  // Converted text may be longer than the n bytes read.
  return platform::toUtf8(raw, platform::CodePage::Windows1250);
}

void ModelInput::ReadListBegin() {
  std::size_t at = pos_;
  if (TakeType() != static_cast<std::uint8_t>(ValueType::Begin))
    FailAt(at, "chybí začátek seznamu");
}

void ModelInput::ReadListEnd() {
  std::size_t at = pos_;
  if (TakeType() != static_cast<std::uint8_t>(ValueType::End)) FailAt(at, "chybí konec seznamu");
}

void ModelInput::SkipValue() {
  // Iterative, so a file of nested list markers cannot exhaust the stack.
  std::size_t depth = 0;
  // depth counts the lists still open, and the loop runs at least once. A scalar is therefore
  // consumed alone, and a Begin is consumed through its matching End. An End met at depth 0 is the
  // end of the enclosing list rather than a value to skip.
  do {
    std::size_t at = pos_;
    std::uint8_t type = TakeType();
    switch (type) {
      case 0:
        if (depth == 0) FailAt(at, "neočekávaný konec seznamu");
        --depth;
        break;
      case 1:
        ++depth;
        break;
      case 2:
        Take(1);
        break;
      case 3:
        Take(2);
        break;
      case 4:
        Take(4);
        break;
      case 5:
        Take(10);
        break;
      case 6:
      case 12:
        // Steps back so that ReadString sees the type byte again and applies its own length check.
        --pos_;
        ReadString();
        break;
      default:
        FailAt(at, "neznámý typ hodnoty " + TypeText(type));
    }
  } while (depth > 0);
}

}  // namespace lestra::framework
