// Number texts are read and written for every floating property of every row of
// a conversion, so both directions must stay cheap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/number_text.h"
#include "platform/decimal.h"

namespace {

using namespace lestra::framework;

// The samples cover comma and point decimals, an exponent, surrounding spaces, a thousands
// separator, a non-number and an empty text, so failing parses are timed as well.
const std::vector<std::string>& sampleTexts() {
  static const std::vector<std::string> texts = {
      "12,5", "0,0001", "1234,56", "-3,25", "  17  ", "2.337", "1E-5", "0", "99999,99", "abc",
      "1.234,5", "",
  };
  return texts;
}

const std::vector<double>& sampleValues() {
  // 0.1 + 0.2 and 1.0 / 3 have no short exact decimal form, and 1.5e20 is large.
  static const std::vector<double> values = {12.5, 0.0001, 1234.56, -3.25, 17, 2.337, 1e-5,
                                             0, 99999.99, 0.1 + 0.2, 1.0 / 3, 1.5e20};
  return values;
}

void BM_ParseFloatText(benchmark::State& state) {
  // The separator is a global setting. Each benchmark sets it to a comma before timing, matching
  // the comma samples.
  lestra::platform::setDecimalSeparator(',');
  const auto& texts = sampleTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseFloatText(texts[i]));
    // The index wraps at the end, so the calls cycle through every sample in turn.
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFloatText);

void BM_FloatToText(benchmark::State& state) {
  lestra::platform::setDecimalSeparator(',');
  const auto& values = sampleValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToText(values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToText);

// Values with few decimals, as areas and volumes are, and values that need
// all 15 digits.
void floatToTextOf(benchmark::State& state, std::vector<double> values) {
  lestra::platform::setDecimalSeparator(',');
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToText(values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
// BENCHMARK_CAPTURE passes each brace list as the values vector, giving two named variants of one
// benchmark.
BENCHMARK_CAPTURE(floatToTextOf, short_decimals, {12.5, 1234.56, 2.34, 0.0001, 17, -3.25});
BENCHMARK_CAPTURE(floatToTextOf, full_digits, {0.1 + 0.2, 1.0 / 3, 2.0 / 3, 3.14159265358979});

void BM_TryParseIntegerText(benchmark::State& state) {
  // The texts include leading spaces, a "$" prefix, the int32 maximum and a non-number.
  const std::string texts[] = {"12", "  -7", "$1F", "2147483647", "abc"};
  std::size_t i = 0;
  for (auto _ : state) {
    std::int32_t value;
    // Only the returned success is kept; the parsed value itself is not checked.
    benchmark::DoNotOptimize(TryParseIntegerText(texts[i], value));
    if (++i == std::size(texts)) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryParseIntegerText);

}  // namespace

BENCHMARK_MAIN();
