/*
 * Wraps a file system in a narrower interface that fixes the extra arguments of its calls, and
 * adds helpers that read, write and escape text. Callers get the wrapper from
 * MakeResourceFileAccess, as its class is local to these functions. ReadUsedTexturesDump goes
 * through that interface, gathers the bytes with ReadAll and takes names from the parsed XML.
 */
#include "core/files/ResourceFileAccess.h"

#include "core/engine/XmlNode.h"
#include "core/files/Streams.h"
#include "core/rtti/StringUtils.h"

namespace Orvex {

namespace ResourceFileAccessCpp {
namespace {

class CFileSystemAccess final : public IResourceFileAccess {
public:
    explicit CFileSystemAccess(std::shared_ptr<IFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem)) {}

    void Refresh() override { m_fileSystem->Refresh(nullptr); }
    void ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result) override {
        m_fileSystem->ListFilesByExtension(extensions, result, true);
    }
    std::string GetFileRoot(const std::string& name) override { return m_fileSystem->GetFileRoot(name); }
    bool FileExists(const std::string& name) override { return m_fileSystem->FileExists(name); }
    std::string GetFilePath(const std::string& name) override { return m_fileSystem->GetFilePath(name); }
    std::shared_ptr<IStreamReader> OpenRead(const std::string& name) override {
        return m_fileSystem->OpenRead(name, false);
    }
    std::shared_ptr<IStreamWriter> OpenWrite(const std::string& name, const std::string& folder) override {
        return m_fileSystem->OpenWrite(name, folder, WRITE_OUTSIDE);
    }

private:
    // Shared ownership keeps the file system alive as long as the wrapper. The methods use it
    // untested because MakeResourceFileAccess turns a null one away.
    std::shared_ptr<IFileSystem> m_fileSystem;
};

} // namespace
} // namespace ResourceFileAccessCpp

std::shared_ptr<IResourceFileAccess> MakeResourceFileAccess(const std::shared_ptr<IFileSystem>& fileSystem) {
    if (!fileSystem)
        return nullptr;
    return std::make_shared<ResourceFileAccessCpp::CFileSystemAccess>(fileSystem);
}

namespace ResourceReport {

bool WriteText(IStreamWriter& stream, const std::string& text) {
    if (text.empty())
        return true;
    // Any count other than the full size, a negative one included, is reported as failure.
    return stream.Write(text.data(), static_cast<uint32_t>(text.size())) == static_cast<int32_t>(text.size());
}

// On failure out keeps the bytes read so far, so its content is complete only when the result is
// true.
bool ReadAll(IStreamReader& stream, std::string& out) {
    out.clear();
    char buffer[4096];
    for (;;) {
        int32_t got = stream.Read(buffer, sizeof(buffer));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(buffer, static_cast<size_t>(got));
    }
}

std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is handled once, so the ampersand of an added entity is not escaped
    // again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        // Bytes of multi-byte UTF-8 characters lie outside this range and stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The result tells whether the dump exists, not whether it was read: a failed open or read gives
// true with no names.
bool ReadUsedTexturesDump(IResourceFileAccess& files, std::vector<std::string>& names) {
    names.clear();
    if (!files.FileExists("usedtextures.dump"))
        return false;
    std::shared_ptr<IStreamReader> stream = files.OpenRead("usedtextures.dump");
    std::string bytes;
    if (!stream || !ReadAll(*stream, bytes))
        return true;
    std::shared_ptr<IXMLNode> root = ParseXML(std::move(bytes));
    // A null root skips the loop. Children without a "name" attribute are passed over; repeated
    // names are kept, in document order.
    for (unsigned i = 0; root && i < root->GetChildCount(); ++i) {
        std::shared_ptr<IXMLNode> child = root->GetChild(i);
        const char* name = child ? child->GetAttribute("name") : nullptr;
        if (name)
            names.push_back(Utf8ToLower(name));
    }
    return true;
}

} // namespace ResourceReport

} // namespace Orvex
