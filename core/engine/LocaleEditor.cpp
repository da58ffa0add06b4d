/*
 * Reads translation tables from Excel XML spreadsheets into key-to-text maps, writes such maps
 * back, and passes table operations on to the localisation system. Loading runs from a stream of
 * the services through ReadRest and a SAX parser into ReadSpreadsheet, which takes the rows cell
 * by cell and decodes each pair; the caller then merges the map, since reading never touches the
 * system's table. Exporting builds an XML tree, saves it into one string and writes that string in
 * a single call. The system is held by a weak pointer, so the forwarding methods lock it first and
 * have a fallback for when it is gone.
 */
#include "core/engine/LocaleEditor.h"

#include "core/engine/ILocaleServices.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/XmlNode.h"
#include "core/engine/XmlReader.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Orvex {
namespace LocaleEditorCpp {
namespace {

// The second line is the processing instruction by which Windows opens the XML file in Excel.
constexpr const char kHeader[] = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n";

// The bytes from the stream's position to its end, bounded by
// CLocaleEditor::kMaxFileSize.
bool ReadRest(IStreamReader& stream, std::string& bytes) {
    const uint32_t size = stream.GetSize();
    const int32_t position = stream.Tell();
    // The sign is tested before the cast, as a negative position would become a huge unsigned
    // number. A position past the size would make the subtraction below wrap around.
    if (position < 0 || static_cast<uint32_t>(position) > size)
        return false;
    const uint32_t remaining = size - static_cast<uint32_t>(position);
    // Tested before the buffer is sized, so an oversized file costs no memory. Exactly 64 MiB,
    // 67108864 bytes, still passes.
    if (remaining > CLocaleEditor::kMaxFileSize) {
        LogWarning("Localisation: \"%s\" is larger than %zu bytes; it is not read", stream.GetName().c_str(),
                   CLocaleEditor::kMaxFileSize);
        return false;
    }
    bytes.resize(remaining);
    const int32_t read = remaining ? stream.Read(bytes.data(), remaining) : 0;
    // Cuts the buffer to what arrived: 100 bytes wanted and 60 read leaves 60, a negative result
    // leaves none. Both return true, and the caller parses what there is.
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    return true;
}

// One "Cell" holding one "Data": its text as the parser gives it, or "" for
// an empty "Data".
bool ReadCell(CXMLSaxReader& reader, std::string& value) {
    // A matched check moves the reader on to the next event, so the tests must stand in document
    // order.
    if (!reader.Is(XML_EVENT_START, "Cell", true) || !reader.Is(XML_EVENT_START, "Data", true))
        return false;
    if (reader.GetEvent().kind == XML_EVENT_TEXT) {
        // The text is copied before Next replaces the event that lends the pointer; null counts as
        // empty.
        value = reader.GetEvent().text ? reader.GetEvent().text : "";
        // A text closes its element: the "Data" end is passed over.
        if (!reader.Next())
            return false;
    } else if (reader.Is(XML_EVENT_END, "Data", true)) {
        // An empty element ends without a text event. The cell still counts as read, so a key may
        // have an empty text.
        value.clear();
    } else {
        // Other content, such as a nested formatting element, fails this cell; ReadSpreadsheet
        // then skips the row, not the file.
        return false;
    }
    return reader.Is(XML_EVENT_END, "Cell", true);
}

// The handle in child is overwritten, which lets a caller reuse one variable for a row of siblings
// and rely on the parent to keep the earlier ones.
void AddElement(IXMLNode& parent, std::shared_ptr<IXMLNode>& child, const char* name) {
    child = parent.AddChild();
    child->SetName(name);
}

} // namespace
} // namespace LocaleEditorCpp

CLocaleEditor::CLocaleEditor() = default;
CLocaleEditor::~CLocaleEditor() = default;

std::shared_ptr<CLocaleEditor> CLocaleEditor::Create(const std::shared_ptr<CLocaleSystem>& system,
                                                     std::shared_ptr<ILocaleServices> services) {
    if (!system)
        return nullptr;
    auto editor = std::make_shared<CLocaleEditor>();
    // Weak, because a shared pointer to itself would keep the editor alive for ever.
    editor->m_self = editor;
    // The system owns its editor, so the way back is weak; shared pointers in both directions
    // would keep both from being destroyed.
    editor->m_system = system;
    editor->m_services = std::move(services);
    return editor;
}

std::string CLocaleEditor::GetDictionaryName() const {
    std::shared_ptr<CLocaleSystem> system = m_system.lock();
    return system ? system->GetDictionaryName() : std::string();
}

void CLocaleEditor::ClearTexts() {
    if (std::shared_ptr<CLocaleSystem> system = m_system.lock())
        system->ClearTexts();
}

void CLocaleEditor::SetEntryText(const std::string& key, const std::string& text) {
    if (std::shared_ptr<CLocaleSystem> system = m_system.lock())
        system->SetEntryText(key, text);
}

// Without a system the answer is the one for an unknown key: the key itself as text, and false.
bool CLocaleEditor::Translate(const char* key, std::string& out) {
    if (std::shared_ptr<CLocaleSystem> system = m_system.lock())
        return system->Translate(key, out);
    out = key ? key : "";
    return false;
}

// The found flag is dropped, so a missing key looks like a text equal to its key; Translate or
// HasText tell them apart.
std::string CLocaleEditor::TranslateText(const char* key) {
    std::string out;
    Translate(key, out);
    return out;
}

bool CLocaleEditor::HasText(const std::string& key) const {
    std::shared_ptr<CLocaleSystem> system = m_system.lock();
    return system && system->HasText(key);
}

void CLocaleEditor::ReplaceTexts(const LocaleTextMap& texts) {
    if (std::shared_ptr<CLocaleSystem> system = m_system.lock()) {
        // Clearing comes first, so keys absent from the new map disappear; the other order would
        // leave an empty table.
        system->ClearTexts();
        system->MergeTexts(texts);
    }
}

// The texts come with their references expanded, so passing the result to ExportSpreadsheet writes
// the inserted values. Without a system, out keeps what it held.
void CLocaleEditor::GetTexts(LocaleTextMap& out) {
    if (std::shared_ptr<CLocaleSystem> system = m_system.lock())
        system->GetResolvedTexts(out);
}

bool CLocaleEditor::LoadDictionaryFile(const std::string& name, LocaleTextMap& out) {
    if (!m_services)
        return false;
    std::shared_ptr<IStreamReader> stream = m_services->OpenFile(name, 1);
    if (!stream)
        return false;
    // The first attempt consumes the stream, and the second has to begin at the same byte.
    const int32_t start = stream->Tell();
    if (ReadSpreadsheet(*stream, out, "Worksheet"))
        return true;
    // Some spreadsheets spell the worksheet element with its prefix.
    if (!stream->Seek(start))
        return false;
    return ReadSpreadsheet(*stream, out, "ss:Worksheet");
}

bool CLocaleEditor::ReadSpreadsheet(IStreamReader& stream, LocaleTextMap& out, const char* worksheetName) {
    std::string bytes;
    if (!LocaleEditorCpp::ReadRest(stream, bytes))
        return false;
    auto parser = std::make_shared<CXMLSaxParser>(); // raw texts: the cells decode their own entities
    // The parser takes the bytes over; the string must not be used after this call.
    if (!parser->Open(std::move(bytes), stream.GetName()))
        return false;
    CXMLSaxReader reader;
    if (!reader.Open(parser))
        return false;

    // Workbook must be the very first event. From here on Find is used, because Excel puts
    // properties and styles ahead of the sheet and columns ahead of the rows.
    if (!reader.Is(XML_EVENT_START, "Workbook", true))
        return false;
    if (!reader.Find(XML_EVENT_START, worksheetName, true) || !reader.Find(XML_EVENT_START, "Table", true))
        return false;
    // Emptied only now, so a document that fails before its table leaves the caller's map as it
    // was.
    out.clear();
    for (;;) {
        // Tested before each search: once the last row is closed, looking for another one would
        // run past the table and fail.
        if (reader.Is(XML_EVENT_END, "Table", true))
            break;
        if (!reader.Find(XML_EVENT_START, "Row", true))
            return false;
        std::string key;
        std::string text;
        // The text cell is tried only after a complete key cell. A row failing either test adds
        // nothing, and the loop goes on.
        if (LocaleEditorCpp::ReadCell(reader, key) && LocaleEditorCpp::ReadCell(reader, text))
            out.emplace(DecodeCellKey(key), DecodeCellText(text)); // the first row of a key wins
        // Wherever ReadCell stopped, this moves behind the row and passes over cells beyond the
        // second.
        if (!reader.Find(XML_EVENT_END, "Row", true))
            return false;
    }
    // The closing elements are required too: a file cut off after its table gives false although
    // out already holds the rows.
    return reader.Find(XML_EVENT_END, worksheetName, true) && reader.Find(XML_EVENT_END, "Workbook", false);
}

std::string CLocaleEditor::BuildSpreadsheet(const LocaleTextMap& texts) {
    using LocaleEditorCpp::AddElement;
    std::shared_ptr<IXMLNode> workbook = CreateXMLNode();
    workbook->SetName("Workbook");
    workbook->SetAttribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    // The default namespace and the ss prefix name the same vocabulary, so plain element names and
    // ss: attributes belong together.
    workbook->SetAttribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    workbook->SetAttribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    std::shared_ptr<IXMLNode> sheet, table, column;
    AddElement(*workbook, sheet, "Worksheet");
    sheet->SetAttribute("ss:Name", "Arkusz1");
    AddElement(*sheet, table, "Table");
    // Must agree with the two cells written per row; Excel refuses a sheet whose rows are wider
    // than declared.
    table->SetAttribute("ss:ExpandedColumnCount", "2");
    table->SetAttribute("x:FullColumns", "1");
    table->SetAttribute("x:FullRows", "1");
    for (const char* width : {"200", "500"}) {
        AddElement(*table, column, "Column");
        column->SetAttribute("ss:AutoFitWidth", "0");
        column->SetAttribute("ss:Width", width);
    }
    for (const auto& [key, text] : texts) {
        std::shared_ptr<IXMLNode> row, cell, data;
        AddElement(*table, row, "Row");
        // The order is the format: ReadSpreadsheet takes the first cell as the key. Pointers avoid
        // copying both strings.
        for (const std::string* value : {&key, &text}) {
            AddElement(*row, cell, "Cell");
            AddElement(*cell, data, "Data");
            // Typed as a string so that Excel keeps a key such as 007 as it is instead of treating
            // it as a number.
            data->SetAttribute("ss:Type", "String");
            data->SetText(*value); // the writer escapes & < > " '
        }
    }
    std::string document = LocaleEditorCpp::kHeader;
    workbook->Save(document);
    return document;
}

bool CLocaleEditor::WriteSpreadsheet(IStreamWriter& stream, const LocaleTextMap& texts) {
    const std::string document = BuildSpreadsheet(texts);
    const int32_t written = stream.WriteRaw(document);
    // The sign is tested before the cast, so a negative result cannot pass for a large size. 900
    // of 1000 bytes written is a failure.
    return written >= 0 && static_cast<size_t>(written) == document.size();
}

bool CLocaleEditor::ExportSpreadsheet(const std::string& name, const std::string& folder, const LocaleTextMap& texts) {
    if (!m_services)
        return false;
    std::shared_ptr<IStreamWriter> stream = m_services->CreateFile(name, folder, 0);
    if (!stream)
        return false;
    if (!WriteSpreadsheet(*stream, texts)) {
        LogError("Localisation: writing the spreadsheet \"%s\" failed", name.c_str());
        return false;
    }
    return true;
}

std::string CLocaleEditor::DecodeCellKey(std::string key) {
    DecodeXMLEntitiesInPlace(key.data());
    // Decoding shortens the text within its own buffer, so the length is taken again from the
    // terminator: a&amp;b has 7 bytes and becomes a&b with 3.
    key.resize(std::strlen(key.c_str()));
    return key;
}

// A single pass copies plain stretches and translates entities, and what an entity produced is not
// decoded again: &amp;lt; gives &lt; and not a bare bracket.
std::string CLocaleEditor::DecodeCellText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // The search is bounded by length, so a zero byte inside the text is copied like any
        // other.
        const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
        if (!amp) {
            out.append(p, static_cast<size_t>(end - p));
            break;
        }
        out.append(p, static_cast<size_t>(amp - p));
        p = amp;
        const char* name = p + 1;
        const size_t available = static_cast<size_t>(end - name);
        auto follows = [&](const char* word) {
            // The length test guards the comparison: with &am at the very end, nothing matches and
            // no byte past the text is read.
            const size_t n = std::strlen(word);
            return available >= n && std::memcmp(name, word, n) == 0;
        };
        // Named entities take a fixed number of bytes (their ';' included,
        // whatever stands there), never more than the text holds.
        size_t consumed = 1;
        if (follows("quot")) {
            out += '"';
            consumed = 6;
        } else if (follows("apos")) {
            out += '\'';
            consumed = 6;
        } else if (follows("amp")) {
            out += '&';
            consumed = 5;
        } else if (follows("lt")) {
            out += '<';
            consumed = 4;
        } else if (follows("gt")) {
            out += '>';
            consumed = 4;
        } else if (follows("nbsp")) {
            out += ' ';
            consumed = 6;
        } else if (follows("cr")) {
            out += "\\n";
            consumed = 4;
        } else if (follows("#")) {
            const char* number = name + 1;
            const char* semicolon =
                static_cast<const char*>(std::memchr(number, ';', static_cast<size_t>(end - number)));
            if (semicolon) {
                const size_t length = static_cast<size_t>(semicolon - number);
                int32_t value = 0;
                // The hexadecimal form is tried first, the decimal one only when that fails;
                // &#x41; and &#65; both give A.
                if (ParseHexInt(number, length, value, false) || ParseInt(number, length, value)) {
                    Utf8EncodeCodePoint(static_cast<uint32_t>(value), out);
                    // The length of a number varies, so p goes straight behind its semicolon and
                    // the fixed step below is bypassed.
                    p = semicolon + 1;
                    continue;
                }
            }
            // No ';' or no number: only the '&' is dropped.
        }
        // The minimum stops p at the end of a text that breaks off inside an entity: for a final
        // &quot without semicolon, 6 bytes are due but 5 remain.
        p += std::min(consumed, static_cast<size_t>(end - p));
    }
    return out;
}

} // namespace Orvex
