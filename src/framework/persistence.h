#pragma once
// What elements write to and read from a model file. The value encoding and the
// element index table belong to the model-file format.
#include <cstdint>
#include <string>
#include <string_view>

namespace lestra::framework {

class TElement;

class ElementWriter {
 public:
  virtual ~ElementWriter() = default;
  virtual void WriteString(std::string_view value) = 0;
  virtual void WriteInteger(std::int32_t value) = 0;
  virtual void WriteListBegin() = 0;
  virtual void WriteListEnd() = 0;
};

class ElementReader {
 public:
  virtual ~ElementReader() = default;
  virtual std::string ReadString() = 0;
  virtual std::int32_t ReadInteger() = 0;
  virtual void ReadListBegin() = 0;
  virtual bool EndOfList() = 0;  // true at the end marker
  virtual void ReadListEnd() = 0;
};

// The loader's elements by their file index.
class ElementTable {
 public:
  virtual ~ElementTable() = default;
  virtual TElement* ElementAt(std::int32_t index) = 0;
};

}  // namespace lestra::framework
