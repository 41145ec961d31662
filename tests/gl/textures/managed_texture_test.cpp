// Textures whose data a resource manager loads: no GL name before the load,
// a bind that loads (synchronously) or waits for the tick that finishes the
// load, and binds that count as uses.

#include "gl_harness.h"
#include "texture_support.h"

#include "datafile/builtin_source.h"
#include "gl/calls.h"
#include "gl/resource_manager.h"
#include "gl/resources.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"
#include "images/image.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Orv::GL {
namespace {

using ManagedTexture = Testing::GLTest;

const std::string picture_file = Testing::fixture("gradient.png");

std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string picture_pixels()
{
    Graphics::Image image;
    image.load_file(picture_file);
    return std::string(reinterpret_cast<const char *>(image.get_pixels()), image.get_stride() * image.get_height());
}

// The GL collection with the picture under "gradient.png", sRGB on, so that
// a load shows whether it saw the collection's settings.
struct PictureCollection {
    PictureCollection()
    {
        source.add_object("gradient.png", bytes.data(), bytes.size());
        resources.add_source(source);
        resources.set_srgb_conversion(true);
    }

    std::string bytes = file_bytes(picture_file);
    DataFile::BuiltinSource source;
    Resources resources;
};

GLuint bound_2d(unsigned unit)
{
    TexUnit::get_unit(unit).activate();
    return get_i(GL_TEXTURE_BINDING_2D);
}

void expect_picture(const Texture2D &texture)
{
    EXPECT_EQ(Testing::level_parameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8);
    EXPECT_EQ(Testing::texels(texture, GL_RGB, 256 * 256 * 3), picture_pixels());
}

// Run with and without direct state access and texture storage.
void expect_synchronous_bind_loads()
{
    PictureCollection pictures;
    ResourceManager manager;
    manager.set_async_loads(false);
    Texture2D texture(&manager);
    EXPECT_EQ(texture.get_id(), 0u);
    EXPECT_FALSE(texture.is_loaded());
    manager.set_resource_location(texture, pictures.resources, "gradient.png");
    EXPECT_EQ(texture.get_id(), 0u);

    texture.bind_to(1, false);
    EXPECT_TRUE(texture.is_loaded());
    EXPECT_NE(texture.get_id(), 0u);
    EXPECT_EQ(Texture::query_binding(1), &texture);
    EXPECT_EQ(bound_2d(1), texture.get_id());
    expect_picture(texture);

    // Unloaded by the manager, it has no name again until the next bind.
    manager.set_max_retain_frames(1);
    Texture::unbind_from(0);
    Texture::unbind_from(1);
    for (int i = 0; i < 4; ++i)
        manager.tick();
    EXPECT_FALSE(texture.is_loaded());
    EXPECT_EQ(texture.get_id(), 0u);
    texture.bind_to(1, false);
    EXPECT_NE(texture.get_id(), 0u);
    EXPECT_EQ(bound_2d(1), texture.get_id());
}

TEST_F(ManagedTexture, SynchronousBindLoads)
{
    expect_synchronous_bind_loads();
}

TEST_F(ManagedTexture, ClassicSynchronousBindLoads)
{
    expect_synchronous_bind_loads();
}

// A texture whose loads let the test wait while a step is due on the
// loading thread, so that frames are not spent on a busy machine's
// scheduling.
class WatchedTexture: public Texture2D {
public:
    using Texture2D::Texture2D;
    ~WatchedTexture() override { set_manager(nullptr); }

    Resource::AsyncLoader *load(IO::Seekable &stream, const Resources *collection) override
    {
        std::lock_guard hold(mutex);
        thread_due = true;
        return new Watched(*this, Texture2D::load(stream, collection));
    }

    void wait_for_the_thread()
    {
        std::unique_lock hold(mutex);
        stepped.wait(hold, [this] { return !thread_due; });
    }

private:
    class Watched: public Resource::AsyncLoader {
    public:
        Watched(WatchedTexture &texture, Resource::AsyncLoader *loader) : texture(texture), loader(loader) {}

        bool needs_sync() const override { return loader->needs_sync(); }

        bool process() override
        {
            const bool done = loader->process();
            std::lock_guard hold(texture.mutex);
            texture.thread_due = !done && !loader->needs_sync();
            texture.stepped.notify_all();
            return done;
        }

    private:
        WatchedTexture &texture;
        std::unique_ptr<Resource::AsyncLoader> loader;
    };

    std::mutex mutex;
    std::condition_variable stepped;
    bool thread_due = false;
};

TEST_F(ManagedTexture, AsynchronousBindWaitsForTheLoad)
{
    PictureCollection pictures;
    ResourceManager manager;
    WatchedTexture texture(&manager);
    manager.set_resource_location(texture, pictures.resources, "gradient.png");

    texture.bind_to(0, false);
    EXPECT_EQ(Texture::query_binding(0), nullptr);
    EXPECT_EQ(bound_2d(0), 0u);
    // After a step the thread still has to hand the load back, which a busy
    // machine may delay by a time slice: ticks go on until it has.
    for (int frame = 0; frame < 1000000 && !texture.is_loaded(); ++frame) {
        texture.wait_for_the_thread();
        std::this_thread::yield();
        manager.tick();
        texture.bind_to(0, false);
        // The unit takes the texture in the tick that finishes its load.
        EXPECT_EQ(Texture::query_binding(0) == &texture, texture.is_loaded());
        EXPECT_EQ(texture.get_id() != 0, texture.is_loaded());
    }
    ASSERT_TRUE(texture.is_loaded());
    EXPECT_EQ(bound_2d(0), texture.get_id());
    expect_picture(texture);
}

// A bind that changes a unit counts as a use; one that changes nothing is
// not even looked at.
TEST_F(ManagedTexture, BindsThatChangeAUnitCountAsUses)
{
    PictureCollection pictures;
    ResourceManager manager;
    manager.set_async_loads(false);
    Texture2D texture(&manager);
    manager.set_resource_location(texture, pictures.resources, "gradient.png");
    const ResourceManager::ManagedResource &record = manager.get_managed_resource(texture);

    manager.tick();
    texture.bind_to(0, false);
    EXPECT_EQ(record.last_used, 1u);
    manager.tick();
    texture.bind_to(0, false);
    EXPECT_EQ(record.last_used, 1u);
    texture.bind_to(2, false);
    EXPECT_EQ(record.last_used, 2u);
}

} // namespace
} // namespace Orv::GL
