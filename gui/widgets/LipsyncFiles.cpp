/*
 * Converts between lip-sync data, on a stream or as text, and two ordered maps: image names by
 * phoneme code and phoneme codes by start time. Both text readers form their codes with
 * PhonemeCode, so their maps can go straight to the binary writers, whose layout the binary
 * readers take back. The binary readers test the magic first, then the counts against the bytes
 * left, and only then loop over the elements. No state is kept between calls.
 */
#include "gui/widgets/LipsyncFiles.h"

#include "core/engine/XmlNode.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"

#include <cstring>
#include <vector>

namespace Orvex::LipsyncFiles {

namespace LipsyncFilesCpp {
namespace {

constexpr char kCharacterMagic[4] = {'L', 'C', '0', '1'};
constexpr char kTimelineMagic[4] = {'L', 'S', '0', '1'};
// Bytes of one mapping and of one timeline entry.
constexpr uint32_t kMappingBytes = 4;
constexpr uint32_t kEntryBytes = 8;
// The least a string takes: its length.
constexpr uint32_t kMinStringBytes = 4;

// A short read fails before the comparison, so a file of three bytes is refused just like one with
// other letters.
bool ReadMagic(IStreamReader& stream, const char (&magic)[4]) {
    char bytes[4] = {};
    return stream.Read(bytes, 4) == 4 && std::memcmp(bytes, magic, 4) == 0;
}

// A count that, with each element taking at least elementBytes, fits in
// what remains of the stream.
bool ReadCount(IStreamReader& stream, uint32_t elementBytes, int32_t& count) {
    if (stream.ReadInt(count) != 4 || count < 0)
        return false;
    // The product is formed in 64 bits because a 32-bit one could wrap: 0x40000000 elements of 4
    // bytes would come out as 0 and pass.
    return uint64_t(count) * elementBytes <= BytesLeft(stream);
}

// A string whose bytes must all be present.
bool ReadWholeString(IStreamReader& stream, std::string& value) {
    int32_t length = 0;
    // The length is tested before the resize, so a damaged file cannot ask for up to 2 GB of
    // memory. The sign test has to precede the cast, which would turn -1 into 4294967295.
    if (stream.ReadInt(length) != 4 || length < 0 || uint32_t(length) > BytesLeft(stream))
        return false;
    value.resize(size_t(length));
    return length == 0 || stream.Read(value.data(), uint32_t(length)) == length;
}

} // namespace
} // namespace LipsyncFilesCpp

int16_t PhonemeCode(const std::string& name) {
    const uint8_t low = name.empty() ? 0 : uint8_t(name[0]);
    const uint8_t high = name.size() < 2 ? 0 : uint8_t(name[1]);
    // "AH" has the bytes 0x41 and 0x48 and gives 0x4841, or 18497; an empty name gives 0. The
    // bytes go through uint8_t first, since a negative char would spread its sign over the other
    // half.
    return int16_t(uint16_t(low | (uint16_t(high) << 8)));
}

std::string BinaryCharacterName(const std::string& characterFile) {
    // Only the last dot counts: "bob.v2.txt" becomes "bob.v2.lipbcha".
    const size_t dot = characterFile.rfind('.');
    return (dot == std::string::npos ? characterFile : characterFile.substr(0, dot)) + ".lipbcha";
}

std::string BinaryTimelineName(const std::string& textKey) { return textKey + ".lipbtex"; }

std::string TextTimelineName(const std::string& textKey) { return textKey + ".liptext"; }

bool ReadBinaryCharacter(IStreamReader& stream, LipsyncShapes& shapes) {
    using namespace LipsyncFilesCpp;
    shapes.clear();
    if (!ReadMagic(stream, kCharacterMagic))
        return false;
    int32_t names = 0;
    int32_t mappings = 0;
    // Two counts that fit one by one may not fit side by side, hence the sum. With 100 bytes left,
    // 20 names and 20 mappings need at least 80 bytes each but 160 together.
    if (!ReadCount(stream, kMinStringBytes, names) || !ReadCount(stream, kMappingBytes, mappings) ||
        uint64_t(names) * kMinStringBytes + uint64_t(mappings) * kMappingBytes > BytesLeft(stream)) {
        LogWarning("Lip-sync character %s: counts beyond the file", stream.GetName().c_str());
        return false;
    }
    std::vector<std::string> images(static_cast<size_t>(names));
    for (std::string& image : images) {
        if (!ReadWholeString(stream, image)) {
            LogWarning("Lip-sync character %s: an image name runs past the end", stream.GetName().c_str());
            return false;
        }
    }
    // The check above took each name at its least size, so longer names may have used up bytes the
    // mappings need. The room is measured again now that the names are read.
    if (uint64_t(mappings) * kMappingBytes > BytesLeft(stream)) {
        LogWarning("Lip-sync character %s: mappings run past the end", stream.GetName().c_str());
        return false;
    }
    int32_t dropped = 0;
    for (int32_t i = 0; i < mappings; ++i) {
        int16_t code = 0;
        int16_t index = 0;
        if (stream.ReadShort(code) != 2 || stream.ReadShort(index) != 2) {
            // The map is filled in place, so a read that fails here has to empty it again; the
            // earlier returns come before the first insertion.
            shapes.clear();
            return false;
        }
        if (index < 0 || index >= names) {
            ++dropped;
            continue;
        }
        // A code that is mapped twice keeps the image of its last mapping.
        shapes[code] = images[size_t(index)];
    }
    if (dropped > 0)
        LogWarning("Lip-sync character %s: %d mappings name no image; dropped", stream.GetName().c_str(), dropped);
    return true;
}

bool WriteBinaryCharacter(IStreamWriter& stream, const LipsyncShapes& shapes) {
    std::vector<const std::string*> images;
    std::vector<int16_t> indices;
    indices.reserve(shapes.size());
    // Each image is looked up among those already collected and added at the end when new. The
    // indices are kept in map order, so the second walk over the same map can pair them by
    // position: codes 1, 2, 3 with images a, b, a give the names a, b and the indices 0, 1, 0.
    for (const auto& [code, image] : shapes) {
        size_t index = 0;
        while (index < images.size() && *images[index] != image)
            ++index;
        if (index == images.size())
            images.push_back(&image);
        indices.push_back(int16_t(index));
    }
    bool ok = stream.Write(LipsyncFilesCpp::kCharacterMagic, 4) == 4;
    // The write stands left of && so that it runs even after an earlier failure; ok only remembers
    // that one happened.
    ok = stream.WriteInt(int32_t(images.size())) == 4 && ok;
    ok = stream.WriteInt(int32_t(shapes.size())) == 4 && ok;
    for (const std::string* image : images)
        ok = stream.WriteString(*image) == int32_t(4 + image->size()) && ok;
    size_t at = 0;
    for (const auto& [code, image] : shapes) {
        ok = stream.WriteShort(code) == 2 && ok;
        ok = stream.WriteShort(indices[at++]) == 2 && ok;
    }
    return ok;
}

bool ReadTextCharacter(const std::string& text, LipsyncShapes& shapes) {
    shapes.clear();
    std::vector<std::string> lines;
    SplitString(Trim(text), "\n", lines, false);
    if (lines.empty() || lines[0].find("#bitmaps") == std::string::npos)
        return false;
    std::vector<std::string> fields;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#')
            continue;
        SplitString(line, " ", fields, true);
        // The first field is the phoneme and the third its image: "AH 1 open.png 0" stores
        // open.png under 18497. Names that share their first two bytes share a code, and the last
        // such line wins.
        if (fields.size() == 4)
            shapes[PhonemeCode(fields[0])] = fields[2];
    }
    return true;
}

bool ReadBinaryTimeline(IStreamReader& stream, LipsyncTimeline& timeline) {
    using namespace LipsyncFilesCpp;
    timeline.clear();
    if (!ReadMagic(stream, kTimelineMagic))
        return false;
    int32_t entries = 0;
    // Entries have a fixed size, so this one check covers the whole body.
    if (!ReadCount(stream, kEntryBytes, entries)) {
        LogWarning("Lip-sync timeline %s: count beyond the file", stream.GetName().c_str());
        return false;
    }
    for (int32_t i = 0; i < entries; ++i) {
        int32_t time = 0;
        int16_t code = 0;
        // Read only to reach the next entry; the value is ignored.
        int16_t reserved = 0;
        if (stream.ReadInt(time) != 4 || stream.ReadShort(code) != 2 || stream.ReadShort(reserved) != 2) {
            timeline.clear();
            return false;
        }
        // Of two entries with the same time the later one stays, so the map can hold fewer entries
        // than the file counts.
        timeline[time] = code;
    }
    return true;
}

bool WriteBinaryTimeline(IStreamWriter& stream, const LipsyncTimeline& timeline) {
    bool ok = stream.Write(LipsyncFilesCpp::kTimelineMagic, 4) == 4;
    ok = stream.WriteInt(int32_t(timeline.size())) == 4 && ok;
    for (const auto& [time, code] : timeline) {
        ok = stream.WriteInt(time) == 4 && ok;
        ok = stream.WriteShort(code) == 2 && ok;
        // Fills the entry up to the kEntryBytes that the reader's count check relies on.
        ok = stream.WriteShort(0) == 2 && ok;
    }
    return ok;
}

bool ReadTextTimeline(const IXMLNode& root, LipsyncTimeline& timeline) {
    timeline.clear();
    if (!root.IsName("lipsync"))
        return false;
    const IXMLNode* last = nullptr;
    const unsigned count = root.GetChildCount();
    for (unsigned i = 0; i < count; ++i) {
        const IXMLNode* child = root.PeekChild(i);
        if (!child || !child->IsName("phn"))
            continue;
        timeline[TextToInt32(child->GetAttribute("msStart"))] = PhonemeCode(child->GetText());
        last = child;
    }
    // The last child in document order sets the closing time. AH from 0 to 120 and M from 120 to
    // 200 give 0: 18497, 120: 77 and 200: kRestCode. Without a phn child the timeline is one rest
    // entry at 0.
    timeline[last ? TextToInt32(last->GetAttribute("msSEnd")) : 0] = kRestCode;
    return true;
}

} // namespace Orvex::LipsyncFiles
