/*
 * Decides how a species row's stock was stated and derives three check values from it: stock per
 * hectare, total stock and thinning volume per hectare. Each check strips blanks from the method
 * code. It then takes the stored value, or converts between per hectare and total by the stand
 * group's area. When the code is blank or "0", it uses the yield tables' stock instead. An unknown
 * code, or an area too small to divide, posts a message through the UI port and then returns the
 * table value.
 */
#include "forest/growth/stock_checks.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "forest/growth/rounding.h"
#include "forest/growth/yield_model.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

bool isOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (const auto c : codes)
    if (code == c) return true;
  return false;
}

// Table stock per hectare from stocking, share and the yield model's R for the row's group,
// diameter and height; tableTotal does the same over the whole group area.
int tablePerHectare(const StockCheckInput& in) {
  return VypoctenaDR_ZAS_HAzTabulek(in.zakm, in.zast,
                                    yieldModel(in.group, in.diameter, in.height).R);
}

int tableTotal(const StockCheckInput& in) {
  return VypoctenaDR_ZAS_CELzTabulek(in.groupArea, in.zakm, in.zast,
                                     yieldModel(in.group, in.diameter, in.height).R);
}

// Checks the quotient before rounding. A large total divided by an area just above 0.001 can
// exceed the int range, and a non-finite quotient fails the isfinite test.
bool fitsInt(double x) {
  return std::isfinite(x) && std::nearbyint(x) >= std::numeric_limits<int>::min() &&
         std::nearbyint(x) <= std::numeric_limits<int>::max();
}

}  // namespace

TZpZadZas ZpZadZasT(const StockColours& colours, std::string_view zpzadzas) {
  if (colours.hasStatusSet) {
    if (colours.VYCETNI_ZAKLADNA) return TZpZadZas::DleKrZak;
    if (colours.POCET_KMENU) return TZpZadZas::DleKmenu;
    if (colours.DR_ZAS_CEL) return TZpZadZas::dleVsCel;
    if (colours.DR_ZAS_HA) return TZpZadZas::dleVsHA;
    if (colours.ZAST) return TZpZadZas::dleZast;
    return TZpZadZas::dleNevim;
  }
  // Mostly the code is one digit as it stands.
  if (zpzadzas.size() == 1 && zpzadzas[0] >= '0' && zpzadzas[0] <= '5')
    return static_cast<TZpZadZas>(zpzadzas[0] - '0');
  std::int32_t n = -1;
  // Anything else is read after removing blanks, so " 3" gives 3 (DleKmenu). A parse failure or a
  // number outside 0 to 5 gives dleNevim.
  if (!framework::TryParseIntegerText(framework::RemoveSpaces(zpzadzas), n) || n < 0 || n > 5) return TZpZadZas::dleNevim;
  return static_cast<TZpZadZas>(n);
}

// The designation is joined directly to the text, with no separator added.
std::string WrongStockMethodPerHectareMessage(std::string_view celeOznaceni) {
  return std::string(celeOznaceni).append("Chybný zp.zad.zas.-Počítám DR_ZAS_HA z tabulek.");
}

std::string WrongStockMethodTotalMessage(std::string_view celeOznaceni) {
  return std::string(celeOznaceni).append("Chybný zp.zad.zas.-Počítám DR_ZAS_CEL z tabulek.");
}

int KontrolniDR_ZAS_HA(const StockCheckInput& in) {
  const std::string code = framework::RemoveSpaces(in.zpzadzas);
  if (code.empty() || code == "0") return tablePerHectare(in);
  if (isOneOf(code, {"1", "4", "6"})) return in.drZasHa;
  if (isOneOf(code, {"2", "3"})) {
    // A group without area cannot divide the total stock: the table value.
    if (in.groupArea >= kSmallestDividingArea) {
      // Example: a total of 500 over 2.5 ha gives 200. A NaN area fails the comparison above and
      // also falls through to the message.
      const double perHectare = in.drZasCel / in.groupArea;
      if (fitsInt(perHectare)) return roundToInt(perHectare);
    }
  }
  platform::ui().message(WrongStockMethodPerHectareMessage(in.celeOznaceni));
  return tablePerHectare(in);
}

int KontrolniDR_ZAS_CEL(const StockCheckInput& in) {
  const std::string code = framework::RemoveSpaces(in.zpzadzas);
  if (code.empty() || code == "0") return tableTotal(in);
  // Example: 2.5 ha x 200 per hectare gives 500.
  if (isOneOf(code, {"1", "4"})) return roundToInt(in.groupArea * in.drZasHa);
  if (isOneOf(code, {"2", "3"})) return in.drZasCel;
  platform::ui().message(WrongStockMethodTotalMessage(in.celeOznaceni));
  return tableTotal(in);
}

int KontrolniN_ObjemHaTV(std::string_view zpZadTV, int drZasHa, int nProcentoTV, int nObjemHaTV,
                         int drTv, double tvP) {
  const std::string code = framework::RemoveSpaces(zpZadTV);
  // Example: 250 per hectare at 12 percent gives 30.
  if (code == "1") return roundToInt(drZasHa / 100.0 * nProcentoTV);
  // Example: DR_TV 45 over TV_P 1.5 gives 30. A NaN or infinite area gives 0 through the isfinite
  // test.
  if (code == "3") return tvP < 0.001 || !std::isfinite(tvP) ? 0 : roundToInt(drTv / tvP);
  return nObjemHaTV;
}

}  // namespace lestra::forest::growth
