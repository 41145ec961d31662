// Construction of the city stage's city (16 x 16 blocks, about 68,000 tile
// instances) over the production's data folder. "City" builds the whole
// City: its 18 instance arrays with one instance and one row of instance
// data per tile. "Placement", the peer, only has the layout place the same
// tiles into a vector of (tile, matrix) pairs. CityPerPlacement alternates
// both in one run and reports city_per_placement; the city's own cost must
// stay well under a second. The objects, techniques and programs are loaded
// once, before the first measured run, as the production loads them with
// its first city.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "datafile/directory_source.h"
#include "demo/city.h"
#include "fs/path.h"
#include "gl/resources.h"
#include "gl/scene/instance_array.h"
#include "gl_screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Orv::GL::Matrix;

struct Data {
    Data()
    {
        Orv::Bench::screen();
        folder.add_directory(Orv::FS::Path(ORV_SOURCE_DIR "/data"), false);
        resources = std::make_unique<Orv::GL::Resources>();
        resources->add_source(folder);
        City warm(*resources, 170, 70, 16, 16);
    }

    Orv::DataFile::DirectorySource folder;
    std::unique_ptr<Orv::GL::Resources> resources;
};

Data &data()
{
    static Data d;
    return d;
}

std::size_t build_city()
{
    City city(*data().resources, 170, 70, 16, 16);
    return city.get_tile_array(5).size();
}

std::size_t place(const CityLayout &layout)
{
    std::vector<std::pair<unsigned, Matrix>> tiles;
    layout.place_tiles([&](unsigned tile, const Matrix &m) { tiles.emplace_back(tile, m); });
    return tiles.size();
}

const CityLayout &layout()
{
    static const CityLayout l(170, 70, 16, 16);
    return l;
}

void CityConstruction(benchmark::State &state)
{
    data();
    for (auto _: state)
        benchmark::DoNotOptimize(build_city());
}

void Placement(benchmark::State &state)
{
    for (auto _: state)
        benchmark::DoNotOptimize(place(layout()));
}

template<class F>
double seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CityPerPlacement(benchmark::State &state)
{
    data();
    double city_total = 0, placement_total = 0;
    for (auto _: state) {
        const double c = seconds(build_city);
        const double p = seconds([] { return place(layout()); });
        city_total += c;
        placement_total += p;
        state.SetIterationTime(c + p);
    }
    state.counters["city_ms"] = 1000 * city_total / double(state.iterations());
    state.counters["placement_ms"] = 1000 * placement_total / double(state.iterations());
    state.counters["city_per_placement"] = city_total / placement_total;
}

BENCHMARK(CityConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Placement)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CityPerPlacement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
