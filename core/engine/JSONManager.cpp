/*
 * Turns variables text into trees of CJSONNode and looks values up in them. LoadFile reads the
 * bytes and passes them to LoadText, which runs one Scanner over the text and appends the finished
 * tree to m_documents only when the whole scan succeeds. Lookups go through FindValue for texts
 * and FindTable for rows. Both ask for the current language on each call and try their sources in
 * a fixed order of preference, newest document first. Stored documents are never removed or
 * changed here, so the references handed out point straight into their nodes.
 */
#include "core/engine/JSONManager.h"

#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace Orvex {
namespace JSONManager {
namespace {

// Lookups return this by reference when nothing is found, so it has to outlive the call; a local
// string would leave the caller with a dangling reference.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Scans one document. Every '{' and '[' is paired up front (one pass over
// the text), so finding a partner costs nothing; the work of walking bytes
// and searching closing quotes is charged to a budget proportional to the
// text, which an honest file never comes near.
class Scanner {
public:
    // A text of 100 bytes gets 8 * 100 + 4096 = 4896 steps; the constant part keeps very short
    // texts from running out.
    explicit Scanner(std::string_view text) : m_text(text), m_budget(8 * text.size() + 4096) {}

    // Scans the text strictly between open and close into root. False when
    // the text nests too deep or exhausts the budget.
    bool Run(size_t open, size_t close, CJSONNode& root) {
        // Must come before ScanObject, which reads m_partner through EndOf.
        PairBrackets();
        if (!ScanObject(open, close, root, 0))
            return false;
        return true;
    }

    // Lets LoadText tell the two reasons for a failed Run apart: nesting past the limit, or an
    // exhausted budget.
    bool TooDeep() const { return m_tooDeep; }

private:
    // Cannot clash with a real position, since LoadText refuses texts over kMaxFileSize, far below
    // this value.
    static constexpr uint32_t kNoPartner = UINT32_MAX;

    // Partner of every '{' (its '}') and '[' (its ']'), counted over the
    // whole text without regard to quotes.
    void PairBrackets() {
        // Braces and brackets use separate stacks, so each kind pairs up regardless of the other.
        // Quotes do not shield them: in {"a":"}"} the '{' at 0 pairs with the quoted '}' at 6, and
        // the '}' at 8 finds the stack empty and is passed over.
        m_partner.assign(m_text.size(), kNoPartner);
        std::vector<uint32_t> braces;
        std::vector<uint32_t> brackets;
        for (size_t i = 0; i < m_text.size(); ++i) {
            switch (m_text[i]) {
            case '{':
                braces.push_back(static_cast<uint32_t>(i));
                break;
            case '}':
                if (!braces.empty()) {
                    m_partner[braces.back()] = static_cast<uint32_t>(i);
                    braces.pop_back();
                }
                break;
            case '[':
                brackets.push_back(static_cast<uint32_t>(i));
                break;
            case ']':
                if (!brackets.empty()) {
                    m_partner[brackets.back()] = static_cast<uint32_t>(i);
                    brackets.pop_back();
                }
                break;
            default:
                break;
            }
        }
    }

    // The partner of the '{' or '[' at pos; one without a partner is its own end.
    size_t EndOf(size_t pos) const { return m_partner[pos] == kNoPartner ? pos : m_partner[pos]; }

    // A refused charge also empties the budget, so later charges fail too and the scan unwinds.
    // The budget is shared by all nesting levels and never refilled.
    bool Spend(size_t amount) {
        if (amount > m_budget) {
            m_budget = 0;
            return false;
        }
        m_budget -= amount;
        return true;
    }

    // Position of the quote closing a quoted text whose content starts at
    // from; a backslash passes over the byte after it. npos when none.
    size_t FindClosingQuote(size_t from, bool& affordable) {
        // The search runs to the end of the whole text, not of the current object. For "a\"b" with
        // content starting at 1, j goes 1, 2, 4, 5: the backslash at 2 steps over the quote at 3,
        // and 5 is returned.
        size_t j = from;
        while (j < m_text.size()) {
            const char c = m_text[j];
            if (c == '"')
                break;
            j += (c == '\\') ? 2 : 1;
        }
        // Charged even when no quote is found, because many unclosed quotes would each walk to the
        // end of the text.
        affordable = Spend(j - from + 1);
        // A backslash as the last byte takes j one past the size, hence the test with < rather
        // than !=.
        return j < m_text.size() ? j : std::string_view::npos;
    }

    // Drops a backslash only when a quote follows it: a\"b becomes a"b, while \n stays as two
    // characters.
    static std::string UnescapeQuotes(std::string_view content) {
        std::string value;
        value.reserve(content.size());
        for (size_t k = 0; k < content.size(); ++k) {
            if (content[k] == '\\' && k + 1 < content.size() && content[k + 1] == '"')
                continue;
            value += content[k];
        }
        return value;
    }

    // Fills node from the bytes strictly between open and close, calling itself for nested objects
    // and array rows. On false the node may be partly filled, and the caller must discard it.
    bool ScanObject(size_t open, size_t close, CJSONNode& node, int depth) {
        if (depth > CJSONManager::kMaxNesting) {
            m_tooDeep = true;
            return false;
        }
        std::string name;
        bool afterColon = false;
        // The index can jump past close when a quoted text or an array ends beyond it; the loop
        // then simply stops.
        size_t i = open + 1;
        while (i < close) {
            if (!Spend(1))
                return false;
            switch (m_text[i]) {
            case '"': {
                bool affordable = true;
                const size_t end = FindClosingQuote(i + 1, affordable);
                if (!affordable)
                    return false;
                if (end == std::string_view::npos) {
                    ++i; // an unclosed quote takes nothing
                    break;
                }
                const std::string_view content = m_text.substr(i + 1, end - i - 1);
                if (afterColon) {
                    // A value without a name is consumed but not stored. A repeated name replaces
                    // the earlier value, also when it differs only in case.
                    if (!name.empty())
                        node.textMembers.insert_or_assign(name, UnescapeQuotes(content));
                    afterColon = false;
                } else {
                    name.assign(content);
                }
                i = end + 1;
                break;
            }
            case ':':
                afterColon = true;
                ++i;
                break;
            case '{': {
                const size_t end = EndOf(i);
                // An object that does not follow ':' is skipped whole. One without a partner gives
                // an empty child, and the bytes after its '{' are then read as part of this
                // object.
                if (afterColon) {
                    auto child = std::make_shared<CJSONNode>();
                    if (!ScanObject(i, end, *child, depth + 1))
                        return false;
                    if (!name.empty())
                        node.objectMembers[name] = std::move(child);
                    afterColon = false;
                }
                i = end + 1;
                break;
            }
            case '[': {
                const size_t end = EndOf(i);
                // The node is filed under the latest name before its rows are known; the map
                // shares it, so rows added below show up there. Without ':' it stays empty.
                auto array = std::make_shared<CJSONNode>();
                if (!name.empty())
                    node.objectMembers[name] = array;
                if (afterColon) {
                    std::vector<std::pair<size_t, size_t>> rows;
                    // Jumping past each row's partner keeps objects nested in a row from becoming
                    // rows themselves. An inner '[' gets no special treatment, so [[{...}],{...}]
                    // gives two rows.
                    for (size_t k = i + 1; k < end;) {
                        if (!Spend(1))
                            return false;
                        if (m_text[k] == '{') {
                            const size_t rowEnd = EndOf(k);
                            rows.emplace_back(k, rowEnd);
                            k = rowEnd + 1;
                        } else {
                            ++k;
                        }
                    }
                    for (const auto& [rowOpen, rowClose] : rows) {
                        auto row = std::make_shared<CJSONNode>();
                        if (!ScanObject(rowOpen, rowClose, *row, depth + 1))
                            return false;
                        array->elements.push_back(std::move(row));
                    }
                }
                afterColon = false;
                i = end + 1;
                break;
            }
            default:
                // With "a": 5, "b": "x" the 5 is passed over while afterColon stays set, so "b"
                // becomes the value of a. The name is still a at the next ':', so "x" then
                // replaces it and no member b is made.
                ++i; // commas, white space and unquoted values
                break;
            }
        }
        return true;
    }

    std::string_view m_text;
    std::vector<uint32_t> m_partner;
    size_t m_budget;
    bool m_tooDeep = false;
};

} // namespace
} // namespace JSONManager

// Makes "Title" and "TITLE" the same text member; objectMembers does not use this order and keeps
// them apart.
bool SJSONNameLess::operator()(const std::string& a, const std::string& b) const {
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

CJSONManager::CJSONManager(LanguageSource currentLanguage) : m_currentLanguage(std::move(currentLanguage)) {}

CJSONManager::~CJSONManager() = default;

bool CJSONManager::LoadFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[16384];
    bool tooLarge = false;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof(chunk), file);
        if (got == 0)
            break;
        // Checked before appending, so the text held in memory never exceeds the limit; a file of
        // exactly kMaxFileSize bytes is still accepted.
        if (text.size() + got > kMaxFileSize) {
            tooLarge = true;
            break;
        }
        text.append(chunk, got);
    }
    std::fclose(file);
    if (tooLarge) {
        LogError("%s: larger than %zu bytes; the variables file is ignored", path.c_str(), kMaxFileSize);
        return false;
    }
    return LoadText(text);
}

bool CJSONManager::LoadText(std::string_view text) {
    if (text.size() > kMaxFileSize) {
        LogError("Variables text of %zu bytes is larger than %zu bytes; ignored", text.size(), kMaxFileSize);
        return false;
    }
    const size_t open = text.find('{');
    if (open == std::string_view::npos)
        return false;
    // The root ends at the last '}' rather than at the partner of the first '{', so a quoted '}'
    // cannot cut it short. In "} {" close is 0 and open is 2, and the text is refused.
    const size_t close = text.rfind('}');
    if (close == std::string_view::npos || close < open)
        return false;
    auto root = std::make_shared<CJSONNode>();
    JSONManager::Scanner scanner(text);
    if (!scanner.Run(open, close, *root)) {
        if (scanner.TooDeep())
            LogError("Variables text nests deeper than %d levels; ignored", kMaxNesting);
        else
            LogError("Variables text of %zu bytes makes the scanner go over the same bytes again "
                     "and again; ignored",
                     text.size());
        return false;
    }
    // Reached only after a complete scan, so a refused text leaves the earlier documents as they
    // were.
    m_documents.push_back(std::move(root));
    return true;
}

std::shared_ptr<const CJSONNode> CJSONManager::GetDocument(size_t index) const {
    if (index >= m_documents.size())
        return nullptr;
    return m_documents[index];
}

// Without a language source the language is "", and the lookups still run with that name.
std::string CJSONManager::CurrentLanguage() const { return m_currentLanguage ? m_currentLanguage() : std::string(); }

// Each pass covers all documents before the next begins, so the kind of match outranks load order.
// If the first document has "title": {"English": "Play"} and a later one "title": "Go", English
// gets "Play" and German gets "Go". The key of a language group must match in case; language names
// and plain keys need not.
const std::string* CJSONManager::FindValue(const std::string& key) const {
    const std::string language = CurrentLanguage();
    // 1. One text per language, the current language's.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto group = (*doc)->objectMembers.find(key);
        if (group == (*doc)->objectMembers.end() || !group->second)
            continue;
        const auto text = group->second->textMembers.find(language);
        if (text != group->second->textMembers.end())
            return &text->second;
    }
    // 2. A plain text.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto text = (*doc)->textMembers.find(key);
        if (text != (*doc)->textMembers.end())
            return &text->second;
    }
    // 3. One text per language, the first language by name.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto group = (*doc)->objectMembers.find(key);
        if (group != (*doc)->objectMembers.end() && group->second && !group->second->textMembers.empty())
            return &group->second->textMembers.begin()->second;
    }
    return nullptr;
}

// Unlike in FindValue, the language name must match in case here, because arrays are kept in
// objectMembers. An empty array counts as missing and the search goes on. The last pass tries only
// the first language of each document, so if that one is empty it moves to an earlier document,
// not to the next language.
const CJSONNode* CJSONManager::FindTable(const std::string& key) const {
    const std::string language = CurrentLanguage();
    // 1. One array per language, the current language's.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto group = (*doc)->objectMembers.find(key);
        if (group == (*doc)->objectMembers.end() || !group->second)
            continue;
        const auto table = group->second->objectMembers.find(language);
        if (table != group->second->objectMembers.end() && table->second && !table->second->elements.empty())
            return table->second.get();
    }
    // 2. One array.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto table = (*doc)->objectMembers.find(key);
        if (table != (*doc)->objectMembers.end() && table->second && !table->second->elements.empty())
            return table->second.get();
    }
    // 3. One array per language, the first language by name.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc) {
        const auto group = (*doc)->objectMembers.find(key);
        if (group == (*doc)->objectMembers.end() || !group->second || group->second->objectMembers.empty())
            continue;
        const auto& first = group->second->objectMembers.begin()->second;
        if (first && !first->elements.empty())
            return first.get();
    }
    return nullptr;
}

// Leaves out untouched when the key is not found.
bool CJSONManager::GetValue(const std::string& key, std::string& out) const {
    const std::string* value = FindValue(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

// A missing key and a stored empty text look the same here; GetValue tells them apart.
const std::string& CJSONManager::GetValueRef(const std::string& key) const {
    const std::string* value = FindValue(key);
    return value ? *value : JSONManager::EmptyText();
}

unsigned CJSONManager::GetRowCount(const std::string& key) const {
    const CJSONNode* table = FindTable(key);
    return table ? static_cast<unsigned>(table->elements.size()) : 0u;
}

// Looks the table up again on each call, so a language change after GetRowCount can select a table
// of another length; the row is therefore checked here too. Only quoted members of the row can be
// read this way.
const std::string& CJSONManager::GetRowField(const std::string& key, unsigned row, const std::string& field) const {
    const CJSONNode* table = FindTable(key);
    if (!table || row >= table->elements.size() || !table->elements[row])
        return JSONManager::EmptyText();
    const CJSONNode& element = *table->elements[row];
    const auto text = element.textMembers.find(field);
    return text != element.textMembers.end() ? text->second : JSONManager::EmptyText();
}

std::shared_ptr<CJSONManager> CreateJSONManager(CJSONManager::LanguageSource currentLanguage) {
    auto manager = std::make_shared<CJSONManager>(std::move(currentLanguage));
    // The result is ignored on purpose of the start-up form: without a readable file the manager
    // is still returned, and its lookups find nothing.
    manager->LoadFile("game.json");
    return manager;
}

} // namespace Orvex
