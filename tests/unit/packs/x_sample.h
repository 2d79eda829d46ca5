// A small lit, textured .x mesh for the manager tests.
#pragma once

#include <string>

inline const std::string kLitTexturedMesh = R"(xof 0303txt 0032
Mesh Quad {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  1; 4;0,1,2,3;;
  MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; }
  MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }
  MeshMaterialList { 2; 1; 1;;
    Material { 0.5;0.5;0.5;1;; 4; 0;0;0;; 0;0;0;; }
    Material { 0.25;0.5;0.75;1;; 16; 1;1;1;; 0;0;0;; TextureFilename { "tex.dds"; } }
  }
}
)";
