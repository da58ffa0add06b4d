// The curve manager: every curve of the engine, grouped into named packs.
//
// Packs are ".curves" files: a 32-bit signed curve count, then that many
// curve records (see Curve.h). Load reads "engine.curves" first, then every
// pack named by the configuration key "CurvePacks" (names are the matches of
// "[^\\/:*?"<>|]+[.]curves" in its value, in text order). The editor saves
// packs into "../Data/".
//
// A pack loaded from a file is named after the file name lower-cased (A-Z
// only); a pack made by CreateCurve keeps the name as given. Pack names
// compare exactly; curve names compare ignoring the case of A-Z. A record of
// a type this engine does not know is skipped by its size and leaves an
// empty entry in its pack: it counts in GetCurveCount and GetCurve gives it
// out as an empty pointer; FindCurve, RemoveCurve and SavePack pass it by.
//
// A pack that is cut short, or whose counts or sizes do not fit in the bytes
// that remain, is refused whole with a log line; the other packs still load.
// A pack file that does not open is skipped without a message.
//
// The pack list takes no lock; each curve has its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ICurve;
class IConfig;
class IStreamReader;
class IStreamWriter;

// What the manager needs from the engine: its file system and its
// configuration. The engine root supplies it.
class ICurveStorage {
public:
    virtual ~ICurveStorage() = default;
    // A read stream on the logical file (loose or in a data package); empty
    // when it is missing or does not open.
    virtual std::shared_ptr<IStreamReader> OpenFile(const std::string& name) = 0;
    // A new (emptied) file folder + "/" + name for writing; empty when the
    // folder does not exist or the file cannot be created.
    virtual std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder) = 0;
    // The engine's configuration; empty when there is none.
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
};

class ICurveManager {
public:
    virtual ~ICurveManager() = default;

    // Type 1 only (else empty): a new empty Catmull-Rom spline appended to
    // the pack of that name (made when missing).
    virtual std::shared_ptr<ICurve> CreateCurve(const std::string& packName, const std::string& curveName,
                                                int32_t type) = 0;
    virtual void Load() = 0;
    // Writes the pack (made when missing) to "../Data/" + pack name; a pack
    // without curves leaves the file empty. False, logged, when the file
    // cannot be created or a write fell short.
    virtual bool SavePack(const std::string& packName) = 0;
    // SavePack for every pack in list order; false when any of them failed.
    virtual bool SaveAll() = 0;
    // Counting through all packs in order; empty when index is out of range.
    virtual std::shared_ptr<ICurve> GetCurve(int32_t index) const = 0;
    // The first curve whose name equals name ignoring A-Z case; empty when none.
    virtual std::shared_ptr<ICurve> FindCurve(const std::string& name) const = 0;
    virtual int32_t GetCurveCount() const = 0;
    // One curve record: empty for another type (skipped by its size) and
    // for a record cut short or out of bounds (logged).
    virtual std::shared_ptr<ICurve> ReadCurve(IStreamReader& stream, const std::string& packFileName) = 0;
    // Removes the curve FindCurve would find from its pack; false when none.
    virtual bool RemoveCurve(const std::string& name) = 0;
};

class CCurveManager final : public ICurveManager {
public:
    // The folder SavePack writes into.
    static constexpr const char* kSaveFolder = "../Data";
    static constexpr const char* kEnginePack = "engine.curves";
    static constexpr const char* kPackListKey = "CurvePacks";
    static constexpr const char* kPackNamePattern = R"([^\\/:\*\?"<>\|]+[.]curves)";

    // Without storage nothing loads or saves.
    explicit CCurveManager(std::shared_ptr<ICurveStorage> storage);

    std::shared_ptr<ICurve> CreateCurve(const std::string& packName, const std::string& curveName,
                                        int32_t type) override;
    void Load() override;
    bool SavePack(const std::string& packName) override;
    bool SaveAll() override;
    std::shared_ptr<ICurve> GetCurve(int32_t index) const override;
    std::shared_ptr<ICurve> FindCurve(const std::string& name) const override;
    int32_t GetCurveCount() const override;
    std::shared_ptr<ICurve> ReadCurve(IStreamReader& stream, const std::string& packFileName) override;
    bool RemoveCurve(const std::string& name) override;

    // Loads one pack file. False when the file did not open or was refused.
    bool LoadPack(const std::string& fileName);

    // One curve record: true with the curve (empty for another type, which
    // is skipped by its size); false when the record is cut short or its
    // counts do not fit in the bytes that remain.
    static bool ReadCurveRecord(IStreamReader& stream, const std::string& packFileName, std::shared_ptr<ICurve>& curve);

    // Pack names in list order.
    std::vector<std::string> GetPackNames() const;

private:
    struct SPack {
        std::string name;
        std::vector<std::shared_ptr<ICurve>> curves;
    };

    SPack& FindOrAddPack(const std::string& name);

    std::shared_ptr<ICurveStorage> m_storage;
    std::vector<SPack> m_packs;
};

// The one manager: the existing one while some owner holds it, else a new
// one over storage (the storage is not used when the existing one is given).
std::shared_ptr<ICurveManager> CreateCurveManager(std::shared_ptr<ICurveStorage> storage);

} // namespace Orvex
