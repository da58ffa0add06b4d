/*
 * Creates the three object libraries, keeps track of the live instance of each and hands them to
 * the engine root. A weak reference per library serves both as the guard against a second instance
 * and as the way for module code to find the root. The feature pack takes one step more: its parts
 * come from a registered maker, go to the root when attached and are withdrawn when the library
 * dies. Ownership stays with whoever holds the shared pointers, so nothing here keeps a library
 * alive.
 */
#include "core/engine/ObjectLibrary.h"

#include "core/engine/ILorq.h"
#include "core/engine/Lorq.h"
#include "platform/windows/IHost.h"

namespace Orvex {
namespace ObjectLibraryCpp {
namespace {

// Weak on purpose: a strong reference here would keep the library alive after its holders let go,
// and a later Create would go on being refused.
std::weak_ptr<ExternalObjectsLibrary> g_gameLibrary;
std::weak_ptr<OrvexMinigamesObjectsLibrary> g_minigamesLibrary;
std::weak_ptr<FeaturePackObjectsLibrary> g_featurePackLibrary;

// The static is built on first use. A module's static initialiser can therefore register its maker
// before this file's own globals are initialised.
FeaturePackMaker& RegisteredFeaturePackMaker() {
    static FeaturePackMaker maker;
    return maker;
}

// The root of the library, while it is the published one.
CLorq* PublishedRoot(ILorq* root) {
    // The library's pointer may outlive its root, so it is only compared here and not followed.
    // The published root is converted to ILorq first so that both sides are addresses of the same
    // base.
    CLorq* published = GetEngineRoot();
    return root && static_cast<ILorq*>(published) == root ? published : nullptr;
}

// The single-instance creation both libraries share.
template <class Library>
std::shared_ptr<Library> CreateSingle(std::weak_ptr<Library>& instance, ILorq* root) {
    if (!instance.expired())
        return nullptr;
    auto library = std::make_shared<Library>(root);
    instance = library;
    return library;
}

// The lock keeps the library alive while its root is read. The returned root is borrowed and gains
// no lifetime from this.
template <class Library>
ILorq* RootOf(const std::weak_ptr<Library>& instance) {
    std::shared_ptr<Library> library = instance.lock();
    return library ? library->GetLibraryRoot() : nullptr;
}

} // namespace
} // namespace ObjectLibraryCpp

std::shared_ptr<ExternalObjectsLibrary> ExternalObjectsLibrary::Create(ILorq* root) {
    return ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_gameLibrary, root);
}

ILorq* ExternalObjectsLibrary::GetRoot() { return ObjectLibraryCpp::RootOf(ObjectLibraryCpp::g_gameLibrary); }

std::shared_ptr<OrvexMinigamesObjectsLibrary> OrvexMinigamesObjectsLibrary::Create(ILorq* root) {
    return ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_minigamesLibrary, root);
}

ILorq* OrvexMinigamesObjectsLibrary::GetRoot() {
    return ObjectLibraryCpp::RootOf(ObjectLibraryCpp::g_minigamesLibrary);
}

FeaturePackObjectsLibrary::FeaturePackObjectsLibrary(ILorq* root) : CObjectLibrary(kName, root) {}

void FeaturePackObjectsLibrary::AttachParts(SFeaturePackParts parts) {
    // Stored before anything is handed over, and even without a root: the destructor later
    // compares these pointers with the root's to see what is still its own.
    m_parts = std::move(parts);
    if (!m_root)
        return;
    if (m_parts.pack)
        m_root->SetFeaturePack(m_parts.pack);
    if (m_parts.achievementServices)
        m_root->SetAchievementServiceManager(m_parts.achievementServices);
    // The dashboard provider is a service of the engine's own root.
    if (m_parts.dashboardProvider)
        if (auto* root = dynamic_cast<CLorq*>(m_root))
            root->Services().dashboardProvider = m_parts.dashboardProvider;
}

FeaturePackObjectsLibrary::~FeaturePackObjectsLibrary() {
    // By the time this runs the weak reference has expired, so GetFeaturePackEngineRoot already
    // answers null; the destructor has to work from its own m_root.
    if (CLorq* root = ObjectLibraryCpp::PublishedRoot(m_root)) {
        root->SetFeaturePack(nullptr);
        // Another manager may have been set since AttachParts, and it must survive this library.
        // The provider below gets the same check, while the pack is cleared without one.
        if (m_parts.achievementServices && root->GetAchievementServiceManager() == m_parts.achievementServices)
            root->SetAchievementServiceManager(nullptr);
        if (m_parts.dashboardProvider && root->Services().dashboardProvider == m_parts.dashboardProvider)
            root->Services().dashboardProvider.reset();
    }
    // Released after the root has dropped its references, so the pack can't be destroyed here
    // while the root still points to it.
    m_parts = SFeaturePackParts();
    m_root = nullptr;
}

std::shared_ptr<FeaturePackObjectsLibrary> FeaturePackObjectsLibrary::Create(ILorq* root,
                                                                             std::shared_ptr<IFeaturePack> pack) {
    std::shared_ptr<FeaturePackObjectsLibrary> library =
        ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_featurePackLibrary, root);
    if (library)
        library->AttachParts(SFeaturePackParts{std::move(pack), nullptr, nullptr});
    return library;
}

FeaturePackMaker SetFeaturePackMaker(FeaturePackMaker maker) {
    // After the swap the parameter holds the former maker, which is returned so that a caller can
    // put it back. The first registration gets an empty function.
    std::swap(ObjectLibraryCpp::RegisteredFeaturePackMaker(), maker);
    return maker;
}

std::shared_ptr<FeaturePackObjectsLibrary> CreateFeaturePackLibrary(ILorq* root) {
    // Published before the pack is made: its services reach the root (the
    // configuration) through the library while they are set up.
    std::shared_ptr<FeaturePackObjectsLibrary> library =
        ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_featurePackLibrary, root);
    if (!library)
        return nullptr;
    // An empty std::function would throw when called, so without a maker the library simply stays
    // without parts.
    if (const FeaturePackMaker& maker = ObjectLibraryCpp::RegisteredFeaturePackMaker())
        library->AttachParts(maker(root));
    return library;
}

std::shared_ptr<FeaturePackObjectsLibrary> GetFeaturePackLibrary() {
    return ObjectLibraryCpp::g_featurePackLibrary.lock();
}

ILorq* GetFeaturePackEngineRoot() { return ObjectLibraryCpp::RootOf(ObjectLibraryCpp::g_featurePackLibrary); }

void* GetFeaturePackHostWindow() {
    ILorq* root = GetFeaturePackEngineRoot();
    IHost* host = root ? root->GetHost() : nullptr;
    return host ? host->GetWindowHandle() : nullptr;
}

void RegisterGameObjectsLibrary(ILorq* root) {
    if (!root)
        return;
    // Create answers empty while an older game library lives; the classes are then not initialised
    // again, and the root is handed the empty pointer.
    std::shared_ptr<ExternalObjectsLibrary> library = ExternalObjectsLibrary::Create(root);
    if (library)
        ExternalObjectsLibrary::Initialize();
    root->RegisterObjectLibraries(library);
}

// The order matters at teardown as well: the root releases the last registered library first, so
// the game's goes before the feature pack's and the mini-games' goes last.
void CreateAndRegisterObjectLibraries(ILorq* root) {
    if (!root)
        return;
    std::shared_ptr<OrvexMinigamesObjectsLibrary> minigames = OrvexMinigamesObjectsLibrary::Create(root);
    if (minigames)
        OrvexMinigamesObjectsLibrary::Initialize();
    root->RegisterObjectLibraries(std::move(minigames));
    root->RegisterObjectLibraries(CreateFeaturePackLibrary(root));
    RegisterGameObjectsLibrary(root);
}

} // namespace Orvex
