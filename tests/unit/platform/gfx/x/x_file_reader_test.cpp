/*
 * Feeds text-format .x files to the reader and checks the single flat mesh it builds: interleaved
 * vertices, triangle indices, one material number per triangle and a list of materials. One sample
 * holds a frame, a mesh with all the optional sections, and both an inline and a referenced
 * material. The first test reads it as it stands; the others cut it, edit it or wrap parts of it,
 * so a change to its wording or spacing can affect every test here. Failure always has to give the
 * invalid-data result, and after a cut no vertices either.
 */
#include "platform/gfx/x/x_file_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"

using namespace platform;

namespace {

// A quad and a triangle under a frame moved +10 along x; the quad takes a textured
// material, the triangle one defined at the top of the file.
const std::string kSample = R"(xof 0303txt 0032
template Dummy { <3D82AB43-62DA-11cf-AB39-0020AF71E433> FLOAT x; }
Material Shiny { 0.2;0.4;0.6;1.0;; 8.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; }
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Mesh Shape {
    5;
    0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 5;5;5;;
    2;
    4;0,1,2,3;,
    3;0,1,4;;
    MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }
    MeshTextureCoords { 5; 0;1;, 1;1;, 1;0;, 0;0;, 0.5;0.5;; }
    MeshVertexColors { 1; 2;1.0;0.0;0.0;1.0;;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material { 1;1;1;1;; 16; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { "tex.dds"; } }
      { Shiny }
    }
  }
}
)";

// Passes the exact length, so the reader has to stop at the size it is given and not look for a
// terminator.
int Read(const std::string& text, MeshData& mesh) {
    return ReadXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh);
}

// Changes the first occurrence only. A pattern that is not found fails the test, since otherwise
// an edit to the sample could leave a case quietly running on the unchanged text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(XFileReader, ReadsFramesMeshesAndMaterials) {
    MeshData mesh;
    ASSERT_EQ(Read(kSample, mesh), kXOk);
    // The vertex format follows from the sections present: positions, plus normals, colours and
    // one set of texture coordinates.
    EXPECT_EQ(mesh.fvf, gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfTex1);
    ASSERT_EQ(mesh.indices.size(), 9u);  // the quad is two triangles
    // Attributes are per triangle, not per face of the file, so the quad's material 0 appears
    // twice.
    EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 0, 1}));
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].textureFilename, "tex.dds");
    EXPECT_FLOAT_EQ(mesh.materials[0].material.power, 16.0f);
    // The second material is only a reference by name to the one at the top of the file, and keeps
    // its place in the list.
    EXPECT_FLOAT_EQ(mesh.materials[1].material.diffuse.b, 0.6f);
    EXPECT_TRUE(mesh.materials[1].textureFilename.empty());

    const gfx::VertexLayout layout = gfx::LayoutOf(mesh.fvf);
    // Still the file's five vertices: every corner uses the same normal, so none has to be split.
    ASSERT_EQ(mesh.vertices.size(), 5u * layout.stride);
    // Vertices are raw bytes at a stride, with the other fields at offsets given by the layout.
    // The fields are copied out with memcpy to avoid misaligned or mistyped reads.
    auto vertex = [&](int i) { return mesh.vertices.data() + i * layout.stride; };
    float position[3], normal[3], uv[2];
    uint32_t colour;
    std::memcpy(position, vertex(2), sizeof position);
    std::memcpy(normal, vertex(2) + layout.normal, sizeof normal);
    std::memcpy(uv, vertex(2) + layout.texCoord[0], sizeof uv);
    std::memcpy(&colour, vertex(2) + layout.diffuse, sizeof colour);
    EXPECT_FLOAT_EQ(position[0], 11.0f);  // moved by the frame
    EXPECT_FLOAT_EQ(position[1], 1.0f);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    EXPECT_FLOAT_EQ(uv[0], 1.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    // The file lists red, green, blue, alpha as 1, 0, 0, 1; the vertex holds them packed with
    // alpha in the top byte.
    EXPECT_EQ(colour, 0xFFFF0000u);
    std::memcpy(&colour, vertex(0) + layout.diffuse, sizeof colour);
    EXPECT_EQ(colour, 0xFFFFFFFFu);  // vertices without a colour are white
}

TEST(XFileReader, SplitsVerticesWhoseCornersHaveDifferentNormals) {
    const std::string text =
        Replace(kSample, "MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }",
                "MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 4;0,0,0,0;, 3;1,1,1;; }");
    MeshData mesh;
    ASSERT_EQ(Read(text, mesh), kXOk);
    // A vertex holds one normal. Corners 0 and 1 are used by the quad with normal 0 and by the
    // triangle with normal 1, so each needs a copy, while corner 4 belongs to the triangle alone:
    // 5 + 2 = 7.
    EXPECT_EQ(mesh.vertices.size() / gfx::LayoutOf(mesh.fvf).stride, 7u);  // corners 0 and 1 twice
}

TEST(XFileReader, EveryTruncationFailsCleanly) {
    // A cut at this position still drops the outer frame's closing brace, so it is the longest
    // incomplete text. One character more and the file would be whole.
    const size_t lastBrace = kSample.rfind('}');
    for (size_t length = 0; length <= lastBrace; ++length) {
        MeshData mesh;
        EXPECT_EQ(ReadXFile(reinterpret_cast<const uint8_t*>(kSample.data()), length, mesh),
                  kXErrInvalidData)
            << "cut at " << length;
        EXPECT_TRUE(mesh.vertices.empty());
    }
}

TEST(XFileReader, MalformedContentFails) {
    // Each case makes one change to the valid sample. The two vertex counts test different limits:
    // 4294967295 is the largest 32-bit value, where a size computed from it could overflow, while
    // 2000000 is a plausible count that the short text cannot supply. The last case adds an open
    // frame after a complete mesh, so having read a good mesh is not enough to succeed.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"binary format", Replace(kSample, "0303txt", "0303bin")},
        {"more vertices than listed", Replace(kSample, "    5;\n", "    6;\n")},
        {"fewer faces than listed", Replace(kSample, "    2;\n    4;", "    3;\n    4;")},
        {"face index out of range", Replace(kSample, "3;0,1,4;;", "3;0,1,5;;")},
        {"polygon of two corners", Replace(kSample, "3;0,1,4;;", "2;0,1;;")},
        {"negative index", Replace(kSample, "3;0,1,4;;", "3;0,-1,4;;")},
        {"fractional index", Replace(kSample, "3;0,1,4;;", "3;0,1.5,4;;")},
        {"huge vertex count", Replace(kSample, "    5;\n", "    4294967295;\n")},
        {"vertex count beyond the file", Replace(kSample, "    5;\n", "    2000000;\n")},
        {"normal faces differ", Replace(kSample, "2; 4;0,0,0,0;, 3;0,0,0;;", "1; 4;0,0,0,0;;")},
        {"normal corner count differs", Replace(kSample, "3;0,0,0;; }", "4;0,0,0,0;; }")},
        {"normal index out of range", Replace(kSample, "3;0,0,0;; }", "3;0,0,1;; }")},
        {"texture coordinates short",
         Replace(kSample, "MeshTextureCoords { 5;", "MeshTextureCoords { 4;")},
        {"colour of a missing vertex", Replace(kSample, "{ 1; 2;1.0", "{ 1; 9;1.0")},
        {"material index out of range", Replace(kSample, "2; 2; 0, 1;;", "2; 2; 0, 2;;")},
        {"fewer materials than listed", Replace(kSample, "      { Shiny }\n", "")},
        {"unknown material reference", Replace(kSample, "{ Shiny }", "{ Dull }")},
        {"number out of range", Replace(kSample, "1;1;0;, 0;1;0;", "1;1e999;0;, 0;1;0;")},
        {"not a number", Replace(kSample, "1;1;0;, 0;1;0;", "1;x;0;, 0;1;0;")},
        {"unterminated string", Replace(kSample, "\"tex.dds\"", "\"tex.dds")},
        {"unbalanced braces", kSample + "Frame Extra { "},
    };
    for (const auto& c : cases) {
        MeshData mesh;
        EXPECT_EQ(Read(c.text, mesh), kXErrInvalidData) << c.what;
    }
}

TEST(XFileReader, DeepFrameNestingFails) {
    std::string text = "xof 0303txt 0032\n";
    for (int i = 0; i < 200; ++i) text += "Frame F {\n";
    // The piece runs from the mesh up to, but not including, the brace that closes the sample's
    // own frame. Its braces are therefore balanced, and the 200 closing braces match the 200
    // opening ones.
    text +=
        kSample.substr(kSample.find("Mesh Shape"), kSample.rfind('}') - kSample.find("Mesh Shape"));
    for (int i = 0; i < 200; ++i) text += "}\n";
    MeshData mesh;
    EXPECT_EQ(Read(text, mesh), kXErrInvalidData);
}
