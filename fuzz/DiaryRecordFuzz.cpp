// libFuzzer target for the diary page generator's saved record
// (CDiaryPageGenerator::ReadCustomData, with the entries' 80-byte form)
// over the engine's real classes: a hierarchy holding a tab, a generator
// with two generation areas and an objective. Built by CMake with
// -DORVEX_FUZZ=ON (clang); from the repository root:
//
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEX_FUZZ=ON -DORVEX_TESTS=OFF \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
//   cmake --build build/fuzz --target DiaryRecordFuzz
//   mkdir -p build/fuzz/diary-corpus
//   build/fuzz/DiaryRecordFuzz -max_len=4096 -malloc_limit_mb=64 -max_total_time=600 build/fuzz/diary-corpus
//
// The input is the record. Whatever reads must lay out, show its last page
// and write back to a record that reads the same number of entries; the
// entry count never exceeds what the bytes can hold.
#include "FuzzEngineSupport.h"

#include "core/files/MemoryStreams.h"
#include "core/rtti/Guid.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryObjective.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryTab.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Orvex;

std::shared_ptr<CDiaryPageGenerator> MakeGenerator(CHierarchy& hierarchy, const std::shared_ptr<IHierarchyObject>& tab,
                                                   const char* name) {
    auto generator =
        std::dynamic_pointer_cast<CDiaryPageGenerator>(hierarchy.CreateNamedObject(name, "CDiaryPageGenerator", tab));
    if (!generator)
        std::abort();
    for (const char* area : {"Left", "Right"}) {
        auto made = std::dynamic_pointer_cast<CWidget>(
            hierarchy.CreateNamedObject(area, "CDiaryPageGenerationArea", generator));
        if (!made)
            std::abort();
        made->SetWidth(200.0f);
        made->SetHeight(100.0f);
    }
    return generator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrvexFuzz::SEngine& engine = OrvexFuzz::Engine();
    auto hierarchy = engine.NewHierarchy();
    auto tab = hierarchy->CreateNamedObject("Tab", "CDiaryTab", hierarchy->GetRoot());
    auto generator = MakeGenerator(*hierarchy, tab, "Generator");
    auto objective = hierarchy->CreateNamedObject("A", "CDiaryObjective", generator);
    if (!tab || !objective)
        std::abort();

    CMemoryStreamReader reader(data, static_cast<uint32_t>(size));
    if (!generator->ReadCustomData(reader, GuidRemap()))
        std::abort();
    if (generator->GetEntries().size() > size / CObjective::kPersistedSize)
        std::abort();
    generator->OnLoaded();
    generator->AddObjective(objective);

    std::vector<uint8_t> bytes;
    CMemoryStreamWriter writer(bytes);
    generator->WriteCustomData(writer);
    auto copy = MakeGenerator(*hierarchy, tab, "Copy");
    CMemoryStreamReader again(bytes);
    copy->ReadCustomData(again, GuidRemap());
    if (copy->GetEntries().size() != generator->GetEntries().size())
        std::abort();
    hierarchy->Unload();
    return 0;
}
