#pragma once
// A stand-description record of the old fixed-width source and its set.
#include <cstdint>
#include <string>
#include <vector>

#include "forest/lesni_mnozina.h"

namespace lestra::forest {

class TOwPopisText : public TOwnerEntity {
  LESTRA_CLASS(TOwPopisText, TOwnerEntity)
  // Length of a description line; a stored line is one length byte and this.
  static constexpr std::size_t kDelkaRadku = 88;

  const std::string& Hlavicka() const { return hlavicka_; }
  void SetHlavicka(std::string value) { hlavicka_ = std::move(value); }
  // Characters 9 to 11 of the header read as an integer; 0 when they are not one.
  std::int32_t GetODD() const;
  // The sub-compartment letter the record belongs to.
  std::string GetPORDIL() const { return pordil_ == '\0' ? std::string() : std::string(1, pordil_); }
  void SetPORDIL(char value) { pordil_ = value; }
  std::vector<std::string>& Radky() { return radky_; }
  // Appends a stored line: one length byte, then up to 88 characters (a longer
  // length is taken as 88, a shorter line as what there is).
  void PridejUlozenyRadek(std::string_view bytes);

 private:
  std::string hlavicka_;
  char pordil_ = '\0';
  std::vector<std::string> radky_;
};

class TOwPopisTextMN : public TLesniMnozina {
  LESTRA_CLASS(TOwPopisTextMN, TLesniMnozina)
  TOwPopisTextMN();
};

}  // namespace lestra::forest
