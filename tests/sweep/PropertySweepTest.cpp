// What a hostile level does, for every class of the registry: each
// reflected property of each class that can be made by name is given the
// bad values of its kind (NaN, infinities, negative and huge numbers, empty
// and odd texts, missing, wrong-class and self references, long lists),
// written through the property interface and then carried through a saved
// document and a saved binary form. The object is entered and updated over
// a few frames with the null renderer back end, then played a few moves: a
// mini-game is started, and pointer clicks and drags over the object go
// through the input queue and the widget input manager. It is saved,
// reloaded, updated and played again, and unloaded.
//
// The cases run in child processes (fork) that take classes from a shared
// counter, so classes are swept in parallel; a child that crashes, hangs,
// trips a sanitizer or leaks is replaced by one that goes on after the case
// that failed, so one fault does not hide the rest. A class added later is
// swept with no change here.
//
// Before its bad values, each class is carried through a round trip: made
// by name, every field set by text, written in the three saved forms and
// read back into hierarchies with other tags (see RoundTrip).
//
// ORVEX_SWEEP=roundtrip runs the round trips alone; ORVEX_SWEEP=full tries
// every value on every path; the default carries the
// first values of each kind through the saved forms and writes the others
// through the property interface and the text parser only.
// ORVEX_SWEEP_CLASSES=a,b limits the sweep to those classes.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "Source/LowLevel/Null/NullRenderer.h"
#include "graphics/NullGraphicsRoot.h"
#include "game/objects/PointerSourceStub.h"
#include "input/LowLevelInput.h"
#include "input/LowLevelInputEvent.h"
#include "input/NewInput.h"
#include "minigames/framework/IMinigame.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "shim/ShimTestSupport.h"
#include "sweep/MinigameClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvex {

// One fault of each kind, for the test of the sweep: "Crash" traps on NaN,
// "Hang" stops for good at -1, an empty "Keep" keeps an object for ever,
// "Chatter" logs every frame; "Calm" is sound.
class TSweepFaulty : public CHierarchyObject {
    ORVEX_CLASS(TSweepFaulty, CHierarchyObject)
public:
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        CHierarchyObject::OnPropertyChanged(property);
        if (std::isnan(m_crash))
            __builtin_trap();
        while (m_hang == -1)
            pause();
        if (property && property->GetName() == "Keep" && m_keep.empty())
            Kept().push_back(CHierarchyObject::GetStaticTypeInfo()->CreateInstance(CreateObjectId(), "Kept"));
    }
    void Update(float step) override {
        CHierarchyObject::Update(step);
        if (m_chatter)
            LogWarning("chatter");
    }
    static std::vector<std::shared_ptr<CRttiClass>>& Kept() {
        static std::vector<std::shared_ptr<CRttiClass>> kept;
        return kept;
    }
    float m_crash = 0.0f;
    int32_t m_hang = 0;
    std::string m_keep = "kept";
    bool m_chatter = false;
    float m_calm = 0.0f;
};
ORVEX_REGISTER_CLASS(TSweepFaulty, 0) {
    b.Field("Crash", &TSweepFaulty::m_crash);
    b.Field("Hang", &TSweepFaulty::m_hang);
    b.Field("Keep", &TSweepFaulty::m_keep);
    b.Field("Chatter", &TSweepFaulty::m_chatter);
    b.Field("Calm", &TSweepFaulty::m_calm);
}

} // namespace Orvex

// Leak checks of the sanitizer builds; absent elsewhere.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

// Every sanitizer report ends the child that made it, so that the report is
// laid to the case that caused it.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace PropertySweepTest {

using namespace Orvex;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kFrames = 3;
constexpr float kStep = 1.0f / 60.0f;

// --- the bad values ----------------------------------------------------------------------------

// One bad value: how it is written through a property handle.
struct SBadValue {
    std::string label;
    std::function<void(IProperty&, const std::shared_ptr<CRttiClass>& self, CHierarchy&)> write;
};

std::string LongText() { return std::string(4096, 'W'); }

// The objects a reference can be pointed at: the stranger of the case's
// hierarchy (an object of a class no reference asks for).
struct STargets {
    static std::weak_ptr<CRttiClass>& StrangerSlot() {
        static std::weak_ptr<CRttiClass> stranger;
        return stranger;
    }
    static std::shared_ptr<CRttiClass> Stranger(CHierarchy&) { return StrangerSlot().lock(); }
};

std::vector<SBadValue> FloatValues() {
    std::vector<SBadValue> out;
    for (const auto& [label, bound] :
         std::vector<std::pair<std::string, float>>{{"nan", kNaN},
                                                    {"+inf", kInf},
                                                    {"-inf", -kInf},
                                                    {"-1", -1.0f},
                                                    {"1e30", 1e30f},
                                                    {"-1e30", -1e30f},
                                                    {"0", 0.0f},
                                                    {"max", std::numeric_limits<float>::max()}}) {
        const float value = bound;
        out.push_back({label, [value](IProperty& p, auto&, auto&) { p.SetFloat(value); }});
    }
    return out;
}

std::vector<SBadValue> IntValues() {
    std::vector<SBadValue> out;
    for (const auto& [label, bound] :
         std::vector<std::pair<std::string, int32_t>>{{"-1", -1},
                                                      {"min", std::numeric_limits<int32_t>::min()},
                                                      {"max", std::numeric_limits<int32_t>::max()},
                                                      {"2^30", 1 << 30},
                                                      {"0", 0},
                                                      {"-1000", -1000}}) {
        const int32_t value = bound;
        out.push_back({label, [value](IProperty& p, auto&, auto&) { p.SetInt(value); }});
    }
    // Beyond any int: only an unsigned field's text reaches it (a saved
    // board size, a count).
    out.push_back({"text \"4000000000\"", [](IProperty& p, auto&, auto&) { p.SetFromText("4000000000"); }});
    return out;
}

std::vector<SBadValue> BoolValues() {
    return {{"true", [](IProperty& p, auto&, auto&) { p.SetBool(true); }},
            {"false", [](IProperty& p, auto&, auto&) { p.SetBool(false); }}};
}

std::vector<SBadValue> TextValues() {
    std::vector<SBadValue> out;
    for (std::string text :
         {std::string(), std::string("missing-file.png"), std::string("../../outside/escape.png"),
          std::string("%s%n%d%x"), LongText(), std::string("<a & \"b\">"), std::string("Stranger"), std::string("/")}) {
        const std::string label = text.size() > 40 ? "long text" : "\"" + text + "\"";
        out.push_back({label, [text](IProperty& p, auto&, auto&) { p.SetString(text); }});
    }
    return out;
}

template <class V>
std::vector<SBadValue> VectorValues(std::function<void(IProperty&, float)> set) {
    std::vector<SBadValue> out;
    for (const auto& [label, bound] : std::vector<std::pair<std::string, float>>{
             {"nan", kNaN}, {"+inf", kInf}, {"-inf", -kInf}, {"-1e30", -1e30f}, {"1e30", 1e30f}, {"0", 0.0f}}) {
        const float value = bound;
        out.push_back({label, [set, value](IProperty& p, auto&, auto&) { set(p, value); }});
    }
    return out;
}

std::vector<SBadValue> ReferenceValues() {
    return {
        {"self", [](IProperty& p, const std::shared_ptr<CRttiClass>& self, auto&) { p.SetGuid(self->GetId()); }},
        {"missing", [](IProperty& p, auto&, auto&) { p.SetGuid(CreateObjectId()); }},
        {"wrong class",
         [](IProperty& p, auto&, CHierarchy& h) {
             if (auto stranger = std::dynamic_pointer_cast<CRttiClass>(STargets::Stranger(h)))
                 p.SetGuid(stranger->GetId());
         }},
        {"root",
         [](IProperty& p, auto&, CHierarchy& h) {
             if (auto root = std::dynamic_pointer_cast<CRttiClass>(h.GetRoot()))
                 p.SetGuid(root->GetId());
         }},
        {"empty", [](IProperty& p, auto&, auto&) { p.SetGuid(GetNullObjectId()); }},
    };
}

// Texts that go through the same parser as a document's attribute.
std::vector<SBadValue> ParsedTexts() {
    std::vector<SBadValue> out;
    for (std::string text : {std::string(), std::string("garbage"), std::string("1e999"), std::string("-1e999"),
                             std::string("nan:nan:nan:nan"), std::string("-"), std::string("{")}) {
        out.push_back({"text \"" + text + "\"", [text](IProperty& p, auto&, auto&) { p.SetFromText(text); }});
    }
    return out;
}

// Lists: bad elements appended, a long list, and the list emptied again.
std::vector<SBadValue> ListValues(int kind) {
    std::vector<SBadValue> out;
    const int element = kind & 0x7F;
    if (element == 7) {
        for (const SBadValue& reference : ReferenceValues()) {
            out.push_back({"element " + reference.label,
                           [reference](IProperty& p, const std::shared_ptr<CRttiClass>& self, CHierarchy& h) {
                               LORQ_GUID id = GetNullObjectId();
                               if (reference.label == "self")
                                   id = self->GetId();
                               else if (reference.label == "missing")
                                   id = CreateObjectId();
                               else if (auto stranger = std::dynamic_pointer_cast<CRttiClass>(STargets::Stranger(h)))
                                   id = stranger->GetId();
                               p.InsertElementId(0, id);
                           }});
        }
    } else {
        for (std::string text : {std::string("nan"), std::string("-1"), std::string("1e30"), std::string(),
                                 std::string("missing-file.png"), std::string("-2147483648")}) {
            out.push_back({"element \"" + text + "\"", [text](IProperty& p, auto&, auto&) {
                               if (p.InsertDefaultElement(0))
                                   p.SetElementFromText(0, text);
                           }});
        }
    }
    out.push_back({"64 elements", [](IProperty& p, auto&, auto&) { p.ResizeElements(64); }});
    out.push_back({"emptied", [](IProperty& p, auto&, auto&) {
                       p.InsertDefaultElement(0);
                       p.ResizeElements(0);
                   }});
    return out;
}

// The bad values of a property of that kind, the most telling first.
std::vector<SBadValue> ValuesOfKind(int kind) {
    if (kind & 0x80)
        return ListValues(kind);
    std::vector<SBadValue> values;
    switch (kind) {
    case 2:
        values = IntValues();
        break;
    case 3:
    case 4:
        values = FloatValues();
        break;
    case 5:
        values = BoolValues();
        break;
    case 6:
    case 12:
    case 13:
    case 14:
        values = TextValues();
        break;
    case 7:
        values = ReferenceValues();
        break;
    case 8:
        values = VectorValues<vec2>([](IProperty& p, float v) { p.SetVec2(vec2{v, v}); });
        values.push_back({"nan:1", [](IProperty& p, auto&, auto&) { p.SetVec2(vec2{kNaN, 1.0f}); }});
        break;
    case 9:
        values = VectorValues<vec3>([](IProperty& p, float v) { p.SetVec3(vec3{v, v, v}); });
        break;
    case 10:
        values = VectorValues<quaternion>([](IProperty& p, float v) { p.SetQuaternion(quaternion{v, v, v, v}); });
        break;
    case 11:
        values = VectorValues<color>([](IProperty& p, float v) { p.SetColor(color{v, v, v, v}); });
        values.push_back({"alpha 2", [](IProperty& p, auto&, auto&) { p.SetColor(color{1, 1, 1, 2}); }});
        break;
    default:
        return {};
    }
    if (kind != 5 && kind != 7) {
        for (SBadValue& text : ParsedTexts())
            values.push_back(std::move(text));
    }
    return values;
}

// The bad values of a property. A list of shared object pointers (a
// widget list) has no editor kind, but its entries are edited all the same:
// it gets the list edits.
std::vector<SBadValue> ValuesOf(IProperty& property) {
    const int kind = property.GetKind();
    std::shared_ptr<CClassField> field = property.GetField();
    if (!(kind & 0x80) && field && field->IsVector())
        return ListValues(0x80 | kind);
    return ValuesOfKind(kind);
}

// How many values of each property the saved forms carry in the quick mode.
constexpr size_t kQuickSavedValues = 3;

// --- the classes -------------------------------------------------------------------------------

bool IsSceneObjectClass(const CClassTypeInfo& cls) { return cls.IsKindOf(CHierarchyObject::GetStaticTypeInfo().get()); }

std::vector<std::string> SweptClasses() {
    std::vector<std::string> names;
    std::vector<std::string> only;
    if (const char* list = std::getenv("ORVEX_SWEEP_CLASSES")) {
        std::stringstream in(list);
        for (std::string name; std::getline(in, name, ',');)
            only.push_back(name);
    }
    for (const std::shared_ptr<CTypeInfo>& type : CRTTISystem::Get()->GetRegisteredTypes()) {
        if (!type->IsClass())
            continue;
        auto cls = std::static_pointer_cast<CClassTypeInfo>(type);
        if (!cls->HasFactory() || (cls->GetClassFlags() & 1u))
            continue;
        if (!only.empty() && std::find(only.begin(), only.end(), cls->GetName()) == only.end())
            continue;
        // The sweep's own faulty class is swept only by the test of the sweep.
        if (only.empty() && cls->GetName().rfind("TSweep", 0) == 0)
            continue;
        names.push_back(cls->GetName());
    }
    return names;
}

// --- what the children share with the parent --------------------------------------------------

constexpr int kMaxWorkers = 8;
constexpr int kNameBytes = 160;

struct SWorkerSlot {
    std::atomic<int32_t> classIndex;
    std::atomic<int32_t> property;
    std::atomic<int32_t> value;
    std::atomic<int32_t> stage;
    std::atomic<uint64_t> heartbeat;
    char propertyName[kNameBytes];
    char valueLabel[kNameBytes];
};

struct SShared {
    std::atomic<int32_t> nextClass;
    std::atomic<uint64_t> classesDone;
    std::atomic<uint64_t> properties;
    std::atomic<uint64_t> values;
    std::atomic<uint64_t> faults;
    // Cases that made their object and played it.
    std::atomic<uint64_t> played;
    // Classes carried through the round trip, their fields, and the fields
    // no text moved off their defaults.
    std::atomic<uint64_t> roundTrips;
    std::atomic<uint64_t> roundTripFields;
    std::atomic<uint64_t> roundTripUnset;
    SWorkerSlot slots[kMaxWorkers];
};

// clang-format off
const char* const kStages[] = {"create", "write", "enter and update", "render", "moves", "save", "unload",
                               "reload document", "reload binary", "leak check", "logged every frame", "round trip"};
// clang-format on
enum EStage {
    StageCreate,
    StageWrite,
    StageUpdate,
    StageRender,
    StageMoves,
    StageSave,
    StageUnload,
    StageDocument,
    StageBinary,
    StageLeaks,
    StageLogFlood,
    StageRoundTrip
};

// A fault a child reports without dying (a leak of objects, a log flood).
struct SSoftFault {
    std::string text;
};

// --- one child's world ---------------------------------------------------------------------------

// The input clock of the sweep's moves: a step per input frame.
uint32_t& SweepNow() {
    static uint32_t now = 1000;
    return now;
}
uint32_t SweepClock() { return SweepNow(); }

class SweepWorld {
public:
    SweepWorld() : m_root(m_folder.Path()) {
        m_input->SetSource(m_source);
        m_root.Root().Services().input = m_input;
        SetInputClock(&SweepClock);
    }
    ~SweepWorld() {
        m_input->Update(nullptr);
        SetInputClock(nullptr);
        m_root.Root().Services().input.reset();
    }
    SweepWorld(const SweepWorld&) = delete;
    SweepWorld& operator=(const SweepWorld&) = delete;

    std::shared_ptr<CHierarchy> NewHierarchy() { return m_root.NewHierarchy(); }

    // A hierarchy holding a 2D scene with the swept object and a stranger
    // object (a class no reference asks for) beside it.
    std::shared_ptr<CHierarchyObject> Place(CHierarchy& hierarchy, const std::string& className) {
        std::shared_ptr<IHierarchyObject> root = hierarchy.GetRoot();
        std::shared_ptr<IHierarchyObject> scene = hierarchy.CreateNamedObject("Scene", "CBaseScene2D", root);
        STargets::StrangerSlot() =
            std::dynamic_pointer_cast<CRttiClass>(hierarchy.CreateNamedObject("Stranger", "CHierarchyObject", root));
        return std::dynamic_pointer_cast<CHierarchyObject>(
            hierarchy.CreateNamedObject("Swept", className, scene ? scene : root));
    }

    // Log lines written in this child so far.
    static int& Lines() {
        static int lines = 0;
        return lines;
    }

    void Play(const std::shared_ptr<CHierarchy>& played, SWorkerSlot& slot, int& linesDuringLaterFrames) {
        CHierarchy& hierarchy = *played;
        slot.stage = StageUpdate;
        hierarchy.Activate();
        hierarchy.Enter();
        for (int frame = 0; frame < kFrames; ++frame) {
            const int before = Lines();
            hierarchy.Update(kStep);
            if (frame > 0)
                linesDuringLaterFrames += Lines() - before;
            ++slot.heartbeat;
        }
        slot.stage = StageRender;
        hierarchy.Render();
        hierarchy.Update(kStep);
        slot.stage = StageMoves;
        PlayMoves(played, slot);
    }

    // A few moves on the swept object: a mini-game is started; then clicks
    // and drags over the object (over the screen when its place or size is
    // no usable rectangle) go through the input queue, a frame of the
    // hierarchy after each input step, and a second of frames after them.
    void PlayMoves(const std::shared_ptr<CHierarchy>& shared, SWorkerSlot& slot) {
        CHierarchy& hierarchy = *shared;
        std::shared_ptr<CHierarchyObject> swept;
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        hierarchy.CollectAllObjects(all);
        for (const std::shared_ptr<IHierarchyObject>& object : all)
            if (object && object->GetName() == "Swept")
                swept = std::dynamic_pointer_cast<CHierarchyObject>(object);
        if (!swept)
            return;
        if (auto* minigame = dynamic_cast<IMinigame*>(swept.get()))
            minigame->Start();
        vec2 origin{0.0f, 0.0f};
        vec2 size{1024.0f, 768.0f};
        if (auto placed = std::dynamic_pointer_cast<CHierarchyObject2D>(swept)) {
            const vec2 at = placed->GetWorldPosition();
            const vec2 extent{placed->GetWidth(), placed->GetHeight()};
            const auto usable = [](float v) { return std::isfinite(v) && std::fabs(v) < 4096.0f; };
            if (usable(at.x) && usable(at.y) && usable(extent.x) && usable(extent.y) && extent.x > 1.0f &&
                extent.y > 1.0f) {
                origin = at;
                size = extent;
            }
        }
        const auto point = [&](float u, float v) { return vec2{origin.x + u * size.x, origin.y + v * size.y}; };
        const auto frame = [&] {
            SweepNow() += 50;
            m_input->Update(shared);
            hierarchy.Update(kStep);
            ++slot.heartbeat;
        };
        const auto drag = [&](const std::vector<vec2>& path) {
            m_input->GetQueue()->OnMove(path.front(), 0);
            frame();
            m_input->GetQueue()->OnButtonDown(path.front(), 0, 0);
            frame();
            for (size_t i = 1; i < path.size(); ++i) {
                m_input->GetQueue()->OnMove(path[i], 0);
                frame();
            }
            m_input->GetQueue()->OnButtonUp(path.back(), 0, 0);
            frame();
        };
        drag({point(0.5f, 0.5f)});
        drag({point(0.5f, 0.5f), point(0.7f, 0.5f), point(0.95f, 0.5f)});
        drag({point(0.3f, 0.3f), point(0.3f, 0.6f), point(0.3f, 0.95f)});
        drag({point(0.25f, 0.75f)});
        for (int i = 0; i < 3; ++i)
            frame();
    }

    // Closed as the game leaves a location: the input's next frame goes to
    // no hierarchy first (a gesture held on an object is cancelled while
    // the object is still there), then the hierarchy is left and unloaded.
    void Close(const std::shared_ptr<CHierarchy>& hierarchy) {
        m_input->Update(nullptr);
        hierarchy->Leave();
        hierarchy->Deactivate();
        hierarchy->Unload();
    }

private:
    OrvexTest::TempFolder m_folder;
    OrvexTest::NullGraphicsRoot m_root;
    std::shared_ptr<ObjectsTest::TPointerSource> m_source = std::make_shared<ObjectsTest::TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
};

// Counted before and after every case: the classes are listed once, and
// again only when the number of types changed (the sweep registers none and
// drops none; the list holds its classes alive whatever happens).
int64_t LiveObjects() {
    static std::mutex guard;
    static size_t listedTypes = 0;
    static std::vector<std::shared_ptr<const CClassTypeInfo>> classes;
    const std::lock_guard<std::mutex> lock(guard);
    const std::vector<std::shared_ptr<CTypeInfo>>& types = CRTTISystem::Get()->GetRegisteredTypes();
    if (listedTypes != types.size()) {
        classes.clear();
        for (const std::shared_ptr<CTypeInfo>& type : types)
            if (type->IsClass())
                classes.push_back(std::static_pointer_cast<const CClassTypeInfo>(type));
        listedTypes = types.size();
    }
    int64_t live = 0;
    for (const std::shared_ptr<const CClassTypeInfo>& type : classes)
        live += type->GetLiveCount();
    return live;
}

std::string DocumentOf(CHierarchy& hierarchy) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    hierarchy.SaveDocument(stream);
    return std::string(stream->GetData().begin(), stream->GetData().end());
}

std::vector<uint8_t> BinaryOf(CHierarchy& hierarchy) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    hierarchy.SaveBinary(stream);
    return stream->GetData();
}

// What a case answers when the class gives no object in a hierarchy.
const std::string kNotPlaced = "(not placed)";

// One case: the object made, the value written, played, saved, reloaded
// from both forms and played again. Answers the fault it saw without dying.
std::string RunCase(SweepWorld& world, SShared& shared, SWorkerSlot& slot, const std::string& className,
                    int propertyIndex, const SBadValue* value, bool throughSavedForms) {
    const int64_t liveBefore = LiveObjects();
    int flood = 0;
    std::string document;
    std::vector<uint8_t> binary;
    {
        slot.stage = StageCreate;
        std::shared_ptr<CHierarchy> hierarchy = world.NewHierarchy();
        std::shared_ptr<CHierarchyObject> object = world.Place(*hierarchy, className);
        if (!object) {
            world.Close(hierarchy);
            return kNotPlaced;
        }
        if (value) {
            slot.stage = StageWrite;
            if (std::shared_ptr<IProperty> property = object->GetProperty(propertyIndex))
                value->write(*property, object, *hierarchy);
        }
        world.Play(hierarchy, slot, flood);
        ++shared.played;
        if (throughSavedForms) {
            slot.stage = StageSave;
            document = DocumentOf(*hierarchy);
            binary = BinaryOf(*hierarchy);
        }
        slot.stage = StageUnload;
        object.reset();
        world.Close(hierarchy);
    }
    if (throughSavedForms) {
        slot.stage = StageDocument;
        {
            std::shared_ptr<CHierarchy> hierarchy = world.NewHierarchy();
            hierarchy->LoadDocumentNode(ParseXML(document.data(), document.size()), true);
            world.Play(hierarchy, slot, flood);
            // Saved again: what was read must write.
            DocumentOf(*hierarchy);
            world.Close(hierarchy);
        }
        slot.stage = StageBinary;
        {
            std::shared_ptr<CHierarchy> hierarchy = world.NewHierarchy();
            hierarchy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(binary), true);
            world.Play(hierarchy, slot, flood);
            BinaryOf(*hierarchy);
            world.Close(hierarchy);
        }
    }
    slot.stage = StageLeaks;
    const int64_t liveAfter = LiveObjects();
    if (liveAfter != liveBefore) {
        std::string classes;
        for (const std::shared_ptr<CTypeInfo>& type : CRTTISystem::Get()->GetRegisteredTypes()) {
            if (!type->IsClass())
                continue;
            auto cls = std::static_pointer_cast<const CClassTypeInfo>(type);
            if (cls->GetLiveCount() > 0 && classes.size() < 2000)
                classes += " " + cls->GetName() + " " + std::to_string(cls->GetLiveCount());
        }
        return std::to_string(liveAfter - liveBefore) + " objects outlive their hierarchy (live:" + classes + ")";
    }
    if (flood > 0) {
        slot.stage = StageLogFlood;
        return std::to_string(flood) + " log lines in the frames after the first";
    }
    return std::string();
}

// A case whose objects outlive it is run once more: what the first run of a
// class made and keeps on purpose (a cache, a shared default) is no leak,
// objects left behind by every run are.
std::string RunCaseTwiceOnGrowth(SweepWorld& world, SShared& shared, SWorkerSlot& slot, const std::string& className,
                                 int propertyIndex, const SBadValue* value, bool throughSavedForms) {
    std::string fault = RunCase(world, shared, slot, className, propertyIndex, value, throughSavedForms);
    if (fault.find("outlive") != std::string::npos)
        fault = RunCase(world, shared, slot, className, propertyIndex, value, throughSavedForms);
    return fault;
}

// --- the round trip ------------------------------------------------------------------------------
//
// Each class made by name: a fresh object writes no property; then every
// stored field is set by text to a value other than its default, and the
// hierarchy is written as a document, as an archive and as an object stream
// from a hierarchy with a non-zero tag, and loaded back from each into a
// hierarchy with another tag, where every field's text is the same as it
// was written. A reference keeps its identifier and its tag in the binary
// forms and takes the reader's tag from the document. Each form is then
// loaded twice into two hierarchies with the writer's tag: the second copy's
// references point at the second copy's objects.

// Set by a test that sweeps the round trips alone; the children it starts
// inherit it.
bool& RoundTripOnlyAsked() {
    static bool asked = false;
    return asked;
}

// ORVEX_SWEEP=roundtrip: the round trips alone, without the bad values.
bool RoundTripOnly() {
    const char* mode = std::getenv("ORVEX_SWEEP");
    return RoundTripOnlyAsked() || (mode && std::string(mode) == "roundtrip");
}

constexpr int32_t kWriterTag = 5;
constexpr int32_t kReaderTag = 9;
// Field flags that keep a field out of a document or the binary forms.
constexpr uint32_t kNotRoundTripped =
    FIELDFLAG_NO_READ | FIELDFLAG_NO_WRITE | FIELDFLAG_NO_READ_2 | FIELDFLAG_NO_WRITE_2;

// Fields whose class sets them again as it loads, so that what is read back
// is the class's own start and not the text written: "class" + "\t" +
// "field" ("*" for every class). Each is the class's own load behaviour
// (play state started afresh, a place or look derived from the object
// itself, saved play state checked against the board); take an entry off
// when its class stops doing so.
// clang-format off
const std::set<std::string> kRoundTripKnown = {
    // Run-time state that loading starts afresh: a finished board plays
    // again, an animation key is stopped, a diary page shows.
    "CSwitchableMosaicMinigame\tFinished",
    "CPortalMinigame\tFinished",
    "CAction\tPlaying",
    "CActionBool\tPlaying",
    "CActionColor\tPlaying",
    "CActionFloat\tPlaying",
    "CActionQuaternion\tPlaying",
    "CActionVec2\tPlaying",
    "CActionVec2Sin\tPlaying",
    "CActionVec3\tPlaying",
    "CDiaryPage\tVisible",
    "CDiaryPageContent\tVisible",
    // Placed by the object itself as it loads: the cut-scene invoker at the
    // origin, the tool box at its hidden place, the chat panel faded out,
    // the full-screen highlight over the screen and its parent, the item
    // box's display panel made anew.
    "CCutsceneInvoker\tPosition",
    "CCutsceneInvokerLooped\tPosition",
    "CToolBox\tPosition",
    "CChatPanel\tColor",
    "CHighLightEx\tPosition",
    "CHighLightEx\tWidth",
    "CHighLightEx\tHeight",
    "CHighLightEx\tPivot",
    "CHighLightEx\tParentObject",
    "CItemBox\tm_DisplayPanel",
    "CInvitationPin\tm_DisplayPanel",
    // Saved play state that a mini-game's load checks against its board and
    // refuses or derives again (a walk that does not fit the field, a letter
    // or picklock index out of range, a state the pieces do not show).
    "CMapMinigame\tCur Dest",
    "CMapMinigame\tDest Num",
    "CMapMinigame\tFoot Rot",
    "CMapMinigame\tGood Steps",
    "CMapMinigame\tLast Steps",
    "CMapMinigame\tMoving",
    "CMapMinigame\tPlayer Pos",
    "CMapMinigame\tReturning",
    "CRiddleLetter\tIndex",
    "CPicklockMinigame\tPicklock index",
    "CPicklockMinigame\tPicklock state",
    "CPlaceAndToggleMinigame\tGameState",
    "CPadlockPiece\tInitial state",
    // A cipher wheel's symbols start on "Initial position" at its first
    // load, and a saved symbol beyond the loop comes back into it.
    "CCipherSlideField\tcurrent",
    "CCipherSlideField\ttarget",
    "CCipherRotateField\tcurrent",
    "CCipherRotateField\ttarget",
    // The inertial wheel's lists made by its constructor (ten empty texture
    // names, the valid position 0): a list of empty texts reads back as no
    // list.
    "CCipherSlideField2\tSymbol Textures",
    "CCipherSlideField2\tValid Positions",
    // Set by the object itself as it loads: a mahjong piece's colour from its
    // look; the positions' element textures, which a fresh board also writes.
    "CMahjongPiece\tColor",
    "CPositionsMinigame\tElement textures",
    // A saved slot past the shelf's slots, progress outside the meter's
    // proper values: bounded as they load.
    "CVendingMachineShelf\tSelected Slot",
    "CMeter\tTo Last Proper Step",
    // The grog ladle's gestures, set from its settings as it loads.
    "CGrogLadleObject\tAllow Drag",
    "CGrogLadleObject\tAllow Grab",
    // A snow-dome face's tint is its highlight: loading clears it to white.
    "CSnowdomeElement\tColor",
    // The free dial derives its expected step counts from its solutions and
    // stands on its saved position as it loads.
    "CNewSafeLockMinigame\tRotation",
    "CNewSafeLockMinigame\tSolution2_0",
    "CNewSafeLockMinigame\tSolution2_1",
    "CNewSafeLockMinigame\tSolution2_2",
    "CNewSafeLockMinigame\tSolution2_3",
    "CNewSafeLockMinigame\tSolution2_4",
    // A saved last symbol off the dial, or an entered length beyond the
    // code (7 of 5), is set back as the free dial loads: the entry starts
    // afresh, unlocked and intact.
    "CNewSafeLockMinigame\tLastSymbol",
    "CNewSafeLockMinigame\tEntered Length",
    "CNewSafeLockMinigame\tIs locked",
    "CNewSafeLockMinigame\tSequence Corrupted",
    // The mouse dial's saved entry beyond the code (7 of 5) or a turn
    // direction that is none is set back as it loads.
    "CSafeLock\tEntered Count",
    "CSafeLock\tTurn Direction",
    // A connector's saved quarter turns beyond 3 are set back to 0.
    "CCircuitConnector\trotation_state",
    // A match-three ghost is invisible until it flies (its alpha cleared as
    // it loads); a tile in play draws nothing (its picture cleared when it
    // prepares its pieces).
    "CMMGhost\tColor",
    "CMMTile\tTexture Name",
    // A starfish stands at the angle of its state as it loads.
    "CStarfishObject\tRotation",
    // A rotator between its quarter turns is set back to 0 as it loads.
    "CBlocksRotator\tRotation",
    "CBlocksRotator\tRotator Angle",
    // A gear's remaining turn is spent as it loads: the gear goes to the end of
    // the turn, which ends in the next frame (a damaged one is dropped).
    "CGear\tgear_remaining_turn",
    // A gears-and-story gear's remaining turn is undone as it loads: the
    // gear goes back to where its turn began (a damaged one is dropped).
    "CGearGAS\tRemaining turn",
};
// clang-format on

// Fields the round trip leaves at their defaults: a widget fitted to wide
// screens takes its x scale from the screen whenever it loads, so its
// "Scale" would not read back.
const std::set<std::string> kLeftAtDefault = {"FitWidescreen"};

bool IsKnownDifference(const std::string& className, const std::string& field) {
    return kRoundTripKnown.count(className + "\t" + field) || kRoundTripKnown.count("*\t" + field);
}

bool IsRoundTripped(const CClassField& field) {
    return field.GetValueTypeInfo() && (field.GetFlags() & kNotRoundTripped) == 0;
}

bool IsReferenceField(const CClassField& field) { return (field.GetValueTypeRef().mode & 0x80) != 0; }

// Texts that are no default of a field of that kind, the likeliest first.
std::vector<std::string> NonDefaultTexts(int kind, bool current, const std::string& target) {
    const int element = kind & 0x7F;
    std::vector<std::string> single;
    switch (element) {
    case 2:
        single = {"7", "3", "1", "-2"};
        break;
    case 3:
    case 4:
        single = {"2.5", "0.5", "7", "-1.5"};
        break;
    case 5:
        single = {current ? "0" : "1"};
        break;
    case 6:
    case 12:
    case 13:
    case 14:
        single = {"Sweep text", "sweep.png", "1"};
        break;
    case 7:
        single = {target};
        break;
    case 8:
        single = {"3:4", "0.5:0.25"};
        break;
    case 9:
        single = {"1:2:3", "0.5:0.25:0.75"};
        break;
    case 10:
        single = {"0:0:0.6:0.8", "0.5:0.5:0.5:0.5"};
        break;
    case 11:
        single = {"0.5:0.25:0.75:1", "1:0:0:1"};
        break;
    default:
        return {};
    }
    if (!(kind & 0x80))
        return single;
    std::vector<std::string> lists;
    for (const std::string& text : single)
        lists.push_back(element == 5 ? text : text + "|" + text);
    return lists;
}

// What one field holds: its text and, for references, each stored
// identifier with its tag.
struct SFieldImage {
    std::string text;
    std::vector<LORQ_GUID> ids;
};

SFieldImage ImageOf(const CClassField& field, CRttiClass& object) {
    SFieldImage image;
    field.GetText(&object, image.text);
    if (!IsReferenceField(field))
        return image;
    std::shared_ptr<IProperty> property;
    for (int p = 0; p < object.GetPropertyCount() && !property; ++p) {
        std::shared_ptr<IProperty> candidate = object.GetProperty(p);
        if (candidate && candidate->GetField().get() == &field)
            property = candidate;
    }
    if (!property)
        return image;
    if (field.IsVector()) {
        const int32_t count = property->GetElementCount();
        for (int32_t i = 0; i < count; ++i) {
            LORQ_GUID id = GetNullObjectId();
            property->GetElementId(static_cast<uint32_t>(i), id);
            image.ids.push_back(id);
        }
    } else {
        LORQ_GUID id = GetNullObjectId();
        property->GetGuid(id);
        image.ids.push_back(id);
    }
    return image;
}

std::string IdText(const LORQ_GUID& id) { return GuidToString(id) + " tag " + std::to_string(id.tag); }

// The object of that name and class in the hierarchy.
std::shared_ptr<CHierarchyObject> FindPlaced(CHierarchy& hierarchy, const std::string& name,
                                             const std::string& className) {
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    hierarchy.CollectAllObjects(all);
    for (const std::shared_ptr<IHierarchyObject>& object : all) {
        auto placed = std::dynamic_pointer_cast<CHierarchyObject>(object);
        if (placed && placed->GetName() == name && placed->GetClassName() == className)
            return placed;
    }
    return nullptr;
}

struct SSavedForms {
    std::string document;
    std::vector<uint8_t> archive;
    std::vector<uint8_t> stream;
};

enum class EForm { Document, Archive, Stream };
const char* const kFormNames[] = {"document", "archive", "object stream"};

std::shared_ptr<CHierarchy> LoadForm(SweepWorld& world, const SSavedForms& forms, EForm form, int32_t tag) {
    std::shared_ptr<CHierarchy> hierarchy = world.NewHierarchy();
    hierarchy->SetTag(tag);
    switch (form) {
    case EForm::Document:
        hierarchy->LoadDocumentNode(ParseXML(forms.document.data(), forms.document.size()), true);
        break;
    case EForm::Archive:
        hierarchy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(forms.archive), true);
        break;
    case EForm::Stream:
        hierarchy->ReadObjectStream(std::make_shared<CMemoryStreamReader>(forms.stream), hierarchy->GetRoot());
        break;
    }
    return hierarchy;
}

// The fields a fresh object of the class writes to a document; empty when
// it writes none (fields written whatever they hold are left out).
std::string FreshWrites(CClassTypeInfo& cls) {
    std::shared_ptr<CRttiClass> fresh = cls.CreateInstance(CreateObjectId(), "Fresh");
    if (!fresh)
        return std::string();
    std::shared_ptr<IXMLNode> node = CreateXMLNode();
    fresh->WriteNodes(node);
    std::string written;
    for (unsigned i = 0; i < node->GetChildCount(); ++i) {
        std::shared_ptr<IXMLNode> child = node->GetChild(i);
        if (!child || std::string(child->GetName()) != "PROPERTY")
            continue;
        const char* attribute = child->GetAttribute("NAME");
        const std::string name = attribute ? attribute : "";
        std::shared_ptr<CClassField> field = cls.FindFieldByFullName(name);
        if ((field && (field->GetFlags() & FIELDFLAG_ALWAYS_WRITE)) || IsKnownDifference(cls.GetName(), name))
            continue;
        written += " \"" + name + "\"";
    }
    return written.empty() ? std::string() : "a fresh object writes" + written;
}

struct SRoundTripResult {
    std::vector<std::string> faults;
    // Fields whose value could not be moved off its default by text.
    int unset = 0;
    int fields = 0;
};

SRoundTripResult RoundTrip(SweepWorld& world, SWorkerSlot& slot, CClassTypeInfo& cls, bool placeable) {
    SRoundTripResult result;
    slot.stage = StageRoundTrip;
    if (std::string fresh = FreshWrites(cls); !fresh.empty())
        result.faults.push_back(fresh);
    if (!placeable)
        return result;

    const std::string className = cls.GetName();
    SSavedForms forms;
    std::map<std::string, SFieldImage> written;
    std::map<std::string, bool> referenceField;
    LORQ_GUID stranger = GetNullObjectId();
    {
        std::shared_ptr<CHierarchy> hierarchy = world.NewHierarchy();
        hierarchy->SetTag(kWriterTag);
        std::shared_ptr<CHierarchyObject> object = world.Place(*hierarchy, className);
        if (!object) {
            world.Close(hierarchy);
            return result;
        }
        if (auto target = std::dynamic_pointer_cast<CRttiClass>(STargets::Stranger(*hierarchy)))
            stranger = target->GetId();
        const std::string target = GuidToString(stranger);
        for (int p = 0; p < object->GetPropertyCount(); ++p) {
            std::shared_ptr<IProperty> property = object->GetProperty(p);
            std::shared_ptr<CClassField> field = property ? property->GetField() : nullptr;
            if (!field || !IsRoundTripped(*field) || kLeftAtDefault.count(field->GetFullName()))
                continue;
            ++result.fields;
            bool current = false;
            if ((property->GetKind() & 0x7F) == 5)
                property->GetBool(current);
            bool moved = !field->IsDefault(object.get());
            for (const std::string& text : NonDefaultTexts(property->GetKind(), current, target)) {
                if (moved)
                    break;
                property->SetFromText(text);
                moved = !field->IsDefault(object.get());
            }
            if (!moved)
                ++result.unset;
        }
        // What every field holds once all are set (a setter may move others).
        for (const std::shared_ptr<CClassField>& field : cls.GetFields()) {
            if (!IsRoundTripped(*field))
                continue;
            written[field->GetFullName()] = ImageOf(*field, *object);
            referenceField[field->GetFullName()] = IsReferenceField(*field);
        }
        slot.stage = StageSave;
        forms.document = DocumentOf(*hierarchy);
        forms.archive = BinaryOf(*hierarchy);
        auto stream = std::make_shared<CMemoryStreamWriter>();
        hierarchy->WriteObjectStream(stream, hierarchy->GetRoot());
        forms.stream = stream->GetData();
        object.reset();
        world.Close(hierarchy);
    }

    slot.stage = StageRoundTrip;
    for (EForm form : {EForm::Document, EForm::Archive, EForm::Stream}) {
        const std::string formName = kFormNames[static_cast<int>(form)];
        std::shared_ptr<CHierarchy> hierarchy = LoadForm(world, forms, form, kReaderTag);
        std::shared_ptr<CHierarchyObject> object = FindPlaced(*hierarchy, "Swept", className);
        if (!object) {
            result.faults.push_back(formName + ": the object is not loaded back");
            world.Close(hierarchy);
            continue;
        }
        for (const auto& [name, image] : written) {
            std::shared_ptr<CClassField> field = cls.FindFieldByFullName(name);
            if (!field)
                continue;
            if (IsKnownDifference(className, name))
                continue;
            const SFieldImage read = ImageOf(*field, *object);
            if (read.text != image.text) {
                result.faults.push_back(formName + ": \"" + name + "\" reads back \"" + read.text.substr(0, 80) +
                                        "\", written \"" + image.text.substr(0, 80) + "\"");
                continue;
            }
            if (!referenceField[name] || read.ids.size() != image.ids.size())
                continue;
            for (size_t i = 0; i < read.ids.size(); ++i) {
                LORQ_GUID expected = image.ids[i];
                if (form == EForm::Document)
                    expected.tag = kReaderTag;
                if (!(read.ids[i] == expected))
                    result.faults.push_back(formName + ": \"" + name + "\" holds " + IdText(read.ids[i]) +
                                            ", expected " + IdText(expected));
            }
        }
        object.reset();
        world.Close(hierarchy);
    }

    // Loaded twice: each copy's references to the stranger point at that
    // copy's own stranger.
    for (EForm form : {EForm::Document, EForm::Archive, EForm::Stream}) {
        const std::string formName = kFormNames[static_cast<int>(form)];
        std::shared_ptr<CHierarchy> first = LoadForm(world, forms, form, kWriterTag);
        std::shared_ptr<CHierarchy> second = LoadForm(world, forms, form, kWriterTag);
        for (const std::shared_ptr<CHierarchy>& copy : {first, second}) {
            const char* which = copy == first ? "first" : "second";
            std::shared_ptr<CHierarchyObject> object = FindPlaced(*copy, "Swept", className);
            std::shared_ptr<CHierarchyObject> ownStranger = FindPlaced(*copy, "Stranger", "CHierarchyObject");
            if (!object || !ownStranger) {
                result.faults.push_back(formName + " loaded twice: the " + which + " copy lacks its objects");
                continue;
            }
            for (const auto& [name, image] : written) {
                if (!referenceField[name] || IsKnownDifference(className, name))
                    continue;
                std::shared_ptr<CClassField> field = cls.FindFieldByFullName(name);
                if (!field)
                    continue;
                const SFieldImage read = ImageOf(*field, *object);
                for (size_t i = 0; i < read.ids.size() && i < image.ids.size(); ++i) {
                    // Only what pointed at the stranger when written.
                    if (GuidToString(image.ids[i]) != GuidToString(stranger))
                        continue;
                    if (!(read.ids[i] == ownStranger->GetId()))
                        result.faults.push_back(formName + " loaded twice: \"" + name + "\" of the " + which +
                                                " copy points at " + IdText(read.ids[i]) + ", not its own " +
                                                IdText(ownStranger->GetId()));
                }
            }
        }
        world.Close(first);
        world.Close(second);
    }
    return result;
}

void CopyName(char (&out)[kNameBytes], const std::string& text) { std::snprintf(out, sizeof out, "%s", text.c_str()); }

// The child's loop: classes from the shared counter, or first the rest of
// the class a failed child left (resume).
[[noreturn]] void RunWorker(SShared& shared, int slotIndex, const std::vector<std::string>& classes, int resumeClass,
                            int resumeProperty, int resumeValue, bool full, int softFaultPipe) {
    SWorkerSlot& slot = shared.slots[slotIndex];
    CompleteTypeRegistration();
    LogSink previous = SetLogSink([](ELogLevel, const std::string&) { ++SweepWorld::Lines(); });
    {
        SweepWorld world;
        auto report = [&](const std::string& text) {
            const std::string line = classes[slot.classIndex] + "\t" + slot.propertyName + "\t" + slot.valueLabel +
                                     "\t" + kStages[slot.stage] + "\t" + text + "\n";
            (void)!write(softFaultPipe, line.data(), line.size());
            ++shared.faults;
        };
        int classIndex = resumeClass >= 0 ? resumeClass : shared.nextClass++;
        while (classIndex < static_cast<int>(classes.size())) {
            const std::string& className = classes[classIndex];
            slot.classIndex = classIndex;
            std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(className);
            bool placeable = cls && IsSceneObjectClass(*cls);
            // A replacement child goes on after the case that failed.
            const bool resuming = resumeClass == classIndex;
            const int firstProperty = resuming ? std::max(resumeProperty, 0) : 0;
            // The object left as made, first (property -1).
            if (placeable && !resuming) {
                slot.property = -1;
                slot.value = -1;
                CopyName(slot.propertyName, "(as made)");
                CopyName(slot.valueLabel, "-");
                std::string fault = RunCaseTwiceOnGrowth(world, shared, slot, className, -1, nullptr, true);
                if (fault == kNotPlaced) {
                    const std::string line = "NOTE\t" + className + "\n";
                    (void)!write(softFaultPipe, line.data(), line.size());
                    placeable = false;
                } else if (!fault.empty()) {
                    report(fault);
                }
            }
            if (cls && !resuming) {
                slot.property = -1;
                slot.value = -1;
                CopyName(slot.propertyName, "(round trip)");
                CopyName(slot.valueLabel, "-");
                ++slot.heartbeat;
                const SRoundTripResult trip = RoundTrip(world, slot, *cls, placeable);
                ++shared.roundTrips;
                shared.roundTripFields += static_cast<uint64_t>(trip.fields);
                shared.roundTripUnset += static_cast<uint64_t>(trip.unset);
                for (std::string fault : trip.faults) {
                    std::replace(fault.begin(), fault.end(), '\n', ' ');
                    std::replace(fault.begin(), fault.end(), '\t', ' ');
                    report(fault);
                }
            }
            if (RoundTripOnly()) {
                ++shared.classesDone;
                resumeClass = -1;
                classIndex = shared.nextClass++;
                continue;
            }
            if (placeable) {
                std::shared_ptr<CRttiClass> probe = cls->CreateInstance(CreateObjectId(), "Probe");
                const int count = probe ? probe->GetPropertyCount() : 0;
                for (int p = firstProperty; p < count; ++p) {
                    std::shared_ptr<IProperty> property = probe->GetProperty(p);
                    if (!property)
                        continue;
                    std::vector<SBadValue> values = ValuesOf(*property);
                    if (values.empty())
                        continue;
                    slot.property = p;
                    CopyName(slot.propertyName, property->GetFullName());
                    const int firstValue = (resuming && p == resumeProperty) ? resumeValue : 0;
                    if (firstValue == 0)
                        ++shared.properties;
                    for (int v = firstValue; v < static_cast<int>(values.size()); ++v) {
                        slot.value = v;
                        CopyName(slot.valueLabel, values[v].label);
                        ++shared.values;
                        ++slot.heartbeat;
                        const bool saved = full || static_cast<size_t>(v) < kQuickSavedValues;
                        std::string fault = RunCaseTwiceOnGrowth(world, shared, slot, className, p, &values[v], saved);
                        if (!fault.empty())
                            report(fault);
                    }
                }
            } else if (cls) {
                // Outside any hierarchy: the values written and read back.
                std::shared_ptr<CRttiClass> object = cls->CreateInstance(CreateObjectId(), "Loose");
                const int count = object ? object->GetPropertyCount() : 0;
                for (int p = firstProperty; p < count; ++p) {
                    std::shared_ptr<IProperty> property = object->GetProperty(p);
                    if (!property)
                        continue;
                    std::vector<SBadValue> values = ValuesOf(*property);
                    if (values.empty())
                        continue;
                    slot.property = p;
                    CopyName(slot.propertyName, property->GetFullName());
                    const size_t firstValue = (resuming && p == resumeProperty) ? static_cast<size_t>(resumeValue) : 0;
                    if (firstValue == 0)
                        ++shared.properties;
                    for (size_t v = firstValue; v < values.size(); ++v) {
                        slot.value = static_cast<int32_t>(v);
                        CopyName(slot.valueLabel, values[v].label);
                        ++shared.values;
                        ++slot.heartbeat;
                        slot.stage = StageWrite;
                        std::shared_ptr<CHierarchy> none = world.NewHierarchy();
                        values[v].write(*property, object, *none);
                        property->GetStringValue();
                        none->Unload();
                    }
                }
            }
            ++shared.classesDone;
            resumeClass = -1;
            classIndex = shared.nextClass++;
        }
    }
    SetLogSink(previous);
    slot.stage = StageLeaks;
    slot.classIndex = -1;
    int status = 0;
    if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0)
        status = 3;
    std::fflush(nullptr);
    _exit(status);
}

struct SFault {
    std::string className, property, value, stage, what;
};

// --- the sweep -----------------------------------------------------------------------------------

constexpr std::chrono::milliseconds kLeakCheckLimit{120000};

struct SSweepResult {
    size_t classes = 0;
    uint64_t properties = 0;
    uint64_t values = 0;
    uint64_t played = 0;
    uint64_t roundTrips = 0;
    uint64_t roundTripFields = 0;
    uint64_t roundTripUnset = 0;
    int children = 0;
    std::vector<SFault> faults;
    // Scene-object classes that gave no object in a hierarchy.
    std::vector<std::string> notPlaced;
};

// The child processes of one sweep: half the cores, two to four.
int SweepWorkers() { return std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 4); }

// Sweeps the classes in that many child processes (at most kMaxWorkers); a
// case that shows no progress for hangLimit is taken for a hang.
SSweepResult Sweep(const std::vector<std::string>& classes, bool full, std::chrono::milliseconds hangLimit,
                   int workers = SweepWorkers()) {
    SSweepResult result;
    result.classes = classes.size();
    workers = std::clamp(workers, 1, kMaxWorkers);
    auto* shared = static_cast<SShared*>(
        mmap(nullptr, sizeof(SShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) {
        result.faults.push_back({"(sweep)", "", "", "", "no shared memory"});
        return result;
    }
    new (shared) SShared{};
    OrvexTest::TempFolder logs;
    int softPipe[2];
    if (pipe(softPipe) != 0) {
        result.faults.push_back({"(sweep)", "", "", "", "no pipe"});
        return result;
    }

    struct SRunning {
        pid_t pid = -1;
        uint64_t beat = 0;
        std::chrono::steady_clock::time_point since;
        std::string log;
    };
    std::vector<SRunning> running(workers);
    std::vector<SFault> faults;
    std::vector<std::tuple<int, int, int>> lastFault(workers, {-1, -1, -1});
    int started = 0;

    auto start = [&](int slotIndex, int resumeClass, int resumeProperty, int resumeValue) {
        SWorkerSlot& slot = shared->slots[slotIndex];
        slot.classIndex = -1;
        slot.property = -1;
        slot.value = -1;
        slot.stage = StageCreate;
        const std::string log = logs / ("child-" + std::to_string(started++) + ".log");
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 2);
                ::close(fd);
            }
            ::close(softPipe[0]);
            RunWorker(*shared, slotIndex, classes, resumeClass, resumeProperty, resumeValue, full, softPipe[1]);
        }
        running[slotIndex] = {pid, slot.heartbeat.load(), std::chrono::steady_clock::now(), log};
    };
    auto tail = [](const std::string& path) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("ERROR:");
        const size_t runtime = text.find("runtime error");
        size_t from = std::min(at, runtime);
        if (from == std::string::npos)
            from = text.size() > 1500 ? text.size() - 1500 : 0;
        return text.substr(from, 1500);
    };

    for (int i = 0; i < workers; ++i)
        start(i, -1, 0, 0);
    // The write end stays open here: replacement children inherit it.
    fcntl(softPipe[0], F_SETFL, O_NONBLOCK);
    std::string softText;
    int alive = workers;
    while (alive > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        char buffer[4096];
        for (ssize_t n; (n = read(softPipe[0], buffer, sizeof buffer)) > 0;)
            softText.append(buffer, static_cast<size_t>(n));
        for (int i = 0; i < workers; ++i) {
            SRunning& child = running[i];
            if (child.pid < 0)
                continue;
            SWorkerSlot& slot = shared->slots[i];
            int status = 0;
            const pid_t done = waitpid(child.pid, &status, WNOHANG);
            std::string what;
            if (done == child.pid) {
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && slot.classIndex < 0) {
                    child.pid = -1;
                    --alive;
                    continue;
                }
                if (WIFSIGNALED(status))
                    what = std::string("killed by signal ") + strsignal(WTERMSIG(status));
                else if (WEXITSTATUS(status) == 3)
                    what = "leak report";
                else
                    what = "exit status " + std::to_string(WEXITSTATUS(status));
            } else {
                const uint64_t beat = slot.heartbeat.load();
                if (beat != child.beat) {
                    child.beat = beat;
                    child.since = std::chrono::steady_clock::now();
                    continue;
                }
                // The leak check after the last class scans the whole heap:
                // it gets more time than a case.
                const auto limit =
                    slot.classIndex < 0 ? std::max<std::chrono::milliseconds>(hangLimit, kLeakCheckLimit) : hangLimit;
                if (std::chrono::steady_clock::now() - child.since < limit)
                    continue;
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                what = "hang";
            }
            child.pid = -1;
            --alive;
            const int classIndex = slot.classIndex;
            SFault fault{classIndex >= 0 ? classes[classIndex] : std::string("(after the last class)"),
                         slot.propertyName, slot.valueLabel, kStages[slot.stage], what + "\n" + tail(child.log)};
            faults.push_back(fault);
            ++shared->faults;
            if (classIndex >= 0) {
                // A replacement goes on after the case that failed; a class
                // that fails twice at one place (making it, listing its
                // properties) is left.
                const std::tuple<int, int, int> at{classIndex, slot.property.load(), slot.value.load()};
                if (lastFault[i] == at)
                    start(i, -1, 0, 0);
                else
                    start(i, classIndex, std::max<int>(slot.property, 0), slot.property < 0 ? 0 : slot.value + 1);
                lastFault[i] = at;
                ++alive;
            }
        }
    }
    char buffer[4096];
    for (ssize_t n; (n = read(softPipe[0], buffer, sizeof buffer)) > 0;)
        softText.append(buffer, static_cast<size_t>(n));
    ::close(softPipe[0]);
    ::close(softPipe[1]);
    std::stringstream softLines(softText);
    for (std::string line; std::getline(softLines, line);) {
        if (line.rfind("NOTE\t", 0) == 0) {
            result.notPlaced.push_back(line.substr(5));
            continue;
        }
        std::vector<std::string> parts;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');)
            parts.push_back(part);
        parts.resize(5);
        faults.push_back({parts[0], parts[1], parts[2], parts[3], parts[4]});
    }

    result.properties = shared->properties.load();
    result.values = shared->values.load();
    result.played = shared->played.load();
    result.roundTrips = shared->roundTrips.load();
    result.roundTripFields = shared->roundTripFields.load();
    result.roundTripUnset = shared->roundTripUnset.load();
    result.children = started;
    result.faults = std::move(faults);
    munmap(shared, sizeof(SShared));
    return result;
}

// The classes are swept in shares, each a case of its own: sharded, the
// shares run side by side as separate programs, and so the whole sweep takes
// about as long as one share.
constexpr int kShares = 8;

// Every kShares-th class of the sweep, from the share's number on.
std::vector<std::string> ShareOf(const std::vector<std::string>& classes, int share) {
    std::vector<std::string> out;
    for (size_t i = static_cast<size_t>(share); i < classes.size(); i += kShares)
        out.push_back(classes[i]);
    return out;
}

// The child processes of one share: the sweep's own, divided among the
// shares that run at once (all of them when the program is sharded, one at a
// time otherwise).
int ShareWorkers() {
    const char* shards = std::getenv("GTEST_TOTAL_SHARDS");
    const int sideBySide = std::clamp(shards ? std::atoi(shards) : 1, 1, kShares);
    return std::max(1, SweepWorkers() / sideBySide);
}

class PropertySweepShare : public ::testing::TestWithParam<int> {};

TEST_P(PropertySweepShare, EveryClassSurvivesTheBadValuesOfEveryProperty) {
    ASSERT_TRUE(CompleteTypeRegistration());
    const std::vector<std::string> all = SweptClasses();
    ASSERT_FALSE(all.empty());
    const std::vector<std::string> classes = ShareOf(all, GetParam());
    const char* mode = std::getenv("ORVEX_SWEEP");
    const bool full = mode && std::string(mode) == "full";
    SSweepResult result = Sweep(classes, full, std::chrono::seconds(60), ShareWorkers());
    std::printf("property sweep (%s), share %d of %d: %zu classes, %llu properties, %llu values tried, "
                "%llu cases played, %zu faults, %d children\n",
                full ? "full" : "quick", GetParam() + 1, kShares, result.classes,
                static_cast<unsigned long long>(result.properties), static_cast<unsigned long long>(result.values),
                static_cast<unsigned long long>(result.played), result.faults.size(), result.children);
    std::printf("round trip: %llu classes, %llu fields, %llu left at their defaults\n",
                static_cast<unsigned long long>(result.roundTrips),
                static_cast<unsigned long long>(result.roundTripFields),
                static_cast<unsigned long long>(result.roundTripUnset));
    if (!result.notPlaced.empty()) {
        std::sort(result.notPlaced.begin(), result.notPlaced.end());
        std::string names;
        for (const std::string& name : result.notPlaced)
            names += " " + name;
        std::printf("not placed in a hierarchy, swept loose:%s\n", names.c_str());
    }
    for (const SFault& fault : result.faults) {
        ADD_FAILURE() << fault.className << " \"" << fault.property << "\" = " << fault.value << " (" << fault.stage
                      << "): " << fault.what;
    }
}

INSTANTIATE_TEST_SUITE_P(, PropertySweepShare, ::testing::Range(0, kShares),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Share" + std::to_string(info.param + 1) + "Of" + std::to_string(kShares);
                         });

// Every mini-game class is among the swept ones: made by name in a scene,
// every field set, and loaded back from a document, an archive and an
// object stream with each field as written.
TEST(PropertySweep, EveryMinigameClassIsMadeByNameAndComesBackFromEveryForm) {
    ASSERT_TRUE(CompleteTypeRegistration());
    const std::vector<std::string> swept = SweptClasses();
    std::vector<std::string> classes;
    for (const std::string& name : OrvexSweep::MinigameClasses()) {
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(name);
        if (!cls || std::find(swept.begin(), swept.end(), name) == swept.end()) {
            ADD_FAILURE() << name << " is not swept: " << (cls ? "it cannot be made by name" : "not registered");
            continue;
        }
        EXPECT_TRUE(IsSceneObjectClass(*cls)) << name << " is swept loose, outside a scene";
        classes.push_back(name);
    }
    RoundTripOnlyAsked() = true;
    SSweepResult result = Sweep(classes, false, std::chrono::seconds(60));
    RoundTripOnlyAsked() = false;
    EXPECT_EQ(result.roundTrips, classes.size());
    std::printf("mini-game round trips: %llu classes, %llu fields, %llu left at their defaults\n",
                static_cast<unsigned long long>(result.roundTrips),
                static_cast<unsigned long long>(result.roundTripFields),
                static_cast<unsigned long long>(result.roundTripUnset));
    EXPECT_TRUE(result.notPlaced.empty()) << ::testing::PrintToString(result.notPlaced);
    for (const SFault& fault : result.faults) {
        ADD_FAILURE() << fault.className << " \"" << fault.property << "\" (" << fault.stage << "): " << fault.what;
    }
}

// The sweep itself, over a class with one fault of each kind: each is found
// and laid to its property and value, and none hides the others.
TEST(PropertySweep, TheSweepFindsACrashAHangALeakAndALogFloodAndGoesOn) {
    ASSERT_TRUE(CompleteTypeRegistration());
    const SSweepResult result = Sweep({"TSweepFaulty"}, false, std::chrono::seconds(5));
    std::map<std::string, std::string> found;
    for (const SFault& fault : result.faults)
        found[fault.property + " = " + fault.value] = fault.what;
    auto has = [&](const std::string& key, const std::string& what) {
        auto at = found.find(key);
        return at != found.end() && at->second.find(what) != std::string::npos;
    };
    EXPECT_TRUE(has("Crash = nan", "signal")) << ::testing::PrintToString(found);
    EXPECT_TRUE(has("Hang = -1", "hang")) << ::testing::PrintToString(found);
    EXPECT_TRUE(has("Keep = \"\"", "outlive")) << ::testing::PrintToString(found);
    EXPECT_TRUE(has("Chatter = true", "log lines")) << ::testing::PrintToString(found);
    for (const SFault& fault : result.faults)
        EXPECT_NE(fault.property, "Calm") << "the sound property after the faults is swept and passes";
    EXPECT_GE(result.properties, 5u) << "every property is swept, the ones after the faults too";
    EXPECT_GE(result.children, 3) << "a crash and a hang each end a child";
}

} // namespace PropertySweepTest
