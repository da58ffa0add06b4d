// Fakes and helpers of the scene-object tests: a hierarchy that the test
// fills by hand, a recording 2D renderer and its drawables, an input filter,
// a published engine root, and objects registered in the object map so that
// trigger connections can reach them.
#pragma once

#include "core/engine/IEditorModeListner.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Guid.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/widgets/Widget.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SceneTest {

using namespace Orvex;

// Gives scene-object tests a hand-filled hierarchy, a recording renderer and an input filter in
// place of the engine's own services. The fixture completes type registration, empties the shared
// journal and publishes its own engine root before a test body runs, then puts the previous root
// back. Tests make objects with New, join them with Link, attach them through the fake hierarchy
// or AttachSubtree, and read what the fakes wrote down. The fakes keep their state in public
// fields, so a test sets inputs and checks results in the same place.
inline void EnsureRegistryComplete() {
    // The static local makes registration run on the first call only, however many fixtures are
    // constructed.
    static const bool done = CompleteTypeRegistration();
    (void)done;
}

// A shared journal of what handlers, actions and drawables did.
inline std::vector<std::string>& Journal() {
    // One vector is shared by all translation units that include this header. Entries stay until
    // they are cleared, which the fixture does before and after each test.
    static std::vector<std::string> journal;
    return journal;
}

// --- objects ----------------------------------------------------------------------------

// A new object of T with a fresh identifier and a name, made as the class
// factory makes it.
template <class T>
std::shared_ptr<T> New(const std::string& name) {
    // The identifier is set before OnCreated, so code running there already sees it. This helper
    // neither links the object to a parent nor registers it in the object map.
    auto object = std::make_shared<T>();
    object->SetId(CreateObjectId());
    object->OnCreated(name);
    return object;
}

// Links child under parent as the hierarchy's object creation does.
inline void Link(const std::shared_ptr<CHierarchyObject>& parent, const std::shared_ptr<CHierarchyObject>& child) {
    // Both directions of the link are set by hand, the parent's child list first. Attaching the
    // child to a hierarchy is left to the caller.
    parent->AddChild(child);
    child->SetParent(parent);
}

// Objects registered in the object map for the duration of a test.
class ObjectMapScope {
public:
    // Declaring the copy constructor below suppresses the implicit default constructor, so it is
    // requested here.
    ObjectMapScope() = default;
    ~ObjectMapScope() {
        // As a fixture member this also runs after a failed ASSERT, so entries do not reach the
        // next test. m_objects still owns the objects here, which keeps them alive while their
        // entries are removed.
        for (const auto& object : m_objects)
            RemoveObjectEntry(object);
    }
    // A copy would remove the same entries a second time, or while the first scope still relies on
    // them.
    ObjectMapScope(const ObjectMapScope&) = delete;
    ObjectMapScope& operator=(const ObjectMapScope&) = delete;

    // Returns its argument with the type unchanged, so a call can wrap New directly, as in
    // objects.Add(New<T>("a")).
    template <class T>
    std::shared_ptr<T> Add(const std::shared_ptr<T>& object) {
        SetObjectEntry(object);
        m_objects.push_back(object);
        return object;
    }

private:
    std::vector<std::shared_ptr<IHierarchyObject>> m_objects;
};

// --- hierarchy ---------------------------------------------------------------------------

class FakeHierarchy final : public CHierarchy {
public:
    void SetSelf(const std::shared_ptr<IHierarchy>&) override {}
    // Narrowed to eight bits: 256 reads back as 0 and -1 as 255.
    void SetTag(int32_t value) override { tag = static_cast<uint8_t>(value); }
    void Load(const std::string&, bool) override {}
    void LoadBinaryFile(const std::string&, bool) override {}
    std::shared_ptr<IHierarchyObject> GetRoot() override { return root; }
    std::vector<std::shared_ptr<IHierarchyObject>> CollectObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>&) override {
        return {};
    }
    void Unload() override {}

    const std::string& GetName() const override { return name; }
    uint8_t GetTag() const override { return tag; }
    bool IsActive() const override { return active; }
    bool IsTearingDown() const override { return tearingDown; }
    std::shared_ptr<CProject> GetProject() const override { return project; }
    // Exact names from the root down.
    std::shared_ptr<IHierarchyObject> FindObject(const std::string& path) override {
        if (!root)
            return nullptr;
        // Splits at the dots: "root.a.b" gives three parts, "root." gives "root" and an empty
        // part, and an empty path gives one empty part.
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            const size_t dot = path.find('.', start);
            parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        // The path has to start with the root's own name. With a root called "root", "root.a" is
        // searched while "a" alone finds nothing.
        if (parts.front() != root->GetName())
            return nullptr;
        std::shared_ptr<IHierarchyObject> object = root;
        // Starts behind the root's part and stops at the first name that is not found, so the null
        // from FindChild becomes the result.
        for (size_t i = 1; i < parts.size() && object; ++i)
            object = object->FindChild(parts[i]);
        return object;
    }
    std::shared_ptr<IHierarchyObject> CreateNamedObject(const std::string& objectName, const std::string& className,
                                                        const std::shared_ptr<IHierarchyObject>& parent) override {
        // Only the request is recorded, for example "create lamp TLamp under root". Nothing is
        // created and the caller gets null.
        calls.push_back("create " + objectName + " " + className + " under " + (parent ? parent->GetName() : ""));
        return nullptr;
    }
    bool MoveObject(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchyObject>& parent,
                    bool keep) override {
        // Reports success without changing any parent, so a test checks the recorded text and not
        // the tree. The object must not be null; a null parent is written as an empty name.
        calls.push_back("move " + object->GetName() + " to " + (parent ? parent->GetName() : "") +
                        (keep ? " keep" : ""));
        return true;
    }

    // Attaches the root and makes it the hierarchy's root.
    void SetRoot(const std::shared_ptr<CHierarchyObject>& object, const std::shared_ptr<IHierarchy>& self) {
        // The root is stored before it is attached, so GetRoot already answers if it is called
        // during AttachToHierarchy. The self argument is the shared pointer to this same
        // hierarchy.
        root = object;
        object->AttachToHierarchy(self);
    }

    std::string name;
    uint8_t tag = 0;
    bool active = false;
    bool tearingDown = false;
    std::shared_ptr<IHierarchyObject> root;
    std::shared_ptr<CProject> project;
    // Creation and move requests in the order they arrived.
    std::vector<std::string> calls;
};

// Attaches every object of the subtree.
inline void AttachSubtree(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchy>& h) {
    // An object of another type is not attached, but its children are still visited. Parents are
    // attached before their children, and the object passed in must not be null.
    if (auto scene = SceneCast<CHierarchyObject>(object))
        scene->AttachToHierarchy(h);
    for (int i = 0; i < object->GetChildCount(); ++i)
        AttachSubtree(object->GetChild(i), h);
}

// --- graphics ----------------------------------------------------------------------------

class FakeDrawable : public IGfxObject2D, public IGfxImage2D {
public:
    // Inside the initializer the inner name is the parameter and the outer one the member.
    explicit FakeDrawable(std::string kind) : kind(std::move(kind)) {}

    void SetVisible(bool value) override { visible = value; }
    void Attach() override { attached = true; }
    void Detach() override { attached = false; }
    // The owner is kept by the drawable base, as scene objects hand it over
    // through the base's own link.
    void SetOrder(uint32_t value) override { order = value; }
    void SetLayer(int32_t value) override { layer = value; }
    void SetColor(const color& value) override { tint = value; }
    // Points into the drawable itself, so the pointer is valid only while the drawable lives.
    const color* GetColor() override { return &tint; }
    int32_t GetBlendMode() override { return blendMode; }
    bool SetBlendMode(int32_t mode) override {
        blendMode = mode;
        return true;
    }
    // Adds the steps up: two updates of 0.25 leave 0.5.
    void Update(float timeStep) override { updated += timeStep; }

    bool SetImage(const std::string&) override { return true; }
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }

    std::string kind;
    bool visible = true;
    bool attached = false;
    uint32_t order = 0;
    // The layer and the tint start at negative values, so a test that reads back 0 or an ordinary
    // colour knows that a setter ran.
    int32_t layer = -1;
    color tint{-1.0f, -1.0f, -1.0f, -1.0f};
    int32_t blendMode = 1;
    float updated = 0.0f;
};

// The factory overrides go through Make, which labels each drawable with the kind that was asked
// for and keeps it in a list in creation order. A test can therefore check which drawables an
// object requested, and in what sequence.
class FakeRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return Make("image"); }
    std::shared_ptr<IGfxObject2D> CreateText2D() override { return Make("text"); }
    std::shared_ptr<IGfxObject2D> CreateWideImage2D() override { return Make("wide"); }
    std::shared_ptr<IGfxObject2D> CreateCustom2D() override { return Make("custom"); }
    std::shared_ptr<IGfxObject2D> CreateAnimatedCustom2D() override { return Make("animated"); }
    std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() override { return Make("particles"); }
    // Hands out the current value and then advances: the first calls give 1 and 2, and after
    // SetDrawOrderCounter(10) the next gives 10.
    uint32_t NextDrawOrder() override { return counter++; }
    void SetDrawOrderCounter(uint32_t value) override { counter = value; }

    std::shared_ptr<FakeDrawable> Make(const char* kind) {
        auto drawable = std::make_shared<FakeDrawable>(kind);
        // This second owner keeps the drawable readable after the object that asked for it has let
        // go.
        made.push_back(drawable);
        return drawable;
    }

    uint32_t counter = 1;
    std::vector<std::shared_ptr<FakeDrawable>> made;
};

// The item must not be null. The reference cast throws std::bad_cast for a drawable of another
// type, so a wrong type ends the test at this point.
inline FakeDrawable& AsFake(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<FakeDrawable&>(*item); }

// --- input -------------------------------------------------------------------------------

class FakeInput final : public IInput {
public:
    // Admits whatever is not listed, so an empty set lets all widgets through.
    bool AdmitsWidget(const std::shared_ptr<CWidget>& widget) override { return refused.count(widget.get()) == 0; }
    // Compared by address and not owned, so an entry must go before its widget does, or a later
    // widget at the same address would be refused too.
    std::set<const CWidget*> refused;
};

// Records the editor notices.
class RecordingEditorListener final : public IEditorModeListner {
public:
    void OnObjectDeleted(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectCreated(std::shared_ptr<CHierarchyObject>) override {}
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<IProperty>) override {}
    void OnParentChanged(std::shared_ptr<CHierarchyObject> object, std::shared_ptr<CHierarchyObject> parent,
                         std::shared_ptr<CHierarchy> hierarchy) override {
        // A null parent or hierarchy is written as "-", so moving "lamp" to no parent in hierarchy
        // "level" gives "parent lamp - level".
        notices.push_back("parent " + object->GetName() + " " + (parent ? parent->GetName() : "-") + " " +
                          (hierarchy ? hierarchy->GetName() : "-"));
    }
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject> object) override {
        notices.push_back("up " + object->GetName());
    }
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject> object) override {
        notices.push_back("down " + object->GetName());
    }
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject> object) override {
        notices.push_back("rename " + object->GetName());
    }
    void OnMessage(int, std::string, std::string) override {}

    std::vector<std::string> notices;
};

// --- the engine root ---------------------------------------------------------------------

// Publishes an engine root holding a recording renderer and an input filter
// for the lifetime of the fixture; every test starts with an empty journal.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        EnsureRegistryComplete();
        Journal().clear();
        SLorqServices services;
        // The fixture and the services share these objects, so what the engine does to them is
        // visible through the fixture's own members.
        services.gfxRenderer = renderer;
        services.input = input;
        m_root = std::make_unique<CLorq>(std::move(services));
        // The root published until now is kept so that the destructor can restore it.
        m_previous = SetEngineRoot(m_root.get());
    }
    ~SceneTest() override {
        // The previous root goes back first, so the published pointer never refers to a destroyed
        // root. The object map entries and the hierarchy go later, with the members, when the
        // fixture's root no longer exists.
        SetEngineRoot(m_previous);
        m_root.reset();
        Journal().clear();
    }

    // A hierarchy named name whose root object is a CHierarchyRoot named
    // "root".
    std::shared_ptr<CHierarchyRoot> MakeHierarchy(const std::string& name) {
        // A second call replaces the member, so a test needing two hierarchies must keep its own
        // pointer to the first.
        hierarchy = std::make_shared<FakeHierarchy>();
        hierarchy->name = name;
        auto root = New<CHierarchyRoot>("root");
        hierarchy->SetRoot(root, hierarchy);
        return root;
    }

    CLorq& Root() { return *m_root; }

    std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
    std::shared_ptr<FakeInput> input = std::make_shared<FakeInput>();
    std::shared_ptr<FakeHierarchy> hierarchy;
    ObjectMapScope objects;

private:
    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
};

// --- comparisons -------------------------------------------------------------------------

inline ::testing::AssertionResult Near(const vec2& actual, const vec2& expected, float tolerance = 1e-3f) {
    // Each axis is compared separately and the limit is inclusive: with the default tolerance
    // 1.0005 is near 1.0, but 1.002 is not. A NaN fails, because comparisons with it are false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x
                                         << ", " << expected.y << ")";
}

} // namespace SceneTest
