// libFuzzer target for label and edit-box text: the engine's real classes
// (a mounted install with the demo's font, the graphics renderer over the
// null back end, the localisation system and a hierarchy) lay out and draw
// whatever bytes a caption, a dictionary entry or an edit box holds. Every
// text that reaches the line drawables must be well-formed UTF-8. Built by
// CMake with -DORVEX_FUZZ=ON (clang); from the repository root:
//
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEX_FUZZ=ON -DORVEX_TESTS=OFF \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
//   cmake --build build/fuzz --target LabelTextFuzz
//   mkdir -p build/fuzz/label-corpus
//   build/fuzz/LabelTextFuzz -max_len=512 -max_total_time=600 build/fuzz/label-corpus
//
// The first byte picks the language, the width and the label's class; the
// rest is the text.
#include "FuzzEngineSupport.h"

#include "core/engine/LocaleSystem.h"
#include "core/rtti/StringUtils.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/TextLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

void CheckValid(const std::string& text) {
    if (!IsValidUtf8(text.data(), text.size()))
        std::abort();
}

void CheckLines(CBaseLabel& label) {
    label.UpdateLayout();
    for (const auto& line : label.GetLineTexts())
        CheckValid(line->GetText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static OrvexFuzz::SEngine& engine = OrvexFuzz::Engine();
    static const char* const kLanguages[] = {"en", "ja", "zh", "ko"};
    const uint8_t control = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine.SetLanguage(kLanguages[control & 3]);
    const float width = static_cast<float>((control >> 2) & 15) * 24.0f;
    static const char* const kClasses[] = {"CLabel", "CText"};

    auto hierarchy = engine.NewHierarchy();
    auto root = hierarchy->GetRoot();
    auto literal =
        std::dynamic_pointer_cast<CBaseLabel>(hierarchy->CreateNamedObject("L", kClasses[(control >> 6) & 1], root));
    auto keyed = std::dynamic_pointer_cast<CBaseLabel>(hierarchy->CreateNamedObject("K", "CLabel", root));
    auto box = std::dynamic_pointer_cast<CEditBox>(hierarchy->CreateNamedObject("E", "CEditBox", root));
    if (!literal || !keyed || !box)
        std::abort();

    literal->SetWidth(width);
    literal->SetHeight(200.0f);
    literal->SetText(text);
    CheckLines(*literal);

    engine.locale->SetEntryText("FUZZ_ENTRY", text);
    keyed->SetWidth(width);
    keyed->SetCaption("FUZZ_ENTRY");
    CheckLines(*keyed);

    // The edit box in character mode, then in pixel mode with a charset
    // taken from the text itself.
    box->SetTextAndCaret(text);
    CheckValid(box->GetText());
    box->SetPixelWidth(true);
    box->SetMaxWidth(width);
    box->SetValidCharset(text);
    box->SetText(text + text);
    CheckValid(box->GetText());
    if (auto* drawn = dynamic_cast<IGfxText2D*>(box->GetTextItem().get()))
        CheckValid(drawn->GetText());

    std::vector<std::string> lines;
    SplitHardLines(text, lines);
    for (const std::string& line : lines)
        CheckValid(line);
    hierarchy->Unload();
    return 0;
}
