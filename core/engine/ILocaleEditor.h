// The localisation editor's interface: reading dictionary spreadsheets,
// writing them for translators, and tool access to the localisation
// system's table.
#pragma once

#include <map>
#include <string>

namespace Orvex {

// Key to text, in ascending byte order of the keys.
using LocaleTextMap = std::map<std::string, std::string>;

class ILocaleEditor {
public:
    virtual ~ILocaleEditor() = default;

    // The path of the first dictionary that loaded; "" when none has (or
    // the localisation system is gone).
    virtual std::string GetDictionaryName() const = 0;
    // Empties the system's table.
    virtual void ClearTexts() = 0;
    // Creates or replaces one entry (unresolved, with this source text).
    virtual void SetEntryText(const std::string& key, const std::string& text) = 0;
    // The system's Translate / TranslateText / HasText; without the system:
    // the key itself and false.
    virtual bool Translate(const char* key, std::string& out) = 0;
    virtual std::string TranslateText(const char* key) = 0;
    virtual bool HasText(const std::string& key) const = 0;
    // Empties the table, then adds every entry of the map.
    virtual void ReplaceTexts(const LocaleTextMap& texts) = 0;
    // out = every key with its resolved text.
    virtual void GetTexts(LocaleTextMap& out) = 0;
    // Reads the spreadsheet file into out (within the file the first row of
    // a key wins). False when the file does not open or is not a spreadsheet
    // of the expected shape.
    virtual bool LoadDictionaryFile(const std::string& name, LocaleTextMap& out) = 0;
    // Writes the map as a spreadsheet to a file made by the file system's
    // CreateFile(name, folder, 0). False when no file could be made or the
    // writing came up short.
    virtual bool ExportSpreadsheet(const std::string& name, const std::string& folder, const LocaleTextMap& texts) = 0;
};

} // namespace Orvex
