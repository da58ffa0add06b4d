#include "core/engine/ObjectLibrary.h"

#include "core/engine/ILorq.h"
#include "core/engine/Lorq.h"

namespace Orvex {
namespace ObjectLibraryCpp {
namespace {

std::weak_ptr<ExternalObjectsLibrary> g_gameLibrary;
std::weak_ptr<OrvexMinigamesObjectsLibrary> g_minigamesLibrary;

// The single-instance creation both libraries share.
template <class Library>
std::shared_ptr<Library> CreateSingle(std::weak_ptr<Library>& instance, ILorq* root)
{
    if (!instance.expired())
        return nullptr;
    auto library = std::make_shared<Library>(root);
    instance = library;
    return library;
}

template <class Library>
ILorq* RootOf(const std::weak_ptr<Library>& instance)
{
    std::shared_ptr<Library> library = instance.lock();
    return library ? library->GetLibraryRoot() : nullptr;
}

} // namespace
} // namespace ObjectLibraryCpp

std::shared_ptr<ExternalObjectsLibrary> ExternalObjectsLibrary::Create(ILorq* root)
{
    return ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_gameLibrary, root);
}

ILorq* ExternalObjectsLibrary::GetRoot()
{
    return ObjectLibraryCpp::RootOf(ObjectLibraryCpp::g_gameLibrary);
}

std::shared_ptr<OrvexMinigamesObjectsLibrary> OrvexMinigamesObjectsLibrary::Create(ILorq* root)
{
    return ObjectLibraryCpp::CreateSingle(ObjectLibraryCpp::g_minigamesLibrary, root);
}

ILorq* OrvexMinigamesObjectsLibrary::GetRoot()
{
    return ObjectLibraryCpp::RootOf(ObjectLibraryCpp::g_minigamesLibrary);
}

FeaturePackObjectsLibrary::FeaturePackObjectsLibrary(ILorq* root, std::shared_ptr<IFeaturePack> pack)
    : CObjectLibrary(kName, root), m_pack(std::move(pack))
{
    if (m_root)
        m_root->SetFeaturePack(m_pack);
}

FeaturePackObjectsLibrary::~FeaturePackObjectsLibrary()
{
    if (m_root && static_cast<ILorq*>(GetEngineRoot()) == m_root)
        m_root->SetFeaturePack(nullptr);
    m_pack.reset();
    m_root = nullptr;
}

std::shared_ptr<FeaturePackObjectsLibrary> FeaturePackObjectsLibrary::Create(ILorq* root,
                                                                             std::shared_ptr<IFeaturePack> pack)
{
    return std::make_shared<FeaturePackObjectsLibrary>(root, std::move(pack));
}

std::shared_ptr<FeaturePackObjectsLibrary> CreateFeaturePackLibrary(ILorq* root)
{
    return FeaturePackObjectsLibrary::Create(root, nullptr);
}

void RegisterGameObjectsLibrary(ILorq* root)
{
    if (!root)
        return;
    std::shared_ptr<ExternalObjectsLibrary> library = ExternalObjectsLibrary::Create(root);
    if (library)
        ExternalObjectsLibrary::Initialize();
    root->RegisterObjectLibraries(library);
}

void CreateAndRegisterObjectLibraries(ILorq* root)
{
    if (!root)
        return;
    root->RegisterObjectLibraries(OrvexMinigamesObjectsLibrary::Create(root));
    root->RegisterObjectLibraries(CreateFeaturePackLibrary(root));
    RegisterGameObjectsLibrary(root);
}

} // namespace Orvex
