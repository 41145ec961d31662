#pragma once
// The signed distance field of a glyph outline, as alpha for the atlas.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace MkFont {

// The alpha of each texel of a width × rows picture, rows from the top:
// 255 × clamp(0.5 + d / (2 × spread), 0, 1) rounded, d being the distance in
// texels from the texel's centre to the outline, positive inside. The
// outline is in 26.6 texels, the picture's bottom-left corner at (left,
// bottom); it is left unchanged.
//
// Distances come from the outline rasterised at a higher resolution and an
// exact Euclidean distance transform of that; they are within about a
// ninth of a texel. Throws std::runtime_error when FreeType fails.
std::vector<std::uint8_t> distance_field(FT_Library library, const FT_Outline &outline, FT_Pos left, FT_Pos bottom,
                                         unsigned width, unsigned rows, unsigned spread);

} // namespace MkFont
