// citydump: the night city as numbers, to compare a city with expected
// values without writing code.
//
//   citydump [-o X,Y] [-b BXxBY] [--counts] [--route STEPS,SEED]
//
// The city has its grid cell (0, 0) at X,Y (default 170,70) and BX x BY
// blocks (default 16x16). By default it prints a line
// "plot X Y WIDTH DEPTH FLOORS" per plot, then a line
// "node X Y N EX EY DX DY ..." per street node with its N endpoints, both
// in list order. --counts prints one line of totals instead: plots, nodes,
// long and short streets, three- and four-way junctions and street lights.
// --route prints the fly-through of STEPS steps from SEED instead (after
// the totals when both are asked for): "route N X0 Y0 X1 Y1 ..." with the
// route's N cells, a line "key T X Y Z PITCH YAW" per regular key frame (T
// in microseconds), then "controls C" and "duration D". Numbers are in the
// shortest form that reads back. Errors go to stderr with exit status 1.

#include "core/exceptions.h"
#include "core/getopt.h"
#include "demo/city_layout.h"
#include "io/console.h"
#include "io/print.h"
#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/string_utils.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orv::lexical_cast;

struct Options {
    float origin_x = 170;
    float origin_y = 70;
    unsigned blocks_x = 16;
    unsigned blocks_y = 16;
    bool counts = false;
    bool route = false;
    unsigned steps = 0;
    unsigned seed = 0;
};

// Exactly two fields around the separator, each read whole.
template<class T>
bool parse_pair(const std::string &text, char sep, T &first, T &second)
{
    const std::vector<std::string> fields = Orv::split_fields(text, sep);
    if (fields.size() != 2)
        return false;
    try {
        first = lexical_cast<T>(fields[0]);
        second = lexical_cast<T>(fields[1]);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

Options parse_options(int argc, char **argv)
{
    Options o;
    std::string origin;
    std::string blocks;
    Orv::GetOpt getopt;
    getopt.add_option('o', "origin", Orv::GetOpt::SimpleStore<std::string>(origin), Orv::GetOpt::REQUIRED_ARGUMENT)
        .set_help("world position of grid cell (0, 0) (default 170,70)", "X,Y");
    getopt.add_option('b', "blocks", Orv::GetOpt::SimpleStore<std::string>(blocks), Orv::GetOpt::REQUIRED_ARGUMENT)
        .set_help("blocks along x and y (default 16x16)", "BXxBY");
    getopt.add_option(0, "counts", Orv::GetOpt::SimpleStore<bool>(o.counts), Orv::GetOpt::NO_ARGUMENT)
        .set_help("print only the totals of plots, streets and street lights");
    std::string route;
    unsigned route_seen = 0;
    getopt.add_option(0, "route", Orv::GetOpt::SimpleStore<std::string>(route), Orv::GetOpt::REQUIRED_ARGUMENT)
        .set_help("print the fly-through of STEPS steps from SEED", "STEPS,SEED")
        .bind_seen_count(route_seen);
    getopt(static_cast<unsigned>(argc), argv);

    const std::string usage = getopt.generate_usage("citydump", false);
    if (!origin.empty() && !parse_pair(origin, ',', o.origin_x, o.origin_y))
        throw Orv::usage_error(Orv::format("Invalid origin '%s'", origin), usage);
    if (!blocks.empty() && !parse_pair(blocks, 'x', o.blocks_x, o.blocks_y))
        throw Orv::usage_error(Orv::format("Invalid blocks '%s'", blocks), usage);
    o.route = route_seen;
    if (o.route && !parse_pair(route, ',', o.steps, o.seed))
        throw Orv::usage_error(Orv::format("Invalid route '%s'", route), usage);
    return o;
}

// The shortest text that reads back as the same float: the general form
// at each precision that round-trips, the shortest of them kept ("200"
// rather than "2e+02").
std::string number(float value)
{
    std::string best;
    Orv::Fmt fmt("g");
    for (std::uint32_t precision = 1; precision <= 9; ++precision) {
        fmt.precision = precision;
        std::string text = lexical_cast(value, fmt);
        if ((best.empty() || text.size() < best.size()) && lexical_cast<float>(text) == value)
            best = std::move(text);
    }
    return best;
}

std::string dump_layout(const CityLayout &layout)
{
    std::string out;
    for (const CityLayout::Plot &p: layout.get_plots())
        out += Orv::format("plot %s %s %s %s %d\n", number(p.x), number(p.y), number(p.width), number(p.depth),
                           p.floors);
    for (const CityLayout::Node &n: layout.get_nodes()) {
        out += Orv::format("node %s %s %d", number(n.position.x), number(n.position.y), n.n_endpoints);
        for (unsigned i = 0; i < n.n_endpoints; ++i) {
            const CityLayout::Endpoint &e = n.endpoints[i];
            out += Orv::format(" %s %s %s %s", number(e.position.x), number(e.position.y), number(e.direction.x),
                               number(e.direction.y));
        }
        out += '\n';
    }
    return out;
}

// Street pieces as the city draws them: a two-ended stretch longer than 50
// is a long street, and street lights stand in pairs at 5, 35, 65 ... along
// any stretch longer than 5.
std::string dump_counts(const CityLayout &layout)
{
    unsigned long_streets = 0;
    unsigned short_streets = 0;
    unsigned three_way = 0;
    unsigned four_way = 0;
    unsigned lights = 0;
    for (const CityLayout::Node &n: layout.get_nodes()) {
        if (n.n_endpoints == 3)
            ++three_way;
        else if (n.n_endpoints == 4)
            ++four_way;
        else if (n.n_endpoints == 2) {
            const CityLayout::Vector2 span = n.endpoints[0].position - n.endpoints[1].position;
            const float length = std::sqrt(span.x * span.x + span.y * span.y);
            ++(length > 50 ? long_streets : short_streets);
            if (length > 5)
                for (float f = 5; f < length; f += 30)
                    lights += 2;
        }
    }
    return Orv::format("plots %d nodes %d long %d short %d three-way %d four-way %d streetlights %d\n",
                       layout.get_plots().size(), layout.get_nodes().size(), long_streets, short_streets, three_way,
                       four_way, lights);
}

std::string dump_route(const CityLayout &layout, unsigned steps, unsigned seed)
{
    const std::vector<CityLayout::Cell> route = layout.generate_route(steps, seed);
    std::string out = Orv::format("route %d", route.size());
    for (const CityLayout::Cell &cell: route)
        out += Orv::format(" %d %d", cell.x, cell.y);
    out += '\n';

    const std::unique_ptr<Orv::GL::Animation> animation = layout.create_flythrough(steps, seed);
    unsigned controls = 0;
    for (const Orv::GL::Animation::TimedKeyFrame &k: animation->get_keyframes()) {
        if (k.control) {
            ++controls;
            continue;
        }
        const Orv::GL::Transform &t = k.keyframe->get_transform();
        out += Orv::format("key %d %s %s %s %s %s\n", k.time.raw(), number(t.get_position().x),
                           number(t.get_position().y), number(t.get_position().z), number(t.get_euler().x),
                           number(t.get_euler().z));
    }
    out += Orv::format("controls %d\nduration %d\n", controls, animation->get_duration().raw());
    return out;
}

void write_all(Orv::IO::Base &stream, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const unsigned n = stream.write(text.data() + done, static_cast<unsigned>(text.size() - done));
        if (!n)
            throw std::runtime_error("Output cut short");
        done += n;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    try {
        options = parse_options(argc, argv);
    } catch (const Orv::usage_error &e) {
        Orv::IO::print(Orv::IO::cerr, "citydump: %s\n%s\n", e.what(), e.help());
        return 1;
    }
    try {
        const CityLayout layout(options.origin_x, options.origin_y, options.blocks_x, options.blocks_y);
        std::string out;
        if (options.counts)
            out += dump_counts(layout);
        if (options.route)
            out += dump_route(layout, options.steps, options.seed);
        if (!options.counts && !options.route)
            out = dump_layout(layout);
        write_all(Orv::IO::cout, out);
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "citydump: %s\n", e.what());
        return 1;
    }
    return 0;
}
