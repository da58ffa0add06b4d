// CFrame: a widget that draws a resizable frame from nine images: a
// background filling the inside (inset by "Margin" on each side), four
// edges stretched along the sides and four corners of fixed size. Resizing
// the frame moves and stretches the edges and the background; the corners
// keep their sizes. Each edge reaches 2 pixels under the corners at both of
// its ends so that no seam shows between them.
//
// Each piece has a texture property ("<piece> Texture") and a size
// ("<piece> Size"); choosing a texture resets the piece's size to the
// texture's size, and a piece without a texture has no image. Sizes edited
// on their own take effect at the next layout (a change of a texture,
// "Width", "Height", "Margin" or "Background Texture").
//
// Draw order: the background, then the edges, then the corners, so corners
// cover the ends of the edges.
//
// The objects of the list "Frame Decorators" (CFrameDecorator) pin other 2D
// objects to a corner of the frame; they are placed again after every
// layout and whenever the frame's transform has been recomputed.
#pragma once

#include "gui/widgets/Widget.h"

#include <array>
#include <memory>
#include <string>

namespace Orvex {

class CFrameDecorator;
class IGfxImage2D;
class IGfxObject2D;

class CFrame : public CWidget {
    ORVEX_CLASS(CFrame, CWidget)
public:
    // The eight pieces around the background, in their property order.
    enum EPiece : int {
        PIECE_TOP_EDGE = 0,
        PIECE_BOTTOM_EDGE = 1,
        PIECE_LEFT_EDGE = 2,
        PIECE_RIGHT_EDGE = 3,
        PIECE_TOP_LEFT = 4,
        PIECE_TOP_RIGHT = 5,
        PIECE_BOTTOM_LEFT = 6,
        PIECE_BOTTOM_RIGHT = 7,
        PIECE_COUNT = 8,
    };
    // How far an edge reaches under the corner at each of its ends.
    static constexpr float kEdgeOverlap = 2.0f;
    // The list field of the decorators.
    static constexpr const char* kDecoratorsList = "Frame Decorators";

    CFrame();
    ~CFrame() override;

    // For an object of class exactly "CFrame": "No Input" on.
    virtual void ApplyNewObjectDefaults();

    // --- overrides ---------------------------------------------------------------------
    // Objects made at run time build their images here.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The widget's load step, then every image is built and laid out.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The widget's stamping, then the background and the pieces in piece
    // order take the next draw orders.
    void RestampDrawOrder(bool flag = false) override;
    // Places the decorators again.
    void OnTransformChanged() override;

    // --- layout ---------------------------------------------------------------------------
    // Without "Background Texture" the background image goes; otherwise it
    // is made when missing and given the texture, the opaque blend mode, the
    // effective colour and the visibility.
    void BuildBackground();
    // The same for a piece, with normal alpha blending and the piece's size;
    // with takeSize the size is first taken from the texture (stored without
    // notification).
    void BuildPiece(int piece, bool takeSize);
    // Places the nine images, then the decorators.
    void Layout();
    // Moves the decorator's target to its corner of the frame; nothing
    // without a target.
    void PositionDecorator(const CFrameDecorator& decorator);
    // Sizes the frame around a content of that size: the content plus the
    // margin on both sides, 0 at least; the position is kept. True.
    bool FitToSize(const vec2& content);
    // FitToSize with the object's width and height; false without one.
    bool FitToObject(const std::shared_ptr<CHierarchyObject2D>& object);

    // --- plain operations --------------------------------------------------------------------
    const vec2& GetMargin() const { return m_margin; }
    const std::string& GetBackgroundTexture() const { return m_backgroundTexture; }
    const std::string& GetPieceTexture(int piece) const;
    vec2 GetPieceSize(int piece) const;
    // The drawables; empty when the texture is not set.
    const std::shared_ptr<IGfxObject2D>& GetBackgroundItem() const { return m_background; }
    std::shared_ptr<IGfxObject2D> GetPieceItem(int piece) const;
    // "Top Edge", "Bottom Edge", ... "Bottom Right Corner"; empty text outside
    // the pieces.
    static const char* GetPieceName(int piece);

private:
    // Removes the drawable from the graphic items and releases it.
    void ReleaseItem(std::shared_ptr<IGfxObject2D>& item);
    // The drawable's image, the drawable made first when missing; null
    // (and no drawable) when no image drawable could be made.
    IGfxImage2D* EnsureImage(std::shared_ptr<IGfxObject2D>& item);
    void BuildAll();
    void PositionDecorators();

    std::string m_backgroundTexture;
    std::string m_topEdgeTexture;
    std::string m_bottomEdgeTexture;
    std::string m_leftEdgeTexture;
    std::string m_rightEdgeTexture;
    std::string m_topLeftTexture;
    std::string m_topRightTexture;
    std::string m_bottomLeftTexture;
    std::string m_bottomRightTexture;
    vec2 m_margin;
    vec2 m_topEdgeSize;
    vec2 m_bottomEdgeSize;
    vec2 m_leftEdgeSize;
    vec2 m_rightEdgeSize;
    vec2 m_topLeftSize;
    vec2 m_topRightSize;
    vec2 m_bottomLeftSize;
    vec2 m_bottomRightSize;
    std::shared_ptr<IGfxObject2D> m_background;
    std::array<std::shared_ptr<IGfxObject2D>, PIECE_COUNT> m_pieces;

    // The members of each piece's texture and size, in piece order.
    using TextureMember = std::string CFrame::*;
    using SizeMember = vec2 CFrame::*;
    static const std::array<TextureMember, PIECE_COUNT> s_textureMembers;
    static const std::array<SizeMember, PIECE_COUNT> s_sizeMembers;
};

} // namespace Orvex
