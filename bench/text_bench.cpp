/*
 * Measures how text sizing grows with length for one run of characters that has no break points.
 * The text is measured with the 13 pt system font, both wrapped to a width of 238 and on a single
 * line. Lengths go from 1024 to 65536 in steps of four: 1024, 4096, 16384, 65536. SetComplexityN
 * together with Complexity() lets the library fit a growth curve over those lengths.
 */
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// What a hostile answer may put in a "msg": one run with no place to break a line.
std::string unbroken(size_t characters) { return std::string(characters, 'x'); }

void BM_MeasureUnbrokenRunWrapped(benchmark::State& state) {
    const std::string text = unbroken(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ui::TextMeasure::boundingSize(text, ui::Font::systemFont(13), 238));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MeasureUnbrokenRunWrapped)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MeasureUnbrokenRunOneLine(benchmark::State& state) {
    const std::string text = unbroken(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ui::TextMeasure::sizeOneLine(text, ui::Font::systemFont(13)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MeasureUnbrokenRunOneLine)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
