#pragma once
// GLSL of the built-in programs, written once for both GLSL 3.30 core and GLSL ES 3.00: the
// renderer prefixes the version line and nothing here uses what ES lacks.
namespace ew::shader_src {

extern const char* const kCommonFs;  // fog, gamma, hemisphere ambient, shadow lookup
extern const char* const kMeshVs;
extern const char* const kStandardFs;
extern const char* const kUnlitFs;
extern const char* const kCloudFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kTerrainVs;
extern const char* const kTerrainFs;
extern const char* const kLineVs;
extern const char* const kLineFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kSkyGridVs;
extern const char* const kSkyGridFs;
constexpr int kSkyGridVertices = 16 * 12 * 6;

}  // namespace ew::shader_src
