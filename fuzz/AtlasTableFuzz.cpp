// libFuzzer target for the texture-atlas table readers (the binary chunk
// form and the XML form; every input goes to both). Not part of the CMake
// build; from the repository root:
//
//   mkdir -p build-fuzz/atlas-corpus
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
//       -I. -Itests fuzz/AtlasTableFuzz.cpp core/files/AtlasTable.cpp core/engine/XmlReader.cpp \
//       core/engine/TextRoutines.cpp core/rtti/StringUtils.cpp core/rtti/NumberText.cpp core/rtti/ValueText.cpp \
//       -o build-fuzz/atlas_fuzz
//   clang++ -std=c++20 -O1 -DATLAS_FUZZ_WRITE_SEEDS -I. -Itests fuzz/AtlasTableFuzz.cpp \
//       -o build-fuzz/atlas_seeds && build-fuzz/atlas_seeds build-fuzz/atlas-corpus
//   build-fuzz/atlas_fuzz -dict=fuzz/AtlasTable.dict -max_len=4096 -rss_limit_mb=4096 -max_total_time=600 \
//       build-fuzz/atlas-corpus
//
// Checked besides the sanitizers: the readers end (libFuzzer's -timeout
// catches endless loops), every entry handed out exists, an input that is
// not a binary table yields no entries, and a complete table cut by its last
// byte never yields more entries than before.
#ifndef ATLAS_FUZZ_WRITE_SEEDS
#include "core/files/AtlasTable.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef ATLAS_FUZZ_WRITE_SEEDS
#include "core/files/AtlasTestWriter.h"
#endif

#ifndef ATLAS_FUZZ_WRITE_SEEDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t binaryEntries = 0;
    const int32_t result =
        Orvex::ReadAtlasBinaryTable(data, size, [&](const std::string&, std::shared_ptr<Orvex::atlas_data> entry) {
            if (!entry)
                std::abort();
            ++binaryEntries;
        });
    if (result != Orvex::ATLAS_BINARY_NOT_A_TABLE && result != Orvex::ATLAS_BINARY_COMPLETE &&
        result != Orvex::ATLAS_BINARY_DAMAGED)
        std::abort();
    if (result == Orvex::ATLAS_BINARY_NOT_A_TABLE && binaryEntries != 0)
        std::abort();
    // A complete table cut short can never read as complete: the file chunk
    // covers every byte that was read.
    if (result == Orvex::ATLAS_BINARY_COMPLETE && size > 2) {
        size_t entries = 0;
        Orvex::ReadAtlasBinaryTable(data, size - 1,
                                    [&](const std::string&, std::shared_ptr<Orvex::atlas_data>) { ++entries; });
        if (entries > binaryEntries)
            std::abort();
    }

    Orvex::ReadAtlasXmlTable(std::string(reinterpret_cast<const char*>(data), size),
                             [](const std::string&, std::shared_ptr<Orvex::atlas_data> entry) {
                                 if (!entry)
                                     std::abort();
                             });
    return 0;
}
#else
// Writes a starting corpus: binary tables (good, with skipped chunks, cut)
// and XML tables.
int main(int argc, char** argv) {
    using namespace AtlasTestWriter;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 1;
    }
    std::vector<std::string> seeds;
    seeds.push_back(SampleTable());
    seeds.push_back(File({}));
    seeds.push_back(File(
        {Pack({Group("a.png", 100, 100,
                     {Texture("old.png", 0, 1, 0, 1, false, 2), Texture("kept.png", 0, 10, 0, 10), Chunk(7, "junk")}),
               Chunk(4, Str("misplaced")), Group("b.png", 64, 32, {Texture("c.png", 1, 2, 3, 4, true)})}),
         Pack({})}));
    seeds.push_back(SampleTable().substr(0, 40));
    seeds.push_back(R"(<?xml version="1.0"?>
<AtlasData>
  <AtlasPack>
    <AtlasTexture filename="Atlas0.PNG">
      <Texture filename="Images/Sky.PNG" atlas_width="1024" atlas_height="512" left="10" right="110.4" top="0" bottom="50.5" flipped="TRUE"/>
      <Other/>
      <Texture filename="b&amp;w.png" atlas_width="100" atlas_height="100" right="50"></Texture>
    </AtlasTexture>
  </AtlasPack>
  <Notes>text</Notes>
</AtlasData>)");
    seeds.push_back(R"(<Other><AtlasData/></Other><AtlasData><AtlasPack><AtlasTexture filename="x">)"
                    R"(<Texture filename="y" atlas_width="1" atlas_height="1">content</Texture></AtlasTexture>)"
                    R"(</AtlasPack></AtlasData>)");
    int count = 0;
    for (const std::string& seed : seeds) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s/seed_%03d", argv[1], count++);
        FILE* f = std::fopen(name, "wb");
        if (!f)
            return 1;
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
    std::printf("%d seeds\n", count);
    return 0;
}
#endif
