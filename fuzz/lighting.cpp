// Lighting files as they come, in any form. Where one loads, its lights
// stay within the index limit and its uniforms can be written.

#include "data_errors.h"
#include "invariant.h"

#include "datafile/parser.h"
#include "gl/matrix.h"
#include "gl/programs/program_data.h"
#include "gl/render/light.h"
#include "gl/render/lighting.h"
#include "io/memory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Orv::IO::Memory stream(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz.lightn");
    Orv::GL::Lighting lighting;
    const bool loaded = OrvFuzz::loads([&] {
        Orv::GL::Lighting::Loader loader(lighting);
        loader.load(parser);
    });
    if (lighting.get_lights().size() > Orv::GL::Lighting::max_lights)
        OrvFuzz::broken("a light index beyond the limit");
    if (!loaded)
        return 0;
    if (lighting.get_fog_density() < 0)
        OrvFuzz::broken("a negative fog density");
    Orv::GL::ProgramData uniforms;
    lighting.update_shader_data(uniforms, Orv::GL::Matrix());
    return 0;
}
