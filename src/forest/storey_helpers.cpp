/*
 * Thin wrappers that fix the project's text and number conventions on top of framework and growth
 * helpers. It also provides code-list name lookups through an element's code-list holder.
 */
#include "forest/storey_helpers.h"

#include "forest/ciselnik.h"
#include "forest/growth/rounding.h"
#include "forest/obecny_lesni_prvek.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"

namespace lestra::forest {

std::string textSTeckou(double value, int decimals) {
  return framework::formatFloat(value, framework::FloatFormat::Fixed, 18, decimals, '.', 0);
}

std::string_view orezanyPohled(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::string orezane(std::string_view text) { return std::string(orezanyPohled(text)); }

double cisloZTextu(std::string_view text) { return framework::NumberOrZero(text); }

std::int32_t zaokrouhli(double value) { return growth::roundToInt(value); }

double zaokrouhli2(double value) { return growth::round2(value); }

std::int32_t celeCisloZTextu(std::string_view text) {
  return framework::IntegerTextOrZero(framework::RemoveSpaces(text));
}

std::string normalizovanaZkratkaDreviny(std::string_view text) {
  std::string key = framework::RemoveSpaces(framework::upperCaseText(text));
  while (framework::characterCount(key) < 3) key.push_back(' ');
  return key;
}

bool maCiselnik(TObecnyLesniPrvek& element) { return element.Ciselnik() != nullptr; }

std::string nazevVCiselniku(TObecnyLesniPrvek& element, std::string_view list,
                            std::string_view code, std::string_view codeColumn,
                            std::string_view resultColumn) {
  tciselnik* holder = element.Ciselnik();
  // Without a holder, the result is empty and no table is looked up.
  if (holder == nullptr) return {};
  return NazevZCiselniku(holder->Table(list), codeColumn, code, true, resultColumn);
}

}  // namespace lestra::forest
