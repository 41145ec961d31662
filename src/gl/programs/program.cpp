#include "gl/programs/program.h"

#include "core/hash.h"
#include "core/keyed_lookup.h"
#include "gl/buffer_range.h"
#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/info_log.h"
#include "gl/programs/shader.h"
#include "gl/require.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace Orv::GL {

namespace {

// Names come back in buffers of this size; longer ones are cut by the
// driver.
constexpr GLsizei NAME_SIZE = 128;

unsigned binding_point_override = 0;

// One active uniform or attribute as the driver reports it.
struct ActiveVariable {
    // Arrays are known by their bare names. Points into the reading's
    // buffer.
    std::string_view name;
    GLint size = 0;
    GLenum type = 0;
    // A built-in variable (or a nameless one): not recorded.
    bool legacy = false;
};

// Reads every name into the one buffer, which the result then points into.
template<class GetActive>
ActiveVariable read_active(GetActive get_active, GLuint program, GLuint index, char (&buffer)[NAME_SIZE])
{
    GLsizei length = 0;
    ActiveVariable variable;
    buffer[0] = 0;
    get_active(program, index, NAME_SIZE, &length, &variable.size, &variable.type, buffer);
    variable.name = std::string_view(buffer, std::size_t(std::clamp<GLsizei>(length, 0, NAME_SIZE - 1)));
    variable.legacy = variable.name.empty() || variable.name.starts_with("gl_");
    if (variable.name.size() > 3 && variable.name.ends_with("[0]"))
        variable.name.remove_suffix(3);
    return variable;
}

// Opaque types cannot sit in a named block, so their block index is known.
bool is_sampler(GLenum type)
{
    return (type >= GL_SAMPLER_1D && type <= GL_SAMPLER_2D_RECT_SHADOW) ||
           (type >= GL_SAMPLER_1D_ARRAY && type <= GL_SAMPLER_CUBE_SHADOW) ||
           (type >= GL_INT_SAMPLER_1D && type <= GL_UNSIGNED_INT_SAMPLER_BUFFER);
}

bool is_float_matrix(GLenum type)
{
    switch (type) {
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT3:
    case GL_FLOAT_MAT4:
    case GL_FLOAT_MAT2x3:
    case GL_FLOAT_MAT2x4:
    case GL_FLOAT_MAT3x2:
    case GL_FLOAT_MAT3x4:
    case GL_FLOAT_MAT4x2:
    case GL_FLOAT_MAT4x3:
        return true;
    default:
        return false;
    }
}

// The layout lines are hashed as they are written, with the value hash32
// gives their whole text at 32 bits, without holding the text. Numbers are
// spelled digit by digit, as format would spell them, without parsing a
// format per line.
class LayoutHash {
public:
    void add(std::string_view text) { hash.add(text.data(), text.size()); }
    void add(char c) { hash.add(&c, 1); }

    // Out of line, as reflection runs cold between driver calls: code
    // inlined at each use would cost more cache lines than the calls cost.
    template<class T>
    [[gnu::noinline]] void add_number(T value, int base = 10)
    {
        char digits[24];
        add(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value, base).ptr));
    }

    std::uint32_t get() const { return hash.get(); }

private:
    Hash32 hash;
};

// The buffers of a reading, kept by the thread from one link to the next,
// so that a link allocates only the records it keeps.
struct Scratch {
    std::vector<Program::UniformInfo *> by_index;
    // Indices of uniforms in three runs of the uniform count: those asked
    // for their block, the block members, and the members with a stride.
    std::vector<GLuint> indices;
    std::vector<GLint> values;
    std::vector<const Program::UniformInfo *> members;
    std::vector<unsigned char> used_points;
};

Scratch &scratch()
{
    thread_local Scratch kept;
    return kept;
}

// One stride of each uniform at indices, into the field: other members
// are not asked, the driver looks every index up on its own.
void query_strides(GLuint program, const GLuint *indices, std::size_t count, GLenum parameter,
                   int Program::UniformInfo::*field, Program::UniformInfo *const *by_index, GLint *values)
{
    if (!count)
        return;
    glGetActiveUniformsiv(program, GLsizei(count), indices, parameter, values);
    for (std::size_t k = 0; k < count; ++k)
        by_index[indices[k]]->*field = values[k];
}

} // namespace

Program::Program()
{
    static const Require shader_objects(ARB_shader_objects);
    id = glCreateProgram();
}

// Delegating, so that a shader or link failure runs the destructor.
Program::Program(const std::string &vertex_source, const std::string &fragment_source): Program()
{
    attach_shader_owned(new VertexShader(vertex_source));
    attach_shader_owned(new FragmentShader(fragment_source));
    link();
}

Program::~Program()
{
    if (current() == this)
        unbind();
    for (Shader *shader: owned_shaders)
        delete shader;
    glDeleteProgram(id);
}

void Program::attach_shader(Shader &shader)
{
    if (std::find(shaders.begin(), shaders.end(), &shader) != shaders.end())
        return;
    glAttachShader(id, shader.get_id());
    // Programs mostly have two: one allocation instead of two.
    if (shaders.empty())
        shaders.reserve(2);
    shaders.push_back(&shader);
}

void Program::attach_shader_owned(Shader *shader)
{
    // Owned first: should attaching fail, the program still deletes it.
    if (std::find(owned_shaders.begin(), owned_shaders.end(), shader) == owned_shaders.end()) {
        if (owned_shaders.empty())
            owned_shaders.reserve(2);
        owned_shaders.push_back(shader);
    }
    attach_shader(*shader);
}

void Program::detach_shader(Shader &shader)
{
    const auto end = std::remove(shaders.begin(), shaders.end(), &shader);
    if (end == shaders.end())
        return;
    shaders.erase(end, shaders.end());
    glDetachShader(id, shader.get_id());
}

void Program::bind_attribute(unsigned index, const std::string &name)
{
    static const Require vertex_shader(ARB_vertex_shader);
    glBindAttribLocation(id, index, name.c_str());
}

void Program::bind_attribute(VertexComponent component, const std::string &name)
{
    bind_attribute(get_attribute_index(component), name);
}

void Program::bind_fragment_data(unsigned index, const std::string &name)
{
    static const Require gpu_shader4(EXT_gpu_shader4);
    glBindFragDataLocation(id, index, name.c_str());
}

void Program::link()
{
    for (Shader *shader: shaders)
        if (!shader->is_compiled())
            shader->compile();

    uniforms.clear();
    uniform_blocks.clear();
    legacy_variables = false;

    glLinkProgram(id);
    linked = get_program_i(id, GL_LINK_STATUS) != 0;
    if (!linked)
        throw compile_error(get_info_log());

    try {
        query_uniforms();
    } catch (...) {
        // Half-read records would mislead program data.
        linked = false;
        uniforms.clear();
        uniform_blocks.clear();
        throw;
    }
    query_attributes();
}

std::string Program::get_info_log() const
{
    return Detail::read_info_log(id, get_program_i(id, GL_INFO_LOG_LENGTH), glGetProgramInfoLog);
}

void Program::query_uniforms()
{
    const int count = get_program_i(id, GL_ACTIVE_UNIFORMS);
    std::vector<UniformInfo *> &by_index = scratch().by_index;
    by_index.assign(std::size_t(std::max(count, 0)), nullptr);
    char name[NAME_SIZE];
    for (int i = 0; i < count; ++i) {
        const ActiveVariable variable = read_active(glGetActiveUniform, id, GLuint(i), name);
        if (variable.legacy) {
            legacy_variables = true;
            continue;
        }
        const auto [it, inserted] = uniforms.try_emplace(std::string(variable.name));
        UniformInfo &info = it->second;
        info.name = it->first;
        info.block = nullptr;
        info.array_size = variable.size;
        info.array_stride = 0;
        info.matrix_stride = 0;
        info.type = variable.type;
        by_index[std::size_t(i)] = &info;
    }

    const std::size_t n_members = ARB_uniform_buffer_object ? query_uniform_blocks(by_index) : 0;

    UniformBlockInfo &default_block = uniform_blocks[""];
    default_block.data_size = 0;
    default_block.bind_point = -1;
    if (uniforms.size() > n_members)
        default_block.uniforms.reserve(uniforms.size() - n_members);
    for (auto &[name, info]: uniforms)
        if (!info.block) {
            info.location = glGetUniformLocation(id, name.c_str());
            info.block = &default_block;
            default_block.uniforms.push_back(&info);
        }
    default_block.layout_hash = compute_layout_hash(default_block.uniforms);

    LayoutHash hash;
    for (const auto &[name, block]: uniform_blocks) {
        hash.add_number(block.bind_point);
        hash.add(':');
        hash.add_number(block.layout_hash, 16);
        hash.add('\n');
    }
    uniform_layout_hash = hash.get();
}

std::size_t Program::query_uniform_blocks(const std::vector<UniformInfo *> &by_index)
{
    const unsigned limit = get_binding_point_limit();
    const int count = get_program_i(id, GL_ACTIVE_UNIFORM_BLOCKS);
    if (count <= 0)
        return 0;

    // Which block each uniform is in, asked once for all of them: per
    // block, the driver would look each member up again for the block's
    // count and for its list. Samplers are in the default block without
    // asking; other uniforms outside named blocks get -1. With one block,
    // the offsets answer it: only its members have one, as long as no
    // atomic counter (which has one too) is about.
    Scratch &buffers = scratch();
    const std::size_t n = by_index.size();
    buffers.indices.resize(3 * n);
    GLuint *const asked = buffers.indices.data();
    GLuint *const members = asked + n;
    GLuint *const strided = members + n;
    std::size_t n_asked = 0;
    bool one_block = count == 1;
    for (std::size_t i = 0; i < n; ++i)
        if (!by_index[i] || !is_sampler(by_index[i]->type)) {
            asked[n_asked++] = GLuint(i);
            one_block = one_block && by_index[i] && by_index[i]->type != GL_UNSIGNED_INT_ATOMIC_COUNTER;
        }
    // The block index of each uniform, then a parameter of each member.
    buffers.values.assign(2 * n, -1);
    GLint *const block_of = buffers.values.data();
    GLint *const value_of = block_of + n;
    if (n_asked) {
        glGetActiveUniformsiv(id, GLsizei(n_asked), asked, one_block ? GL_UNIFORM_OFFSET : GL_UNIFORM_BLOCK_INDEX,
                              value_of);
        for (std::size_t k = 0; k < n_asked; ++k) {
            block_of[asked[k]] = one_block && value_of[k] >= 0 ? 0 : value_of[k];
            if (one_block)
                by_index[asked[k]]->location = value_of[k];
        }
    }

    // From here on members holds the members of every block, each
    // parameter asked once for all of them, and strided those with an
    // array stride, then those with a matrix stride.
    std::size_t n_members = 0;
    std::size_t n_arrays = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (block_of[i] < 0)
            continue;
        if (block_of[i] >= count || !by_index[i])
            throw std::logic_error("Program::link");
        members[n_members++] = GLuint(i);
        if (by_index[i]->array_size > 1)
            strided[n_arrays++] = GLuint(i);
    }
    std::size_t n_matrices = 0;
    for (std::size_t k = 0; k < n_members; ++k)
        if (is_float_matrix(by_index[members[k]]->type))
            strided[n_arrays + n_matrices++] = members[k];
    if (n_members && !one_block) {
        glGetActiveUniformsiv(id, GLsizei(n_members), members, GL_UNIFORM_OFFSET, value_of);
        for (std::size_t k = 0; k < n_members; ++k)
            by_index[members[k]]->location = value_of[k];
    }
    query_strides(id, strided, n_arrays, GL_UNIFORM_ARRAY_STRIDE, &UniformInfo::array_stride, by_index.data(),
                  value_of);
    query_strides(id, strided + n_arrays, n_matrices, GL_UNIFORM_MATRIX_STRIDE, &UniformInfo::matrix_stride,
                  by_index.data(), value_of);

    std::vector<unsigned char> &used_points = buffers.used_points;
    used_points.assign(limit, 0);
    std::vector<const UniformInfo *> &block_members = buffers.members;
    for (int b = 0; b < count; ++b) {
        const GLuint index = GLuint(b);
        char name[NAME_SIZE] = "";
        glGetActiveUniformBlockName(id, index, NAME_SIZE, nullptr, name);
        const auto [it, inserted] = uniform_blocks.try_emplace(name);
        UniformBlockInfo &block = it->second;
        block.name = it->first;
        GLint value = 0;
        glGetActiveUniformBlockiv(id, index, GL_UNIFORM_BLOCK_DATA_SIZE, &value);
        block.data_size = unsigned(value);

        // By offset, equal ones in the driver's order: blocks have few
        // members, and an insertion sort is far less code than a library
        // stable sort.
        block_members.clear();
        for (std::size_t k = 0; k < n_members; ++k)
            if (const GLuint i = members[k]; block_of[i] == b) {
                by_index[i]->block = &block;
                block_members.push_back(by_index[i]);
            }
        for (std::size_t i = 1; i < block_members.size(); ++i)
            for (std::size_t j = i;
                 j > 0 && unsigned(block_members[j - 1]->location) > unsigned(block_members[j]->location); --j)
                std::swap(block_members[j - 1], block_members[j]);
        block.uniforms.assign(block_members.begin(), block_members.end());
        block.layout_hash = compute_layout_hash(block.uniforms);

        // Each point is tried once: a program with a block for every point
        // has none left for one more.
        unsigned point = limit ? block.layout_hash % limit : 0;
        unsigned tried = 0;
        while (tried < limit && used_points[point]) {
            point = (point + 1) % limit;
            ++tried;
        }
        if (tried == limit)
            throw std::logic_error("Program::link");
        block.bind_point = int(point);
        glUniformBlockBinding(id, index, point);
        used_points[point] = 1;
    }
    return n_members;
}

void Program::query_attributes()
{
    const int count = get_program_i(id, GL_ACTIVE_ATTRIBUTES);
    char name[NAME_SIZE];
    for (int i = 0; i < count; ++i) {
        const ActiveVariable variable = read_active(glGetActiveAttrib, id, GLuint(i), name);
        if (variable.legacy) {
            legacy_variables = true;
            continue;
        }
        const auto [it, inserted] = attributes.try_emplace(std::string(variable.name));
        AttributeInfo &info = it->second;
        info.name = it->first;
        info.location = glGetAttribLocation(id, info.name.c_str());
        info.array_size = variable.size;
        info.type = variable.type;
    }
}

void Program::bind() const
{
    if (!linked)
        throw invalid_operation("Program::bind");
    if (set_current(this))
        glUseProgram(id);
}

void Program::unbind()
{
    if (set_current(nullptr))
        glUseProgram(0);
}

namespace {

void check_name(const std::string &name, const char *operation)
{
    if (!name.empty() && name.back() == ']')
        throw std::invalid_argument(operation);
}

} // namespace

int Program::get_uniform_location(const std::string &name) const
{
    check_name(name, "Program::get_uniform_location");
    const auto it = uniforms.find(name);
    if (it == uniforms.end() || !it->second.block || !it->second.block->name.empty())
        return -1;
    return it->second.location;
}

int Program::get_attribute_location(const std::string &name) const
{
    check_name(name, "Program::get_attribute_location");
    const auto it = attributes.find(name);
    return it == attributes.end() ? -1 : it->second.location;
}

const Program::UniformInfo &Program::get_uniform_info(const std::string &name) const
{
    return get_item(uniforms, name);
}

const Program::UniformBlockInfo &Program::get_uniform_block_info(const std::string &name) const
{
    return get_item(uniform_blocks, name);
}

const Program::AttributeInfo &Program::get_attribute_info(const std::string &name) const
{
    return get_item(attributes, name);
}

std::uint32_t Program::compute_layout_hash(const std::vector<const UniformInfo *> &members)
{
    LayoutHash hash;
    for (const UniformInfo *info: members) {
        hash.add_number(unsigned(info->location));
        hash.add(':');
        hash.add(info->name);
        hash.add(':');
        hash.add_number(info->type, 16);
        hash.add(':');
        hash.add_number(unsigned(info->array_size));
        hash.add('\n');
    }
    return hash.get();
}

unsigned Program::get_binding_point_limit()
{
    return binding_point_override ? binding_point_override
                                  : BufferRange::get_n_uniform_buffer_bindings();
}

void Program::set_binding_point_limit(unsigned limit)
{
    binding_point_override = limit;
}

} // namespace Orv::GL
