// libFuzzer target for identifiers in loaded levels: levels of the engine's
// real classes (every class with a factory that is a scene object) whose
// identifiers are shared, unparsable, null or taken, loaded as documents,
// entered, updated, saved in the binary form, loaded again beside the first
// copy, and unloaded. Afterwards the object map must hold exactly what it
// held before. Built by CMake with -DORVEX_FUZZ=ON (clang); from the
// repository root:
//
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEX_FUZZ=ON -DORVEX_TESTS=OFF \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
//   cmake --build build/fuzz --target LevelIdentifiersFuzz
//   mkdir -p build/fuzz/level-corpus
//   build/fuzz/LevelIdentifiersFuzz -max_len=64 -max_total_time=600 build/fuzz/level-corpus
//
// Each pair of bytes makes one object: the first picks its class, the
// second its parent (any object made before it, or the top) in its low
// nibble and its identifier in its high nibble.
#include "FuzzEngineSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/TypeInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

const std::vector<std::string>& SceneClasses() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (const auto& type : CRTTISystem::Get()->GetRegisteredTypes()) {
            auto cls = std::dynamic_pointer_cast<CClassTypeInfo>(type);
            if (cls && cls->HasFactory() && cls->IsKindOfName("CHierarchyObject") && cls->GetName() != "CHierarchyRoot")
                found.push_back(cls->GetName());
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return names;
}

struct SObject {
    std::string cls;
    std::string id;
    int parent = -1;
};

std::string ElementOf(const std::vector<SObject>& objects, int index) {
    const SObject& o = objects[size_t(index)];
    std::string text =
        "<OBJECT CLASSNAME=\"" + o.cls + "\" GUID=\"" + o.id + "\" NAME=\"O" + std::to_string(index % 3) + "\">";
    for (int i = 0; i < int(objects.size()); ++i) {
        if (objects[size_t(i)].parent == index)
            text += ElementOf(objects, i);
    }
    return text + "</OBJECT>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OrvexFuzz::SEngine& engine = OrvexFuzz::Engine();
    const std::vector<std::string>& classes = SceneClasses();
    if (classes.empty() || size < 2 || size > 64)
        return 0;
    static const char* const kIds[] = {
        "7:0:0:0:0:0:0:0:0:1:1", "7:0:0:0:0:0:0:0:0:1:2", "7:0:0:0:0:0:0:0:0:1:3", "x", "", "1:2:3",
        "0:0:0:0:0:0:0:0:0:0:0"};
    std::vector<SObject> objects;
    for (size_t i = 0; i + 1 < size; i += 2) {
        SObject o;
        o.cls = classes[data[i] % classes.size()];
        const int parentPick = data[i + 1] & 15;
        o.parent = objects.empty() || parentPick == 15 ? -1 : parentPick % int(objects.size());
        const int idPick = data[i + 1] >> 4;
        if (idPick < 7)
            o.id = kIds[idPick];
        else if (idPick < 10 && o.parent >= 0)
            o.id = objects[size_t(o.parent)].id; // the parent's own
        else
            o.id = "7:0:0:0:0:0:0:0:0:2:" + std::to_string(i); // unique in the level
        objects.push_back(o);
    }
    std::string level = "<HIERARCHY>\n";
    for (int i = 0; i < int(objects.size()); ++i) {
        if (objects[size_t(i)].parent < 0)
            level += ElementOf(objects, i);
    }
    level += "\n</HIERARCHY>";

    const size_t before = GetObjectMap()->GetCount();
    {
        auto first = engine.NewHierarchy();
        first->ReadObjectDocument(ParseXML(std::string(level)), first->GetRoot());
        first->Activate();
        first->Enter();
        first->Update(0.02f);
        std::vector<uint8_t> bytes;
        first->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        auto second = engine.NewHierarchy();
        second->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        second->Update(0.02f);
        second->Unload();
        first->ReadObjectDocument(ParseXML(std::string(level)), first->GetRoot());
        first->Unload();
    }
    if (GetObjectMap()->GetCount() != before)
        std::abort();
    return 0;
}
