#pragma once
// The night city drawn: the layout's tiles as 18 instance arrays, one per
// tile object, and neon texts of letter objects on roofs and walls, all in
// one scene that the city renders.
//
// The tile and letter objects and the sign technique "neon_sign_bg.tech"
// come from the collection, which keeps them and must outlive the city.
// The city owns its instance arrays (and their instances), its neon letter
// instances and each sign's backing box mesh, object and instance; the
// scene only lists them. Construction makes about 68,000 instances for 16 x
// 16 blocks, one allocation and one row of instance data each (10 to 20 ms
// once the items are loaded, three times the layout's placement alone);
// every tile technique's passes must read "instance_transform" at one
// location.
//
// GL thread only, with a current context. Errors: the collection's
// key_error naming a missing object or technique, what InstanceArray
// refuses, and the layout's errors; a failed construction frees what it
// made.

#include "demo/city_layout.h"
#include "gl/render/renderable.h"
#include "gl/scene/simple_scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DataFile {
class Collection;
}

namespace Orv::GL {
class InstanceArray;
class Mesh;
class Object;
class ObjectInstance;
class Technique;
} // namespace Orv::GL

class City: public Orv::GL::Renderable {
public:
    using Cell = CityLayout::Cell;
    using Vector2 = CityLayout::Vector2;
    using Plot = CityLayout::Plot;
    using Node = CityLayout::Node;
    using Glyph = CityLayout::Glyph;

    // The city stage's city has its origin at (170, 70) and 16 x 16 blocks.
    City(Orv::DataFile::Collection &resources, float origin_x, float origin_y, unsigned blocks_x, unsigned blocks_y);
    ~City() override;
    City(const City &) = delete;
    City &operator=(const City &) = delete;

    // A neon text lying on the roof under the point (on the ground beside
    // the buildings), turned by the angle about z and size units high.
    void add_roof_text(float x, float y, float angle, float size, const std::string &text);
    // A neon sign with a dark backing box on the building wall nearest to
    // (x, y), at height z, turned by the mode (0 to 7).
    void add_wall_text(float x, float y, float z, int mode, float size, const std::string &text);

    const CityLayout &get_layout() const { return layout; }
    const std::vector<Plot> &get_plots() const { return layout.get_plots(); }
    const std::vector<Node> &get_nodes() const { return layout.get_nodes(); }
    bool is_inside(const Cell &cell) const { return layout.is_inside(cell); }
    bool is_street(const Cell &cell) const { return layout.is_street(cell); }
    bool street_ends_inside(const Cell &cell, const Cell &direction) const
    {
        return layout.street_ends_inside(cell, direction);
    }
    bool can_enter(const Cell &cell, const Cell &direction) const { return layout.can_enter(cell, direction); }
    std::vector<Cell> generate_route(unsigned steps, unsigned seed) const
    {
        return layout.generate_route(steps, seed);
    }
    // Owned by the caller.
    std::unique_ptr<Orv::GL::Animation> create_flythrough(unsigned steps, unsigned seed) const
    {
        return layout.create_flythrough(steps, seed);
    }

    // The array of row i of the tile table; std::out_of_range past 17.
    const Orv::GL::InstanceArray &get_tile_array(unsigned i) const { return *tile_arrays.at(i); }
    // The letters of every text so far, in the order made.
    const std::vector<std::unique_ptr<Orv::GL::ObjectInstance>> &get_neon_instances() const
    {
        return neon_instances;
    }
    unsigned get_n_signs() const { return unsigned(signs.size()); }
    // The backing box of sign i, in the order made; std::out_of_range past
    // the last.
    const Orv::GL::ObjectInstance &get_sign(unsigned i) const { return *signs.at(i)->instance; }

    void setup_frame(Orv::GL::Renderer &renderer) override;
    void finish_frame() override;
    void render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const override;

private:
    // A sign's backing box; destroyed instance first.
    struct Sign {
        std::unique_ptr<Orv::GL::Mesh> mesh;
        std::unique_ptr<Orv::GL::Object> object;
        std::unique_ptr<Orv::GL::ObjectInstance> instance;

        ~Sign();
    };

    void add_neon_text(Orv::GL::Matrix &matrix, const std::string &text);

    CityLayout layout;
    Orv::GL::SimpleScene scene;
    std::array<std::unique_ptr<Orv::GL::InstanceArray>, CityLayout::N_TILES> tile_arrays;
    // Row 0, the space, has none.
    std::array<const Orv::GL::Object *, CityLayout::N_GLYPHS> glyph_objects{};
    std::vector<std::unique_ptr<Orv::GL::ObjectInstance>> neon_instances;
    const Orv::GL::Technique *sign_technique = nullptr;
    std::vector<std::unique_ptr<Sign>> signs;
};
