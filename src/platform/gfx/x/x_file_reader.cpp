/*
 * Reads a text .x file into one triangle mesh. The Tokenizer cuts the input into tokens, and the
 * Reader descends through frames and meshes by recursive calls, gathering a MeshPart for each mesh
 * together with the transform of its frame. Only when the whole file is read does Merge join the
 * parts, because the vertex format depends on what all of them contain. Indices and counts are
 * checked as they are read, and Merge relies on that instead of checking again. A false from any
 * step ends the reading and leaves the caller an empty mesh.
 */
#include "platform/gfx/x/x_file_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"

namespace platform {
namespace {

// Bounds that keep a hostile file from asking for unbounded memory or stack.
constexpr size_t kMaxElements = size_t(1) << 21;
constexpr uint32_t kMaxPolygonCorners = 64;
// ReadFrame calls itself for nested frames, so this bounds the stack: depths 0 to 31 are read, a
// deeper frame fails the file.
constexpr int kMaxFrameDepth = 32;

// End is the normal end of input; Bad is an unclosed string or a malformed number, which no caller
// accepts.
enum class TokenKind { End, Name, Number, String, Open, Close, Bad };

// The text is a view into the input, so whatever must outlast the input is copied into a
// std::string.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    double number = 0;
};

bool IsDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '{' ||
           c == '}' || c == '"';
}

// Separators (',' and ';') carry no meaning for the data this reader takes, so they are
// skipped like white space.
class Tokenizer {
public:
    Tokenizer(const char* begin, const char* end) : pos_(begin), end_(end) {}

    Token Next() {
        SkipSpace();
        Token token;
        if (pos_ >= end_) return token;
        const char c = *pos_;
        if (c == '{' || c == '}') {
            token.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
            token.text = {pos_++, 1};
            return token;
        }
        if (c == '"') {
            // Strings have no escapes: everything up to the next quote is taken as it stands,
            // separators and braces included.
            const char* close =
                static_cast<const char*>(std::memchr(pos_ + 1, '"', size_t(end_ - pos_ - 1)));
            if (!close) {
                token.kind = TokenKind::Bad;
                return token;
            }
            token.kind = TokenKind::String;
            token.text = {pos_ + 1, size_t(close - pos_ - 1)};
            pos_ = close + 1;
            return token;
        }
        const char* start = pos_;
        while (pos_ < end_ && !IsDelimiter(*pos_)) ++pos_;
        token.text = {start, size_t(pos_ - start)};
        // The first character alone decides between a number and a name, so a token such as 12abc
        // is a malformed number and not a name.
        const bool numeric = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (!numeric) {
            token.kind = TokenKind::Name;
            return token;
        }
        // std::from_chars does not accept a leading plus sign, so it is stepped over.
        const char* first = start + (c == '+' ? 1 : 0);
        const auto parsed = std::from_chars(first, pos_, token.number);
        // The number must use up the whole token. The finite test is needed because from_chars
        // also reads words such as -inf.
        token.kind = (parsed.ec == std::errc() && parsed.ptr == pos_ && std::isfinite(token.number))
                         ? TokenKind::Number
                         : TokenKind::Bad;
        return token;
    }

    // Bytes not yet read, which ReadCount uses as an upper bound on the elements that can still
    // follow.
    size_t Remaining() const { return size_t(end_ - pos_); }

private:
    void SkipSpace() {
        while (pos_ < end_) {
            const char c = *pos_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
                ++pos_;
            } else if (c == '#' || (c == '/' && pos_ + 1 < end_ && pos_[1] == '/')) {
                while (pos_ < end_ && *pos_ != '\n') ++pos_;
            } else {
                return;
            }
        }
    }

    const char* pos_;
    const char* end_;
};

using Matrix = std::array<float, 16>;

// Sixteen floats row by row, with the translation at 12, 13 and 14.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// With row vectors a acts first, so a frame's own matrix goes on the left and its parent's on the
// right.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}

struct Corner {
    uint32_t position;
    uint32_t normal;
};

// One Mesh object of the file, before merging.
struct MeshPart {
    // Positions and normals stay in the mesh's own space until Merge applies the transform.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<uint32_t> colours;
    // Faces are polygons of 3 to 64 corners holding position indices. When normals are present,
    // faceNormals has the same shape, so one (face, corner) pair addresses both.
    std::vector<std::vector<uint32_t>> faces;
    std::vector<std::vector<uint32_t>> faceNormals;
    // Empty when the mesh has no material list; otherwise one entry for each face.
    std::vector<uint32_t> faceMaterials;
    std::vector<XMaterial> materials;
    Matrix transform = kIdentity;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : tokens_(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size) {
    }

    bool ReadFile() {
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::End) return true;
            // Only named objects may stand at the top level; a stray brace, number or string fails
            // the file.
            if (token.kind != TokenKind::Name) return false;
            if (!ReadTopLevel(token.text)) return false;
        }
    }

    bool Merge(MeshData& mesh);

private:
    bool ReadTopLevel(std::string_view type) {
        if (type == "template") return SkipNamedBlock();
        if (type == "Frame") return ReadFrame(kIdentity, 0);
        if (type == "Mesh") return ReadMesh(kIdentity);
        if (type == "Material") {
            std::string name;
            if (!ReadObjectName(name)) return false;
            XMaterial material;
            if (!ReadMaterialBody(material)) return false;
            // Meshes look materials up here while they are being read, so a material must come
            // before the mesh that refers to it. A later material of the same name replaces the
            // earlier one.
            namedMaterials_[name] = material;
            return true;
        }
        return SkipNamedBlock();
    }

    // Reads the optional object name and the opening brace.
    bool ReadObjectName(std::string& name) {
        Token token = tokens_.Next();
        if (token.kind == TokenKind::Name) {
            name = token.text;
            token = tokens_.Next();
        }
        return token.kind == TokenKind::Open;
    }

    bool SkipNamedBlock() {
        std::string name;
        return ReadObjectName(name) && SkipBlockBody();
    }

    // Skips to the brace that closes a block whose opening brace was read.
    bool SkipBlockBody() {
        // Nesting is counted and not recursed into, so deep unknown blocks use no stack. An end of
        // input before the closing brace is a failure.
        int depth = 1;
        while (depth > 0) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::End || token.kind == TokenKind::Bad) return false;
            if (token.kind == TokenKind::Open) ++depth;
            if (token.kind == TokenKind::Close) --depth;
        }
        return true;
    }

    bool ReadNumber(double& value) {
        const Token token = tokens_.Next();
        if (token.kind != TokenKind::Number) return false;
        value = token.number;
        return true;
    }

    bool ReadFloat(float& value) {
        double number;
        // The bound lies well inside the range of float, so the narrowing below cannot overflow.
        if (!ReadNumber(number) || std::fabs(number) > 1e30) return false;
        value = static_cast<float>(number);
        return true;
    }

    // Accepts whole numbers from 0 up to but not including limit. A limit of 0 refuses everything,
    // so faces cannot refer into an empty list.
    bool ReadIndex(uint32_t& value, size_t limit) {
        double number;
        if (!ReadNumber(number) || number < 0 || number != std::floor(number) ||
            number >= static_cast<double>(limit))
            return false;
        value = static_cast<uint32_t>(number);
        return true;
    }

    // A count of elements still to come: each needs at least one byte of input.
    bool ReadCount(size_t& count) {
        uint32_t value;
        // The limit is exclusive, hence the + 1 that lets kMaxElements itself through.
        if (!ReadIndex(value, kMaxElements + 1)) return false;
        // Stops a short file from claiming a large array: a count of 2000000 with 1000 bytes left
        // fails here, before anything is allocated.
        if (value > tokens_.Remaining()) return false;
        count = value;
        return true;
    }

    bool ExpectClose() { return tokens_.Next().kind == TokenKind::Close; }

    // Reads one frame and, by recursion, the frames inside it. Objects of other types are skipped
    // whole.
    bool ReadFrame(const Matrix& parent, int depth) {
        if (depth >= kMaxFrameDepth) return false;
        std::string name;
        if (!ReadObjectName(name)) return false;
        Matrix local = kIdentity;
        Matrix world = parent;
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::Close) return true;
            // A bare brace in a frame opens a reference to another object; its contents are
            // skipped.
            if (token.kind == TokenKind::Open) {
                if (!SkipBlockBody()) return false;
                continue;
            }
            if (token.kind != TokenKind::Name) return false;
            if (token.text == "FrameTransformMatrix") {
                if (!ReadObjectName(name)) return false;
                for (float& value : local)
                    if (!ReadFloat(value)) return false;
                if (!ExpectClose()) return false;
                // Takes effect for the meshes and frames that follow in this block, so the matrix
                // has to come before them. It is combined with parent, not with world, so a second
                // matrix replaces the first.
                world = Multiply(local, parent);
            } else if (token.text == "Frame") {
                if (!ReadFrame(world, depth + 1)) return false;
            } else if (token.text == "Mesh") {
                if (!ReadMesh(world)) return false;
            } else if (!SkipNamedBlock()) {
                return false;
            }
        }
    }

    bool ReadVectors3(std::vector<std::array<float, 3>>& out, size_t count) {
        out.resize(count);
        for (auto& v : out)
            for (float& c : v)
                if (!ReadFloat(c)) return false;
        return true;
    }

    bool ReadFaces(std::vector<std::vector<uint32_t>>& faces, size_t indexLimit) {
        size_t count;
        if (!ReadCount(count)) return false;
        faces.resize(count);
        // Each face is its corner count followed by that many indices. Fewer than 3 corners make
        // no triangle and fail the file.
        for (auto& face : faces) {
            uint32_t corners;
            if (!ReadIndex(corners, kMaxPolygonCorners + 1) || corners < 3) return false;
            face.resize(corners);
            for (uint32_t& index : face)
                if (!ReadIndex(index, indexLimit)) return false;
        }
        return true;
    }

    // Positions and faces come first and are required. The optional objects after them can
    // therefore be checked against the sizes already known.
    bool ReadMesh(const Matrix& transform) {
        std::string name;
        if (!ReadObjectName(name)) return false;
        MeshPart part;
        part.transform = transform;
        size_t count;
        if (!ReadCount(count) || !ReadVectors3(part.positions, count)) return false;
        if (!ReadFaces(part.faces, part.positions.size())) return false;
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::Close) break;
            if (token.kind != TokenKind::Name) return false;
            bool ok;
            if (token.text == "MeshNormals")
                ok = ReadNormals(part);
            else if (token.text == "MeshTextureCoords")
                ok = ReadTexCoords(part);
            else if (token.text == "MeshVertexColors")
                ok = ReadColours(part);
            else if (token.text == "MeshMaterialList")
                ok = ReadMaterialList(part);
            else
                ok = SkipNamedBlock();
            if (!ok) return false;
        }
        parts_.push_back(std::move(part));
        // Even a mesh without vertices costs a MeshPart, so their number is bounded as well.
        return parts_.size() <= kMaxElements;
    }

    bool ReadNormals(MeshPart& part) {
        std::string name;
        size_t count;
        if (!ReadObjectName(name) || !ReadCount(count) || !ReadVectors3(part.normals, count))
            return false;
        // Normals have a face list of their own, so one position can carry a different normal in
        // each face that uses it.
        if (!ReadFaces(part.faceNormals, part.normals.size())) return false;
        // Merge reads faceNormals[f][i] with the indices of the position faces, so the face count
        // and each corner count must agree.
        if (part.faceNormals.size() != part.faces.size()) return false;
        for (size_t i = 0; i < part.faces.size(); ++i)
            if (part.faceNormals[i].size() != part.faces[i].size()) return false;
        return ExpectClose();
    }

    bool ReadTexCoords(MeshPart& part) {
        std::string name;
        size_t count;
        // Texture coordinates carry no indices and belong to positions one for one, so the counts
        // must match.
        if (!ReadObjectName(name) || !ReadCount(count) || count != part.positions.size())
            return false;
        part.texCoords.resize(count);
        for (auto& uv : part.texCoords)
            if (!ReadFloat(uv[0]) || !ReadFloat(uv[1])) return false;
        return ExpectClose();
    }

    bool ReadColours(MeshPart& part) {
        std::string name;
        size_t count;
        if (!ReadObjectName(name) || !ReadCount(count)) return false;
        // Colours are listed with the index of their position. Positions left out stay opaque
        // white, and if one is listed twice the last colour counts.
        part.colours.assign(part.positions.size(), 0xFFFFFFFFu);
        for (size_t i = 0; i < count; ++i) {
            uint32_t index;
            float rgba[4];
            if (!ReadIndex(index, part.positions.size())) return false;
            for (float& c : rgba)
                if (!ReadFloat(c)) return false;
            uint32_t packed = 0;
            // The file gives red, green, blue, alpha, while the vertex holds 0xAARRGGBB: 1, 0.5,
            // 0, 1 becomes 0xFFFF8000, as 127.5 rounds up to 128.
            const int shift[4] = {16, 8, 0, 24};
            for (int c = 0; c < 4; ++c)
                packed |= uint32_t(std::lround(std::clamp(rgba[c], 0.0f, 1.0f) * 255.0f))
                          << shift[c];
            part.colours[index] = packed;
        }
        return ExpectClose();
    }

    // Without alpha in the file the colour is made opaque.
    bool ReadColour(gfx::ColorValue& colour, bool withAlpha) {
        if (!ReadFloat(colour.r) || !ReadFloat(colour.g) || !ReadFloat(colour.b)) return false;
        colour.a = 1.0f;
        return !withAlpha || ReadFloat(colour.a);
    }

    // The body of a Material after its opening brace, up to its closing brace.
    bool ReadMaterialBody(XMaterial& out) {
        gfx::Material& m = out.material;
        // These values have no names in the file, so they must be read in exactly this order:
        // diffuse with alpha, power, specular, emissive.
        if (!ReadColour(m.diffuse, true) || !ReadFloat(m.power) || !ReadColour(m.specular, false) ||
            !ReadColour(m.emissive, false))
            return false;
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::Close) return true;
            if (token.kind != TokenKind::Name) return false;
            if (token.text == "TextureFilename" || token.text == "TextureFileName") {
                std::string name;
                if (!ReadObjectName(name)) return false;
                const Token file = tokens_.Next();
                if (file.kind != TokenKind::String) return false;
                out.textureFilename = file.text;
                if (!ExpectClose()) return false;
            } else if (!SkipNamedBlock()) {
                return false;
            }
        }
    }

    // Reads the two counts, one material index per listed face, and then the materials themselves,
    // either inline or as references in braces. The loop over the materials also consumes the
    // closing brace of the list.
    bool ReadMaterialList(MeshPart& part) {
        std::string name;
        size_t materialCount, faceCount;
        if (!ReadObjectName(name) || !ReadCount(materialCount) || !ReadCount(faceCount))
            return false;
        if (materialCount == 0 || faceCount > part.faces.size()) return false;
        part.faceMaterials.resize(faceCount);
        for (uint32_t& index : part.faceMaterials)
            if (!ReadIndex(index, materialCount)) return false;
        for (;;) {
            const Token token = tokens_.Next();
            if (token.kind == TokenKind::Close) break;
            XMaterial material;
            if (token.kind == TokenKind::Open) {
                // A reference to a material defined at the top of the file.
                const Token ref = tokens_.Next();
                if (ref.kind != TokenKind::Name || !ExpectClose()) return false;
                const auto found = namedMaterials_.find(std::string(ref.text));
                if (found == namedMaterials_.end()) return false;
                // A copy, so several meshes can refer to the same named material.
                material = found->second;
            } else if (token.kind == TokenKind::Name && token.text == "Material") {
                if (!ReadObjectName(name) || !ReadMaterialBody(material)) return false;
            } else {
                return false;
            }
            part.materials.push_back(std::move(material));
            if (part.materials.size() > materialCount) return false;
        }
        // The face indices were checked against the announced count, so exactly that many
        // materials must follow for them to be valid.
        if (part.materials.size() != materialCount) return false;
        // A short list gives the remaining faces the material of its last face.
        const uint32_t last = faceCount ? part.faceMaterials.back() : 0;
        // For 4 faces and the list 2, 1 the result is 2, 1, 1, 1. From here on there is an entry
        // for each face.
        part.faceMaterials.resize(part.faces.size(), last);
        return true;
    }

    Tokenizer tokens_;
    std::vector<MeshPart> parts_;
    std::map<std::string, XMaterial> namedMaterials_;
};

// With w = 1 the translation row is added, for positions; with w = 0 it drops out, for normals.
std::array<float, 3> TransformPoint(const Matrix& m, const std::array<float, 3>& v, float w) {
    std::array<float, 3> out;
    for (int c = 0; c < 3; ++c)
        out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + w * m[12 + c];
    return out;
}

std::array<float, 3> Normalised(std::array<float, 3> v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is returned unchanged, which avoids a division by zero.
    if (length > 0)
        for (float& c : v) c /= length;
    return v;
}

// Joins the parts into one vertex, index and material list. The first pass finds the union of the
// elements used, since one format has to serve the whole mesh; a part lacking an element gets a
// zero normal, white, or zero texture coordinates.
bool Reader::Merge(MeshData& mesh) {
    bool normals = false, texCoords = false, colours = false;
    for (const MeshPart& part : parts_) {
        normals |= !part.normals.empty();
        texCoords |= !part.texCoords.empty();
        colours |= !part.colours.empty();
    }
    mesh = {};
    mesh.fvf = gfx::kFvfXyz;
    if (normals) mesh.fvf |= gfx::kFvfNormal;
    if (colours) mesh.fvf |= gfx::kFvfDiffuse;
    if (texCoords) mesh.fvf |= gfx::kFvfTex1;
    const gfx::VertexLayout layout = gfx::LayoutOf(mesh.fvf);
    size_t vertexCount = 0;
    for (const MeshPart& part : parts_) {
        // Part materials are appended one after another, so a face's index is shifted by the
        // number already there: index 1 in a part that starts at 3 becomes 4.
        const uint32_t materialBase = static_cast<uint32_t>(mesh.materials.size());
        // A mesh without materials gets a plain white one, so its faces still have a valid
        // material to refer to.
        if (part.materials.empty()) {
            XMaterial plain;
            plain.material.diffuse = {1, 1, 1, 1};
            mesh.materials.push_back(plain);
        } else {
            mesh.materials.insert(mesh.materials.end(), part.materials.begin(),
                                  part.materials.end());
        }
        // A vertex of the merged mesh per distinct (position, normal) pair.
        std::unordered_map<uint64_t, uint32_t> vertexOf;
        // Returns the merged index of a pair, making the vertex on first use. A cube with 8
        // positions and one normal per side gives 24 vertices, as each corner meets three sides.
        // Colours and texture coordinates follow the position and need no place in the key.
        auto vertexFor = [&](uint32_t position, uint32_t normal) -> uint32_t {
            const uint64_t key = (uint64_t(position) << 32) | normal;
            const auto found = vertexOf.find(key);
            if (found != vertexOf.end()) return found->second;
            const uint32_t index = static_cast<uint32_t>(vertexCount++);
            vertexOf.emplace(key, index);
            // A byte offset. The pointer is taken only after the resize, which may move the
            // storage; the new bytes are zero, so elements not written below stay 0.
            const size_t base = mesh.vertices.size();
            mesh.vertices.resize(base + layout.stride, 0);
            uint8_t* v = mesh.vertices.data() + base;
            const auto p = TransformPoint(part.transform, part.positions[position], 1.0f);
            std::memcpy(v, p.data(), sizeof p);
            if (layout.normal >= 0) {
                std::array<float, 3> n = {0, 0, 0};
                // The transform may scale, so the normal is brought back to unit length.
                if (!part.normals.empty())
                    n = Normalised(TransformPoint(part.transform, part.normals[normal], 0.0f));
                std::memcpy(v + layout.normal, n.data(), sizeof n);
            }
            if (layout.diffuse >= 0) {
                const uint32_t c = part.colours.empty() ? 0xFFFFFFFFu : part.colours[position];
                std::memcpy(v + layout.diffuse, &c, sizeof c);
            }
            if (layout.texCoord[0] >= 0 && !part.texCoords.empty())
                std::memcpy(v + layout.texCoord[0], part.texCoords[position].data(),
                            2 * sizeof(float));
            return index;
        };
        for (size_t f = 0; f < part.faces.size(); ++f) {
            const auto& face = part.faces[f];
            const uint32_t material =
                materialBase + (part.faceMaterials.empty() ? 0 : part.faceMaterials[f]);
            auto corner = [&](size_t i) {
                // Without normals the second half of the key is 0 throughout, which gives one
                // vertex per position used.
                const uint32_t normal = part.faceNormals.empty() ? 0 : part.faceNormals[f][i];
                return vertexFor(face[i], normal);
            };
            // Cuts the polygon into a fan around its first corner: a quad 0, 1, 2, 3 gives 0, 1, 2
            // and 0, 2, 3. This keeps the winding and suits convex faces.
            for (size_t i = 1; i + 1 < face.size(); ++i) {
                mesh.indices.push_back(corner(0));
                mesh.indices.push_back(corner(i));
                mesh.indices.push_back(corner(i + 1));
                mesh.attributes.push_back(material);
                // Checked at each triangle, because a face of 64 corners alone makes 62 of them.
                if (mesh.attributes.size() > kMaxElements) return false;
            }
        }
        if (vertexCount > kMaxElements) return false;
    }
    return true;
}

}  // namespace

int ReadXFile(const uint8_t* data, size_t size, MeshData& mesh) {
    mesh = {};
    // A text .x file: "xof ", a version, the format "txt " and the float size.
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0 || std::memcmp(data + 8, "txt ", 4) != 0)
        return kXErrInvalidData;
    // The tokens start right after the 16-byte header.
    Reader reader(data + 16, size - 16);
    // Merge may stop with the mesh partly built, so it is emptied again on failure. A file that
    // yields no triangles counts as invalid too.
    if (!reader.ReadFile() || !reader.Merge(mesh) || mesh.indices.empty()) {
        mesh = {};
        return kXErrInvalidData;
    }
    return kXOk;
}

}  // namespace platform
