/*
 * Turns an XML descriptor into a list of frames plus a list of the source names they refer to.
 * Parse loads the file's bytes and hands them to ParseDocument, which can also be called directly.
 * The small readers in the unnamed namespace write their output only when the attribute holds a
 * usable value, so the caller supplies the default each time they answer false. Root values are
 * read first, because the frames' sizes and offsets are divided by the root's width and height.
 */
#include "core/files/AnimatedImage.h"

#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/NumberText.h"

#include <utility>

namespace Orvex {

namespace AnimatedImageCpp {
namespace {

// The leading number of an attribute text; false when it has none.
bool ReadNumber(const IXMLNode& node, const char* name, float& value) {
    const char* text = node.GetAttribute(name);
    const char* end = text;
    const double number = ScanDouble(text, &end);
    // An end that has not moved means no number was found; value then stays untouched, and the
    // caller puts in its default.
    if (end == text)
        return false;
    value = NarrowToFloat(number);
    return true;
}

bool ReadInteger(const IXMLNode& node, const char* name, int32_t& value) {
    const char* text = node.GetAttribute(name);
    const char* end = text;
    const int32_t number = ScanInt32(text, &end);
    if (end == text)
        return false;
    value = number;
    return true;
}

// Only the numbers 0 and 1 are booleans.
bool ReadFlag(const IXMLNode& node, const char* name, bool& value) {
    int32_t number = 0;
    // A number such as 2 is refused just like a missing one, so both play options fall back to
    // false.
    if (!ReadInteger(node, name, number) || (number != 0 && number != 1))
        return false;
    value = number == 1;
    return true;
}

// The first run of characters up to white space, after leading white space.
bool ReadWord(const IXMLNode& node, const char* name, std::string& value) {
    // " walk.png big" gives "walk.png", so a source name cannot contain spaces.
    const char* p = node.GetAttribute(name);
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (*p && isSpace(*p))
        ++p;
    const char* start = p;
    while (*p && !isSpace(*p))
        ++p;
    if (p == start)
        return false;
    value.assign(start, static_cast<size_t>(p - start));
    return true;
}

} // namespace
} // namespace AnimatedImageCpp

CLorqImageParser::CLorqImageParser(std::shared_ptr<IFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem)) {}

// A linear search keeps the names in order of first use: the sources a, b, a give the frames the
// indices 0, 1, 0. Stored indices stay valid because names are only appended until the next parse
// clears both lists.
int32_t CLorqImageParser::AddImageName(const std::string& name) {
    for (size_t i = 0; i < m_imageNames.size(); ++i)
        if (m_imageNames[i] == name)
            return static_cast<int32_t>(i);
    m_imageNames.push_back(name);
    return static_cast<int32_t>(m_imageNames.size() - 1);
}

bool CLorqImageParser::Parse(const std::string& fileName) {
    // Cleared here as well as in ParseDocument, so that a file that can't be opened doesn't leave
    // the previous document's frames behind.
    m_imageNames.clear();
    m_frames.clear();
    m_blendFrames = false;
    m_randomStart = false;
    if (!m_fileSystem)
        return false;
    std::shared_ptr<IStreamReader> stream = m_fileSystem->OpenRead(fileName, false);
    if (!stream)
        return false;
    std::string bytes(stream->GetSize(), '\0');
    const int32_t got = stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Cut to what was really read; a failed read leaves an empty document for ParseDocument.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return ParseDocument(std::move(bytes));
}

bool CLorqImageParser::ParseDocument(std::string&& bytes) {
    using namespace AnimatedImageCpp;
    m_imageNames.clear();
    m_frames.clear();
    m_blendFrames = false;
    m_randomStart = false;

    std::shared_ptr<IXMLNode> root = ParseXML(std::move(bytes));
    if (!root || !EqualsNoCaseCStr(root->GetName(), "animatedimage") || root->GetChildCount() == 0)
        return false;

    // The members may still hold an earlier document's values, so each failed read must assign the
    // default explicitly.
    if (!ReadNumber(*root, "fps", m_fps))
        m_fps = 1.0f;
    if (!ReadFlag(*root, "blendframes", m_blendFrames))
        m_blendFrames = false;
    if (!ReadFlag(*root, "randomstart", m_randomStart))
        m_randomStart = false;
    if (!ReadInteger(*root, "width", m_width))
        m_width = 0;
    if (!ReadInteger(*root, "height", m_height))
        m_height = 0;

    const unsigned count = root->GetChildCount();
    for (unsigned i = 0; i < count; ++i) {
        std::shared_ptr<IXMLNode> child = root->GetChild(i);
        if (!child)
            return false;
        std::string source;
        // One frame without a source ends the whole parse; the frames before it stay in the list
        // with a duration of 0.
        if (!ReadWord(*child, "source", source))
            return false;
        SImageFrame frame;
        frame.imageIndex = AddImageName(source);
        if (!ReadNumber(*child, "left", frame.left))
            frame.left = 0.0f;
        if (!ReadNumber(*child, "top", frame.top))
            frame.top = 0.0f;
        if (!ReadNumber(*child, "right", frame.right))
            frame.right = 1.0f;
        if (!ReadNumber(*child, "bottom", frame.bottom))
            frame.bottom = 1.0f;
        if (!ReadNumber(*child, "dx", frame.dx))
            frame.dx = 0.0f;
        if (!ReadNumber(*child, "dy", frame.dy))
            frame.dy = 0.0f;
        // The default is the root's own width, so that the division below turns it into exactly 1.
        if (!ReadNumber(*child, "width", frame.width))
            frame.width = static_cast<float>(m_width);
        if (!ReadNumber(*child, "height", frame.height))
            frame.height = static_cast<float>(m_height);
        // With a root width of 200, a frame width of 100 becomes 0.5 and a dx of 10 becomes 0.05.
        // Without a root width there is nothing to divide by, so the frame's own width and dx are
        // dropped for 1 and 0. Height and dy are handled separately in the same way.
        if (m_width != 0) {
            frame.width /= static_cast<float>(m_width);
            frame.dx /= static_cast<float>(m_width);
        } else {
            frame.width = 1.0f;
            frame.dx = 0.0f;
        }
        if (m_height != 0) {
            frame.height /= static_cast<float>(m_height);
            frame.dy /= static_cast<float>(m_height);
        } else {
            frame.height = 1.0f;
            frame.dy = 0.0f;
        }
        m_frames.push_back(frame);
    }

    // All frames share one duration, set only once every frame has been read: 12 frames per second
    // give about 0.083 seconds each.
    const float duration = 1.0f / m_fps;
    for (SImageFrame& frame : m_frames)
        frame.duration = duration;
    return true;
}

} // namespace Orvex
