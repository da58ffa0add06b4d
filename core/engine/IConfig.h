// The configuration store's interface: text values under keys, with typed
// getters and setters. Keys compare ignoring the case of A-Z.
//
// Every getter answers false, and leaves its out argument untouched, when
// the key is absent or its value is empty. Numbers are read the way atoi and
// atof read them (locale independent): "12abc" reads as 12, "abc" as 0 (and
// the getter still answers true).
#pragma once

#include <string>

namespace Orvex {

class IConfig {
public:
    virtual ~IConfig() = default;

    virtual bool GetString(const std::string& key, std::string& out) const = 0;
    // Reads the value as GetInt does; out = (number != 0).
    virtual bool GetBool(const std::string& key, bool& out) const = 0;
    virtual bool GetDouble(const std::string& key, double& out) const = 0;
    virtual bool GetFloat(const std::string& key, float& out) const = 0;
    virtual bool GetInt(const std::string& key, int& out) const = 0;

    // Nothing happens for an empty key or an empty value (an earlier value
    // stays).
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // SetInt with 1 or 0.
    virtual void SetBool(const std::string& key, bool value) = 0;
    // Stored with three decimals ("0.500").
    virtual void SetDouble(const std::string& key, double value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;

    // The "Helpers.Enabled" flag (default 1, written when absent), cached
    // once per process; refresh reads the key again.
    virtual bool IsHelpersEnabled(bool refresh) = 0;
    // The "WIDESCREEN" flag (default 0, written when absent), cached likewise.
    virtual bool IsWidescreen(bool refresh) = 0;
    // 1280 when IsWidescreen(false), else 1024.
    virtual int GetBaseWidth() = 0;
    // 768.
    virtual int GetBaseHeight() = 0;
};

} // namespace Orvex
