// The localisation editor: dictionaries as Excel 2003 XML spreadsheets (one
// worksheet, one row per text: the key in the first cell, the text in the
// second), read for the localisation system and written for translators,
// and tool access to the system's table.
//
// Reading decodes in the key cell exactly the five entities the writer puts
// there (&amp; &lt; &gt; &quot; &apos;; any other '&' stays), and in the
// text cell: &quot; &apos; &amp; &lt; &gt;, &nbsp; (a plain space), &cr;
// (the two characters "\n") and numeric references &#65; &#x41; (written as
// UTF-8). Writing goes through the XML writer, which escapes & < > " ' in
// keys and texts alike, so every exported key and text reads back as it was.
#pragma once

#include "core/engine/ILocaleEditor.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Orvex {

class CLocaleSystem;
class ILocaleServices;
class IStreamReader;
class IStreamWriter;

class CLocaleEditor final : public ILocaleEditor {
public:
    // Spreadsheets larger than this are refused (logged).
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    CLocaleEditor();
    ~CLocaleEditor() override;
    CLocaleEditor(const CLocaleEditor&) = delete;
    CLocaleEditor& operator=(const CLocaleEditor&) = delete;

    // The editor of a system; files are reached through services (which may
    // be empty: then no file opens).
    static std::shared_ptr<CLocaleEditor> Create(const std::shared_ptr<CLocaleSystem>& system,
                                                 std::shared_ptr<ILocaleServices> services);

    std::string GetDictionaryName() const override;
    void ClearTexts() override;
    void SetEntryText(const std::string& key, const std::string& text) override;
    bool Translate(const char* key, std::string& out) override;
    std::string TranslateText(const char* key) override;
    bool HasText(const std::string& key) const override;
    void ReplaceTexts(const LocaleTextMap& texts) override;
    void GetTexts(LocaleTextMap& out) override;
    bool LoadDictionaryFile(const std::string& name, LocaleTextMap& out) override;
    bool ExportSpreadsheet(const std::string& name, const std::string& folder, const LocaleTextMap& texts) override;

    // Reads a spreadsheet from the stream's position to its end, with the
    // worksheet element named worksheetName ("Worksheet" or "ss:Worksheet").
    // out is emptied when the table starts and filled row by row, so after a
    // failure it holds the rows read before it.
    static bool ReadSpreadsheet(IStreamReader& stream, LocaleTextMap& out, const char* worksheetName);
    // Writes the two header lines and the workbook; false when a write came
    // up short.
    static bool WriteSpreadsheet(IStreamWriter& stream, const LocaleTextMap& texts);
    // The workbook text WriteSpreadsheet writes.
    static std::string BuildSpreadsheet(const LocaleTextMap& texts);
    // The key of a key cell: &amp; &lt; &gt; &quot; &apos; decoded, any
    // other '&' kept.
    static std::string DecodeCellKey(std::string key);
    // The text of a text cell with its entities decoded.
    static std::string DecodeCellText(const std::string& text);

private:
    std::weak_ptr<CLocaleEditor> m_self;
    std::weak_ptr<CLocaleSystem> m_system;
    std::shared_ptr<ILocaleServices> m_services;
};

} // namespace Orvex
