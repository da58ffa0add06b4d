/*
 * Keeps a set of image drawables in step with the frame's texture, size and margin properties. A
 * build step creates, updates or releases a drawable but does not position it, so a layout has to
 * follow; the layout computes the rectangles from the frame's current width and height and ends by
 * placing the decorators' targets. The pieces are handled by index through parallel tables of
 * names, texture members, size members and drawables, which must all keep the order of EPiece.
 * Loading, run-time creation and property edits all go through these same two stages.
 */
#include "gui/widgets/Frame.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/FrameDecorator.h"
#include "gui/widgets/Panel.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace FrameFile {
namespace {

// The property names of each piece, in piece order.
struct SPieceNames {
    const char* piece;
    const char* texture;
    const char* size;
};
// Rows are indexed by EPiece, so their order is fixed. The same strings register the properties
// and recognise them in OnPropertyChanged, so both uses stay in agreement when a name is changed
// here.
constexpr SPieceNames kPieceNames[CFrame::PIECE_COUNT] = {
    {"Top Edge", "Top Edge Texture", "Top Edge Size"},
    {"Bottom Edge", "Bottom Edge Texture", "Bottom Edge Size"},
    {"Left Edge", "Left Edge Texture", "Left Edge Size"},
    {"Right Edge", "Right Edge Texture", "Right Edge Size"},
    {"Top Left Corner", "Top Left Corner Texture", "Top Left Corner Size"},
    {"Top Right Corner", "Top Right Corner Texture", "Top Right Corner Size"},
    {"Bottom Left Corner", "Bottom Left Corner Texture", "Bottom Left Corner Size"},
    {"Bottom Right Corner", "Bottom Right Corner Texture", "Bottom Right Corner Size"},
};

constexpr const char* kTextureHelp = "Name of the image file to be used as a texture.";

constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAlpha = 1;

bool IsPiece(int piece) { return piece >= 0 && piece < CFrame::PIECE_COUNT; }

// Null both for an empty pointer and for a drawable that is not an image, so callers need a single
// test.
IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

// The drawable at (x, y) of the frame's top-left space, size (w, h).
void PlaceItem(const std::shared_ptr<IGfxObject2D>& item, float x, float y, float w, float h) {
    // A piece without a texture has no drawable; skipping it here lets Layout pass every slot
    // without checking.
    if (!item)
        return;
    Matrix4 placement;
    placement.Translation(vec3{x, y, 0.0f});
    item->SetTransform(&placement);
    if (IGfxImage2D* image = ImageOf(item))
        image->SetSize(w, h);
}

} // namespace
} // namespace FrameFile

// Pointers to members let one loop or index reach the separately named fields. Entry n must belong
// to the piece in row n of kPieceNames, or a property would be stored in another piece's field.
const std::array<CFrame::TextureMember, CFrame::PIECE_COUNT> CFrame::s_textureMembers = {
    &CFrame::m_topEdgeTexture,    &CFrame::m_bottomEdgeTexture,  &CFrame::m_leftEdgeTexture,
    &CFrame::m_rightEdgeTexture,  &CFrame::m_topLeftTexture,     &CFrame::m_topRightTexture,
    &CFrame::m_bottomLeftTexture, &CFrame::m_bottomRightTexture,
};

const std::array<CFrame::SizeMember, CFrame::PIECE_COUNT> CFrame::s_sizeMembers = {
    &CFrame::m_topEdgeSize, &CFrame::m_bottomEdgeSize, &CFrame::m_leftEdgeSize,   &CFrame::m_rightEdgeSize,
    &CFrame::m_topLeftSize, &CFrame::m_topRightSize,   &CFrame::m_bottomLeftSize, &CFrame::m_bottomRightSize,
};

ORVEX_REGISTER_CLASS(CFrame, 0) {
    using C = CFrame;
    b.Field("Margin", &C::m_margin).Group("Graphics");
    // Registers a texture and a size property for each piece, with the name and the member taken
    // from the same index.
    for (int piece = 0; piece < PIECE_COUNT; ++piece) {
        b.Field(FrameFile::kPieceNames[piece].texture, s_textureMembers[static_cast<size_t>(piece)])
            .Flags(FIELDFLAG_FILE_NAME)
            .Filter(PanelImageFilter())
            .Group("Graphics")
            .Desc(FrameFile::kTextureHelp);
        b.Field(FrameFile::kPieceNames[piece].size, s_sizeMembers[static_cast<size_t>(piece)]).Group("Graphics");
    }
    b.Field("Background Texture", &C::m_backgroundTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc(FrameFile::kTextureHelp);
    // The decorators are objects listed under the frame (no storage).
    b.EditorEvent("Graphics", kDecoratorsList).Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
}

CFrame::CFrame() = default;

CFrame::~CFrame() = default;

const char* CFrame::GetPieceName(int piece) {
    return FrameFile::IsPiece(piece) ? FrameFile::kPieceNames[piece].piece : "";
}

// The result is a reference, so an index outside the pieces needs a string that outlives the call;
// the static one serves for that.
const std::string& CFrame::GetPieceTexture(int piece) const {
    static const std::string kNone;
    return FrameFile::IsPiece(piece) ? this->*s_textureMembers[static_cast<size_t>(piece)] : kNone;
}

vec2 CFrame::GetPieceSize(int piece) const {
    return FrameFile::IsPiece(piece) ? this->*s_sizeMembers[static_cast<size_t>(piece)] : vec2{};
}

std::shared_ptr<IGfxObject2D> CFrame::GetPieceItem(int piece) const {
    return FrameFile::IsPiece(piece) ? m_pieces[static_cast<size_t>(piece)] : nullptr;
}

void CFrame::ApplyNewObjectDefaults() {
    if (GetClassName() == "CFrame")
        SetNoInput(true);
}

// --- building ------------------------------------------------------------------------------------

void CFrame::ReleaseItem(std::shared_ptr<IGfxObject2D>& item) {
    if (!item)
        return;
    // The item is taken off the graphic items while the pointer still names it; after the reset
    // there would be nothing left to pass.
    RemoveGfxItem(item);
    item.reset();
}

// The slot is taken by reference, so a new drawable lands directly in the member. One that turns
// out not to be an image is released again, leaving the slot empty so that the next build tries
// once more.
IGfxImage2D* CFrame::EnsureImage(std::shared_ptr<IGfxObject2D>& item) {
    if (!item)
        item = CreateGfxImage();
    IGfxImage2D* image = FrameFile::ImageOf(item);
    if (!image)
        ReleaseItem(item);
    return image;
}

// An existing drawable is reused and only its settings are refreshed. No size is set here because
// it depends on the margin and the frame's size, which Layout applies.
void CFrame::BuildBackground() {
    if (m_backgroundTexture.empty()) {
        ReleaseItem(m_background);
        return;
    }
    IGfxImage2D* image = EnsureImage(m_background);
    if (!image)
        return;
    image->SetImage(m_backgroundTexture);
    // The background replaces what lies below the frame.
    m_background->SetBlendMode(FrameFile::kBlendOpaque);
    m_background->SetColor(GetWorldColor());
    m_background->SetVisible(IsVisibleInHierarchy());
}

// takeSize separates choosing a texture from rebuilding: an edited texture property passes true,
// while BuildAll passes false so that the stored sizes survive loading.
void CFrame::BuildPiece(int piece, bool takeSize) {
    if (!FrameFile::IsPiece(piece))
        return;
    const size_t index = static_cast<size_t>(piece);
    std::shared_ptr<IGfxObject2D>& item = m_pieces[index];
    const std::string& texture = this->*s_textureMembers[index];
    if (texture.empty()) {
        ReleaseItem(item);
        return;
    }
    IGfxImage2D* image = EnsureImage(item);
    if (!image)
        return;
    image->SetImage(texture);
    // A reference to the member itself, so the assignment below changes the stored property. The
    // image must already be set, as its dimensions are read back: a 64 by 16 texture makes the
    // size (64, 16).
    vec2& size = this->*s_sizeMembers[index];
    if (takeSize)
        size = vec2{image->GetImageWidth(), image->GetImageHeight()};
    item->SetBlendMode(FrameFile::kBlendAlpha);
    item->SetColor(GetWorldColor());
    image->SetSize(size.x, size.y);
    item->SetVisible(IsVisibleInHierarchy());
}

void CFrame::BuildAll() {
    for (int piece = 0; piece < PIECE_COUNT; ++piece)
        BuildPiece(piece, false);
    BuildBackground();
    // Comes last because placement skips drawables that do not exist yet.
    Layout();
}

void CFrame::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // Loaded objects are left to OnLoaded, which builds the images once the base class has
    // finished its load step.
    if (!loadedFromFile)
        BuildAll();
}

void CFrame::OnLoaded() {
    CWidget::OnLoaded();
    BuildAll();
}

void CFrame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    // A null property still reaches the base class but names nothing to rebuild.
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Margin") {
        Layout();
        return;
    }
    if (name == "Background Texture") {
        BuildBackground();
        // A background image just created has neither place nor size until this runs.
        Layout();
        return;
    }
    // Only the texture names are compared. The first match rebuilds that one piece with its size
    // taken from the texture, then lays out the whole frame, since neighbouring edges depend on
    // corner sizes.
    for (int piece = 0; piece < PIECE_COUNT; ++piece) {
        if (name == FrameFile::kPieceNames[piece].texture) {
            BuildPiece(piece, true);
            Layout();
            return;
        }
    }
}

// --- layout ----------------------------------------------------------------------------------------

void CFrame::Layout() {
    const float w = GetWidth();
    const float h = GetHeight();
    const vec2 top = m_topEdgeSize;
    const vec2 bottom = m_bottomEdgeSize;
    const vec2 left = m_leftEdgeSize;
    const vec2 right = m_rightEdgeSize;
    const vec2 tl = m_topLeftSize;
    const vec2 tr = m_topRightSize;
    const vec2 bl = m_bottomLeftSize;
    const vec2 br = m_bottomRightSize;
    const float overlap = kEdgeOverlap;
    using FrameFile::PlaceItem;
    // With w = 200, a left corner 20 wide and a right one 30 wide, the edge starts at 18 and is
    // 200 - 20 - 30 + 4 = 154 wide. It ends at 172, 2 pixels past the start of the right corner at
    // 170.
    PlaceItem(m_pieces[PIECE_TOP_EDGE], tl.x - overlap, 0.0f, w - tl.x - tr.x + 2.0f * overlap, top.y);
    PlaceItem(m_pieces[PIECE_BOTTOM_EDGE], bl.x - overlap, h - bottom.y, w - bl.x - br.x + 2.0f * overlap, bottom.y);
    PlaceItem(m_pieces[PIECE_LEFT_EDGE], 0.0f, tl.y - overlap, left.x, h - tl.y - bl.y + 2.0f * overlap);
    // The x is derived from the piece's own width, which keeps its outer side flush with the
    // frame's right side; the bottom edge does the same with its height.
    PlaceItem(m_pieces[PIECE_RIGHT_EDGE], w - right.x, tr.y - overlap, right.x, h - tr.y - br.y + 2.0f * overlap);
    PlaceItem(m_pieces[PIECE_TOP_LEFT], 0.0f, 0.0f, tl.x, tl.y);
    PlaceItem(m_pieces[PIECE_TOP_RIGHT], w - tr.x, 0.0f, tr.x, tr.y);
    PlaceItem(m_pieces[PIECE_BOTTOM_LEFT], 0.0f, h - bl.y, bl.x, bl.y);
    PlaceItem(m_pieces[PIECE_BOTTOM_RIGHT], w - br.x, h - br.y, br.x, br.y);
    // The clamp matters when the margins exceed the frame: a width of 10 with a margin of 8 gives
    // -6, which becomes 0.
    PlaceItem(m_background, m_margin.x, m_margin.y, std::max(w - 2.0f * m_margin.x, 0.0f),
              std::max(h - 2.0f * m_margin.y, 0.0f));
    PositionDecorators();
}

// Objects in the list that are not frame decorators are skipped.
void CFrame::PositionDecorators() {
    for (const std::shared_ptr<IHierarchyObject>& object : CollectNamedObjects(*this, kDecoratorsList)) {
        if (std::shared_ptr<CFrameDecorator> decorator = SceneCast<CFrameDecorator>(object))
            PositionDecorator(*decorator);
    }
}

// Works in the frame's top-left space: picks the corner, moves it inward along at most one axis,
// then converts the point to be relative to the pivot. The decorator is only read; its target is
// what moves.
void CFrame::PositionDecorator(const CFrameDecorator& decorator) {
    std::shared_ptr<CHierarchyObject2D> target = decorator.GetTarget();
    if (!target)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    vec2 point;
    // The sign on each axis points from the corner into the frame, so right corners use -1 for x
    // and bottom corners -1 for y.
    vec2 direction{1.0f, 1.0f};
    switch (decorator.GetAnchor()) {
    case CFrameDecorator::ANCHOR_TOP_RIGHT:
        point = vec2{w, 0.0f};
        direction = vec2{-1.0f, 1.0f};
        break;
    case CFrameDecorator::ANCHOR_BOTTOM_LEFT:
        point = vec2{0.0f, h};
        direction = vec2{1.0f, -1.0f};
        break;
    case CFrameDecorator::ANCHOR_BOTTOM_RIGHT:
        point = vec2{w, h};
        direction = vec2{-1.0f, -1.0f};
        break;
    // The top-left anchor and unknown values keep the initial point (0, 0) and the direction (1,
    // 1).
    default:
        break;
    }
    // Whole pixels: the offset is rounded half up along the direction into
    // the frame, then cut toward zero.
    const int32_t axis = decorator.GetOffsetAxis();
    if (axis == CFrameDecorator::AXIS_X) {
        // A percentage refers to the frame's width here and to its height on the other axis. From
        // the left side, 10 percent of 205 is 20.5; adding 0.5 gives 21, which the cut leaves at
        // 21.
        const float distance = decorator.IsOffsetPercent() ? w * decorator.GetOffset() / 100.0f : decorator.GetOffset();
        point.x += std::trunc(direction.x * distance + 0.5f);
    } else if (axis == CFrameDecorator::AXIS_Y) {
        const float distance = decorator.IsOffsetPercent() ? h * decorator.GetOffset() / 100.0f : decorator.GetOffset();
        point.y += std::trunc(direction.y * distance + 0.5f);
    }
    // Corner points are measured from the top left, the target's position from the pivot. With a
    // pivot of (100, 50), the top-right corner of a 200 wide frame becomes (100, -50).
    const vec2 pivot = GetPivot();
    target->SetPosition(vec2{point.x - pivot.x, point.y - pivot.y});
}

// The images are not laid out again here; only the decorators' targets are.
void CFrame::OnTransformChanged() {
    CWidget::OnTransformChanged();
    PositionDecorators();
}

// Array order puts edges (0 to 3) before corners (4 to 7), which is what hides the overlapping
// edge ends.
void CFrame::RestampDrawOrder(bool flag) {
    CWidget::RestampDrawOrder(flag);
    StampOnTop(m_background);
    for (const std::shared_ptr<IGfxObject2D>& item : m_pieces)
        StampOnTop(item);
}

// --- fitting ----------------------------------------------------------------------------------------

bool CFrame::FitToSize(const vec2& content) {
    // The margin counts once per side: content 100 wide with a margin of 8 gives 116.
    float width = (content.x + m_margin.x) + m_margin.x;
    float height = (m_margin.y + content.y) + m_margin.y;
    // Also catches a size that is not a number.
    if (!(width > 0.0f))
        width = 0.0f;
    if (!(height > 0.0f))
        height = 0.0f;
    // Read before resizing and written back afterwards, so that a shift caused by the new size
    // does not remain.
    const vec2 position = GetPosition();
    SetWidth(width);
    SetHeight(height);
    SetPosition(position);
    return true;
}

// Without an object the frame is left unchanged.
bool CFrame::FitToObject(const std::shared_ptr<CHierarchyObject2D>& object) {
    if (!object)
        return false;
    return FitToSize(vec2{object->GetWidth(), object->GetHeight()});
}

} // namespace Orvex
