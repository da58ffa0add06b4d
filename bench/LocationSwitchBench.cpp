// The player's wait at a location switch: a running project jumps between two
// generated locations of 2D scenes and, because their entries are marked for
// reload, each switch unloads the stale copy of the target, loads its file
// afresh and renders the first frame in it, all inside one Update and Render.
// The same switch runs once over locations stored only as documents and once
// over locations that also have their binary twin (".lorqbin"), next to the
// XML parse of the target's document read through the same file system.
//
// A location is a root over a wide 2D scene holding rooms; each room is a
// panel with its background panel, labels, buttons, a switcher, active and
// passive elements and a scenario whose tracks animate the room's objects
// through vector and number keys (about 100 objects a room: 30 keys, 10
// tracks, 5 scenarios, 15 labels, 12 active elements, 10 panels, 8 passive
// elements, 8 buttons, 2 switchers). Sizes: 2,000 and 10,000 objects.
//
// Paired, interleaved rounds (PairedRounds.h) of "parse", "document" and
// "binary" (the switches), "document_load" and "binary_load": the load
// alone of a third location of the same make-up into a fresh hierarchy
// (unloaded untimed after it), and "document_unload" and "binary_unload":
// the unload alone of that location (loaded untimed before it); the ratios
// are to the parse. A switch less its load and its unload is about the
// time of the first frame and of the project's own steps around them.
#include "GeneratedProject.h"
#include "PairedRounds.h"

#include "Source/LowLevel/Null/NullRenderer.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "game/project/Project.h"
#include "graphics/GfxRenderer.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace LocationSwitchBench {

using namespace Orvex;
using BenchSupport::ProjectInstall;

void Set(const std::shared_ptr<IHierarchyObject>& object, const char* name, const std::string& value) {
    std::shared_ptr<IProperty> property = object->FindProperty(name, "");
    if (!property || !property->SetString(value))
        std::abort();
}

std::string Pair(int x, int y) { return std::to_string(x) + ":" + std::to_string(y); }

// One room of a location: about a hundred objects under a panel.
class RoomWriter {
public:
    RoomWriter(CHierarchy& h, const std::string& otherEntry) : m_h(h), m_otherEntry(otherEntry) {}

    int Write(const std::shared_ptr<IHierarchyObject>& scene, int room) {
        m_made = 0;
        m_keys = 0;
        const std::string tag = std::to_string(room);
        std::shared_ptr<IHierarchyObject> panel = Make("Room" + tag, "CPanel", scene);
        Place(panel, room % 7 * 40, room % 5 * 30, 1280, 768);
        std::vector<std::shared_ptr<IHierarchyObject>> animated;
        for (int i = 0; i < 9; ++i) {
            std::shared_ptr<IHierarchyObject> back = Make("Back" + std::to_string(i), "CPanel", panel);
            Set(back, "Texture Name", "room" + std::to_string(room % 12) + "_layer" + std::to_string(i) + ".png");
            Place(back, i * 31, i * 17, 200 + i * 10, 120 + i * 5);
            animated.push_back(back);
        }
        for (int i = 0; i < 8; ++i) {
            std::shared_ptr<IHierarchyObject> button = Make("Button" + std::to_string(i), "CButton", panel);
            Place(button, 40 + i * 140, 700, 120, 40);
            std::shared_ptr<IHierarchyObject> text = Make("Text", "CLabel", button);
            Caption(text, "TEXT_ROOM" + tag + "_BUTTON" + std::to_string(i), 120, 40);
        }
        for (int i = 0; i < 7; ++i) {
            std::shared_ptr<IHierarchyObject> label = Make("Label" + std::to_string(i), "CLabel", panel);
            Caption(label, "TEXT_ROOM" + tag + "_NOTE" + std::to_string(i), 300, 30);
            Place(label, 100 + i * 20, 60 + i * 30, 300, 30);
            animated.push_back(label);
        }
        for (int i = 0; i < 2; ++i) {
            std::shared_ptr<IHierarchyObject> way = Make("Way" + std::to_string(i), "CLocationSwitcher", panel);
            Set(way, "Target", m_otherEntry);
            Set(way, "Cursor Context Text", "TEXT_WAY" + std::to_string(i));
            Place(way, 960 - i * 800, 600, 160, 40);
        }
        for (int i = 0; i < 12; ++i) {
            std::shared_ptr<IHierarchyObject> element = Make("Thing" + std::to_string(i), "CActiveElement", panel);
            Set(element, "Cursor type", i % 3 == 0 ? "Close Up" : "Use");
            Set(element, "Texture Name", "thing" + std::to_string(i) + ".png");
            Place(element, 50 + i * 90, 300 + i % 4 * 60, 64, 64);
            animated.push_back(element);
        }
        for (int i = 0; i < 8; ++i) {
            std::shared_ptr<IHierarchyObject> element = Make("Prop" + std::to_string(i), "CPassiveElement", panel);
            Set(element, "Texture Name", "prop" + std::to_string(i) + ".png");
            Place(element, 70 + i * 110, 500, 80, 80);
        }
        // Five scenarios of two tracks with three keys each.
        for (int s = 0; s < 5; ++s) {
            std::shared_ptr<IHierarchyObject> scenario = Make("Scenario" + std::to_string(s), "CScenario", panel);
            if (s == 0)
                Set(scenario, "Auto loop", "1");
            for (int t = 0; t < 2; ++t) {
                const bool moves = t == 0;
                std::shared_ptr<IHierarchyObject> target = animated[(s * 2 + t) % animated.size()];
                std::shared_ptr<IHierarchyObject> track = Make("Track" + std::to_string(t), "CTrack", scenario);
                Set(track, "Object", GuidToString(target->GetId()));
                Set(track, "Property", moves ? "Position" : "Width");
                for (int k = 0; k < 3; ++k) {
                    std::shared_ptr<IHierarchyObject> key =
                        Make("Key" + std::to_string(k), moves ? "CKeyVec2" : "CKeyFloat", track);
                    ++m_keys;
                    Set(key, "Time Offset", std::to_string(k * 0.5f));
                    Set(key, "Position", moves ? Pair(k * 25 + s, k * 10 + t) : std::to_string(100 + k * 20 + s));
                }
            }
        }
        return m_made;
    }
    // The keys the last room holds.
    int Keys() const { return m_keys; }

private:
    std::shared_ptr<IHierarchyObject> Make(const std::string& name, const char* cls,
                                           const std::shared_ptr<IHierarchyObject>& parent) {
        std::shared_ptr<IHierarchyObject> object = m_h.CreateNamedObject(name, cls, parent);
        if (!object)
            std::abort();
        ++m_made;
        return object;
    }
    static void Place(const std::shared_ptr<IHierarchyObject>& object, int x, int y, int w, int h) {
        Set(object, "Position", Pair(x, y));
        Set(object, "Width", std::to_string(w));
        Set(object, "Height", std::to_string(h));
    }
    static void Caption(const std::shared_ptr<IHierarchyObject>& label, const std::string& key, int w, int h) {
        Set(label, "Caption", key);
        Set(label, "Font Name", "Default");
        Set(label, "Horizontal Align", "2");
        Set(label, "No Input", "1");
        Set(label, "Width", std::to_string(w));
        Set(label, "Height", std::to_string(h));
    }

    CHierarchy& m_h;
    std::string m_otherEntry;
    int m_made = 0;
    int m_keys = 0;
};

// The generated project: a start hierarchy and, per size, two locations in
// document form only and two with their binary twin.
class SwitchBench {
public:
    static constexpr std::array<int, 2> kSizes{2000, 10000};

    SwitchBench() {
        std::shared_ptr<CHierarchy> project = m_install.NewHierarchy();
        std::shared_ptr<IHierarchyObject> top = project->CreateNamedObject("bench", "CProject", nullptr);
        std::shared_ptr<IHierarchyObject> start = project->CreateNamedObject("Start", "CProject_Hierarchy", top);
        Set(start, "Filename", "start.lorqmap");
        Set(top, "StartUp Hierarchy", GuidToString(start->GetId()));
        WriteStart();
        for (int size : kSizes) {
            for (const char* form : {"doc", "bin"}) {
                std::array<std::shared_ptr<IHierarchyObject>, 2> entries;
                for (int i = 0; i < 2; ++i) {
                    entries[i] = project->CreateNamedObject(Name(form, size, i), "CProject_Location", top);
                    Set(entries[i], "Filename", Name(form, size, i) + ".lorqmap");
                }
                // A third copy, in no entry, for the loads alone: no
                // identifier of it is taken when it loads.
                for (int i = 0; i < 3; ++i) {
                    m_objects[size] = WriteLocation(Name(form, size, i), size,
                                                    GuidToString(entries[i == 0 ? 1 : 0]->GetId()), form[0] == 'b');
                }
            }
        }
        m_install.Write("switch.lorqproject", ProjectInstall::DocumentOf(*project));
        project->Unload();
        WriteGraphics();
        m_install.Mount();
        CLorq& root = m_install.root;
        root.LoadFonts();
        m_renderer = std::make_shared<CGfxRenderer>();
        if (!m_renderer->InitWith(m_renderer, nullptr, &root, -1, std::make_shared<cNullRenderer>()))
            std::abort();
        root.Services().gfxRenderer = m_renderer;
        m_project = std::dynamic_pointer_cast<CProject>(m_install.root.LoadProject("switch.lorqproject", 0, false));
        if (!m_project)
            std::abort();
        m_project->Start();
        m_project->EnterFirstHierarchy();
        m_project->WaitForLoadingTask();
        m_project->Update(0.016);
        m_project->Render();
        // Every road must really switch: the whole location is there after
        // it, and the binary twins are found.
        for (int size : kSizes) {
            for (const char* form : {"doc", "bin"}) {
                Switch(form, size);
                std::vector<std::shared_ptr<IHierarchyObject>> all;
                m_project->GetCurrentHierarchy()->CollectAllObjects(all);
                // (The binary form keeps the keys of plain scenarios inside
                // their tracks, not as objects.)
                const int least = m_objects[size] - (form[0] == 'b' ? m_keys[size] : 0);
                if (static_cast<int>(all.size()) < least ||
                    m_install.root.GetFileSystem()->FileExists(Name(form, size, 0) + ".lorqbin") != (form[0] == 'b'))
                    std::abort();
            }
        }
    }
    ~SwitchBench() {
        if (m_project)
            m_project->Shutdown(true);
        m_install.root.Services().gfxRenderer.reset();
    }

    static std::string Name(const char* form, int size, int i) {
        return std::string(form) + std::to_string(size) + "_" + std::to_string(i);
    }

    // Jumps to the other location of the pair, reloading it, and renders
    // the first frame there.
    void Switch(const char* form, int size) {
        int& at = m_at[form[0] == 'b'][size == kSizes[0] ? 0 : 1];
        at = 1 - at;
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(m_project->FindChild(Name(form, size, at)));
        m_project->MarkForReload(entry);
        m_project->JumpTo(entry);
        m_project->Update(0.016);
        m_project->Render();
        if (m_project->GetCurrentHierarchy() == nullptr)
            std::abort();
    }

    // The XML parse of the document the next document switch loads.
    void Parse(int size) {
        const int next = 1 - m_at[0][size == kSizes[0] ? 0 : 1];
        std::shared_ptr<IStreamReader> stream =
            m_install.root.GetFileSystem()->OpenRead(Name("doc", size, next) + ".lorqmap", false);
        std::shared_ptr<IXMLNode> node = m_install.root.ParseXML(stream);
        if (!node)
            std::abort();
        benchmark::DoNotOptimize(node);
    }

    // The load alone: the third location's file into a fresh hierarchy of
    // the project; Drop (untimed) unloads it.
    void Load(const char* form, int size) {
        m_loaded = std::dynamic_pointer_cast<CHierarchy>(m_install.root.CreateHierarchy(false));
        m_loaded->Load(Name(form, size, 2) + ".lorqmap", true);
        if (!m_loaded->HasRoot())
            std::abort();
    }
    void Drop() {
        if (m_loaded)
            m_loaded->Unload();
        m_loaded.reset();
    }

    int Objects(int size) { return m_objects[size]; }

private:
    // The font the labels use and one small image under every texture name
    // the locations give.
    void WriteGraphics() {
        const std::filesystem::path demo = std::filesystem::path(__FILE__).parent_path() / ".." / "demo" / "Game";
        std::filesystem::copy_file(demo / "DejaVuSans.ttf", m_install.Game() / "DejaVuSans.ttf");
        std::ofstream(m_install.Game() / "lorq.lorqfont")
            << "<fontscript><font name=\"Default\" source=\"DejaVuSans.ttf\" size=\"16\" gensize=\"16\" "
               "dynamic=\"1\"/></fontscript>";
        std::vector<std::string> names;
        for (int room = 0; room < 12; ++room)
            for (int layer = 0; layer < 9; ++layer)
                names.push_back("room" + std::to_string(room) + "_layer" + std::to_string(layer) + ".png");
        for (int i = 0; i < 12; ++i)
            names.push_back("thing" + std::to_string(i) + ".png");
        for (int i = 0; i < 8; ++i)
            names.push_back("prop" + std::to_string(i) + ".png");
        for (int size : kSizes)
            for (const char* form : {"doc", "bin"})
                for (int i = 0; i < 3; ++i)
                    names.push_back(Name(form, size, i) + ".png");
        for (const std::string& name : names)
            std::filesystem::copy_file(demo / (name.rfind("room", 0) == 0 ? "harbour.png" : "button.png"),
                                       m_install.Game() / name);
    }

    void WriteStart() {
        std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Start", "CHierarchyRoot", nullptr);
        h->CreateNamedObject("Scene", "CWideScene2D", root);
        m_install.Write("start.lorqmap", ProjectInstall::DocumentOf(*h));
        h->Unload();
    }

    int WriteLocation(const std::string& name, int objects, const std::string& otherEntry, bool binary) {
        std::shared_ptr<CHierarchy> h = m_install.NewHierarchy();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject(name, "CHierarchyRoot", nullptr);
        std::shared_ptr<IHierarchyObject> scene = h->CreateNamedObject("Scene", "CWideScene2D", root);
        std::shared_ptr<IHierarchyObject> background = h->CreateNamedObject("Background", "CLocation", scene);
        Set(background, "Texture Name", name + ".png");
        Set(background, "No Input", "1");
        int made = 3;
        RoomWriter rooms(*h, otherEntry);
        m_keys[objects] = 0;
        for (int room = 0; made < objects; ++room) {
            made += rooms.Write(scene, room);
            m_keys[objects] += rooms.Keys();
        }
        m_install.Write(name + ".lorqmap", ProjectInstall::DocumentOf(*h));
        if (binary) {
            auto stream = std::make_shared<CMemoryStreamWriter>();
            h->SaveBinary(stream);
            m_install.Write(name + ".lorqbin", std::string(stream->GetData().begin(), stream->GetData().end()));
        }
        h->Unload();
        return made;
    }

    ProjectInstall m_install;
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<CHierarchy> m_loaded;
    std::map<int, int> m_objects;
    std::map<int, int> m_keys;
    int m_at[2][2] = {{0, 0}, {0, 0}};
};

SwitchBench& Get() {
    static SwitchBench bench;
    return bench;
}

void Paired(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    SwitchBench& bench = Get();
    PairedRounds::Run(
        state,
        {
            {"parse", [&bench, size] { bench.Parse(size); }, nullptr, nullptr},
            {"document", [&bench, size] { bench.Switch("doc", size); }, nullptr, nullptr},
            {"binary", [&bench, size] { bench.Switch("bin", size); }, nullptr, nullptr},
            {"document_load", [&bench, size] { bench.Load("doc", size); }, nullptr, [&bench] { bench.Drop(); }},
            {"binary_load", [&bench, size] { bench.Load("bin", size); }, nullptr, [&bench] { bench.Drop(); }},
            {"document_unload", [&bench] { bench.Drop(); }, [&bench, size] { bench.Load("doc", size); }, nullptr},
            {"binary_unload", [&bench] { bench.Drop(); }, [&bench, size] { bench.Load("bin", size); }, nullptr},
        });
    state.counters["objects"] = bench.Objects(size);
}

BENCHMARK(Paired)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(30);

// The loads alone, one road per run, for profiling.
void LoadOnly(benchmark::State& state) {
    const char* form = state.range(0) ? "bin" : "doc";
    const int size = static_cast<int>(state.range(1));
    SwitchBench& bench = Get();
    for (auto _ : state) {
        bench.Load(form, size);
        state.PauseTiming();
        bench.Drop();
        state.ResumeTiming();
    }
}

BENCHMARK(LoadOnly)->ArgsProduct({{0, 1}, {2000, 10000}})->Unit(benchmark::kMillisecond);

} // namespace LocationSwitchBench
