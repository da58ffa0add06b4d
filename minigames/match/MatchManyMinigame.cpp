#include "minigames/match/MatchManyMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/HOInventory.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/match/MatchManyPieces.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <cstdio>

namespace Orvex {

ORVEX_REGISTER_CLASS(CMatchManyMinigame, 0) {
    using C = CMatchManyMinigame;
    const char* const group = C::kTilesGeneration;
    b.Field("Columns count", &C::m_columnsCount).Group(group);
    b.Field("Rows count", &C::m_rowsCount).Group(group);
    b.Field("Tile size", &C::m_tileSize).Group(group);
    b.Field(C::kGenerateTiles, &C::m_generateTiles).Group(group);
    b.Field("Generation texture", &C::m_generationTexture)
        .Group(group)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Gem templates", &C::m_gemTemplatesRoot);
    b.Field("Garbage", &C::m_garbage);
    b.Field("Obstacles", &C::m_obstacles);
    b.Field("HO item template", &C::m_hoItemTemplate);
    b.Field("HOitem create scenario", &C::m_itemCreateScenario);
    b.Field("Activate scenario", &C::m_activateScenarioHere);
    b.Field("Deactivate scenario", &C::m_deactivateScenarioHere);
    b.Field("Win scenario", &C::m_winScenarioHere);
    b.Field("Disable barricades", &C::m_disableBarricades);
    b.Field("Ghost texture", &C::m_ghostTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("loaded_from_save", &C::m_loadedFromSaveHere).Flags(FIELDFLAG_MARKED);
    b.Field("is_paused", &C::m_isPaused).Flags(FIELDFLAG_MARKED);
    b.Field("Destroy sound interval", &C::m_destroySoundInterval);
    b.Field("Minigame destroy time", &C::m_destroyTime);
    b.Field("Destroy gems at end", &C::m_destroyGemsAtEnd);
    b.Field("Hint screen", &C::m_hintScreenHere);
    b.Field("Max HO pick items", &C::m_maxPickItems);
    b.Method("PerformTransformation", &C::PerformTransformation);
}

CMatchManyMinigame::CMatchManyMinigame() = default;

CMatchManyMinigame::~CMatchManyMinigame() = default;

// --- what the round and the pieces ask -----------------------------------------------------------

bool CMatchManyMinigame::IsInHoMode() const {
    if (m_isPaused)
        return true;
    for (const reference_ptr<CScenario>* scenario : {&m_activateScenarioHere, &m_deactivateScenarioHere, &m_winScenarioHere})
        if (std::shared_ptr<CScenario> playing = scenario->lock(); playing && playing->IsPlaying())
            return true;
    return false;
}

bool CMatchManyMinigame::IsWinScenarioPlaying() const {
    std::shared_ptr<CScenario> win = m_winScenarioHere.lock();
    return win && win->IsPlaying();
}

void CMatchManyMinigame::SetHoMode(bool pause) {
    if (pause == m_isPaused)
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    m_isPaused = pause;
    std::shared_ptr<CWidget> parent = SceneCast<CWidget>(GetParent());
    if (pause) {
        if (std::shared_ptr<CScenario> deactivate = m_deactivateScenarioHere.lock())
            deactivate->Play();
        else if (parent)
            parent->SetVisible(false);
        return;
    }
    if (parent)
        parent->SetVisible(true);
    if (std::shared_ptr<CScenario> activate = m_activateScenarioHere.lock())
        activate->Play();
}

void CMatchManyMinigame::OnRoundItemsFound() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    std::shared_ptr<CScenario> win = m_winScenarioHere.lock();
    if (win && m_lastFoundItem) {
        win->Play();
        if (m_destroyGemsAtEnd)
            DestroyAllPieces(m_destroyTime);
    } else {
        m_finished = true;
    }
    Finish();
    m_finishPending = true;
}

bool CMatchManyMinigame::IsHintScreenShown() {
    std::shared_ptr<CWidget> screen = m_hintScreenHere.lock();
    return screen && screen->IsVisibleInHierarchy();
}

void CMatchManyMinigame::ShowHint() {
    if (std::shared_ptr<CWidget> screen = m_hintScreenHere.lock())
        screen->SetVisible(!IsHintScreenShown());
}

std::shared_ptr<CHierarchyObject> CMatchManyMinigame::GetGarbage() const { return m_garbage.lock(); }

void CMatchManyMinigame::NotifyObjectSettled() {
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr)
                piece->OnBoardSettled();
}

void CMatchManyMinigame::OnObjectDestroyed(const std::shared_ptr<CMMObject>&) {}

void CMatchManyMinigame::PerformTransformation() {}

void CMatchManyMinigame::DestroyAllPieces(float) {}

// --- life cycle ------------------------------------------------------------------------------------

void CMatchManyMinigame::OnLoaded() {
    // The base's first-load marks are its own fields; this game keeps its
    // own, so the base's stay at their defaults.
    CBaseMinigame::OnLoaded();
    if (IsHierarchyEdited())
        return;
    if (std::shared_ptr<CHierarchyObject> root = m_gemTemplatesRoot.lock())
        CollectSubtreeOfClass<CMMGem>(root, m_gemTemplates);
    if (!m_loadedFromSaveHere) {
        m_loadedFromSaveHere = true;
        m_isPaused = true;
        return;
    }
    BuildGrid();
    CollectBoardParts();
    m_boardActive = true;
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock()) {
        m_ghostPool.clear();
        std::vector<std::shared_ptr<CMMGhost>> ghosts;
        CollectSubtreeOfClass<CMMGhost>(garbage, ghosts);
        for (const std::shared_ptr<CMMGhost>& ghost : ghosts)
            m_ghostPool.emplace_back(ghost);
    }
}

void CMatchManyMinigame::CollectBoardParts() {
    m_generationPoints.clear();
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->m_isGenerationPoint)
                m_generationPoints.push_back(tile);
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    CollectSubtreeOfClass<CMMPowerExplosion>(self, m_powerUps);
    std::vector<std::shared_ptr<CMMHOItemGenerator>> generators;
    CollectSubtreeOfClass<CMMHOItemGenerator>(self, generators);
    if (!generators.empty())
        m_itemGenerator = generators.front();
}

void CMatchManyMinigame::PrepareBoard() {
    BuildGrid();
    CollectBoardParts();
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock()) {
        m_ghostPool.clear();
        size_t pieces = 0;
        for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
            for (const std::shared_ptr<CMMTile>& tile : row)
                if (tile && tile->GetCurrentGem())
                    ++pieces;
        for (size_t i = 0; i < pieces; ++i) {
            std::shared_ptr<CMMGhost> ghost =
                SceneCast<CMMGhost>(garbage->CreateChild("ghost_" + std::to_string(i), "CMMGhost"));
            if (!ghost)
                continue;
            ghost->SetBlendMode(2);
            ghost->SetVisible(false);
            m_ghostPool.emplace_back(ghost);
        }
    }
    m_boardActive = true;
}

void CMatchManyMinigame::ClearBoard() {
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->GetChildCount() > 0)
                tile->Clear();
    m_powerUps.clear();
    m_itemGenerator.reset();
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock())
        if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(garbage->GetHierarchy()))
            for (int i = garbage->GetChildCount() - 1; i >= 0; --i)
                if (std::shared_ptr<IHierarchyObject> child = garbage->GetChild(i))
                    hierarchy->DeleteObject(child);
    m_boardActive = false;
}

void CMatchManyMinigame::Finish() {
    CHOMinigame::Finish();
    ClearBoard();
}

void CMatchManyMinigame::Update(float timeStep) {
    CHOMinigame::Update(timeStep);
    m_elapsed += timeStep;
    if (m_pickItemDue) {
        std::shared_ptr<CScenario> create = m_itemCreateScenario.lock();
        if (!create || !create->IsPlaying())
            m_pickItemDue = false;
    }
    if (m_finishPending && !IsInHoMode() && !m_finished) {
        if (!IsWinScenarioPlaying()) {
            if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
                inventory->FinishRound(true);
            m_finished = true;
            m_finishPending = false;
        }
    }
}

void CMatchManyMinigame::DetachFromHierarchy() {
    CHOMinigame::DetachFromHierarchy();
    m_grid.clear();
    m_generationPoints.clear();
    m_powerUps.clear();
    m_itemGenerator.reset();
}

void CMatchManyMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHOMinigame::OnPropertyChanged(property);
    if (!property || !IsHierarchyEdited() || property->GetName() != kGenerateTiles || !m_generateTiles)
        return;
    GenerateTiles();
    if (std::shared_ptr<IProperty> generate = FindProperty(kGenerateTiles, ""))
        generate->SetBool(false);
    else
        m_generateTiles = false;
}

// --- the board ---------------------------------------------------------------------------------------

void CMatchManyMinigame::BuildGrid() {
    m_grid = BuildPositionGrid<CMMTile>(*this, kPositionGridTolerance);
}

void CMatchManyMinigame::GenerateTiles() {
    if (!BoardSizeFits(m_columnsCount, m_rowsCount)) {
        LogWarning("Match-three \"%s\": %d rows of %d tiles are no board (at most %llu tiles); none generated",
                   GetName().c_str(), static_cast<int>(m_rowsCount), static_cast<int>(m_columnsCount),
                   static_cast<unsigned long long>(kMaxBoardCells));
        return;
    }
    std::shared_ptr<IHierarchyObject> tiles = FindChild(kTilesGroup);
    if (!tiles)
        tiles = CreateChild(kTilesGroup, "CWidget");
    if (!tiles)
        return;
    for (int32_t r = 0; r < m_rowsCount; ++r)
        for (int32_t c = 0; c < m_columnsCount; ++c) {
            char name[40];
            std::snprintf(name, sizeof name, "tile_%d_%d", static_cast<int>(r), static_cast<int>(c));
            std::shared_ptr<CMMTile> tile = SceneCast<CMMTile>(tiles->CreateChild(name, "CMMTile"));
            if (!tile)
                continue;
            tile->SetPosition(vec2{static_cast<float>(c) * m_tileSize, static_cast<float>(r) * m_tileSize});
            tile->SetWidth(m_tileSize);
            tile->SetHeight(m_tileSize);
            tile->SetTexture(m_generationTexture);
        }
}

} // namespace Orvex
