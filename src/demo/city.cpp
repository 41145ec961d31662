/*
 * Builds the drawable city on top of its layout: the constructor takes the tile and letter objects
 * and the sign technique from the collection, makes one instance array per tile object and fills
 * it through the layout's place_tiles, and the text methods add letter instances and sign boxes.
 * Each thing made is first stored in a member that owns it, then handed to the scene by reference,
 * and the three frame calls pass straight on to the scene.
 */
#include "demo/city.h"

#include "datafile/collection.h"
#include "gl/render/technique.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/instance_array.h"
#include "gl/scene/mesh.h"
#include "gl/scene/mesh_builder.h"
#include "gl/scene/object.h"
#include "gl/scene/object_instance.h"

using Orv::GL::InstanceArray;
using Orv::GL::Matrix;
using Orv::GL::Object;
using Orv::GL::ObjectInstance;

City::Sign::~Sign() = default;

City::City(Orv::DataFile::Collection &resources, float origin_x, float origin_y, unsigned blocks_x,
           unsigned blocks_y)
    : layout(origin_x, origin_y, blocks_x, blocks_y)
{
    sign_technique = resources.get<Orv::GL::Technique>("neon_sign_bg.tech");
    for (unsigned row = 1; row < CityLayout::N_GLYPHS; ++row)
        glyph_objects[row] = resources.get<Object>(CityLayout::GLYPHS[row].object);

    for (unsigned tile = 0; tile < CityLayout::N_TILES; ++tile) {
        // The array is stored before the scene lists it; place_tiles below then adds one instance
        // for each placement of that tile.
        tile_arrays[tile] = std::make_unique<InstanceArray>(*resources.get<Object>(CityLayout::TILE_OBJECTS[tile]));
        scene.add(*tile_arrays[tile]);
    }
    layout.place_tiles([this](unsigned tile, const Matrix &matrix) {
        tile_arrays[tile]->append<ObjectInstance>().set_matrix(matrix);
    });
}

City::~City() = default;

void City::add_neon_text(Matrix &matrix, const std::string &text)
{
    // lay_out_text calls back once per letter with its glyph row and matrix; each instance goes
    // into neon_instances before the scene refers to it.
    CityLayout::lay_out_text(matrix, text, [this](unsigned row, const Matrix &m) {
        auto instance = std::make_unique<ObjectInstance>(*glyph_objects[row]);
        instance->set_matrix(m);
        neon_instances.push_back(std::move(instance));
        scene.add(*neon_instances.back());
    });
}

void City::add_roof_text(float x, float y, float angle, float size, const std::string &text)
{
    Matrix matrix = layout.roof_text_matrix(x, y, angle, size);
    add_neon_text(matrix, text);
}

void City::add_wall_text(float x, float y, float z, int mode, float size, const std::string &text)
{
    const float width = CityLayout::text_width(text);
    Matrix matrix = layout.wall_sign_matrix(x, y, z, mode, size, width);

    // The box reaches 0.05 past the text at either end, from the wall to
    // 0.1 in front of it.
    auto sign = std::make_unique<Sign>();
    sign->mesh = std::make_unique<Orv::GL::Mesh>(Orv::GL::VERTEX3, nullptr);
    {
        // The builder's scope closes before the mesh is handed to the object.
        Orv::GL::MeshBuilder builder(*sign->mesh);
        // For a text 3 wide the box runs from -0.05 to 3.05 along the text and from -0.7 to 0.7
        // across it.
        const float length = static_cast<float>(static_cast<double>(width) + 0.1);
        Orv::GL::BoxBuilder(Orv::GL::BoxBuilder::Vector3(-0.05f, -0.7f, -0.1f),
                            Orv::GL::BoxBuilder::Vector3(length, 1.4f, 0.1f))
            .build(builder);
    }
    sign->object = std::make_unique<Object>(sign->mesh.get(), sign_technique);
    sign->instance = std::make_unique<ObjectInstance>(*sign->object);
    sign->instance->set_matrix(matrix);
    signs.push_back(std::move(sign));
    scene.add(*signs.back()->instance);

    add_neon_text(matrix, text);
}

void City::setup_frame(Orv::GL::Renderer &renderer)
{
    scene.setup_frame(renderer);
}

void City::finish_frame()
{
    scene.finish_frame();
}

void City::render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const
{
    scene.render(renderer, tag);
}
