// Laying out 1,000 labels of dialog texts (150 to 300 characters, half
// Latin, half Japanese, 3 to 6 lines each) in the demo's font, next to the
// two steps every layout must pay for on the same texts: libunibreak's
// break computation and the font's per-character measure.
//
// "Layout/Interleaved" runs, in shuffled order every round:
// - "layout": each label gets its next caption (alternating between two
//   texts, so the lines change) and is laid out and placed, left aligned;
// - "layout_centred": the same with centred lines (each placed line asks
//   its drawable for its width);
//   (the labels take the contender's alignment untimed, before its call);
// - "breaks_measure": set_linebreaks_utf8 and IGfxFont::GetCharAdvances
//   over the same texts, nothing else.
// It reports the median milliseconds of each and their ratios to "layout";
// "breaks_measure/layout" below 1 is the share of the layout those two
// steps take.
//
// The demo's font has no Japanese glyphs: those characters measure as the
// font's missing-glyph box, through the same look-up as any other glyph.
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/IGfxText2D.h"
#include "graphics/resources/GfxFont.h"
#include "Source/LowLevel/Null/NullRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextLayout.h"
#include "scene/hierarchy/Hierarchy.h"
#include "LooseInstall.h"
#include "PairedRounds.h"

#include <benchmark/benchmark.h>
#include <linebreak.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace LabelLayoutBench {

using namespace Orvex;

constexpr int kLabels = 1000;

const char* const kWords[] = {
    "the",    "old",   "lighthouse", "keeper", "said",    "that",     "nobody",     "had",    "climbed",     "those",
    "stairs", "since", "storm",      "of",     "winter",  "you",      "must",       "find",   "brass",       "key",
    "before", "tide",  "comes",      "back",   "and",     "remember", "letter",     "your",   "grandmother", "left",
    "under",  "clock", "in",         "hall",   "quietly", "listen",   "whispering", "garden", "behind",      "locked",
    "gate",   "where", "roses",      "never",  "wither",  "strange",  "light",
};
// clang-format off
const char* const kPhrases[] = {
    "私たちは", "森の中で", "古い鍵を見つけた。", "扉の向こうに", "誰かが待っている。", "急いで",
    "この手紙を読んでください。", "時計が止まった", "ので、", "戻らなければならない。", "灯台の守り人は",
    "嵐の夜から", "誰も階段を上っていないと言った。", "「本当ですか？」", "庭の奥には", "枯れないバラが咲いている。",
};
// clang-format on

std::string MakeLatin(std::mt19937& random, size_t length) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
    std::string text;
    while (text.size() < length) {
        if (!text.empty())
            text += ' ';
        text += kWords[pick(random)];
    }
    text += '.';
    return text;
}

std::string MakeJapanese(std::mt19937& random, size_t characters) {
    std::uniform_int_distribution<size_t> pick(0, std::size(kPhrases) - 1);
    std::string text;
    while (CGfxFont::CountCharacters(text) < characters)
        text += kPhrases[pick(random)];
    return text;
}

const char* const kFontScript =
    "<fontscript><font name=\"Default\" source=\"DejaVuSans.ttf\" size=\"16\" gensize=\"16\" dynamic=\"1\"/>"
    "</fontscript>";

struct Scene {
    Scene() {
        if (!CompleteTypeRegistration())
            std::abort();
        const std::filesystem::path fontFile =
            std::filesystem::path(__FILE__).parent_path() / ".." / "demo" / "Game" / "DejaVuSans.ttf";
        std::filesystem::copy_file(fontFile, install.Game() / "DejaVuSans.ttf");
        std::ofstream(install.Game() / "lorq.lorqfont") << kFontScript;
        install.Mount();
        CLorq& root = install.root;
        root.LoadFonts();
        renderer = std::make_shared<CGfxRenderer>();
        if (!renderer->InitWith(renderer, nullptr, &root, -1, std::make_shared<cNullRenderer>()))
            std::abort();
        root.Services().gfxRenderer = renderer;
        font = FindLabelFont("Default");
        if (!font)
            std::abort();

        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        std::mt19937 random(20261213);
        std::uniform_int_distribution<size_t> length(150, 300);
        std::uniform_int_distribution<int> lines(3, 6);
        for (int i = 0; i < kLabels; ++i) {
            const size_t n = length(random);
            for (auto* set : {&first, &second})
                set->push_back(i % 2 ? MakeJapanese(random, n) : MakeLatin(random, n));
            auto label = std::dynamic_pointer_cast<CLabel>(
                hierarchy->CreateNamedObject("Label" + std::to_string(i), "CLabel", hierarchy->GetRoot()));
            label->SetVerticalAlign(AlignTop);
            label->SetHeight(200.0f);
            // A width that gives both texts 3 to 6 lines.
            const float widest = std::max(font->MeasureString(first.back(), nullptr, nullptr),
                                          font->MeasureString(second.back(), nullptr, nullptr));
            float width = widest / static_cast<float>(lines(random));
            for (int attempt = 0; attempt < 100; ++attempt) {
                label->SetWidth(width);
                label->SetText(second.back());
                const int32_t a = label->GetLineCount();
                label->SetText(first.back());
                const int32_t b = label->GetLineCount();
                if (std::max(a, b) > 6)
                    width *= 1.05f;
                else if (std::min(a, b) < 3)
                    width *= 0.95f;
                else
                    break;
            }
            label->UpdateLayout();
            labels.push_back(label);
        }
    }
    ~Scene() {
        labels.clear();
        hierarchy->Unload();
        hierarchy.reset();
        font.reset();
        install.root.Services().gfxRenderer.reset();
        renderer->Shutdown();
        renderer.reset();
    }

    // Untimed: every label takes the alignment of the next contender.
    void Align(int32_t align) {
        for (const auto& label : labels) {
            label->SetHorizontalAlign(align);
            label->UpdateLayout();
        }
    }

    // Every label shows its text of the round's set, laid out and placed.
    void LayoutAll(int& round) {
        const std::vector<std::string>& texts = (round++ % 2) ? second : first;
        for (size_t i = 0; i < labels.size(); ++i) {
            CLabel& label = *labels[i];
            label.SetText(texts[i]);
            label.UpdateLayout();
        }
    }

    // The break statuses and character measures of the round's texts alone.
    void BreaksAndMeasures(int& round) {
        const std::vector<std::string>& texts = (round++ % 2) ? second : first;
        const std::string language = CurrentBreakLanguage();
        for (const std::string& text : texts) {
            breaks.resize(text.size());
            set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), language.c_str(),
                                breaks.data());
            const uint32_t count = CGfxFont::CountCharacters(text);
            lefts.resize(count);
            advances.resize(count);
            font->GetCharAdvances(text.c_str(), count, lefts.data(), advances.data());
            benchmark::DoNotOptimize(breaks.data());
            benchmark::DoNotOptimize(advances.data());
        }
    }

    double AverageLines() {
        double total = 0.0;
        for (const auto& label : labels)
            total += label->GetLineCount();
        return total / static_cast<double>(labels.size());
    }
    int MinLines() {
        int least = 1000;
        for (const auto& label : labels)
            least = std::min(least, label->GetLineCount());
        return least;
    }
    int MaxLines() {
        int most = 0;
        for (const auto& label : labels)
            most = std::max(most, label->GetLineCount());
        return most;
    }

    BenchSupport::LooseInstall install;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<IGfxFont> font;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CLabel>> labels;
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::vector<char> breaks;
    std::vector<float> lefts;
    std::vector<float> advances;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Layout(benchmark::State& state) {
    Scene& scene = TheScene();
    int layoutRound = 0;
    int centredRound = 0;
    int breaksRound = 0;
    PairedRounds::Run(
        state, {
                   {"layout", [&] { scene.LayoutAll(layoutRound); }, [&] { scene.Align(AlignLeft); }, {}},
                   {"layout_centred", [&] { scene.LayoutAll(centredRound); }, [&] { scene.Align(AlignCenter); }, {}},
                   {"breaks_measure", [&] { scene.BreaksAndMeasures(breaksRound); }, {}, {}},
               });
    state.counters["labels"] = kLabels;
    state.counters["lines_avg"] = scene.AverageLines();
    state.counters["lines_min"] = scene.MinLines();
    state.counters["lines_max"] = scene.MaxLines();
}
BENCHMARK(Layout)->Name("Layout/Interleaved")->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace LabelLayoutBench
