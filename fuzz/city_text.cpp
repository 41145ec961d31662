// The city's text file as it comes, in any form, placing its neon signs in
// a small city of two by two blocks made afresh for each input.

#include "demo_host.h"

#include "data_errors.h"

#include "datafile/parser.h"
#include "demo/city.h"
#include "demo/city_stage.h"
#include "io/memory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static OrvFuzz::DemoHost host;
    City city(host.resources, 170, 70, 2, 2);
    CityStage::Text text{city};
    Orv::IO::Memory stream(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz.txt");
    OrvFuzz::loads([&] {
        CityStage::Text::Loader loader(text);
        loader.load(parser);
    });
    return 0;
}
