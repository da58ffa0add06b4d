// libFuzzer target for binary chunk files and object records: the chunk
// reader with its dictionary, the object chunk and record readers and the
// trigger connection forms. Not part of the CMake build. The type system
// reaches the engine root, so the target links the engine's areas as
// archives (built without unity batches, so that only what is used is
// pulled in). From the repository root:
//
//   mkdir -p build-fuzz/chunks
//   cmake -S . -B build-fuzz/lib -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//       -DCMAKE_BUILD_TYPE=Debug -DORVEX_TESTS=OFF -DORVEX_UNITY=OFF \
//       "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
//   cmake --build build-fuzz/lib --target orvex_rtti orvex_files orvex_engine orvex_hierarchy orvex_shim
//   L=build-fuzz/lib; LIBS="-Wl,--start-group $L/liborvex_rtti.a $L/liborvex_engine.a $L/liborvex_hierarchy.a \
//       $L/liborvex_files.a $L/liborvex_shim.a -Wl,--end-group $(pkg-config --libs libpcre2-8 sdl2 freetype2) -ldl"
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//       fuzz/ChunkReaderFuzz.cpp $LIBS -o build-fuzz/chunk_fuzz
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -DCHUNK_FUZZ_WRITE_SEEDS -I. \
//       fuzz/ChunkReaderFuzz.cpp $LIBS -o build-fuzz/chunk_seeds && build-fuzz/chunk_seeds build-fuzz/chunks
//   build-fuzz/chunk_fuzz -max_len=4096 -rss_limit_mb=2048 -malloc_limit_mb=64 -max_total_time=600 \
//       build-fuzz/chunks
//
// The input is read twice: as a chunk file (objects inside group chunks of
// tag 7 that name their class, and bare object chunks) and as a run of
// object records. Whatever an object reads must write back into a file that
// reads again without a failure. -malloc_limit_mb catches allocations sized
// by the input.
#include "core/files/MemoryStreams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ChunkFuzz {

using namespace Orvex;

class TFuzzTarget : public CRttiClass {
    ORVEX_CLASS(TFuzzTarget, CRttiClass)
public:
    int m_pings = 0;
    void Ping() { ++m_pings; }
    void Move(vec2) {}
};
ORVEX_REGISTER_CLASS(TFuzzTarget, 0) {
    b.Method("Ping", &TFuzzTarget::Ping);
    b.Method("Move", &TFuzzTarget::Move);
}

constexpr uint32_t kExtraTag = 0x41545845;

class TFuzzAll : public CRttiClass {
    ORVEX_CLASS(TFuzzAll, CRttiClass)
public:
    bool m_flag = false;
    int m_count = 0;
    unsigned int m_mask = 0;
    float m_speed = 0.0f;
    std::string m_title;
    vec2 m_position;
    vec3 m_axis;
    color m_tint;
    quaternion m_rotation;
    reference_ptr<TFuzzTarget> m_target;
    std::vector<int> m_ints;
    std::vector<float> m_floats;
    std::vector<vec2> m_points;
    std::vector<std::string> m_names;
    std::vector<reference_ptr<TFuzzTarget>> m_targets;
    std::vector<std::shared_ptr<TFuzzTarget>> m_children;
    int m_always = 3;
    std::vector<int32_t> m_extra;

    bool WriteCustomData(IStreamWriter& stream) override {
        if (m_extra.empty())
            return true;
        const int32_t head = WriteTaggedValue(stream, kExtraTag);
        for (int32_t value : m_extra)
            stream.WriteInt(value);
        return EndTaggedValue(stream, head);
    }
    bool ReadCustomData(IStreamReader& stream, const GuidRemap&) override {
        const uint32_t size = ReadTaggedValue(stream, kExtraTag);
        m_extra.assign(size / 4, 0);
        for (int32_t& value : m_extra)
            stream.ReadInt(value);
        return true;
    }
};
ORVEX_REGISTER_CLASS(TFuzzAll, 0) {
    b.Field("Flag", &TFuzzAll::m_flag);
    b.Field("Logic", "Count", &TFuzzAll::m_count);
    b.Field("Mask", &TFuzzAll::m_mask);
    b.Field("Speed", &TFuzzAll::m_speed);
    b.Field("Title", &TFuzzAll::m_title);
    b.Field("Position", &TFuzzAll::m_position);
    b.Field("Axis", &TFuzzAll::m_axis);
    b.Field("Tint", &TFuzzAll::m_tint);
    b.Field("Rotation", &TFuzzAll::m_rotation);
    b.Field("Target", &TFuzzAll::m_target);
    b.Field("Ints", &TFuzzAll::m_ints);
    b.Field("Floats", &TFuzzAll::m_floats);
    b.Field("Points", &TFuzzAll::m_points);
    b.Field("Names", &TFuzzAll::m_names);
    b.Field("Targets", &TFuzzAll::m_targets);
    b.Field("Children", &TFuzzAll::m_children);
    b.Field("Always", &TFuzzAll::m_always).Flags(FIELDFLAG_ALWAYS_WRITE);
    b.Flag("Hidden", &TFuzzAll::m_customWord, 0x1);
    b.Trigger<void()>("OnPing");
    b.Trigger<void(vec2)>("OnMove");
}

class TFuzzDerived : public TFuzzAll {
    ORVEX_CLASS(TFuzzDerived, TFuzzAll)
public:
    vec2 m_own;
};
ORVEX_REGISTER_CLASS(TFuzzDerived, 0) { b.Field("Own", &TFuzzDerived::m_own); }

void Setup() {
    static const bool done = [] {
        CompleteTypeRegistration();
        SetLogSink([](ELogLevel, const std::string&) {});
        return true;
    }();
    (void)done;
}

LORQ_GUID Id(int32_t first) {
    LORQ_GUID id;
    id.data1 = first;
    return id;
}

// A file holding the object's chunk inside a group chunk.
std::vector<uint8_t> WriteGroupFile(CRttiClass& object) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    writer.Begin(stream);
    writer.BeginChunk(7, 1);
    writer.RegisterClass(object.GetTypeInfo());
    object.WriteChunk(writer);
    writer.EndChunk();
    if (!writer.WriteDictionary())
        std::abort();
    return stream->GetData();
}

// What an object read must still be: writable into a file that reads back.
void CheckWritesBack(CRttiClass& object) {
    const std::vector<uint8_t> file = WriteGroupFile(object);
    CChunkReader reader;
    if (!reader.ReadDictionary(std::make_shared<CMemoryStreamReader>(file, "again")))
        std::abort();
    if (!reader.EnterChunk(7))
        std::abort();
    std::shared_ptr<CClassTypeInfo> cls = reader.ReadClassRef();
    if (cls != object.GetTypeInfo())
        std::abort();
    std::shared_ptr<CRttiClass> copy = cls->CreateInstance(Id(2), "");
    GuidRemap remap;
    if (!copy || !copy->ReadChunk(reader, remap) || !reader.LeaveChunk() || reader.HasFailed())
        std::abort();
}

void ReadAsChunkFile(const uint8_t* data, size_t size) {
    CChunkReader reader;
    if (!reader.ReadDictionary(std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz")))
        return;
    GuidRemap remap;
    for (int round = 0; round < 32 && reader.GetBytesLeft() > 0 && !reader.HasFailed(); ++round) {
        if (round % 2 == 0) {
            if (!reader.EnterChunk(7))
                continue;
            std::shared_ptr<CClassTypeInfo> cls = reader.ReadClassRef();
            std::shared_ptr<CRttiClass> object = cls ? cls->CreateInstance(Id(1), "") : nullptr;
            if (object && object->ReadChunk(reader, remap))
                CheckWritesBack(*object);
            reader.LeaveChunk();
        } else {
            TFuzzDerived object;
            if (object.ReadChunk(reader, remap))
                CheckWritesBack(object);
        }
    }
}

void ReadAsRecords(const uint8_t* data, size_t size) {
    CMemoryStreamReader stream(data, uint32_t(size), "fuzz");
    GuidRemap remap;
    uint32_t counter = 0;
    for (int round = 0; round < 16 && !stream.IsEOF(); ++round) {
        TFuzzDerived object;
        if (!object.ReadRecord(stream, remap, counter))
            break;
        if (counter > size)
            std::abort();
        CheckWritesBack(object);
    }
}

} // namespace ChunkFuzz

#ifndef CHUNK_FUZZ_WRITE_SEEDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzz::Setup();
    ChunkFuzz::ReadAsChunkFile(data, size);
    ChunkFuzz::ReadAsRecords(data, size);
    return 0;
}
#else
// Writes a starting corpus: chunk files and record runs of filled objects.
int main(int argc, char** argv) {
    using namespace ChunkFuzz;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 1;
    }
    Setup();
    auto target = std::make_shared<TFuzzTarget>();
    target->SetId(Id(9));
    SetObjectEntry(target);
    int count = 0;
    auto save = [&](const std::vector<uint8_t>& bytes) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s/seed_%03d", argv[1], count++);
        FILE* f = std::fopen(name, "wb");
        if (!f)
            std::exit(1);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    for (int variant = 0; variant < 4; ++variant) {
        TFuzzDerived object;
        object.m_count = variant;
        object.m_title = variant % 2 ? "door" : "";
        object.m_position = {1.0f, 2.0f};
        object.m_target = reference_ptr<TFuzzTarget>(Id(9));
        object.m_ints.assign(static_cast<size_t>(variant), 5);
        object.m_names = {"a", "bc"};
        object.m_targets = {reference_ptr<TFuzzTarget>(Id(9))};
        object.m_own = {3.0f, 4.0f};
        object.m_extra.assign(static_cast<size_t>(variant), 7);
        object.SetCustomWord(static_cast<uint32_t>(variant));
        if (variant > 0)
            object.ConnectTrigger("OnPing", target, "Ping");
        if (variant > 1)
            object.ConnectTrigger("OnMove", target, "Move");
        if (variant == 3)
            object.GetTrigger("OnPing")->AddEmptyHandler();
        save(WriteGroupFile(object));

        auto stream = std::make_shared<CMemoryStreamWriter>();
        CChunkWriter writer;
        writer.Begin(stream);
        object.WriteChunk(writer);
        object.WriteChunk(writer);
        writer.WriteDictionary();
        save(stream->GetData());

        CMemoryStreamWriter records;
        uint32_t counter = 0;
        object.WriteRecord(records, counter);
        object.WriteRecord(records, counter);
        save(records.GetData());
    }
    GetObjectMap()->Clear();
    std::printf("%d seeds\n", count);
    return 0;
}
#endif
