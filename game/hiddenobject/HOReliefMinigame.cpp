#include "game/hiddenobject/HOReliefMinigame.h"

#include "core/engine/ILorq.h"
#include "core/files/OsLayer.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxObject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Orvex {

namespace HOReliefMinigameCpp {
const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const char* const kOnSelect = "OnSelect";
const char* const kOnDeselect = "OnDeselect";
const char* const kOnSwap = "OnSwap";
const char* const kOnFinished = "OnFinished";
const float kPi = 3.14159265358979323846f;

// The motion limits, once for the whole program.
float g_speedFloor = 200.0f;
float g_maxMoveTime = 1.5f;

std::shared_ptr<IGfxImage2D> AsImage(const std::shared_ptr<IGfxObject2D>& object) {
    return std::dynamic_pointer_cast<IGfxImage2D>(object);
}

} // namespace HOReliefMinigameCpp

ORVEX_REGISTER_CLASS(CHOReliefMinigameConfig, 0) {
    namespace F = HOReliefMinigameCpp;
    using C = CHOReliefMinigameConfig;
    b.Field("Select Image", &C::m_selectImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Additive Select Image", &C::m_additiveSelectImage);
    b.Field("Piece Move Speed", &C::m_pieceMoveSpeed);
    b.Field("Max Move Time", &C::m_maxMoveTime);
    b.Field("Swap Sound", &C::m_swapSound).Flags(FIELDFLAG_FILE_NAME).Filter(F::kSoundFilter);
    b.Field("Select Color", &C::m_selectColor);
    b.Field("Debug Label", &C::m_debugLabel);
    for (const char* event : {F::kOnSelect, F::kOnDeselect, F::kOnSwap})
        b.Event("Events", event);
}

ORVEX_REGISTER_CLASS(CHOReliefMinigame, 0) {
    namespace F = HOReliefMinigameCpp;
    using C = CHOReliefMinigame;
    b.Field("Relief Image", &C::m_reliefImage).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Horizontal Pieces", &C::m_columns);
    b.Field("Vertical Pieces", &C::m_rows);
    b.Field("Space", &C::m_space);
    b.Field("Randomize On Create", &C::m_randomizeOnCreate);
    b.Field("Finished", &C::m_solved);
    b.Field("Save String", &C::m_saveString);
    for (const char* event : {F::kOnSelect, F::kOnDeselect, F::kOnSwap})
        b.Event("Events", event);
}

CHOReliefMinigameConfig::CHOReliefMinigameConfig() = default;

CHOReliefMinigameConfig::~CHOReliefMinigameConfig() = default;

// --- pieces ----------------------------------------------------------------------------------------------

void CHOReliefPiece::MoveTo(float x, float y) {
    target = vec2{x, y};
    moving = true;
    moveLength = vec2{target.x - position.x, target.y - position.y}.Length();
    speed = std::max(moveLength / HOReliefMinigameCpp::g_maxMoveTime, HOReliefMinigameCpp::g_speedFloor);
}

void CHOReliefPiece::PlaceAt(float x, float y) {
    position = target = vec2{x, y};
    moving = false;
    moveLength = 0.0f;
    speed = HOReliefMinigameCpp::g_speedFloor;
    if (image)
        image->SetTransform(&Matrix4::Translation(x, y, 0.0f));
}

void CHOReliefPiece::SwapWith(const std::shared_ptr<CHOReliefPiece>& other) {
    if (!other || other.get() == this || moving || other->moving)
        return;
    const vec2 own = position;
    if (!StandsAt(other->position))
        MoveTo(other->position.x, other->position.y);
    if (!other->StandsAt(own))
        other->MoveTo(own.x, own.y);
}

void CHOReliefPiece::Update(float dt, bool* arrived) {
    if (!moving)
        return;
    const float step = speed * dt;
    const vec2 d{target.x - position.x, target.y - position.y};
    const float dist = d.Length();
    float scale = 1.0f;
    if (dist <= step) {
        position = target;
        moving = false;
        if (arrived)
            *arrived = true;
    } else {
        position = vec2{position.x + d.x / dist * step, position.y + d.y / dist * step};
        scale = 1.0f + 0.25f * std::sin(HOReliefMinigameCpp::kPi * (step + moveLength - dist) / moveLength);
    }
    ApplyTransform(scale);
}

void CHOReliefPiece::ApplyTransform(float scale) {
    if (!image)
        return;
    // Scaled about the centre of the cell rectangle, then put in place.
    const Matrix4& toCentre = Matrix4::Translation(-cellWidth / 2.0f, -cellHeight / 2.0f, 0.0f);
    const Matrix4& swell = Matrix4::Scale(scale, scale, 1.0f);
    const Matrix4& back = Matrix4::Translation(position.x + cellWidth / 2.0f, position.y + cellHeight / 2.0f, 0.0f);
    Matrix4& scaled = toCentre.Multiply(swell, GetTempMatrix());
    image->SetTransform(&scaled.Multiply(back, GetTempMatrix()));
}

// --- the puzzle ------------------------------------------------------------------------------------------

CHOReliefMinigame::CHOReliefMinigame() = default;

CHOReliefMinigame::~CHOReliefMinigame() = default;

void CHOReliefMinigame::SetMotionLimits(float speed, float time) {
    HOReliefMinigameCpp::g_speedFloor = std::max(speed, 1.0f);
    HOReliefMinigameCpp::g_maxMoveTime = std::max(time, 0.1f);
}

float CHOReliefMinigame::GetSpeedFloor() { return HOReliefMinigameCpp::g_speedFloor; }

float CHOReliefMinigame::GetMaxMoveTime() { return HOReliefMinigameCpp::g_maxMoveTime; }

int32_t CHOReliefMinigame::GetTickCount() { return TickCounter(); }

int32_t& CHOReliefMinigame::TickCounter() {
    // The active updates seen by a debug label, once for the whole program.
    static int32_t ticks = 0;
    return ticks;
}

const Matrix4& CHOReliefMinigame::ZeroTransform() {
    static const Matrix4 zero = [] {
        Matrix4 m;
        for (auto& row : m.m)
            for (float& element : row)
                element = 0.0f;
        return m;
    }();
    return zero;
}

std::shared_ptr<CHOReliefMinigameConfig> CHOReliefMinigame::GetReliefConfig() const {
    if (auto config = std::dynamic_pointer_cast<CHOReliefMinigameConfig>(GetConfig()))
        return config;
    return std::make_shared<CHOReliefMinigameConfig>();
}

float CHOReliefMinigame::CellWidth() const {
    return HasGrid() && GetWidth() > 0.0f ? GetWidth() / static_cast<float>(m_columns) : 0.0f;
}

float CHOReliefMinigame::CellHeight() const {
    return HasGrid() && GetHeight() > 0.0f ? GetHeight() / static_cast<float>(m_rows) : 0.0f;
}

vec2 CHOReliefMinigame::HomeOf(const CHOReliefPiece& piece) const {
    const float half = static_cast<float>(m_space) / 2.0f;
    return vec2{half + static_cast<float>(piece.column) * piece.cellWidth,
                half + static_cast<float>(piece.row) * piece.cellHeight};
}

int32_t CHOReliefMinigame::CellIndex(float value, float size) {
    if (!(size > 0.0f))
        return 0;
    const float quotient = value / size;
    if (std::isnan(quotient))
        return 0;
    constexpr float kLimit = 1073741824.0f;
    return static_cast<int32_t>(std::clamp(quotient, -kLimit, kLimit));
}

bool CHOReliefMinigame::CellOf(const vec2& local, int32_t& column, int32_t& row) const {
    const float width = CellWidth();
    const float height = CellHeight();
    if (width <= 0.0f || height <= 0.0f)
        return false;
    column = CellIndex(local.x, width);
    row = CellIndex(local.y, height);
    return true;
}

// --- building the board -----------------------------------------------------------------------------------

CHOReliefMinigame::STexturePart CHOReliefMinigame::TexturePartOf(const CHOReliefPiece& piece) const {
    const float space = static_cast<float>(m_space);
    const float uMargin = m_space != 0 && GetWidth() > 0.0f ? space * 0.5f / GetWidth() : 0.0f;
    const float vMargin = m_space != 0 && GetHeight() > 0.0f ? space * 0.5f / GetHeight() : 0.0f;
    const float columns = static_cast<float>(m_columns);
    const float rows = static_cast<float>(m_rows);
    STexturePart part;
    part.left = static_cast<float>(piece.column) / columns + uMargin;
    part.right = static_cast<float>(piece.column + 1) / columns - uMargin;
    part.top = static_cast<float>(piece.row) / rows + vMargin;
    part.bottom = static_cast<float>(piece.row + 1) / rows - vMargin;
    return part;
}

void CHOReliefMinigame::LayOut() {
    const float width = CellWidth();
    const float height = CellHeight();
    const float space = static_cast<float>(m_space);
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        piece->cellWidth = width;
        piece->cellHeight = height;
        if (std::shared_ptr<IGfxImage2D> image = HOReliefMinigameCpp::AsImage(piece->image)) {
            const STexturePart part = TexturePartOf(*piece);
            image->SetTextureCoords(vec2{part.left, part.top}, vec2{part.right, part.top},
                                    vec2{part.left, part.bottom}, vec2{part.right, part.bottom});
            image->SetSize(width - space, height - space);
        }
        const vec2 home = HomeOf(*piece);
        piece->PlaceAt(home.x, home.y);
    }
}

void CHOReliefMinigame::CreatePieces() {
    if (m_solved || !m_pieces.empty())
        return;
    if (!HasGrid()) {
        if (m_columns > kMaxGridSide || m_rows > kMaxGridSide)
            LogWarning("%s: a grid of %d x %d pieces is refused", GetName().c_str(), m_columns, m_rows);
        return;
    }
    if (std::shared_ptr<IGfxImage2D> marker = HOReliefMinigameCpp::AsImage(m_selectionImage))
        marker->SetSize(CellWidth(), CellHeight());
    std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    SetMotionLimits(config->m_pieceMoveSpeed, config->m_maxMoveTime);
    const color tint = GetWorldColor();
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c) {
            auto piece = std::make_shared<CHOReliefPiece>();
            piece->column = c;
            piece->row = r;
            piece->image = CreateGfxImage();
            if (std::shared_ptr<IGfxObject2D> image = piece->image) {
                if (std::shared_ptr<IGfxImage2D> picture = HOReliefMinigameCpp::AsImage(image)) {
                    picture->SetImage(m_reliefImage);
                    picture->SetAnimationFrame(0);
                }
                image->SetBlendMode(1);
                image->SetColor(tint);
                image->SetVisible(IsVisibleFlagSet());
                image->SetOrder(GetDrawOrder());
                m_drawList.push_back(image);
            }
            m_pieces.push_back(piece);
        }
    }
    LayOut();
}

void CHOReliefMinigame::RelayoutPieces() {
    if (m_pieces.empty() || !HasGrid())
        return;
    LayOut();
}

void CHOReliefMinigame::ApplyReliefImage() {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (std::shared_ptr<IGfxImage2D> image = HOReliefMinigameCpp::AsImage(piece->image))
            image->SetImage(m_reliefImage);
}

void CHOReliefMinigame::ApplySelectImage() {
    if (std::shared_ptr<IGfxImage2D> marker = HOReliefMinigameCpp::AsImage(m_selectionImage))
        marker->SetImage(GetReliefConfig()->m_selectImage);
}

void CHOReliefMinigame::DestroyPieces() {
    m_selected.reset();
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (auto item = std::dynamic_pointer_cast<CGfxObject>(piece->image))
            RemoveGfxItem(item);
    m_pieces.clear();
    m_drawList.clear();
}

// --- shuffling, saving, restoring -------------------------------------------------------------------------------

void CHOReliefMinigame::ShufflePieces() {
    std::vector<std::shared_ptr<CHOReliefPiece>> left = m_pieces;
    while (left.size() >= 2) {
        const float n = static_cast<float>(left.size());
        const size_t i = static_cast<size_t>((n - 1.0f) * OrvexRandUnit());
        std::shared_ptr<CHOReliefPiece> a = left[i];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        const size_t j = static_cast<size_t>((n - 2.0f) * OrvexRandUnit());
        std::shared_ptr<CHOReliefPiece> b = left[j];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(j));
        const vec2 aAt = a->position;
        const vec2 bAt = b->position;
        if (m_randomizeOnCreate) {
            a->PlaceAt(bAt.x, bAt.y);
            b->PlaceAt(aAt.x, aAt.y);
        } else {
            if (!a->StandsAt(bAt))
                a->MoveTo(bAt.x, bAt.y);
            if (!b->StandsAt(aAt))
                b->MoveTo(aAt.x, aAt.y);
        }
    }
}

void CHOReliefMinigame::SaveState() {
    std::string text;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        // A board without cells names cell 0 for every piece.
        const bool cells = piece->cellWidth > 0.0f && piece->cellHeight > 0.0f;
        const int32_t column = cells ? CellIndex(piece->target.x, piece->cellWidth) : 0;
        const int32_t row = cells ? CellIndex(piece->target.y, piece->cellHeight) : 0;
        if (!text.empty())
            text += ':';
        text += std::to_string((row & 255) * 256 + (column & 255));
    }
    m_saveString = text;
}

bool CHOReliefMinigame::LoadState() {
    std::vector<std::string> parts;
    SplitString(m_saveString, ":", parts, false);
    if (parts.size() != m_pieces.size())
        return false;
    // Every part names a cell of the board, and no cell twice.
    std::vector<int32_t> cells;
    std::set<int32_t> taken;
    for (const std::string& part : parts) {
        int32_t value = 0;
        if (part.empty() || !ParseInt(part, value) || value < 0 || value > 0xFFFF)
            return false;
        if ((value & 255) >= m_columns || (value >> 8) >= m_rows || !taken.insert(value).second)
            return false;
        cells.push_back(value);
    }
    const float half = static_cast<float>(m_space) / 2.0f;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        CHOReliefPiece& piece = *m_pieces[i];
        piece.PlaceAt(static_cast<float>(cells[i] & 255) * piece.cellWidth + half,
                      static_cast<float>(cells[i] >> 8) * piece.cellHeight + half);
    }
    return true;
}

// --- loading and property changes -----------------------------------------------------------------------------

void CHOReliefMinigame::OnLoaded() {
    CHoMinigameBase::OnLoaded();
    std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    if (!m_selectionImage && !config->m_selectImage.empty())
        m_selectionImage = CreateGfxImage();
    if (m_selectionImage) {
        if (std::shared_ptr<IGfxImage2D> marker = HOReliefMinigameCpp::AsImage(m_selectionImage)) {
            marker->SetImage(config->m_selectImage);
            marker->SetSize(100.0f, 100.0f);
            marker->SetAnimationFrame(0);
        }
        m_selectionImage->SetBlendMode(config->m_additiveSelectImage ? 2 : 1);
        m_selectionImage->SetColor(GetWorldColor());
        m_selectionImage->SetVisible(IsVisibleInHierarchy());
        m_selectionImage->SetOrder(GetDrawOrder());
        m_selectionImage->SetTransform(&ZeroTransform());
    }
    if (!config->m_selectImage.empty() && !m_selectionImage)
        return;
    CreatePieces();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (!LoadState() && m_randomizeOnCreate)
        ShufflePieces();
}

void CHOReliefMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHoMinigameBase::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Space") {
        RelayoutPieces();
    } else if (name == "Relief Image") {
        ApplyReliefImage();
    } else if (name == "Horizontal Pieces" || name == "Vertical Pieces") {
        DestroyPieces();
        CreatePieces();
    }
}

// --- drawing order ------------------------------------------------------------------------------------------------

void CHOReliefMinigame::RefreshGraphics() {
    CHoMinigameBase::RefreshGraphics();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer || m_drawList.empty())
        return;
    // A block of consecutive numbers, used by the next binding.
    m_drawOrderBase = renderer->NextDrawOrder();
    for (size_t i = 1; i < m_drawList.size(); ++i)
        renderer->NextDrawOrder();
}

void CHOReliefMinigame::RestampDrawOrder(bool flag) {
    CHoMinigameBase::RestampDrawOrder(flag);
    for (size_t i = 0; i < m_drawList.size(); ++i)
        m_drawList[i]->SetOrder(m_drawOrderBase + static_cast<uint32_t>(i));
}

void CHOReliefMinigame::RemoveFromDrawList(const std::shared_ptr<IGfxObject2D>& image) {
    if (image)
        m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), image), m_drawList.end());
}

void CHOReliefMinigame::AppendToDrawList(const std::shared_ptr<IGfxObject2D>& image) {
    if (image)
        m_drawList.push_back(image);
}

// --- busy and finishing -------------------------------------------------------------------------------------------

bool CHOReliefMinigame::IsAnimating(float& remaining) {
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->moving)
            return true;
    return CHoMinigameBase::IsAnimating(remaining);
}

void CHOReliefMinigame::FinishAnimations() {
    CHoMinigameBase::FinishAnimations();
    const bool anyMoving = std::any_of(m_pieces.begin(), m_pieces.end(),
                                       [](const std::shared_ptr<CHOReliefPiece>& piece) { return piece->moving; });
    if (!anyMoving)
        return;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces) {
        piece->position = piece->target;
        piece->Update(0.0f);
    }
    SaveState();
}

} // namespace Orvex
