/*
 * Collects the names of the resources a game project uses into one set and writes developer
 * reports from the same walk. GatherResources loads the project through m_project, lets each
 * hierarchy and then the project itself append to shared lists, and puts sounds and songs into
 * m_used before the reports run, because the sound report prints that set. AddUsedTextures feeds
 * the same set on its own, without a gathering. Names are only added, so several calls accumulate.
 * Report output goes through m_files, and without it no report is written.
 */
#include "core/files/ResourceInfoManager.h"

#include "core/engine/XmlNode.h"
#include "core/files/PathNames.h"
#include "core/files/ResourceFileAccess.h"
#include "core/files/Streams.h"
#include "core/rtti/StringUtils.h"

#include <map>

namespace Orvex {

namespace ResourceInfoManagerCpp {
namespace {

// The trailing slash matters: the image folder is formed by appending "images/" directly to this.
const char* const kDumpFolder = "dumps/";

// A function-local static is built on first use, so the holder does not depend on the order in
// which other statics are initialised. It is empty until CreateResourceInformationManager fills
// it.
std::shared_ptr<CResourceInformationManager>& Instance() {
    static std::shared_ptr<CResourceInformationManager> instance;
    return instance;
}

std::shared_ptr<IXMLNode> AddElement(const std::shared_ptr<IXMLNode>& parent, const char* name) {
    std::shared_ptr<IXMLNode> child = parent->AddChild();
    child->SetName(name);
    return child;
}

// Appends one Cell with a Data child to the row. Calls fill the columns from left to right, so the
// order of two calls decides which column each text lands in.
void AddDataCell(const std::shared_ptr<IXMLNode>& row, const std::string& text) {
    std::shared_ptr<IXMLNode> data = AddElement(AddElement(row, "Cell"), "Data");
    data->SetAttribute("ss:Type", "String");
    // The XML writer turns " & < > into their entities.
    data->SetText(text);
}

} // namespace
} // namespace ResourceInfoManagerCpp

std::string GetSongPlatformFileName(const std::string& song, int32_t deviceClass) {
    // For example, on class 2 "theme.ogg" keeps "theme." and becomes "theme.caf"; on any other
    // class it stays "theme.ogg".
    if (deviceClass == 2 && song.find(".ogg") != std::string::npos && song.size() >= 3)
        return song.substr(0, song.size() - 3) + "caf";
    return song;
}

// The holder shares ownership with the caller, so an instance that is replaced here lives on for
// as long as someone else still holds it.
std::shared_ptr<CResourceInformationManager> CreateResourceInformationManager() {
    auto instance = std::make_shared<CResourceInformationManager>();
    ResourceInfoManagerCpp::Instance() = instance;
    return instance;
}

// Falls back to the name itself when it is no movie descriptor, when there is no project source,
// or when the source cannot resolve it. Callers can therefore insert the result without checking
// it.
std::string CResourceInformationManager::ResolveMovieName(const std::string& name) {
    std::string resolved;
    if (name.find(".orvexmovie") != std::string::npos && m_project && m_project->ResolveMovieSource(name, resolved))
        return resolved;
    return name;
}

void CResourceInformationManager::AddUsedTextures(const std::string& resourceHierarchyFile) {
    std::vector<std::string> names;
    // The dump wins as soon as it exists: even one that yields no names ends the method, and the
    // hierarchy group is not consulted. Its names arrive already lower-cased.
    if (m_files && ResourceReport::ReadUsedTexturesDump(*m_files, names)) {
        for (const std::string& name : names) {
            m_used.insert(name);
            // Both the descriptor and the file it stands for count as used. For an ordinary
            // texture the two are equal and the set keeps one entry.
            m_used.insert(ResolveMovieName(name));
        }
        return;
    }
    if (!m_project || !m_project->ReadUsedTextureGroup(resourceHierarchyFile, names))
        return;
    for (const std::string& child : names) {
        // Names from the group are lower-cased here because lookups in the used set are
        // case-sensitive; this keeps both sources in the same form.
        std::string name = Utf8ToLower(child);
        m_used.insert(name);
        m_used.insert(ResolveMovieName(name));
    }
}

void CResourceInformationManager::GatherResources(const std::string& projectFile, bool hoReport, bool copyImages,
                                                  bool textAndSoundReports) {
    if (!m_project || !m_project->LoadProject(projectFile))
        return;
    // Read while the project is loaded; the song filter below needs it.
    const bool collectorsEdition = m_project->IsCollectorsEdition();
    SHierarchyResources lists;
    for (const std::string& file : m_project->GetHierarchyFiles()) {
        // The heading is added on trial. If the hierarchy appends no line, the size is still
        // before + 1 and the heading is taken back, so files without missing texts leave no trace
        // in the report.
        size_t before = lists.missingTextLines.size();
        lists.missingTextLines.push_back("<h4>File: " + ResourceReport::EscapeHtml(file) + "</h4>");
        m_project->DescribeHierarchy(file, lists);
        if (lists.missingTextLines.size() == before + 1)
            lists.missingTextLines.pop_back();
        m_used.insert(lists.sounds.begin(), lists.sounds.end());
        // Only the sounds are emptied for the next file. Text keys, missing-text lines and item
        // lists keep growing, since the reports cover all hierarchies together.
        lists.sounds.clear();
    }
    {
        // The project's own entries go through a separate structure, from which only sounds, text
        // keys and missing-text lines are taken over. They follow those of the hierarchies and get
        // no file heading.
        SHierarchyResources own;
        m_project->DescribeProject(own);
        m_used.insert(own.sounds.begin(), own.sounds.end());
        lists.textKeys.insert(lists.textKeys.end(), own.textKeys.begin(), own.textKeys.end());
        lists.missingTextLines.insert(lists.missingTextLines.end(), own.missingTextLines.begin(),
                                      own.missingTextLines.end());
    }
    const int32_t deviceClass = m_project->GetDeviceClass();
    for (const SProjectSongInfo& song : m_project->GetSongs()) {
        // Songs marked ceOnly count only in a collector's edition; other songs count in both. The
        // name is stored as the device plays it, so that later lookups by the platform file name
        // match.
        if (collectorsEdition || !song.ceOnly)
            m_used.insert(GetSongPlatformFileName(song.fileName, deviceClass));
    }
    // From here on the reports work from the gathered lists and m_used; of the project source they
    // ask only for localized texts.
    m_project->UnloadProject();
    if (hoReport)
        WriteHOItemsReport(projectFile, lists.itemTextKeys, lists.itemTextures, copyImages);
    if (textAndSoundReports)
        WriteTextAndSoundReports(projectFile, lists.textKeys, lists.missingTextLines);
}

// Expects m_files to be set, which WriteHOItemsReport has checked before calling. A texture that
// has no bare name or cannot be read is skipped silently, and the report row stays.
void CResourceInformationManager::CopyItemImage(const std::string& texture) {
    // The copy is named after the bare file name only: texture names come
    // from data and must not lead the copy out of the dump folder.
    std::string bare = BareFileName(texture);
    if (bare.empty())
        return;
    std::shared_ptr<IStreamReader> source = m_files->OpenRead(texture);
    if (!source)
        return;
    std::string bytes;
    if (!ResourceReport::ReadAll(*source, bytes))
        return;
    // The "_" prefix and folder must match the img source written by WriteHOItemsReport, or the
    // page would not find its pictures.
    std::shared_ptr<IStreamWriter> target =
        m_files->OpenWrite("_" + bare, std::string(ResourceInfoManagerCpp::kDumpFolder) + "images/");
    if (target)
        ResourceReport::WriteText(*target, bytes);
}

void CResourceInformationManager::WriteHOItemsReport(const std::string& projectFile,
                                                     const std::vector<std::string>& itemTextKeys,
                                                     const std::vector<std::string>& itemTextures, bool copyImages) {
    if (!m_files)
        return;
    std::shared_ptr<IStreamWriter> stream = m_files->OpenWrite("hoItems.html", ResourceInfoManagerCpp::kDumpFolder);
    if (!stream)
        return;
    using ResourceReport::EscapeHtml;
    ResourceReport::WriteText(*stream, "<html><head></head><body><table border=\"1\" CELLPADDING=\"1\" "
                                       "CELLSPACING=\"0\">\n");
    // Holds the rows already written. Key, text and texture together identify a row, so the same
    // key with two different textures gives two rows, while an exact repeat gives one and is not
    // copied again.
    std::set<std::string> seen;
    for (size_t i = 0; i < itemTextKeys.size(); ++i) {
        const std::string& key = itemTextKeys[i];
        // The two lists are paired by index. With three keys and two textures, the third row gets
        // an empty texture name, for which CopyItemImage does nothing.
        const std::string texture = i < itemTextures.size() ? itemTextures[i] : std::string();
        std::string text;
        if (m_project)
            m_project->GetLocalizedText(key, text);
        if (!seen.insert(key + "\t" + text + "\t" + texture + "\n").second)
            continue;
        ResourceReport::WriteText(*stream, "<tr><td>" + EscapeHtml(key) + "</td><td>" + EscapeHtml(text) +
                                               "</td><td><img src=\"images/_" + EscapeHtml(BareFileName(texture)) +
                                               "\" /></td></tr>\n");
        if (copyImages)
            CopyItemImage(texture);
    }
    ResourceReport::WriteText(*stream, "</table></body></html>");
}

void CResourceInformationManager::WriteTextAndSoundReports(const std::string& projectFile,
                                                           std::vector<std::string>& textKeys,
                                                           const std::vector<std::string>& missingTextLines) {
    if (!m_files)
        return;
    const std::string folder = ResourceInfoManagerCpp::kDumpFolder;
    // This report and the next are written before the dictionary is opened, so they appear even
    // when "text.xml" is absent.
    if (auto stream = m_files->OpenWrite("missingTexts.html", folder)) {
        ResourceReport::WriteText(*stream, "<h3>Missing texts</h3>");
        // The lines go out unescaped because they already carry markup, such as the file headings
        // from GatherResources.
        for (const std::string& line : missingTextLines)
            ResourceReport::WriteText(*stream, line);
    }
    if (auto stream = m_files->OpenWrite("usedSoundsAndMusic.html", folder)) {
        ResourceReport::WriteText(*stream, "<h3>Used sounds and music</h3>");
        // Prints the whole used set in its sorted order, including textures added by earlier
        // AddUsedTextures calls.
        for (const std::string& name : m_used)
            ResourceReport::WriteText(*stream, ResourceReport::EscapeHtml(name) + "</br>");
    }

    std::string dictionary;
    std::shared_ptr<IStreamReader> reader = m_files->OpenRead("text.xml");
    if (!reader || !ResourceReport::ReadAll(*reader, dictionary))
        return;
    // These keys are added to the caller's own list, which is longer afterwards.
    for (const char* key : {"GAME_TITLE", "GAME_TITLE_SE", "GAME_ALREADY_RUN", "CORRUPTED_DATA"})
        textKeys.push_back(key);
    // Keyed by the offset in the dictionary text, so the rows follow the dictionary's order rather
    // than the order of use. A key listed twice finds the same offset and gives one row; a key
    // that is not found is dropped.
    std::map<size_t, std::string> byPosition;
    for (const std::string& key : textKeys) {
        size_t position = dictionary.find("<Data ss:Type=\"String\">" + key + "</Data>");
        if (position != std::string::npos)
            byPosition[position] = key;
    }

    std::shared_ptr<IXMLNode> workbook = CreateXMLNode();
    workbook->SetName("Workbook");
    workbook->SetAttribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    workbook->SetAttribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    workbook->SetAttribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    std::shared_ptr<IXMLNode> sheet = ResourceInfoManagerCpp::AddElement(workbook, "Worksheet");
    sheet->SetAttribute("ss:Name", "Arkusz1");
    std::shared_ptr<IXMLNode> table = ResourceInfoManagerCpp::AddElement(sheet, "Table");
    table->SetAttribute("ss:ExpandedColumnCount", "2");
    table->SetAttribute("x:FullColumns", "1");
    table->SetAttribute("x:FullRows", "1");
    // The first column holds the key, the second its text.
    for (const char* width : {"200", "500"}) {
        std::shared_ptr<IXMLNode> column = ResourceInfoManagerCpp::AddElement(table, "Column");
        column->SetAttribute("ss:AutoFitWidth", "0");
        column->SetAttribute("ss:Width", width);
    }
    for (const auto& [position, key] : byPosition) {
        std::string text;
        // A key without a text in the current language gets no row.
        if (!m_project || !m_project->GetLocalizedText(key, text))
            continue;
        std::shared_ptr<IXMLNode> row = ResourceInfoManagerCpp::AddElement(table, "Row");
        ResourceInfoManagerCpp::AddDataCell(row, key);
        ResourceInfoManagerCpp::AddDataCell(row, text);
    }
    std::shared_ptr<IStreamWriter> stream = m_files->OpenWrite("usedTexts.xml", folder);
    if (!stream)
        return;
    // The header must be in the string before Save, which is relied on to append the workbook
    // after it. The second instruction tells Windows to open the file in Excel.
    std::string xml = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n";
    workbook->Save(xml);
    ResourceReport::WriteText(*stream, xml);
}

} // namespace Orvex
