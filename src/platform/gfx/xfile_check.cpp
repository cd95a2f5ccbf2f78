/*
 * Reads a ".x" model once from front to back and refuses it at the first count, index or token
 * that does not fit, keeping only counts of what it saw. CheckXFile tests the header, then Tokens
 * turns the text or the binary form into one common stream. Checker pulls that stream, keeps the
 * open objects on a stack of its own and measures their numbers against the bytes left and the
 * mesh around them. A refusal is thrown where it is found and becomes a false result in
 * CheckXFile. Names and types are views into the caller's bytes, which must stay in place
 * meanwhile.
 */
#include "platform/gfx/xfile_check.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace gfx {
namespace {

// Thrown by Refuse and caught in CheckXFile alone. A type of its own keeps other exceptions, such
// as std::bad_alloc, from being reported as a damaged file.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& why) { throw Refused(why); }

// Separator covers ';' and ',' and also the binary marks that the checker has no use for. End is a
// token's default kind, so an untouched Token means that the data has run out.
enum class Kind { End, Open, Close, Separator, Word, String, Guid, Integer, Float };

struct Token {
    Kind kind = Kind::End;
    // Numbers of the text form fill it too, since an object's name may begin with a digit. Binary
    // numbers leave it empty, and Object tells the two apart by that.
    std::string_view text;  // words and strings
    uint64_t integer = 0;   // integers, without their sign
    bool negative = false;
};

// The tokens of either form of the format. Numbers come one at a time, also out of the binary
// form's lists.
class Tokens {
public:
    Tokens(std::span<const uint8_t> data, bool binary, int floatBytes)
        : data_(data), binary_(binary), floatBytes_(floatBytes) {}

    Token Next() {
        if (peeked_) {
            peeked_ = false;
            return peek_;
        }
        return binary_ ? NextBinary() : NextText();
    }
    // Holds one token back for the following Next; a second Peek before that gives the same token.
    // Remaining already excludes the held token.
    const Token& Peek() {
        if (!peeked_) {
            peek_ = Next();
            peeked_ = true;
        }
        return peek_;
    }
    size_t Remaining() const { return data_.size() - pos_; }
    // The fewest bytes a number takes: a digit and its separator, or a binary word.
    size_t BytesPerNumber() const { return binary_ ? 4 : 2; }

private:
    Token NextText() {
        SkipBlanks();
        Token t;
        if (pos_ >= data_.size()) return t;
        const char c = char(data_[pos_]);
        if (c == '{' || c == '}') {
            ++pos_;
            t.kind = c == '{' ? Kind::Open : Kind::Close;
            return t;
        }
        if (c == ';' || c == ',') {
            ++pos_;
            t.kind = Kind::Separator;
            return t;
        }
        if (c == '"' || c == '<') {
            const char close = c == '"' ? '"' : '>';
            // An opening quote as the very last byte leaves a search length of 0, which finds
            // nothing and is refused.
            const void* end = std::memchr(data_.data() + pos_ + 1, close, data_.size() - pos_ - 1);
            if (!end) Refuse(c == '"' ? "a string is not closed" : "a GUID is not closed");
            size_t stop = size_t(static_cast<const uint8_t*>(end) - data_.data());
            t.kind = c == '"' ? Kind::String : Kind::Guid;
            t.text = View(pos_ + 1, stop);
            pos_ = stop + 1;
            return t;
        }
        size_t start = pos_;
        while (pos_ < data_.size() && !IsBlank(data_[pos_]) && !std::strchr("{};,\"", char(data_[pos_]))) ++pos_;
        t.text = View(start, pos_);
        // A leading digit, sign or point makes a number. std::from_chars accepts no '+', and no
        // '-' for an unsigned value, so the sign is cut off first and kept in negative.
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            std::string_view digits = t.text;
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
                t.negative = digits[0] == '-';
                digits.remove_prefix(1);
            }
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), t.integer);
            // Integer only when the digits fill the whole token: "12" is one, while "12.5" stops
            // at the point and becomes Float.
            t.kind = ec == std::errc() && end == digits.data() + digits.size() ? Kind::Integer : Kind::Float;
            // std::from_chars leaves the value alone when the digits exceed 64 bits. The largest
            // value takes its place, so that such a count or index fails its bound instead of
            // passing as 0.
            if (ec == std::errc::result_out_of_range) t.integer = UINT64_MAX, t.kind = Kind::Integer;
            return t;
        }
        t.kind = Kind::Word;
        return t;
    }

    // Empty number lists are passed over in a loop: a file may hold any number of them.
    Token NextBinary() {
        while (true) {
            Token t;
            if (NextBinaryToken(t)) return t;
        }
    }

    // False when the token was an empty number list.
    bool NextBinaryToken(Token& t) {
        // An open list comes before any new token: its numbers carry no ids, so reading an id here
        // would take the bytes of a number for one.
        if (listLeft_ > 0) {
            --listLeft_;
            t.kind = listFloats_ ? Kind::Float : Kind::Integer;
            t.integer = Take(listFloats_ ? size_t(floatBytes_) : 4);
            return true;
        }
        // The data may end only between tokens; t still has the kind End here.
        if (Remaining() == 0) return true;
        if (Remaining() < 2) Refuse("the file is truncated");
        const uint64_t id = Take(2);
        switch (id) {
            case 1:
            case 2: {  // a name, or a string with its terminator
                const size_t length = size_t(Take(4));
                if (length > Remaining()) Refuse("the file is truncated inside a name");
                t.kind = id == 1 ? Kind::Word : Kind::String;
                t.text = View(pos_, pos_ + length);
                pos_ += length;
                // Left in place, the 2-byte terminator would be read as the id of the next token.
                if (id == 2) Take(2);
                return true;
            }
            case 3: t.kind = Kind::Integer; t.integer = Take(4); return true;
            case 5:
                if (Remaining() < 16) Refuse("the file is truncated inside a GUID");
                pos_ += 16;
                t.kind = Kind::Guid;
                return true;
            case 6:
            case 7: {
                listFloats_ = id == 7;
                listLeft_ = Take(4);
                const size_t each = listFloats_ ? size_t(floatBytes_) : 4;
                // Divides instead of multiplying, so a huge count cannot overflow. With 40 bytes
                // left and 8-byte floats, 5 numbers pass and 6 are refused.
                if (listLeft_ > Remaining() / each) Refuse("the file is truncated inside a number list");
                return false;
            }
            case 10: t.kind = Kind::Open; return true;
            case 11: t.kind = Kind::Close; return true;
            case 31: t.kind = Kind::Word; t.text = "template"; return true;
            default:
                // Marks and type names of template declarations.
                if ((id >= 12 && id <= 20) || (id >= 40 && id <= 53)) {
                    t.kind = Kind::Separator;
                    return true;
                }
                Refuse("unknown binary token " + std::to_string(id));
        }
    }

    // Builds the value low byte first, whatever the machine's own order: the bytes 0A 00 give 10.
    // No more than 8 bytes fit.
    uint64_t Take(size_t bytes) {
        if (Remaining() < bytes) Refuse("the file is truncated");
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += bytes;
        return v;
    }
    static bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
    void SkipBlanks() {
        while (pos_ < data_.size()) {
            if (IsBlank(data_[pos_])) {
                ++pos_;
            } else if (data_[pos_] == '#' || (data_[pos_] == '/' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '/')) {
                while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }
    std::string_view View(size_t from, size_t to) const {
        return {reinterpret_cast<const char*>(data_.data()) + from, to - from};
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 16;  // after the header
    bool binary_;
    int floatBytes_;
    // Numbers of the current binary list not yet handed out. It lasts from call to call, so that
    // one list yields many tokens.
    uint64_t listLeft_ = 0;
    bool listFloats_ = false;
    Token peek_;
    bool peeked_ = false;
};

class Checker {
public:
    Checker(Tokens& tokens, const XFileLimits& limits) : in_(tokens), limits_(limits) {}

    void Run() {
        // The bottom level stands for the file itself. A size of 1 thus means that no object is
        // open, and stack_.back() is valid throughout the loop.
        stack_.push_back({});
        while (true) {
            Token t = in_.Next();
            switch (t.kind) {
                case Kind::End:
                    if (stack_.size() > 1) Refuse("the file ends inside " + Describe(stack_.back()));
                    return;
                case Kind::Close:
                    if (stack_.size() == 1) Refuse("a '}' closes no object");
                    stack_.pop_back();
                    break;
                case Kind::Open: Reference(); break;
                // Object reads only the head and the checked data. Its level stays open, and its
                // children and closing brace come back through this loop, which keeps nesting off
                // the call stack.
                case Kind::Word: Object(t.text); break;
                default:
                    // The data of an object that is not checked further; none may stand alone.
                    if (stack_.size() == 1 && t.kind != Kind::Separator) Refuse("data outside any object");
                    break;
            }
        }
    }

    XFileCounts counts;

private:
    struct Level {
        std::string_view type, name;
        uint64_t vertices = 0;  // of a mesh
        // Tells a mesh with no vertices from an object that is not a mesh; vertices is 0 for both.
        bool mesh = false;
    };

    static std::string Describe(const Level& level) {
        std::string text = "object " + std::string(level.type);
        if (!level.name.empty()) text += " '" + std::string(level.name) + "'";
        return text;
    }

    // "{ Name }": a reference to an object declared elsewhere.
    void Reference() {
        // Takes up to three names or GUIDs, after which the '}' must follow. End is neither, so an
        // unclosed reference is refused as well.
        for (int i = 0;; ++i) {
            Token t = in_.Next();
            if (t.kind == Kind::Close) break;
            if (i >= 3 || (t.kind != Kind::Word && t.kind != Kind::Guid)) Refuse("a reference is damaged");
        }
        // A material list may refer to a material instead of holding it. Each reference adds to
        // the memory estimate like a Material object.
        if (!stack_.empty() && stack_.back().type == "MeshMaterialList") ++counts.materials;
    }

    void Object(std::string_view type) {
        if (type == "template") return Template();
        Level level;
        level.type = type;
        Token t = in_.Next();
        // The name is optional. In text "01" or "2nd" can be one, though they are read as numbers;
        // a binary number has no text and is refused below for want of a '{'.
        if (t.kind == Kind::Word || ((t.kind == Kind::Integer || t.kind == Kind::Float) && !t.text.empty())) {
            level.name = t.text;
            t = in_.Next();
        }
        if (t.kind != Kind::Open) Refuse("expected '{' after " + Describe(level));
        // The size includes the file's own level. With maxDepth 128 the 128th nested object sees a
        // size of 128 and passes; the 129th sees 129 and is refused.
        if (int(stack_.size()) > limits_.maxDepth)
            Refuse("objects are nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        // A GUID may follow the '{'. It has to go before the first count is read, because Integer
        // would refuse it.
        if (in_.Peek().kind == Kind::Guid) in_.Next();
        const uint64_t meshVertices = EnclosingMeshVertices();
        if (type == "Mesh") {
            level.mesh = true;
            level.vertices = Mesh(level);
        } else if (type == "MeshNormals") {
            Normals(level);
        } else if (type == "MeshTextureCoords") {
            Numbers(Count(level, "texture coordinates", 2), 2, level);
        } else if (type == "MeshVertexColors") {
            const uint64_t n = Count(level, "vertex colours", 5);
            for (uint64_t i = 0; i < n; ++i) {
                Index(meshVertices, level, "a vertex colour");
                Numbers(1, 4, level);
            }
        } else if (type == "MeshMaterialList") {
            // Zero numbers per material, since the materials follow as objects or references and
            // not in the number data. Count still holds the value to what the file has room for.
            const uint64_t materials = Count(level, "materials", 0);
            const uint64_t n = Count(level, "face materials", 1);
            for (uint64_t i = 0; i < n; ++i) Index(materials, level, "a face's material");
        } else if (type == "Material") {
            ++counts.materials;
        } else if (type == "SkinWeights") {
            if (in_.Next().kind != Kind::String) Refuse(Describe(level) + " does not name its frame");
            // Two numbers per weight, an index and the weight itself, but stored as one list after
            // the other, with a matrix of 16 numbers behind them.
            const uint64_t n = Count(level, "skin weights", 2);
            counts.weights += n;
            for (uint64_t i = 0; i < n; ++i) Index(meshVertices, level, "a skin weight");
            Numbers(n, 1, level);
            Numbers(16, 1, level);
        } else if (type == "AnimationKey") {
            Integer(level, "the key type");
            // Three numbers per key: its time, its value count and one value. The real value count
            // is read key by key below.
            const uint64_t n = Count(level, "keys", 3);
            counts.keys += n;
            for (uint64_t i = 0; i < n; ++i) {
                Integer(level, "a key time");
                const uint64_t values = Integer(level, "a key's value count");
                if (values > 16) Refuse(Describe(level) + " has a key of " + std::to_string(values) + " values");
                Numbers(values, 1, level);
            }
        } else if (type == "FrameTransformMatrix") {
            Numbers(16, 1, level);
        }
        // Pushed once its vertex count is known, so that normals, weights and material lists
        // nested in a mesh can find it.
        stack_.push_back(level);
        CheckMemory();
    }

    // Declarations of the file's own templates: skipped up to their closing brace.
    void Template() {
        Token t = in_.Next();
        if (t.kind == Kind::Word) t = in_.Next();
        if (t.kind != Kind::Open) Refuse("a template is damaged");
        // Braces do not nest in a template: the first '}' ends it, and a '{' or the end of the
        // data before that is refused.
        while (true) {
            t = in_.Next();
            if (t.kind == Kind::Close) return;
            if (t.kind == Kind::End || t.kind == Kind::Open) Refuse("a template is damaged");
        }
    }

    uint64_t Mesh(const Level& level) {
        const uint64_t vertices = Count(level, "vertices", 3);
        counts.vertices += vertices;
        Numbers(vertices, 3, level);
        Faces(level, vertices, "vertex", counts.faces);
        return vertices;
    }

    void Normals(const Level& level) {
        const uint64_t normals = Count(level, "normals", 3);
        counts.normals += normals;
        Numbers(normals, 3, level);
        uint64_t faces = 0;
        // These faces index the normals, not the vertices: in a mesh with 8 vertices and 6
        // normals, corners 0 to 5 are allowed here.
        Faces(level, normals, "normal", faces);
        counts.faces += faces;
    }

    void Faces(const Level& level, uint64_t points, const char* what, uint64_t& total) {
        const uint64_t faces = Count(level, "faces", 2);
        total += faces;
        for (uint64_t f = 0; f < faces; ++f) {
            const uint64_t corners = Count(level, "corners of a face", 1);
            counts.faceIndices += corners;
            for (uint64_t c = 0; c < corners; ++c) {
                const uint64_t i = Integer(level, "a face's corner");
                if (i >= points)
                    Refuse("face " + std::to_string(f) + " of " + Describe(level) + " uses " + what + " " +
                           std::to_string(i) + "; there are " + std::to_string(points));
            }
            // The corners add to the estimate as they are read, so it is tested at face 0 and at
            // every 1024th face after it. A large mesh is stopped early without the sum being made
            // for each face.
            if ((f & 1023) == 0) CheckMemory();
        }
    }

    // Searches from the innermost object outwards. Without a mesh around there is no array to
    // compare with, and the largest value stands for no bound.
    uint64_t EnclosingMeshVertices() const {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
            if (it->mesh) return it->vertices;
        return UINT64_MAX;
    }

    void Index(uint64_t size, const Level& level, const char* what) {
        const uint64_t i = Integer(level, what);
        if (i >= size)
            Refuse(std::string(what) + " in " + Describe(level) + " is " + std::to_string(i) + "; there are " +
                   std::to_string(size));
    }

    // Skips separators before the number and leaves those after it to the next reader. "-0" passes
    // as 0. Binary integers carry no sign, so a -1 there arrives as 4294967295 and fails against
    // any smaller array.
    uint64_t Integer(const Level& level, const std::string& what) {
        Token t = in_.Next();
        while (t.kind == Kind::Separator) t = in_.Next();
        if (t.kind != Kind::Integer) Refuse(Describe(level) + ": " + what + " is not a whole number");
        if (t.negative && t.integer != 0) Refuse(Describe(level) + ": " + what + " is negative");
        return t.integer;
    }

    // A count of items of `numbers` numbers each, which the rest of the file must be able to hold.
    uint64_t Count(const Level& level, const std::string& what, uint64_t numbers) {
        const uint64_t n = Integer(level, "the count of " + what);
        const uint64_t room = in_.Remaining() / in_.BytesPerNumber();
        // Stops a false count before a loop runs on it. With 600 bytes of text left there is room
        // for 300 numbers, so 100 vertices of 3 pass and 101 do not. The max avoids a division by
        // zero when items take no numbers.
        if (n > room / std::max<uint64_t>(numbers, 1))
            Refuse(Describe(level) + " declares " + std::to_string(n) + " " + what + ", more than the file holds");
        return n;
    }

    void Numbers(uint64_t items, uint64_t each, const Level& level) {
        // The product cannot overflow: callers pass counts already bounded by Count, or sizes of
        // at most 16.
        for (uint64_t i = 0; i < items * each; ++i) {
            Token t = in_.Next();
            while (t.kind == Kind::Separator) t = in_.Next();
            if (t.kind != Kind::Integer && t.kind != Kind::Float)
                Refuse(Describe(level) + ": a number is expected");
        }
    }

    // The counts add up over the whole file, not per mesh. At 160 bytes each and the default 96
    // MB, 629145 vertices alone pass and one more is refused.
    void CheckMemory() const {
        if (counts.EstimatedBytes() > limits_.maxMemoryBytes)
            Refuse("the model needs more than " + std::to_string(limits_.maxMemoryBytes >> 20) + " MB to load");
    }

    // Both references must outlive the checker; in CheckXFile they do, as the checker is a local
    // there.
    Tokens& in_;
    const XFileLimits& limits_;
    std::vector<Level> stack_;
};

}  // namespace

bool CheckXFile(std::span<const uint8_t> data, std::string& why, const XFileLimits& limits, XFileCounts* counts) {
    if (data.empty()) return why = "the file is empty", false;
    if (data.size() > limits.maxFileBytes)
        return why = "the file is larger than " + std::to_string(limits.maxFileBytes >> 20) + " MB", false;
    auto at = [&](size_t offset) { return std::string_view(reinterpret_cast<const char*>(data.data()) + offset, 4); };
    // The size is tested first, because at() reads 4 bytes without a check of its own and the last
    // header field ends at byte 16.
    if (data.size() < 16 || at(0) != "xof ") return why = "not a .x file (no \"xof \" header)", false;
    const std::string_view format = at(8), floats = at(12);
    if (format == "tzip" || format == "bzip") return why = "compressed .x files are not read", false;
    if (format != "txt " && format != "bin ") return why = "unknown .x format \"" + std::string(format) + "\"", false;
    if (floats != "0032" && floats != "0064") return why = "unknown float size \"" + std::string(floats) + "\"", false;
    Tokens tokens(data, format == "bin ", floats == "0064" ? 8 : 4);
    Checker checker(tokens, limits);
    try {
        checker.Run();
    } catch (const Refused& e) {
        why = e.what();
        return false;
    }
    // Filled only on success; after a refusal the caller's counts are as they were.
    if (counts) *counts = checker.counts;
    return true;
}

}  // namespace gfx
