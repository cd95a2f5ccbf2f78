/*
 * Converts maps between their binary file format and MapFile. A Decoder reads the bytes once in
 * file order, and the version it reads first decides which later fields exist and how wide they
 * are; the Check functions then test the values. EncodeMap runs the same checks before writing its
 * one layout, so its field order must stay in step with what Header and Body read for that
 * version. Decoding a header or a whole map fills a local MapFile and hands it over only after the
 * checks pass, so a failure leaves the caller's file as it was.
 */
#include "world/map/map_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "platform/os/files.h"
#include "platform/os/numbers.h"
#include "world/map/byte_cursor.h"

namespace {

// A float literal such as 0.68f widens to a double slightly different from 0.68, so the gates
// below share this one conversion before they are compared with the stored version.
constexpr double V(float gate) { return MapVersion(gate); }

// A file that breaks the format; the text says how.
class MapFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets a check stand alone: the code after it can rely on the tested condition.
[[noreturn]] void Fail(const std::string& why) { throw MapFormatError(why); }

// Expects a value already known not to be finite; an ordinary number would be reported as infinite
// too.
std::string NotFiniteVersion(double v) {
    if (std::isnan(v)) return "the version is not a number";
    return v > 0 ? "the version is infinite (+inf)" : "the version is infinite (-inf)";
}

// The text of a stored string: its bytes up to the first zero byte.
std::string CText(std::span<const uint8_t> bytes) {
    // Without a zero byte find returns the end, and the whole span becomes the text.
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

// Cuts at the same place as CText, so a string written through this view reads back equal. find
// returns npos when there is no zero byte, and min then picks the full size. The view points into
// text and must not outlive it.
std::string_view UpToNul(const std::string& text) {
    return std::string_view(text).substr(0, std::min(text.size(), text.find('\0')));
}

// Old files store wall and roof textures as a number from this one list. Any number without a
// case, negative ones included, falls back to the roof texture instead of failing the load.
const char* LegacyWallTexture(int32_t code) {
    switch (code) {
        case 1: return "wall.jpg";
        case 2: return "brown.jpg";
        case 3: return "darkstone.jpg";
        case 4: return "sand.jpg";
        case 5: return "silver.jpg";
        default: return "roof.jpg";
    }
}

const char* LegacyGroundTexture(int32_t code) {
    switch (code) {
        case 1: return "floor.jpg";
        case 2: return "blueground.jpg";
        case 3: return "wetsand.jpg";
        case 4: return "dirt_wrap.jpg";
        case 5: return "flamesand_wrap.jpg";
        default: return "gray.jpg";
    }
}

// Reads a map as a stream: the position in in_ and the version in v_ carry over from one step to
// the next. Any field that is added, dropped or reordered shifts everything read after it.
class Decoder {
public:
    explicit Decoder(std::span<const uint8_t> data) : in_(data) {}

    // Runs one part of the decoding and turns every way it can fail into a message.
    template <class Step>
    bool Run(Step step, std::string& error) {
        try {
            step();
            return true;
        } catch (const ByteReadError&) {
            // The exception's own text is not used; the place comes from section_, so Section has
            // to be called before the reads it is to describe.
            error = "the file ends inside the " + std::string(section_);
        } catch (const MapFormatError& e) {
            error = e.what();
        }
        return false;
    }

    void Header(MapFile& f);
    // Must follow Header on the same decoder: it carries on where Header stopped and needs its
    // version, the bounds for filtering bases, and the texture names that walls fall back on.
    void Body(MapFile& f);
    void Summary(MapSummary& s);

private:
    // Keeps the pointer and not a copy, so name must outlive the decoder, as a string literal
    // does.
    void Section(const char* name) { section_ = name; }

    // A string of at most maxBytes stored bytes.
    std::string String(int64_t maxBytes, const char* what) {
        // The length is signed in the file, so it is tested for a negative value before the cast
        // to unsigned, which would turn -1 into a huge size.
        int32_t n = in_.I32();
        if (n < 0) Fail(std::string(what) + " has a negative length");
        if (n > maxBytes) Fail(os::FormatC("%s is longer than %lld bytes", what, static_cast<long long>(maxBytes)));
        // The limit applied to the stored length; the text can come out shorter when a zero byte
        // lies inside it.
        return CText(in_.Bytes(uint64_t(n)));
    }

    // A record count, checked against its limit and against the bytes that are left, so that a
    // bad count never drives an allocation.
    int32_t Count(uint64_t minRecordBytes, int32_t limit, const char* what) {
        int32_t n = in_.I32();
        if (n < 0) Fail(os::FormatC("the count of %s is negative (%d)", what, n));
        if (n > limit) Fail(os::FormatC("more than %d %s (%d)", limit, what, n));
        // minRecordBytes is the smallest a record can be, with empty strings and lists. A claim of
        // 100 timed messages needs at least 1,200 bytes, so with 600 left it is refused here. The
        // product is taken in 64 bits, where a 31-bit count times a small record size cannot
        // overflow.
        if (uint64_t(n) * minRecordBytes > in_.Remaining()) throw ByteReadError(what);
        return n;
    }

    void Version() {
        Section("version");
        v_ = in_.F64();
        // Comparisons with NaN are false, so a version that is not a number would slip past the
        // age test and pick a meaningless mix of layouts.
        if (!std::isfinite(v_)) Fail(NotFiniteVersion(v_));
    }

    void WalkGridCells(WalkGrid& grid);

    // Shared by Header and Summary, so both accept the same counts.
    void CheckStartCount(int32_t n) {
        if (n < 0) Fail(os::FormatC("the count of start positions is negative (%d)", n));
        if (n > kMaxStartPositions)
            Fail(os::FormatC("the map has %d start positions; at most %d are allowed", n, kMaxStartPositions));
    }

    ByteReader in_;
    double v_ = 0;
    // Starts as the version because that is the first thing in the file.
    const char* section_ = "version";
};

void Decoder::Header(MapFile& f) {
    Version();
    if (v_ < kOldestMapVersion) Fail(os::FormatC("version %g is older than 0.59", v_));
    f.version = v_;

    Section("header");
    // Held here because its place differs: from 0.68 on it follows the title, long before the
    // records it counts, while older files store it just ahead of them.
    int32_t startCount = 0;
    if (v_ >= V(0.68f)) {
        f.options.title = String(kMaxTitleBytes, "the title");
        startCount = in_.I32();
    }
    // Versions from 0.78 up to but not including 0.8 keep this number in the campaign block
    // instead. At exactly 0.8 neither branch reads it and the default stays.
    if (v_ > V(0.8f)) f.mapNumber = in_.I32();
    f.scrolling = f.wrapAround = 0;
    if (v_ > V(1.06f)) {
        f.scrolling = in_.U8();
        f.wrapAround = in_.U8();
    } else if (v_ > V(0.86f)) {
        // Up to 1.06 one byte serves for both flags; files of 0.86 and older have none and keep
        // the zeros set above.
        f.scrolling = f.wrapAround = in_.U8();
    }
    if (v_ >= V(0.74f)) f.missionBriefing = String(kMaxBriefingBytes, "the mission briefing");
    if (v_ >= V(0.76f)) {
        f.hasVoicePath = true;
        // The field has a fixed size, so all its bytes are consumed however short the path is.
        f.voicePath = CText(in_.Bytes(kVoicePathBytes));
    }

    if (v_ > V(0.82f)) {
        Section("timed messages");
        // 12 bytes is the smallest message: start, duration and the length of an empty text. The
        // count has no limit of its own and is held down by the bytes left in the file.
        int32_t n = Count(12, std::numeric_limits<int32_t>::max(), "timed messages");
        for (int32_t i = 0; i < n; ++i) {
            TimedMessage m;
            m.start = in_.I32();
            m.duration = in_.I32();
            m.text = String(std::numeric_limits<int32_t>::max(), "a timed message");
            f.messages.push_back(std::move(m));
        }
    }
    if (v_ > V(1.04f)) {
        Section("hints");
        // Four floats and a text length make 20 bytes.
        int32_t n = Count(20, std::numeric_limits<int32_t>::max(), "hints");
        for (int32_t i = 0; i < n; ++i) {
            MapHintRecord h;
            h.x = in_.F32();
            h.z = in_.F32();
            h.width = in_.F32();
            h.height = in_.F32();
            h.text = String(std::numeric_limits<int32_t>::max(), "a hint");
            f.hints.push_back(std::move(h));
        }
    }

    Section("campaign block");
    if (v_ >= V(0.78f)) {
        f.campaign.winCondition = in_.I32();
        f.campaign.winTarget = in_.I32();
        f.campaign.goldTarget = in_.I32();
        f.campaign.loseCondition = in_.I32();
        if (v_ < V(0.8f)) f.mapNumber = in_.I32();
        // Before 1.1 only the first four colours are stored, and the other entries keep their
        // defaults. The file holds all the team values first and then all the player kinds, hence
        // two loops.
        int colours = v_ >= V(1.1f) ? 8 : 4;
        for (int c = 0; c < colours; ++c) f.campaign.team[c] = in_.I32();
        for (int c = 0; c < colours; ++c) f.campaign.playerKind[c] = in_.I32();
    }
    // Names the section again, so that a file ending in the fields below is not blamed on the
    // campaign block.
    Section("header");
    if (v_ >= V(0.8f)) f.endBriefing = String(kMaxBriefingBytes, "the end briefing");

    if (v_ > V(0.62f)) {
        // Textures were numbers before 0.96, then three names. From 1.0 on the header has just the
        // ground name, and versions above 1.0 name the wall and roof textures in the wall records.
        if (v_ < V(0.96f)) {
            f.wallTexture = LegacyWallTexture(in_.I32());
            f.roofTexture = LegacyWallTexture(in_.I32());
            f.groundTexture = LegacyGroundTexture(in_.I32());
        } else if (v_ < V(1.0f)) {
            f.wallTexture = String(kMaxHeaderTextureBytes, "the wall texture name");
            f.roofTexture = String(kMaxHeaderTextureBytes, "the roof texture name");
            f.groundTexture = String(kMaxHeaderTextureBytes, "the ground texture name");
        } else {
            f.groundTexture = String(kMaxHeaderTextureBytes, "the ground texture name");
        }
        // The number of stored gold values varies: one before 0.72, four from there up to 0.94,
        // eight from 0.94 to 1.08, and one again after that. All must be read to stay in step, and
        // the last one wins: 100, 200, 300, 400 gives 400.
        int golds = (v_ < V(0.72f) || v_ > V(1.08f)) ? 1 : v_ < V(0.94f) ? 4 : 8;
        for (int i = 0; i < golds; ++i) f.options.startingGold = in_.I32();
        f.options.timeLimit = in_.I32();
    }
    if (v_ > V(0.62f) && v_ < V(1.02f)) {
        // These records are not kept, but they have to be stepped over, or the view height would
        // be read from their bytes.
        int32_t m = Count(20, std::numeric_limits<int32_t>::max(), "obsolete records");
        in_.Skip(uint64_t(m) * 20);
    }
    f.gameViewHeight = in_.F32();
    if (v_ < V(0.68f)) startCount = in_.I32();
    // Placed after both spots the count can come from and before the loop that relies on it.
    CheckStartCount(startCount);
    Section("start positions");
    for (int32_t i = 0; i < startCount; ++i) {
        MapStart s;
        // The heading lies between x and z in the file.
        s.position.x = in_.F32();
        s.position.heading = in_.F32();
        s.position.z = in_.F32();
        s.colour = in_.I32();
        f.starts.push_back(s);
    }
    Section("bounds");
    f.minX = in_.F32();
    f.maxX = in_.F32();
    f.minZ = in_.F32();
    f.maxZ = in_.F32();
    // Files up to 0.9 store no size, so it is derived from the x extent, the same rule SetBounds
    // applies.
    f.mapSize = v_ > V(0.9f) ? in_.F32() : f.maxX - f.minX;
}

void Decoder::Body(MapFile& f) {
    Section("game options");
    if (v_ >= V(1.08f)) {
        f.options.researchTurret = in_.U8();
        f.options.researchMagnet = in_.U8();
        f.options.shipUpgrades = in_.U8();
        f.options.turretUpgrades = in_.U8();
        uint32_t n = in_.U32();
        // This count is unsigned, so it is tested here rather than through Count; each code takes
        // four bytes.
        if (uint64_t(n) * 4 > in_.Remaining()) throw ByteReadError("crate weapons");
        // Drops the weapons the options start with, so that the list holds just what the file
        // names.
        f.options.crateWeapons.clear();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t code = in_.I32();
            if (code < 4 || code > 10) Fail(os::FormatC("crate weapon code %d is not a weapon (4 to 10)", code));
            // Code 10 is accepted but not kept: 4, 10, 6 becomes 4, 6.
            if (code != 10) f.options.crateWeapons.push_back(code);
        }
    } else {
        // Older files carry no options; their defaults also replace the title, gold and time.
        if (v_ > V(0.84f)) in_.Skip(8);
        f.options.SetDefaults();
    }

    if (v_ > V(0.66f)) {
        Section("factories");
        int32_t n = Count(16, std::numeric_limits<int32_t>::max(), "factories");
        for (int32_t i = 0; i < n; ++i) {
            FactoryPlacement p;
            p.x = in_.F32();
            p.z = in_.F32();
            p.yaw = in_.F32();
            p.colour = in_.I32();
            f.factories.push_back(p);
        }
    }

    Section("turrets");
    bool heading = v_ > V(0.602f), magnetic = v_ > V(0.7f);
    // The smallest record follows the version: 12 bytes for x, z and colour, 16 once a heading is
    // stored, 20 once the magnetic value is too. A gate changed here must match the reads in the
    // loop.
    int32_t n = Count(12 + (heading ? 4 : 0) + (magnetic ? 4 : 0), std::numeric_limits<int32_t>::max(), "turrets");
    for (int32_t i = 0; i < n; ++i) {
        TurretPlacement p;
        p.x = in_.F32();
        p.z = in_.F32();
        if (heading) p.heading = in_.F32();
        p.colour = in_.I32();
        if (magnetic) p.magnetic = in_.I32();
        f.turrets.push_back(p);
    }

    Section("volcanoes");
    n = Count(12, std::numeric_limits<int32_t>::max(), "volcanoes");
    for (int32_t i = 0; i < n; ++i) {
        VolcanoPlacement p;
        p.x = in_.F32();
        p.z = in_.F32();
        p.yaw = in_.F32();
        f.volcanoes.push_back(p);
    }

    Section("bases");
    // n counts the stored records; f.bases may end up shorter because of the bounds test, yet each
    // record is read in full before it can be dropped.
    n = Count(12, std::numeric_limits<int32_t>::max(), "bases");
    for (int32_t i = 0; i < n; ++i) {
        BasePlacement p;
        p.x = in_.F32();
        p.z = in_.F32();
        p.colour = in_.I32();
        // Only bases inside the stored bounds are kept, in file order.
        if (f.minX <= p.x && p.x <= f.maxX && f.minZ <= p.z && p.z <= f.maxZ) f.bases.push_back(p);
    }

    Section("walls");
    // Coordinates and height are doubles from 0.73 to 0.88, both included, and floats in other
    // versions. Names come with versions above 1.0 and elevation with those above 1.02.
    bool names = v_ > V(1.0f), wide = v_ >= V(0.73f) && v_ <= V(0.88f), elevation = v_ > V(1.02f);
    uint64_t scalar = wide ? 8 : 4;
    // Adds up the two name lengths, the height, the elevation, the point count and the points of
    // the smallest wall. For a file above 1.02 that is 8 + 4 + 4 + 4 = 20 bytes plus 8 for each of
    // those points.
    n = Count((names ? 8 : 0) + scalar + (elevation ? 4 : 0) + 4 + kMinWallPoints * 2 * scalar, kMaxWalls, "walls");
    auto real = [&] { return wide ? static_cast<float>(in_.F64()) : in_.F32(); };
    for (int32_t i = 0; i < n; ++i) {
        WallRecord w;
        // Files without names per wall use the header's textures for all their walls; with names,
        // both are replaced below.
        w.wallTexture = f.wallTexture;
        w.roofTexture = f.roofTexture;
        if (names) {
            w.wallTexture = String(kMaxWallTextureBytes, "a wall texture name");
            w.roofTexture = String(kMaxWallTextureBytes, "a roof texture name");
        }
        w.height = real();
        if (elevation) w.elevation = in_.F32();
        int32_t k = in_.I32();
        // Tested before the resize, so a bad point count cannot ask for a large or negative size.
        if (k < kMinWallPoints || k > kMaxWallPoints)
            Fail(os::FormatC("wall %d has %d points; a wall has %d to %d", i, k, kMinWallPoints, kMaxWallPoints));
        w.points.resize(size_t(k));
        for (WallPoint& p : w.points) {
            p.x = real();
            p.z = real();
        }
        f.walls.push_back(std::move(w));
    }

    Section("walk grid");
    int32_t rows = in_.I32(), columns = in_.I32();
    // Bounding both sides first keeps the cell count, and with it the allocation, within a known
    // maximum.
    if (rows < 1 || columns < 1 || rows > kMaxWalkGridSide || columns > kMaxWalkGridSide)
        Fail(os::FormatC("the walk grid has %d x %d cells; each side must be 1 to %d", rows, columns,
                         kMaxWalkGridSide));
    // WalkGridCells takes the dimensions from the grid itself, so they are set before the call.
    f.walkGrid.rows = rows;
    f.walkGrid.columns = columns;
    WalkGridCells(f.walkGrid);

    Section("waypoints");
    // x, z, radius and a link count make 16 bytes.
    n = Count(16, std::numeric_limits<int32_t>::max(), "waypoints");
    f.nodes.resize(size_t(n));
    for (NavNodeRecord& node : f.nodes) {
        node.x = in_.I32();
        node.z = in_.I32();
        node.radius = in_.I32();
        int32_t k = Count(4, std::numeric_limits<int32_t>::max(), "waypoint links");
        node.links.resize(size_t(k));
        for (int32_t& link : node.links) {
            link = in_.I32();
            // A link outside the list is turned into the no-link marker instead of failing the
            // file. EncodeMap relies on this, since it writes a missing link as n.
            if (link < 0 || link >= n) link = NavNodeRecord::kNoLink;
        }
    }
}

// Fills the grid from one of three encodings: four-byte integers before 0.92, single bytes before
// 0.99, and run lengths from then on.
void Decoder::WalkGridCells(WalkGrid& grid) {
    uint64_t total = uint64_t(grid.rows) * uint64_t(grid.columns);
    // Before 0.98 another 12 bytes per cell precede the grid and are stepped over.
    if (v_ < V(0.98f)) in_.Skip(total * 12);
    // Refuse before allocating when the bytes left cannot fill the grid.
    uint64_t cellBytes = v_ < V(0.92f) ? 4 : 1;
    // One run byte covers at most 255 cells, so a grid of 1,000 cells needs at least four bytes:
    // three reach just 765. The plain encodings need a fixed number of bytes per cell.
    if (v_ >= V(0.99f) ? in_.Remaining() * 255 < total : in_.Remaining() < total * cellBytes)
        throw ByteReadError("walk grid");
    grid.Resize(grid.rows, grid.columns);
    if (v_ < V(0.99f)) {
        for (uint8_t& cell : grid.cells) {
            // Keeps the lowest byte of the integer, so a stored 256 becomes 0. Values other than 0
            // and 1 stay as they are in both plain encodings.
            cell = v_ < V(0.92f) ? static_cast<uint8_t>(in_.I32() & 0xFF) : in_.U8();
        }
        return;
    }
    // Runs alternate between blocked and open, starting with blocked: the bytes 0, 3, 2 give 1, 1,
    // 1, 0, 0. A grid whose first cell is open therefore begins with an empty run.
    uint8_t value = 0;
    size_t filled = 0;
    while (filled < grid.cells.size()) {
        // A run that would go past the last cell is cut there. A length of zero fills nothing but
        // still flips the value, which is how runs longer than 255 are continued.
        size_t run = std::min<size_t>(in_.U8(), grid.cells.size() - filled);
        std::fill_n(grid.cells.begin() + ptrdiff_t(filled), run, value);
        filled += run;
        value ^= 1;
    }
}

// Reads just the start of the header and has to follow the same order and gates as Header up to
// the point where it stops.
void Decoder::Summary(MapSummary& s) {
    Version();
    s.version = v_;
    // Older files have no title at this place, so the summary holds the version alone and still
    // counts as read.
    if (v_ < V(0.68f)) return;
    Section("header");
    s.title = String(kMaxTitleBytes, "the title");
    s.maxPlayers = in_.I32();
    CheckStartCount(s.maxPlayers);
    if (v_ > V(0.8f)) s.levelId = in_.I32();
    // This is the first flag byte: the scrolling flag alone above 1.06, and the one shared with
    // wrap-around before that.
    if (v_ > V(0.86f)) s.headerFlag = in_.U8();
}

// The result is false in all cases, so a check can set its message and give up in one return
// statement.
bool Refuse(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// An empty name passes.
bool IsTextureName(const std::string& name) { return name.empty() || os::IsBareFileName(name); }

bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool CheckColour(int32_t colour, const char* what, size_t index, std::string& error) {
    if (colour >= 0 && colour < kMapColours) return true;
    error = os::FormatC("%s %zu has colour %d; colours are 0 to 7", what, index, colour);
    return false;
}

// Measures the text up to its first zero byte, since that is the part WriteString stores.
bool CheckText(const std::string& text, size_t maxBytes, const char* what, std::string& error) {
    if (UpToNul(text).size() <= maxBytes) return true;
    error = os::FormatC("%s is longer than %zu bytes", what, maxBytes);
    return false;
}

// On failure error is already set, whether by CheckText or here, so callers just return false.
bool CheckTextureName(const std::string& name, size_t maxBytes, std::string& error) {
    if (!CheckText(name, maxBytes, "a texture name", error)) return false;
    if (IsTextureName(name)) return true;
    error = "texture name \"" + name + "\" is not a plain file name";
    return false;
}

// Also runs before the body has been read, so it must look at header fields only.
bool CheckHeader(const MapFile& f, std::string& error) {
    if (!std::isfinite(f.version)) return Refuse(error, NotFiniteVersion(f.version));
    if (!CheckText(f.options.title, kMaxTitleBytes, "the title", error) ||
        !CheckText(f.missionBriefing, kMaxBriefingBytes, "the mission briefing", error) ||
        !CheckText(f.endBriefing, kMaxBriefingBytes, "the end briefing", error))
        return false;
    for (const std::string* name : {&f.wallTexture, &f.roofTexture, &f.groundTexture})
        if (!CheckTextureName(*name, kMaxHeaderTextureBytes, error)) return false;
    for (const MapHintRecord& h : f.hints)
        if (!Finite({h.x, h.z, h.width, h.height})) return Refuse(error, "a hint position is not a finite number");
    if (f.starts.size() > size_t(kMaxStartPositions))
        return Refuse(error, os::FormatC("the map has %zu start positions; at most %d are allowed", f.starts.size(),
                                         kMaxStartPositions));
    for (size_t i = 0; i < f.starts.size(); ++i) {
        const MapStart& s = f.starts[i];
        if (!Finite({s.position.x, s.position.heading, s.position.z}))
            return Refuse(error, "a start position is not a finite number");
        if (!CheckColour(s.colour, "start position", i, error)) return false;
    }
    if (!Finite({f.gameViewHeight, f.minX, f.maxX, f.minZ, f.maxZ}))
        return Refuse(error, "the view height or the bounds are not finite numbers");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well;
    // the finite test above therefore leaves the size out.
    if (!(f.mapSize >= kMinMapSize && f.mapSize <= kMaxMapSize))
        return Refuse(error, os::FormatC("the map size %g is outside %g to %g", f.mapSize, kMinMapSize, kMaxMapSize));
    return true;
}

// Repeats limits the decoder already enforced, because a MapFile built in memory reaches EncodeMap
// without passing through the decoder. Waypoint links are not tested here; bad ones are replaced
// when they are read and again when they are written.
bool CheckBody(const MapFile& f, std::string& error) {
    for (int32_t code : f.options.crateWeapons)
        if (code < 4 || code > 10)
            return Refuse(error, os::FormatC("crate weapon code %d is not a weapon (4 to 10)", code));
    for (size_t i = 0; i < f.factories.size(); ++i) {
        const FactoryPlacement& p = f.factories[i];
        if (!Finite({p.x, p.y, p.z, p.yaw})) return Refuse(error, "a factory position is not a finite number");
        if (!CheckColour(p.colour, "factory", i, error)) return false;
    }
    for (size_t i = 0; i < f.turrets.size(); ++i) {
        const TurretPlacement& p = f.turrets[i];
        if (!Finite({p.x, p.y, p.z, p.heading})) return Refuse(error, "a turret position is not a finite number");
        if (!CheckColour(p.colour, "turret", i, error)) return false;
    }
    for (const VolcanoPlacement& p : f.volcanoes)
        if (!Finite({p.x, p.y, p.z, p.yaw})) return Refuse(error, "a volcano position is not a finite number");
    for (size_t i = 0; i < f.bases.size(); ++i) {
        const BasePlacement& p = f.bases[i];
        if (!Finite({p.x, p.y, p.z})) return Refuse(error, "a base position is not a finite number");
        if (!CheckColour(p.colour, "base", i, error)) return false;
    }
    if (f.walls.size() > size_t(kMaxWalls))
        return Refuse(error, os::FormatC("more than %d walls (%zu)", kMaxWalls, f.walls.size()));
    for (size_t i = 0; i < f.walls.size(); ++i) {
        const WallRecord& w = f.walls[i];
        if (w.points.size() < size_t(kMinWallPoints) || w.points.size() > size_t(kMaxWallPoints))
            return Refuse(error, os::FormatC("wall %zu has %zu points; a wall has %d to %d", i, w.points.size(),
                                             kMinWallPoints, kMaxWallPoints));
        if (!CheckTextureName(w.wallTexture, kMaxWallTextureBytes, error) ||
            !CheckTextureName(w.roofTexture, kMaxWallTextureBytes, error))
            return false;
        bool finite = Finite({w.height, w.elevation});
        // Once one point fails the flag stays false, so a wall yields a single message however
        // many bad numbers it has.
        for (const WallPoint& p : w.points) finite = finite && Finite({p.x, p.z});
        if (!finite) return Refuse(error, os::FormatC("wall %zu holds a number that is not finite", i));
    }
    const WalkGrid& g = f.walkGrid;
    // The cell count has to equal rows times columns, because the file stores the two sides and
    // then runs that carry no total of their own.
    if (g.rows < 1 || g.columns < 1 || g.rows > kMaxWalkGridSide || g.columns > kMaxWalkGridSide ||
        g.cells.size() != size_t(g.rows) * size_t(g.columns))
        return Refuse(error, os::FormatC("the walk grid has %d x %d cells; each side must be 1 to %d"
                                         " (is the map compiled?)",
                                         g.rows, g.columns, kMaxWalkGridSide));
    return true;
}

// Length and bytes come from the same cut view, so they agree even when the text has a zero byte
// inside.
void WriteString(ByteWriter& w, const std::string& text) {
    std::string_view t = UpToNul(text);
    w.I32(static_cast<int32_t>(t.size()));
    w.Bytes(t);
}

}  // namespace

// Leaves the body unread: on success the file's walls, buildings, walk grid and waypoints hold
// their defaults.
bool DecodeMapHeader(std::span<const uint8_t> data, MapFile& file, std::string& error) {
    Decoder d(data);
    MapFile f;
    if (!d.Run([&] { d.Header(f); }, error) || !CheckHeader(f, error)) return false;
    file = std::move(f);
    return true;
}

bool DecodeMap(std::span<const uint8_t> data, MapFile& file, std::string& error) {
    Decoder d(data);
    MapFile f;
    // The header is checked before Body runs, because Body compares bases with its bounds.
    if (!d.Run([&] { d.Header(f); }, error) || !CheckHeader(f, error)) return false;
    if (!d.Run([&] { d.Body(f); }, error) || !CheckBody(f, error)) return false;
    file = std::move(f);
    return true;
}

// Unlike the two functions above, a failure here resets the caller's summary instead of leaving it
// alone.
bool DecodeMapSummary(std::span<const uint8_t> data, MapSummary& summary, std::string& error) {
    Decoder d(data);
    MapSummary s;
    if (!d.Run([&] { d.Summary(s); }, error)) {
        summary = MapSummary();
        return false;
    }
    summary = std::move(s);
    return true;
}

bool CheckMapFile(const MapFile& file, std::string& error) {
    return CheckHeader(file, error) && CheckBody(file, error);
}

// The reverse of the run decoding in WalkGridCells. Cells 1, 1, 0 give 0, 2, 1: an empty blocked
// run, two open cells, one blocked. A row of 300 blocked cells gives 255, 0, 45.
std::vector<uint8_t> EncodeWalkGridRuns(const WalkGrid& grid) {
    std::vector<uint8_t> runs;
    uint8_t value = 0;
    uint32_t run = 0;
    for (uint8_t cell : grid.cells) {
        // Only the value 1 counts as open; anything else is written as blocked.
        uint8_t bit = cell == 1 ? 1 : 0;
        if (bit != value) {
            // run never exceeds 255 at this point, so the cast loses nothing.
            runs.push_back(static_cast<uint8_t>(run));
            value = bit;
            run = 0;
        } else if (run == 255) {
            // A run goes on past 255 cells: an empty run of the other value joins the pieces.
            runs.push_back(255);
            runs.push_back(0);
            run = 0;
        }
        ++run;
    }
    // The last run is still pending when the cells end, and it is written even for an empty grid,
    // as a single 0.
    runs.push_back(static_cast<uint8_t>(run));
    return runs;
}

// Checks everything first and assigns out on the last step, so a refused map leaves out unchanged.
bool EncodeMap(const MapFile& f, std::vector<uint8_t>& out, std::string& error) {
    if (!CheckMapFile(f, error)) return false;
    ByteWriter w;
    w.F64(kWrittenMapVersion);
    WriteString(w, f.options.title);
    // The count goes here, while the start records themselves follow after the view height.
    w.I32(static_cast<int32_t>(f.starts.size()));
    w.I32(f.mapNumber);
    w.U8(f.scrolling);
    w.U8(f.wrapAround);
    WriteString(w, f.missionBriefing);
    uint8_t voice[kVoicePathBytes] = {};
    // Cut one byte short of the zero-filled field, so at least one zero always ends the path. A
    // longer path is shortened without an error.
    std::string_view voicePath = UpToNul(f.voicePath).substr(0, kVoicePathBytes - 1);
    std::copy(voicePath.begin(), voicePath.end(), voice);
    w.Bytes(voice);

    w.I32(static_cast<int32_t>(f.messages.size()));
    for (const TimedMessage& m : f.messages) {
        w.I32(m.start);
        w.I32(m.duration);
        WriteString(w, m.text);
    }
    w.I32(static_cast<int32_t>(f.hints.size()));
    for (const MapHintRecord& h : f.hints) {
        w.F32(h.x);
        w.F32(h.z);
        w.F32(h.width);
        w.F32(h.height);
        WriteString(w, h.text);
    }
    w.I32(f.campaign.winCondition);
    w.I32(f.campaign.winTarget);
    w.I32(f.campaign.goldTarget);
    w.I32(f.campaign.loseCondition);
    // Both arrays are written whole, so their lengths are part of the format; Header reads eight
    // of each from 1.1 on.
    for (int32_t team : f.campaign.team) w.I32(team);
    for (int32_t kind : f.campaign.playerKind) w.I32(kind);
    WriteString(w, f.endBriefing);
    // The header's wall and roof names are left out, since each wall record below carries its own.
    WriteString(w, f.groundTexture);
    w.I32(f.options.startingGold);
    w.I32(f.options.timeLimit);
    w.F32(f.gameViewHeight);
    for (const MapStart& s : f.starts) {
        w.F32(s.position.x);
        w.F32(s.position.heading);
        w.F32(s.position.z);
        w.I32(s.colour);
    }
    w.F32(f.minX);
    w.F32(f.maxX);
    w.F32(f.minZ);
    w.F32(f.maxZ);
    w.F32(f.mapSize);

    // The switches go in file order, which puts the ship upgrades before the turret upgrades.
    w.U8(f.options.researchTurret);
    w.U8(f.options.researchMagnet);
    w.U8(f.options.shipUpgrades);
    w.U8(f.options.turretUpgrades);
    w.U32(static_cast<uint32_t>(f.options.crateWeapons.size()));
    for (int32_t code : f.options.crateWeapons) w.I32(code);

    w.I32(static_cast<int32_t>(f.factories.size()));
    for (const FactoryPlacement& p : f.factories) {
        w.F32(p.x);
        w.F32(p.z);
        w.F32(p.yaw);
        w.I32(p.colour);
    }
    w.I32(static_cast<int32_t>(f.turrets.size()));
    for (const TurretPlacement& p : f.turrets) {
        w.F32(p.x);
        w.F32(p.z);
        w.F32(p.heading);
        w.I32(p.colour);
        w.I32(p.magnetic);
    }
    w.I32(static_cast<int32_t>(f.volcanoes.size()));
    for (const VolcanoPlacement& p : f.volcanoes) {
        w.F32(p.x);
        w.F32(p.z);
        w.F32(p.yaw);
    }
    w.I32(static_cast<int32_t>(f.bases.size()));
    for (const BasePlacement& p : f.bases) {
        w.F32(p.x);
        w.F32(p.z);
        w.I32(p.colour);
    }
    w.I32(static_cast<int32_t>(f.walls.size()));
    for (const WallRecord& wall : f.walls) {
        WriteString(w, wall.wallTexture);
        WriteString(w, wall.roofTexture);
        w.F32(wall.height);
        w.F32(wall.elevation);
        w.I32(static_cast<int32_t>(wall.points.size()));
        for (const WallPoint& p : wall.points) {
            w.F32(p.x);
            w.F32(p.z);
        }
    }
    w.I32(f.walkGrid.rows);
    w.I32(f.walkGrid.columns);
    w.Bytes(EncodeWalkGridRuns(f.walkGrid));

    int32_t n = static_cast<int32_t>(f.nodes.size());
    w.I32(n);
    for (const NavNodeRecord& node : f.nodes) {
        w.I32(node.x);
        w.I32(node.z);
        w.I32(node.radius);
        w.I32(static_cast<int32_t>(node.links.size()));
        // A missing link is written as n, one past the last index: with five waypoints it becomes
        // 5, which Body reads back as no link.
        for (int32_t link : node.links) w.I32(link >= 0 && link < n ? link : n);
    }
    out = w.Take();
    return true;
}

// Reads at most maxBytes into out and reports through larger whether the file goes on beyond that.
// A longer file is not a failure; what to do about it is left to the caller.
bool ReadMapBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out, bool& larger,
                  std::string& error) {
    std::string resolved = os::ResolvePath(path);
    std::error_code ec;
    // The overload with an error code does not throw: a path that cannot be examined gives false
    // and gets the same message as a missing file.
    if (!std::filesystem::is_regular_file(resolved, ec)) {
        error = "cannot open " + path + ": there is no such file";
        return false;
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    out.clear();
    char buffer[65536];
    while (in && out.size() <= maxBytes) {
        // Asks for one byte more than the limit, which is what reveals a longer file. For a limit
        // of 4,096 and a file of 10,000 bytes, 4,097 are read, the loop ends, and the extra byte
        // is cut off below.
        in.read(buffer, std::streamsize(std::min<uint64_t>(sizeof buffer, maxBytes + 1 - out.size())));
        // The last read normally comes up short and marks the stream as failed, so gcount tells
        // how many bytes did arrive.
        out.insert(out.end(), buffer, buffer + in.gcount());
    }
    // Reaching the end of the file also sets the fail state, so bad alone separates a real read
    // error from a normal finish.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    larger = out.size() > maxBytes;
    if (larger) out.resize(size_t(maxBytes));
    return true;
}

bool ReadMapSummaryFile(const std::string& path, MapSummary& summary, std::string* error) {
    // The fields of the summary fit in the first few hundred bytes.
    std::vector<uint8_t> bytes;
    bool larger = false;
    std::string why;
    // A file longer than the limit is expected here, so larger is not looked at. Decoding is
    // skipped when the read fails, and why then holds the read's message.
    bool ok = ReadMapBytes(path, 4096, bytes, larger, why) && DecodeMapSummary(bytes, summary, why);
    if (!ok) {
        // DecodeMapSummary does this itself, but a failed read never reaches it and would leave
        // old values in the summary.
        summary = MapSummary();
        if (error) *error = why;
    }
    return ok;
}
