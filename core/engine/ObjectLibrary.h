// Object libraries: the unit in which a group of classes comes with its own
// module (the game's own classes, the mini-games, the feature pack).
//
// A library is a small named object that keeps an unowned pointer to the
// engine root it was made for. The host makes the three libraries after the
// root exists and registers each with ILorq::RegisterObjectLibraries; the
// root keeps them until its teardown releases them, last registered first.
//
// Each library exists once at a time: it keeps a weak reference to its live
// instance, and while one lives a second Create answers an empty pointer. Their module-side accessors (GetRoot)
// give the code of those modules its way to the root; they answer null once
// the library is gone.
//
// Every class of every library registers itself from its static
// initialiser, and programs link every library whole, so a library need not
// reference its classes to keep them.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orvex {

class IAchievementServiceManager;
class IDashboardProvider;
class IFeaturePack;
class ILorq;

class IObjectLibrary {
public:
    virtual ~IObjectLibrary() = default;
    virtual const std::string& GetName() const = 0;
};

// The common part of the engine's libraries: the name and the root.
class CObjectLibrary : public IObjectLibrary {
public:
    CObjectLibrary(std::string name, ILorq* root) : m_name(std::move(name)), m_root(root) {}
    const std::string& GetName() const override { return m_name; }
    ILorq* GetLibraryRoot() const { return m_root; }

protected:
    std::string m_name;
    ILorq* m_root;
};

// The game's own classes.
class ExternalObjectsLibrary final : public CObjectLibrary {
public:
    static constexpr const char* kName = "ExternalObjectsLibrary";

    // Empty while another instance lives.
    static std::shared_ptr<ExternalObjectsLibrary> Create(ILorq* root);
    // The root of the live instance; null when there is none.
    static ILorq* GetRoot();
    // Makes sure every class of the game's own set is registered (each
    // class's EnsureRegistered). The game module defines it beside its
    // classes (game/objects/GameObjectsLibrary.cpp); the library's
    // registration with the root runs it.
    static void Initialize();

    explicit ExternalObjectsLibrary(ILorq* root) : CObjectLibrary(kName, root) {}
};

// The mini-games with their pieces, actions and conditions.
class OrvexMinigamesObjectsLibrary final : public CObjectLibrary {
public:
    static constexpr const char* kName = "Minigames";

    static std::shared_ptr<OrvexMinigamesObjectsLibrary> Create(ILorq* root);
    static ILorq* GetRoot();
    // Makes sure every mini-game class of the library's set is registered,
    // in the library's order. The mini-game module defines it
    // (minigames/library/MinigamesLibrary.cpp); the library's creation by
    // the host runs it.
    static void Initialize();

    explicit OrvexMinigamesObjectsLibrary(ILorq* root) : CObjectLibrary(kName, root) {}
};

// What the feature-pack module makes for a root: the pack, and the pack as
// the root's dashboard provider and achievement-service manager. Any of
// them may be empty.
struct SFeaturePackParts {
    std::shared_ptr<IFeaturePack> pack;
    std::shared_ptr<IDashboardProvider> dashboardProvider;
    std::shared_ptr<IAchievementServiceManager> achievementServices;
};

// The feature-pack classes. It exists once at a time: a process-wide weak
// reference names the live instance, through which the feature-pack code
// reaches the root (GetFeaturePackEngineRoot).
//
// Handed its parts (AttachParts), it gives them to the root; its destructor
// gives the root an empty pack and withdraws the provider and the manager
// it gave, when they are still the root's (all only while that root is the
// published one: a library that outlives its root leaves it alone).
class FeaturePackObjectsLibrary final : public CObjectLibrary {
public:
    static constexpr const char* kName = "FeaturePack";

    // A new library published as the live one, handed the pack; empty while
    // another lives.
    static std::shared_ptr<FeaturePackObjectsLibrary> Create(ILorq* root, std::shared_ptr<IFeaturePack> pack);

    explicit FeaturePackObjectsLibrary(ILorq* root);
    ~FeaturePackObjectsLibrary() override;

    // Gives the root the pack (when there is one), the dashboard provider
    // and the achievement-service manager (each when given).
    void AttachParts(SFeaturePackParts parts);
    const std::shared_ptr<IFeaturePack>& GetFeaturePack() const { return m_parts.pack; }

private:
    SFeaturePackParts m_parts;
};

// The feature-pack module's maker of its pack, registered from the module's
// static initialiser (the engine does not include the module). Answers the
// maker in place before.
using FeaturePackMaker = std::function<SFeaturePackParts(ILorq* root)>;
FeaturePackMaker SetFeaturePackMaker(FeaturePackMaker maker);

// The host's creation of the feature-pack library: empty while a library
// lives; otherwise the new library, published, with the pack the registered
// maker made handed to the root (no maker: no pack).
std::shared_ptr<FeaturePackObjectsLibrary> CreateFeaturePackLibrary(ILorq* root);
// The live library; empty when there is none.
std::shared_ptr<FeaturePackObjectsLibrary> GetFeaturePackLibrary();
// The root of the live library; null when there is none.
ILorq* GetFeaturePackEngineRoot();
// The window handle of that root's host; null without library, root, host
// or window.
void* GetFeaturePackHostWindow();

// The host's part, once the root exists: creates and registers the
// mini-game library, the feature-pack library and the game library, in
// this order. Without a root nothing is made.
void CreateAndRegisterObjectLibraries(ILorq* root);

// The game module's function that creates the game library and registers
// it with the root.
void RegisterGameObjectsLibrary(ILorq* root);

} // namespace Orvex
