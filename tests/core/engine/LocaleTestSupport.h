// In-memory files and services for the localisation tests.
#pragma once

#include "core/engine/ILocaleServices.h"
#include "core/engine/JSONManager.h"
#include "core/files/MemoryStreams.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace LocaleTestSupport {

// A spreadsheet as a translator's tool writes it; cells are written into
// the file as given (entities and all).
inline std::string Sheet(const std::vector<std::pair<std::string, std::string>>& rows,
                         const std::string& worksheet = "Worksheet") {
    std::string text = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                       " <DocumentProperties><Author>Someone</Author></DocumentProperties>\n"
                       " <Styles><Style ss:ID=\"Default\"><Font/></Style></Styles>\n"
                       " <" +
                       worksheet + " ss:Name=\"Sheet1\">\n  <Table>\n   <Column ss:Width=\"200\"/>\n";
    // Rows go out in the order of the vector and repeated keys are kept, which a map could not do:
    // a caller can write DUP twice and see which of the two texts a dictionary takes.
    for (const auto& [key, value] : rows)
        text += "   <Row><Cell><Data ss:Type=\"String\">" + key +
                "</Data></Cell><Cell ss:StyleID=\"s1\">"
                "<Data ss:Type=\"String\">" +
                value + "</Data></Cell></Row>\n";
    text += "  </Table>\n </" + worksheet + ">\n</Workbook>\n";
    return text;
}

// A test fills the public fields before or between calls and each call reads them as they then
// are, so files, the dictionary list or the JSON manager can be swapped under a running locale
// system.
class CMemoryLocaleServices final : public ILocaleServices {
public:
    std::map<std::string, std::string> files;                             // readable files by name
    // The vector is shared with the writer that fills it, so its bytes can be read while the
    // writer is open as well as after it is gone.
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> written; // by folder + "/" + name
    std::string dictionaries;
    std::shared_ptr<IJSONManager> json;
    // When set, CreateFile returns null before touching the written map, so an earlier file under
    // the same path keeps its bytes.
    bool refuseCreate = false;
    // Holds successful opens only, in call order and with repeats; a name that is not in the files
    // map is not noted.
    std::vector<std::string> openedNames;

    bool FileExists(const std::string& name) override { return files.count(name) != 0; }

    std::shared_ptr<IStreamReader> OpenFile(const std::string& name, int32_t flag) override {
        auto it = files.find(name);
        if (it == files.end())
            return nullptr;
        openedNames.push_back(name);
        return std::make_shared<CMemoryStreamReader>(it->second.data(), static_cast<uint32_t>(it->second.size()),
                                                     name.c_str());
    }

    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder,
                                              int32_t flag) override {
        if (refuseCreate)
            return nullptr;
        // A new vector is made for each creation: creating the same path again starts from empty,
        // while an earlier writer goes on filling its own vector, no longer listed.
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        written[folder + "/" + name] = bytes;
        return std::make_shared<HeldWriter>(bytes);
    }

    std::string GetDictionaries() override { return dictionaries; }
    std::shared_ptr<IJSONManager> GetJSONManager() override { return json; }

    std::string Written(const std::string& path) const {
        auto it = written.find(path);
        // The marker tells a path that was never created from one created but left empty, which
        // gives an empty string.
        return it == written.end() ? std::string("<none>") : std::string(it->second->begin(), it->second->end());
    }

    // Gives a written file back as a readable one.
    void Publish(const std::string& path, const std::string& asName) { files[asName] = Written(path); }

private:
    // A memory writer that keeps its vector alive.
    class HeldWriter final : public CStreamWriterBase {
    public:
        explicit HeldWriter(std::shared_ptr<std::vector<uint8_t>> bytes)
            : m_bytes(std::move(bytes)), m_writer(*m_bytes) {}
        int32_t Write(const void* buffer, uint32_t count) override { return m_writer.Write(buffer, count); }
        int32_t Tell() override { return m_writer.Tell(); }
        int32_t WriteAt(const void* buffer, uint32_t count, int32_t position) override {
            return m_writer.WriteAt(buffer, count, position);
        }

    private:
        // Must stay declared before m_writer. Members are initialised in this order, and m_writer
        // is bound to the vector m_bytes points to.
        std::shared_ptr<std::vector<uint8_t>> m_bytes;
        CMemoryStreamWriter m_writer;
    };
};

// A JSON manager over a text, in one language.
inline std::shared_ptr<CJSONManager> MakeJSON(const std::string& text) {
    auto json = std::make_shared<CJSONManager>([] { return std::string("en"); });
    json->LoadText(text);
    return json;
}

} // namespace LocaleTestSupport
} // namespace Orvex
