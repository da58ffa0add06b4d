/*
 * Brings the objects of one hierarchy file into another hierarchy over several frames. Load
 * records where they should go, Update advances the state while the IO manager is idle, and
 * DeliverObjects moves them across. The destination is held by weak pointers, so a pending load
 * does not keep a scene alive.
 */
#include "game/project/ProjectCustomMap.h"

#include "core/engine/ILorq.h"
#include "core/files/IOManager.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CProject_CustomMap, 0) { b.Trigger<void()>("OnLoad"); }

CProject_CustomMap::CProject_CustomMap() = default;

CProject_CustomMap::~CProject_CustomMap() {
    // The loader may still be filling the hierarchy: it ends first.
    if (m_loading && m_state == STATE_LOADING) {
        ILorq* root = GetEngineInterface();
        if (std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr)
            io->WaitIdle();
    }
    if (m_loading)
        m_loading->Unload();
}

bool CProject_CustomMap::Load(const std::shared_ptr<IHierarchyObject>& parent,
                              const std::shared_ptr<IHierarchy>& hierarchy) {
    if (!parent && !hierarchy)
        return false;
    // An explicit hierarchy wins over the parent's own. Called during a load, this turns
    // STATE_LOADING back into STATE_REQUESTED, and the next idle Update discards the loaded
    // hierarchy and starts afresh.
    m_target = hierarchy ? hierarchy : parent->GetHierarchy();
    m_parent = parent;
    m_state = STATE_REQUESTED;
    return true;
}

void CProject_CustomMap::Update(float timeStep) {
    CProject_Hierarchy::Update(timeStep);
    if (m_state == STATE_IDLE)
        return;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IIOManager> io = root ? root->GetIOManager() : nullptr;
    if (!io || io->IsBusy())
        return;
    // An idle manager in this state means that the file has been read.
    if (m_state == STATE_LOADING) {
        DeliverObjects();
        return;
    }
    // Requested, and the manager is idle: the load starts.
    if (m_loading) {
        // A load retargeted before its objects were delivered.
        m_loading->Unload();
        m_loading.reset();
    }
    // The root needs no second test, since io could only have come from it.
    m_loading = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
    if (!m_loading) {
        m_state = STATE_IDLE;
        return;
    }
    m_loading->SetProject(GetProject());
    // Without a loader thread the file loads here and now.
    if (!io->LoadHierarchyFile(m_loading, GetFilename(), true))
        m_loading->Load(GetFilename(), true);
    // Set after an immediate load too, so delivery waits for a later Update either way.
    m_state = STATE_LOADING;
}

void CProject_CustomMap::DeliverObjects() {
    std::shared_ptr<IHierarchy> target = m_target.lock();
    std::shared_ptr<IHierarchyObject> parent = m_parent.lock();
    // The hierarchy and the state are released before the trigger fires, so a handler of "OnLoad"
    // can call Load again without its request being overwritten here.
    std::shared_ptr<CHierarchy> loading = std::move(m_loading);
    m_state = STATE_IDLE;
    if (!target && !parent) {
        if (loading)
            loading->Unload();
        return;
    }
    // Without a parent the objects go below the target's root.
    if (!parent)
        parent = target->GetRoot();
    // Each move takes the first child away, so index 0 is the next one: three children take three
    // passes and the fourth stops. A refused move also stops the loop, which would otherwise
    // repeat forever, and what remains goes with Unload.
    while (loading && loading->HasRoot()) {
        std::shared_ptr<IHierarchyObject> top = loading->GetRoot();
        if (top->GetChildCount() == 0 || !loading->MoveToHierarchy(top->GetChild(0), parent))
            break;
    }
    if (loading)
        loading->Unload();
    FireTrigger("OnLoad");
}

} // namespace Orvex
