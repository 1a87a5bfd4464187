#pragma once
// The tagged value encoding of model files: one type byte, then the payload,
// multi-byte numbers little-endian, text in Windows-1250.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/errors.h"
#include "framework/persistence.h"

namespace lestra::framework {

// Raised by the model-file readers: a bad file name ("Chybné jméno souboru : " ...).
class EBadStreamName : public NemorError {
 public:
  using NemorError::NemorError;
};

// Raised by the model-file readers: a missing, unknown or damaged file.
class EBadStream : public NemorError {
 public:
  using NemorError::NemorError;
};

enum class ValueType : std::uint8_t {
  End = 0,
  Begin = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  LongString = 12,
};

// The 80-bit extended format, built bit by bit so that the layout of long double
// on the host never matters.
void EncodeExtended(double value, std::uint8_t out[10]);
double DecodeExtended(const std::uint8_t in[10]);

// Appends encoded values to a byte buffer.
class ModelOutput : public ElementWriter {
 public:
  std::string& Bytes() { return bytes_; }
  const std::string& Bytes() const { return bytes_; }
  void WriteRaw(std::string_view bytes) { bytes_.append(bytes); }
  void WriteInteger(std::int32_t value) override;
  void WriteFloat(double value);
  // UTF-8 text, stored in Windows-1250.
  void WriteString(std::string_view value) override;
  void WriteListBegin() override { bytes_.push_back(static_cast<char>(ValueType::Begin)); }
  void WriteListEnd() override { bytes_.push_back(static_cast<char>(ValueType::End)); }

 private:
  std::string bytes_;
};

// Reads encoded values from bytes held elsewhere. Every read checks the bytes
// that remain; a damaged or truncated file ends in EBadStream naming the file
// and the offset.
class ModelInput : public ElementReader {
 public:
  ModelInput(std::string_view bytes, std::string fileName)
      : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())),
        size_(bytes.size()),
        fileName_(std::move(fileName)) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  bool AtEnd() const { return pos_ >= size_; }
  const std::string& FileName() const { return fileName_; }

  // Raw bytes (the magic).
  std::string_view ReadRaw(std::size_t count);
  // The next type byte without consuming it.
  ValueType PeekType();
  std::int32_t ReadInteger() override;
  double ReadFloat();  // extended or any integer form
  std::string ReadString() override;  // UTF-8
  void ReadListBegin() override;
  bool EndOfList() override { return PeekType() == ValueType::End; }
  void ReadListEnd() override;
  // Consumes one value of any type (a list with everything inside it).
  void SkipValue();

  [[noreturn]] void Fail(std::string_view what) const;
  [[noreturn]] void FailAt(std::size_t position, std::string_view what) const;

 private:
  std::uint8_t TakeType();
  const std::uint8_t* Take(std::size_t count);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::string fileName_;
};

}  // namespace lestra::framework
