#pragma once
// The values of one uniform block of a linked program, on their way to
// OpenGL.
//
// The default block (made without a size) holds pointers to values by
// uniform location and applies each in increasing location order, every
// time. A buffer-backed block holds the memory image of one named block,
// zero-filled at creation, into which attached values write themselves at
// the offsets and strides of reflection; it lives as a Bufferable in a
// shared uniform buffer (the caller puts it there with use_buffer) at an
// offset the driver accepts for a range binding. Its apply uploads the
// image only when it changed and binds its range of the buffer to the
// block's binding point, with no GL call when that range sits there
// already. Moving in the buffer drops the range; the next apply uploads and
// binds anew.
//
// Owns its image and its range (whose destruction releases the binding
// points holding it); not the values, which the caller keeps alive while
// they are attached. An attached value never writes outside the image:
// an array gives at most the member's element count, and whatever would
// fall beyond the end is left out. GL thread only.
//
// Errors, each leaving the block unchanged: unsupported_extension
// "GL_ARB_shader_objects" (default block) or "GL_ARB_uniform_buffer_object"
// (buffer-backed) from the constructors, then std::invalid_argument
// "UniformBlock::UniformBlock" for a size of 0; invalid_operation
// "UniformBlock::attach" for a location attach on a buffer-backed block;
// invalid_operation "UniformBlock::apply" for an index of the wrong sign
// (-1 is the default block's) or a buffer-backed block in no buffer;
// BufferRange::bind_to's errors for an index beyond the binding points,
// after the upload.

#include "gl/bufferable.h"
#include "gl/programs/program.h"

#include <map>
#include <memory>
#include <vector>

namespace Orv::GL {

class BufferRange;
class Uniform;

class UniformBlock: public Bufferable {
public:
    // The default block.
    UniformBlock();
    // A buffer-backed block of size bytes.
    explicit UniformBlock(unsigned size);
    ~UniformBlock() override;

    // Default block only: the value for that location, replacing an
    // earlier one.
    void attach(int location, const Uniform &value);
    // Buffer-backed: the value written at info.location (its offset) and
    // the block marked dirty. Default block: the location form with
    // info.location. Never throws.
    void attach(const Program::UniformInfo &info, const Uniform &value);
    // Forgets every location holding the value, so that it may be deleted;
    // a buffer-backed block keeps no pointers and is left as it is.
    void detach(const Uniform &value);
    // index is the block's binding point from reflection, -1 for the
    // default block.
    void apply(int index);

    bool is_default() const { return size == 0; }

    unsigned get_data_size() const override { return size; }
    const void *get_data_pointer() const override { return data.data(); }
    // GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT.
    unsigned get_alignment() const override;

protected:
    void location_changed() override;
    void upload_data(void *target) override;

private:
    std::map<int, const Uniform *> uniforms;
    unsigned size = 0;
    std::vector<char> data;
    std::unique_ptr<BufferRange> range;
};

} // namespace Orv::GL
