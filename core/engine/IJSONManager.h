// The game's variables: named texts and small tables read from "game.json"
// at start-up. A text may be given once or once per language, a table as one
// array of objects or one array per language; lookups pick the entry of the
// current language and fall back to the language whose name sorts first.
#pragma once

#include <string>

namespace Orvex {

class IJSONManager {
public:
    virtual ~IJSONManager() = default;

    // True and out = the variable's text when found; false, out untouched,
    // otherwise.
    virtual bool GetValue(const std::string& key, std::string& out) const = 0;
    // The stored text of the variable, or a static empty text.
    virtual const std::string& GetValueRef(const std::string& key) const = 0;
    // Rows of the table named by the key; 0 when there is no table.
    virtual unsigned GetRowCount(const std::string& key) const = 0;
    // The text field of that name (compared ignoring the case of A-Z) in that
    // row, or a static empty text when the table, row or field is missing.
    virtual const std::string& GetRowField(const std::string& key, unsigned row, const std::string& field) const = 0;
};

} // namespace Orvex
