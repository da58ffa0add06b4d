// The variables file reader. "game.json" is read by a small, forgiving
// scanner, not a full JSON parser: it knows quoted texts, ":", objects and
// arrays of objects, and passes over everything else (numbers, true, false
// and null are not part of the format; an unquoted value leaves the member
// waiting for the next quoted text as its value).
//
// Scanning, for one object:
//  - a quoted text ends at the next '"' not preceded by '\' and may run past
//    the object's end; an unclosed quote is passed over. After ':' it is the
//    current member's value (only "\"" is unescaped), otherwise the member
//    name;
//  - '{' after ':' is a nested object; '[' makes an array node under the
//    member name and, after ':', holds one row per '{...}' inside it;
//  - braces and brackets pair up by counting over the whole text, ignoring
//    quotes; one without a partner stands alone.
// A text that nests deeper than kMaxNesting, or that makes the scanner work
// far beyond its size (pairings crafted to rescan the same bytes again and
// again), is refused whole with a log line.
#pragma once

#include "core/engine/IJSONManager.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// Orders member names ignoring the case of A-Z (then bytes as unsigned).
struct SJSONNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CJSONNode {
public:
    // Members whose value is an object or an array (names compared exactly).
    std::map<std::string, std::shared_ptr<CJSONNode>> objectMembers;
    // Members whose value is a quoted text (names compared ignoring A-Z case).
    std::map<std::string, std::string, SJSONNameLess> textMembers;
    // For an array: one node per object in it, in order.
    std::vector<std::shared_ptr<CJSONNode>> elements;
};

class CJSONManager : public IJSONManager {
public:
    // Answers the current language's name; asked afresh on every lookup.
    using LanguageSource = std::function<std::string()>;

    static constexpr size_t kMaxFileSize = size_t(16) << 20;
    static constexpr int kMaxNesting = 64;

    // No documents yet; see LoadFile, LoadText and CreateJSONManager.
    explicit CJSONManager(LanguageSource currentLanguage);
    ~CJSONManager() override;
    CJSONManager(const CJSONManager&) = delete;
    CJSONManager& operator=(const CJSONManager&) = delete;

    // Reads a plain file (relative to the working directory) whole and scans
    // it as one document. False, and no document, when the file does not
    // open, holds no "{" followed later by "}", is larger than kMaxFileSize
    // or is refused by the scanner.
    bool LoadFile(const std::string& path);
    // Scans the text between its first "{" and its last "}" as one document.
    bool LoadText(std::string_view text);

    size_t GetDocumentCount() const { return m_documents.size(); }
    std::shared_ptr<const CJSONNode> GetDocument(size_t index) const;

    bool GetValue(const std::string& key, std::string& out) const override;
    const std::string& GetValueRef(const std::string& key) const override;
    unsigned GetRowCount(const std::string& key) const override;
    const std::string& GetRowField(const std::string& key, unsigned row, const std::string& field) const override;

private:
    const std::string* FindValue(const std::string& key) const;
    const CJSONNode* FindTable(const std::string& key) const;
    std::string CurrentLanguage() const;

    LanguageSource m_currentLanguage;
    std::vector<std::shared_ptr<CJSONNode>> m_documents; // load order; lookups walk from the last
};

// The start-up form: a manager that has read "game.json" from the working
// directory (no document when there is none).
std::shared_ptr<CJSONManager> CreateJSONManager(CJSONManager::LanguageSource currentLanguage);

} // namespace Orvex
