#include "gl/programs/uniform_block.h"

#include "gl/buffer.h"
#include "gl/buffer_range.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/programs/uniform.h"
#include "gl/require.h"

#include <cstring>
#include <stdexcept>

namespace Orv::GL {

UniformBlock::UniformBlock()
{
    static const Require shader_objects(ARB_shader_objects);
}

UniformBlock::UniformBlock(unsigned size): size(size)
{
    static const Require uniform_buffers(ARB_uniform_buffer_object);
    if (!size)
        throw std::invalid_argument("UniformBlock::UniformBlock");
    data.assign(size, 0);
}

UniformBlock::~UniformBlock()
{
    // Before the chain is left, so that no binding point keeps a window of
    // a block that is gone.
    range.reset();
}

void UniformBlock::attach(int location, const Uniform &value)
{
    if (size)
        throw invalid_operation("UniformBlock::attach");
    uniforms[location] = &value;
}

void UniformBlock::attach(const Program::UniformInfo &info, const Uniform &value)
{
    if (!size) {
        uniforms[info.location] = &value;
        return;
    }
    // A member record of another layout (a shared block found by a hash)
    // may place it anywhere: only what lies inside the image is written.
    if (info.location >= 0 && unsigned(info.location) < size)
        value.store_within(info, data.data() + info.location, size - unsigned(info.location));
    mark_dirty();
}

void UniformBlock::detach(const Uniform &value)
{
    std::erase_if(uniforms, [&value](const auto &entry) { return entry.second == &value; });
}

void UniformBlock::apply(int index)
{
    if ((size != 0) != (index >= 0))
        throw invalid_operation("UniformBlock::apply");
    if (!size) {
        for (const auto &[location, value]: uniforms)
            value->apply(location);
        return;
    }
    if (!get_buffer())
        throw invalid_operation("UniformBlock::apply");
    if (is_dirty() || !range)
        update_buffer();
    range->bind_to(UNIFORM_BUFFER, unsigned(index));
}

unsigned UniformBlock::get_alignment() const
{
    return BufferRange::get_uniform_buffer_alignment();
}

void UniformBlock::location_changed()
{
    range.reset();
}

void UniformBlock::upload_data(void *target)
{
    // A block moved to another buffer at the same offset keeps its offset,
    // so location_changed is not told: the window must follow the buffer.
    if (range && &range->get_buffer() != get_buffer())
        range.reset();
    if (!range)
        range = std::make_unique<BufferRange>(*get_buffer(), get_offset(), size);
    if (target)
        std::memcpy(target, data.data(), size);
    else
        range->data(data.data());
}

} // namespace Orv::GL
