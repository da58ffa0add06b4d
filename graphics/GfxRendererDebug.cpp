// The graphics renderer's debugging aids: screen texts drawn for one frame,
// debug lines, the statistics panel, the frame-rate chart, the overdraw
// legend and the renderer's developer-console words.
#include "graphics/GfxRenderer.h"

#include "Source/LowLevel/RendererCommon.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"

#include <cmath>
#include <cstdio>

namespace Orvex {

namespace GfxRendererDebugLocal {
namespace {

const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Legend tile i gets the grey 0.87 to the power i: tile 0 is 1.0, tile 1 is 0.87, tile 2 about
// 0.76 and the last, tile 14, about 0.14.
constexpr float kOverdrawFactor = 0.87f;

Matrix4 TranslationTo(float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); }

uint32_t RenderWindowWidth(IRenderer& renderer) {
    std::shared_ptr<IRenderTarget> window = renderer.GetRenderWindow();
    return window ? window->GetWidth() : 0;
}

// The numbers match the type numbers in the console's switch table. Its null type, -1, and
// unlisted numbers give an empty name, so the panel line then ends after its label.
const char* RendererName(int32_t type) {
    switch (type) {
    case 0:
        return "DirectX 9";
    case 1:
        return "Open Gl";
    case 5:
        return "Open Gl Shader";
    case 6:
        return "DirectX 10";
    case 7:
        return "DirectX 11";
    default:
        return "";
    }
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// The shift drops the remainder: 1536 bytes show as 1 and 1023 bytes as 0.
std::string Kilobytes(int64_t bytes) { return Decimal(bytes >> 10); }

// The words of a console line: leading spaces dropped, A-Z lowered, every
// space a separator (two in a row give an empty word).
std::vector<std::string> ConsoleWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos)
        return words;
    std::string word;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    // The last word has no space after it to push it in the loop, so it is added here. A trailing
    // space therefore adds an empty word, and "switch  gl" with two spaces has an empty words[1],
    // which matches no renderer.
    words.push_back(word);
    return words;
}

} // namespace
} // namespace GfxRendererDebugLocal

using namespace GfxRendererDebugLocal;

// --- screen texts --------------------------------------------------------------------------------

CGfxRenderer::SScreenText* CGfxRenderer::NextScreenText() {
    // Gives the next free entry without claiming it: the caller fills the entry and then raises
    // m_screenTextsUsed. Null means the text is dropped, either because the frame has used up
    // kMaxScreenTexts or because there is no overlay scene.
    if (m_screenTextsUsed >= kMaxScreenTexts || !m_overlayScene)
        return nullptr;
    // The pool grows only when all its entries are in use this frame. Text objects are otherwise
    // reused from frame to frame, so the number made follows the busiest frame so far.
    if (m_screenTextsUsed >= m_screenTexts.size()) {
        SScreenText entry;
        entry.text = std::dynamic_pointer_cast<CGfxText2D>(CreateText2D());
        m_overlayScene->AddObject(entry.text);
        entry.text->SetOrder(65100);
        entry.text->SetLayer(15);
        entry.text->Attach();
        m_screenTexts.push_back(std::move(entry));
    }
    return &m_screenTexts[m_screenTextsUsed];
}

// Fills a pool entry that stays in use until LayoutScreenTexts or ClearDebugOverlay resets the
// count, so a text has to be requested again for each frame that shows it.
void CGfxRenderer::DrawDebugText(const std::string& text, const color& colour, uint16_t x, uint16_t y) {
    SScreenText* entry = NextScreenText();
    if (!entry)
        return;
    entry->text->SetColor(colour);
    entry->text->SetText(text);
    entry->text->SetVisible(true);
    entry->x = x;
    entry->y = y;
    // Only when both coordinates are kNoPosition is the text left for LayoutScreenTexts to place.
    // Until then a reused entry still has the transform of its last use.
    if (x != kNoPosition || y != kNoPosition) {
        const Matrix4 at = TranslationTo(static_cast<float>(x), static_cast<float>(y));
        entry->text->SetTransform(&at);
    }
    ++m_screenTextsUsed;
}

void CGfxRenderer::DrawDebugTextAuto(const std::string& text, const color& colour) {
    DrawDebugText(text, colour, kNoPosition, kNoPosition);
}

// Centres the text on the position: a text 80 wide with a line height of 16 at (400, 300) is moved
// to (360, 292).
void CGfxRenderer::DrawDebugItem(const vec2& position, const std::string& text, const color& colour) {
    SScreenText* entry = NextScreenText();
    if (!entry)
        return;
    entry->text->SetColor(colour);
    entry->text->SetText(text);
    // The width belongs to the text set just above, so measuring before SetText would centre by
    // the entry's previous text.
    const float width = entry->text->GetTextWidth();
    const float height = entry->text->GetFontLineHeight();
    entry->text->SetVisible(true);
    // These values only mark the entry as placed, so that LayoutScreenTexts skips it. The real
    // position is in the transform.
    entry->x = 0;
    entry->y = 0;
    const Matrix4 at = TranslationTo(position.x - width / 2.0f, position.y - height / 2.0f);
    entry->text->SetTransform(&at);
    ++m_screenTextsUsed;
}

// Ends the frame's collection of texts: stacks the ones without a position in request order, hides
// the pool entries not used and frees the pool for the next requests.
void CGfxRenderer::LayoutScreenTexts() {
    float y = 10.0f;
    for (uint32_t i = 0; i < m_screenTextsUsed && i < m_screenTexts.size(); ++i) {
        SScreenText& entry = m_screenTexts[i];
        if (entry.x != kNoPosition || entry.y != kNoPosition)
            continue;
        const Matrix4 at = TranslationTo(10.0f, y);
        entry.text->SetTransform(&at);
        // Each unplaced text moves the next one down by its own height: after a text 32 high at y
        // 10 the next stands at y 42. Texts with a position take no room in the column.
        y += entry.text->GetTextHeight();
    }
    // Entries beyond the count may still show a text from an earlier frame. This has to run before
    // the count is reset, or the texts of this frame would be hidden too.
    for (size_t i = m_screenTextsUsed; i < m_screenTexts.size(); ++i)
        m_screenTexts[i].text->SetVisible(false);
    m_screenTextsUsed = 0;
}

// Forgets the requests but keeps the text objects in the pool. Entries that stay unused are hidden
// by the next LayoutScreenTexts.
bool CGfxRenderer::ClearDebugOverlay() {
    m_screenTextsUsed = 0;
    m_debugLines.clear();
    return true;
}

// --- debug lines -----------------------------------------------------------------------------------

void CGfxRenderer::AddDebugLine(const vec2& from, const vec2& to, const color& colour) {
    // Two 16-bit indices per line; lines beyond are dropped, also while no
    // frame turns the queue into geometry (no back end).
    if (m_debugLines.size() < kMaxDebugLines)
        m_debugLines.push_back(SDebugLine{from, to, colour});
}

// Turns the queued lines into one line-list drawable and empties the queue, so a line lasts for
// one update unless it is added again.
void CGfxRenderer::UpdateOverlays() {
    if (m_debugLines.empty()) {
        // Without this the geometry built for the last non-empty queue would stay on screen.
        if (m_debugLineDrawable)
            m_debugLineDrawable->SetVisible(false);
        return;
    }
    // Made on first need, and again after ReleaseAllResources has dropped it. The scene lists it
    // by weak reference, so the member is what keeps it alive.
    if (!m_debugLineDrawable && m_overlayScene) {
        m_debugLineDrawable = MakeOverlayGeometry();
        m_debugLineDrawable->SetOrder(100);
        m_debugLineDrawable->SetBlendMode(CGfxObject2D::kBlendAlpha);
        m_debugLineDrawable->Attach();
        m_debugLineDrawable->SetTextureEnabled(false);
        m_overlayScene->AddObject(m_debugLineDrawable);
    }
    if (m_debugLineDrawable) {
        CGfxCustom2D& lines = *m_debugLineDrawable;
        lines.SetVisible(true);
        lines.SetAbsoluteTransform(&m_picturePlacement);
        lines.Begin(CGfxCustom2D::kLineList);
        for (size_t i = 0; i < m_debugLines.size(); ++i) {
            lines.AddVertex(m_debugLines[i].from);
            lines.AddVertex(m_debugLines[i].to);
            lines.AddColor(m_debugLines[i].colour);
            lines.AddColor(m_debugLines[i].colour);
            lines.AddIndex(static_cast<uint16_t>(2 * i));
            lines.AddIndex(static_cast<uint16_t>(2 * i + 1));
        }
        lines.End();
    }
    // Emptied even when there was no overlay scene to draw into, so old lines do not pile up and
    // appear later.
    m_debugLines.clear();
}

// --- statistics ------------------------------------------------------------------------------------

void CGfxRenderer::ReportStatistics() {
    if (!m_lowLevel)
        return;
    // The panel is a column 280 pixels from the right edge: in a window 1280 wide the headings
    // start at x 1000 and the values at x 1040.
    const uint16_t x = static_cast<uint16_t>(RenderWindowWidth(*m_lowLevel) - 280);
    const uint16_t indent = static_cast<uint16_t>(x + 40);
    const SRendererStatistics* current = m_lowLevel->GetStatistics();
    // A copy is taken, with zeros when the back end gives no statistics, so that the panel still
    // shows all its rows.
    const SRendererStatistics s = current ? *current : SRendererStatistics{};
    // What the released-texture cache holds: bytes and textures.
    const auto* common = dynamic_cast<const cRendererCommon*>(m_lowLevel.get());
    // The live totals include the cached textures, so the cache's share is subtracted and shown
    // apart: 5242880 live bytes with 1048576 cached read "4096 KB (+ 1024 KB on stack)". A back
    // end not derived from cRendererCommon counts as having no cache.
    const int64_t cachedBytes = common ? common->GetTextureCacheBytes() : 0;
    const int64_t cachedCount = common ? common->GetTextureCacheCount() : 0;
    struct SLine {
        std::string text;
        uint16_t x;
        uint16_t y;
    };
    // Rows are 15 pixels apart with their y written out, so a row put in the middle means
    // renumbering those after it. Each row also takes one entry of the limited text pool.
    const SLine lines[] = {
        {std::string("Renderer : ") + RendererName(m_lowLevel->GetRendererType()), x, 0},
        {"Texture usage stats :", x, 15},
        {"Memory : " + Kilobytes(s.frameTextureBytes) + " KB", indent, 30},
        {"Count  : " + Decimal(s.frameTextures), indent, 45},
        {"Texture total stats :", x, 60},
        {"Memory : " + Kilobytes(s.liveTextureBytes - cachedBytes) + " KB (+ " + Kilobytes(cachedBytes) +
             " KB on stack)",
         indent, 75},
        {"Count  : " + Decimal(s.liveTextures - cachedCount) + " (+ " + Decimal(cachedCount) + " on stack)", indent,
         90},
        {"Vertex buffer usage stats :", x, 105},
        {"Memory : " + Kilobytes(s.frameVertexBufferBytes) + " KB", indent, 120},
        {"Count  : " + Decimal(s.frameVertexBuffers), indent, 135},
        {"Vertex buffer total stats :", x, 150},
        {"Memory : " + Kilobytes(s.liveVertexBufferBytes) + " KB", indent, 165},
        {"Count  : " + Decimal(s.liveVertexBuffers), indent, 180},
        {"Index buffer usage stats :", x, 195},
        {"Memory : " + Kilobytes(s.frameIndexBufferBytes) + " KB", indent, 210},
        {"Count  : " + Decimal(s.frameIndexBuffers), indent, 225},
        {"Index buffer total stats :", x, 240},
        {"Memory : " + Kilobytes(s.liveIndexBufferBytes) + " KB", indent, 255},
        {"Count  : " + Decimal(s.liveIndexBuffers), indent, 270},
        {"Frames :", x, 285},
        {"Drawn whole : " + std::to_string(s.framesDrawn), indent, 300},
        {"Drawn in part : " + std::to_string(s.framesPartial), indent, 315},
        {"Skipped : " + std::to_string(s.framesSkipped), indent, 330},
    };
    for (const SLine& line : lines)
        DrawDebugText(line.text, kWhite, line.x, line.y);
}

// --- frame-rate chart ------------------------------------------------------------------------------

std::shared_ptr<CGfxCustom2D> CGfxRenderer::MakeOverlayGeometry() {
    return std::dynamic_pointer_cast<CGfxCustom2D>(CreateCustom2D());
}

// Makes only the empty, attached drawable; DrawFpsChart fills it. RecreateAllResources calls this
// after a back-end switch because the old chart was dropped with the other resources.
void CGfxRenderer::MakeFpsChart() {
    if (!m_overlayScene)
        return;
    m_fpsChart = MakeOverlayGeometry();
    m_fpsChart->SetOrder(65000);
    m_fpsChart->Attach();
    m_fpsChart->SetColor(kWhite);
    m_overlayScene->AddObject(m_fpsChart);
}

// Copies kFrameTimeCount values, so the caller's array must hold at least that many.
void CGfxRenderer::SetFrameTimes(const float* microseconds, int32_t nextIndex) {
    for (int i = 0; i < kFrameTimeCount; ++i)
        m_frameTimes[i] = microseconds[i];
    // The remainder of a negative number is negative in C++, hence the added count and second
    // remainder: with N slots, -1 becomes N - 1 and N becomes 0.
    m_frameTimeIndex = ((nextIndex % kFrameTimeCount) + kFrameTimeCount) % kFrameTimeCount;
}

// Rebuilds the chart from the stored frame times and leaves the average text for DrawFpsAverage.
void CGfxRenderer::DrawFpsChart() {
    // Both flags are needed. The console word "stats" toggles flag 1 and "fpschart" toggles flag
    // 2, so the chart goes away when either is switched off.
    const bool shown = HasDebugFlags(1) && HasDebugFlags(2);
    // Cleared before the early returns, so DrawFpsAverage has nothing to draw when the chart is
    // not built.
    m_fpsAverage.clear();
    if (!m_fpsChart)
        return;
    m_fpsChart->SetVisible(shown);
    if (!shown || !m_lowLevel)
        return;
    const uint32_t width = RenderWindowWidth(*m_lowLevel);
    const float x0 = static_cast<float>(width) - 450.0f;
    CGfxCustom2D& chart = *m_fpsChart;
    chart.Begin(CGfxCustom2D::kLineList);
    chart.AddVertex(x0, 300.0f);
    chart.AddVertex(x0, 450.0f);
    chart.AddVertex(x0 + 400.0f, 450.0f);
    chart.AddVertex(x0 + 400.0f, 300.0f);
    // Joins the four frame corners: 0-1 and 3-2 are the two sides and 1-2 the edge at y 450. The
    // edge at y 300 stays open.
    for (uint16_t index : {0, 1, 1, 2, 3, 2})
        chart.AddIndex(index);
    chart.SetBlendMode(CGfxObject2D::kBlendOpaque);
    chart.SetTextureEnabled(false);
    float sum = 0.0f;
    for (int k = 0; k < kFrameTimeCount; ++k) {
        // Converts microseconds to seconds. The added count keeps the index from going negative
        // when m_frameTimeIndex and k are both 0: the slot is then the last one.
        float t = m_frameTimes[(m_frameTimeIndex - 1 + k + kFrameTimeCount) % kFrameTimeCount] * 0.000001f;
        // A zero time would divide by zero. It is taken as 0.02 seconds, which is 50 frames per
        // second, and enters the average as such.
        if (t == 0.0f)
            t = 0.02f;
        const float fps = 1.0f / t;
        sum += fps;
        // The chart's height of 150 stands for 100 frames per second: 50 is drawn at y 375 and 100
        // at y 300. Higher rates are not clamped and leave the frame.
        chart.AddVertex(x0 + 2.0f * static_cast<float>(k), 450.0f - fps / 100.0f * 150.0f);
        // The frame takes vertices 0 to 3, so sample k is vertex k + 4 and is joined to the one
        // before it: k = 1 joins 4 and 5. Sample 0 has none before it.
        if (k >= 1) {
            chart.AddIndex(static_cast<uint16_t>(k + 3));
            chart.AddIndex(static_cast<uint16_t>(k + 4));
        }
    }
    chart.End();
    char average[32];
    // This is the mean of the single rates, not frames divided by total time: frames of 10 ms and
    // 40 ms count as 100 and 25 and average 62.5, printed as 62.
    std::snprintf(average, sizeof average, "Avg Fps %d", static_cast<int>(sum / kFrameTimeCount));
    m_fpsAverage = average;
}

void CGfxRenderer::DrawFpsAverage() {
    // Drawn after the layout, which would otherwise hand its pool entry to
    // the statistics texts of the same frame.
    if (m_fpsAverage.empty() || !m_lowLevel)
        return;
    const float width = static_cast<float>(RenderWindowWidth(*m_lowLevel));
    // The text is centred 400 pixels from the right edge, 30 below the chart's lower edge at y
    // 450.
    DrawDebugItem(vec2{width - 400.0f, 480.0f}, m_fpsAverage, kWhite);
    m_fpsAverage.clear();
}

// --- overdraw legend -------------------------------------------------------------------------------

void CGfxRenderer::UpdateOverdrawLegend() {
    if (!HasDebugFlags(4)) {
        if (m_overdrawLegend)
            m_overdrawLegend->SetVisible(false);
        return;
    }
    // Built once, since the tiles do not change from frame to frame, and later only shown or
    // hidden. After ReleaseAllResources it is built again here on next use.
    if (!m_overdrawLegend && m_overlayScene && m_lowLevel) {
        auto legend = MakeOverlayGeometry();
        legend->Begin(CGfxCustom2D::kTriangleList);
        for (int i = 0; i < 15; ++i) {
            const float x = 50.0f * static_cast<float>(i);
            const float c = std::pow(kOverdrawFactor, static_cast<float>(i));
            const color shade{c, c, c, 1.0f};
            const vec2 corners[4] = {{x, 0.0f}, {x + 50.0f, 0.0f}, {x, 15.0f}, {x + 50.0f, 15.0f}};
            for (const vec2& corner : corners) {
                legend->AddVertex(corner);
                legend->AddColor(shade);
            }
            // Tiles share no vertices, because each corner carries its own tile's shade. Tile 3
            // starts at vertex 12 and is made of the triangles 12, 13, 14 and 14, 13, 15.
            const uint16_t base = static_cast<uint16_t>(4 * i);
            for (int offset : {0, 1, 2, 2, 1, 3})
                legend->AddIndex(static_cast<uint16_t>(base + offset));
        }
        legend->End();
        legend->SetColor(kWhite);
        legend->SetBlendMode(CGfxObject2D::kBlendOpaque);
        legend->Attach();
        legend->SetTextureEnabled(false);
        legend->SetVisible(false);
        m_overlayScene->AddObject(legend);
        m_overdrawLegend = legend;
    }
    if (m_overdrawLegend)
        m_overdrawLegend->SetVisible(true);
}

// --- console words ---------------------------------------------------------------------------------

bool CGfxRenderer::HandleConsoleCommand(const std::string& line) {
    // The words arrive in lower case, so the comparisons below hold for input in either case.
    const std::vector<std::string> words = ConsoleWords(line);
    if (words.empty())
        return false;
    // A "switch" without a second word, or with one not in the table, matches nothing further down
    // and ends in the final return.
    if (words[0] == "switch" && words.size() > 1) {
        struct SName {
            const char* word;
            int32_t type;
        };
        static const SName kTypes[] = {{"gl", 1}, {"dx9", 0}, {"dx10", 6}, {"dx11", 7}, {"null", -1}, {"glsl", 5}};
        for (const SName& name : kTypes)
            if (words[1] == name.word)
                return SwitchRendererType(name.type);
    }
    if (words[0] == "fpschart") {
        ToggleDebugFlags(2);
    } else if (words[0] == "stats") {
        ToggleDebugFlags(1);
    } else if (words[0] == "vsync") {
        if (m_lowLevel)
            m_lowLevel->EnableVSync(!m_lowLevel->IsVSyncEnabled());
    } else if (words[0] == "disable") {
        DisableRendering();
    } else if (words[0] == "enable") {
        ReinitCurrent();
    }
    // Only a switch passes on a result. The other words return false even when they were acted on,
    // so false does not mean the word was unknown.
    return false;
}

} // namespace Orvex
