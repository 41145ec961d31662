#pragma once
// One OpenGL shader program: its shaders, the locations bound before a link,
// the link, and the reflection read back after it.
//
// Owns its GL program and the shaders attached as owned; other attached
// shaders belong to the caller and must outlive every link. A constructor
// that throws releases both. Linking compiles the attached shaders not yet
// compiled, then records every active uniform, uniform block and attribute.
// Names starting with "gl_" are not recorded; they set
// uses_legacy_variables. An array is known by its bare name ("lights", not
// "lights[0]").
//
// Uniform blocks: the default block (uniforms outside any named block) is
// the record with the empty name and binding point -1. Every block has a
// layout hash over its members' offsets, names, types and sizes, and a named
// block gets the binding point that hash gives modulo the context's number
// of points, or the next free one of the program, so that blocks of one
// layout in different programs share a point. The uniform layout hash sums
// up every block's point and layout. Records keep their addresses until the
// next link.
//
// The current program is one record per process (Bindable): binding it
// again makes no GL call, and destroying it calls glUseProgram(0).
//
// Errors: unsupported_extension "GL_ARB_shader_objects" from the
// constructors; compile_error with the shader's or the program's log;
// std::logic_error "Program::link" when reflection cannot finish (a block
// member GL reports no uniform for, or no binding point left), which leaves
// the program unlinked; invalid_operation "Program::bind" for an unlinked
// program; key_error with the name from the record lookups. GL thread only.

#include "datafile/object_loader.h"
#include "gl/bindable.h"
#include "gl/opengl.h"
#include "gl/programs/program_builder.h"
#include "gl/vertex_format.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orv::GL {

class Shader;

class Program: public Bindable<Program> {
public:
    class Loader;
    struct UniformBlockInfo;

    struct UniformInfo {
        std::string name;
        const UniformBlockInfo *block = nullptr;
        // In the default block the uniform location, in a named block the
        // byte offset inside the block.
        int location = 0;
        int array_size = 0;
        // Bytes, inside a named block only; 0 otherwise.
        int array_stride = 0;
        int matrix_stride = 0;
        GLenum type = 0;
    };

    struct UniformBlockInfo {
        std::string name;
        unsigned data_size = 0;
        int bind_point = -1;
        // By offset in a named block, by name in the default block.
        std::vector<const UniformInfo *> uniforms;
        std::uint32_t layout_hash = 0;
    };

    struct AttributeInfo {
        std::string name;
        int location = 0;
        int array_size = 0;
        GLenum type = 0;
    };

    using UniformMap = std::map<std::string, UniformInfo>;
    using BlockMap = std::map<std::string, UniformBlockInfo>;
    using AttributeMap = std::map<std::string, AttributeInfo>;

    // An empty, unlinked program.
    Program();
    // Compiles both shaders, owned, and links.
    Program(const std::string &vertex_source, const std::string &fragment_source);
    // Compiles a dialect source and links. The text is source (named
    // "<string>" in errors) when it holds a ';', is shorter than 6
    // characters or does not end in ".glsl"; otherwise it names a built-in
    // module (ProgramCompiler::get_builtin_source), compiled under that
    // name: IO::file_not_found with the name when there is none. The
    // compiler's errors and compile_error pass through.
    explicit Program(const std::string &source);
    // The standard shaders of the features (ProgramBuilder), linked.
    explicit Program(const ProgramBuilder::StandardFeatures &features);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Attaching an attached shader, or detaching one that is not, does
    // nothing. An owned shader is deleted with the program, also after it
    // was detached.
    void attach_shader(Shader &shader);
    void attach_shader_owned(Shader *shader);
    void detach_shader(Shader &shader);
    const std::vector<Shader *> &get_attached_shaders() const { return shaders; }

    // Take effect at the next link. The component form binds the attribute
    // that vertex setups feed for it (get_attribute_index).
    void bind_attribute(unsigned index, const std::string &name);
    void bind_attribute(VertexComponent component, const std::string &name);
    void bind_fragment_data(unsigned index, const std::string &name);

    void link();
    std::string get_info_log() const;
    bool is_linked() const { return linked; }
    GLuint get_id() const { return id; }

    void bind() const;
    static void unbind();

    // A name ending in ']' throws std::invalid_argument with the operation;
    // an absent name, and a uniform of a named block, give -1.
    int get_uniform_location(const std::string &name) const;
    int get_attribute_location(const std::string &name) const;
    const UniformInfo &get_uniform_info(const std::string &name) const;
    const UniformBlockInfo &get_uniform_block_info(const std::string &name) const;
    const AttributeInfo &get_attribute_info(const std::string &name) const;

    const UniformMap &get_uniforms() const { return uniforms; }
    const BlockMap &get_uniform_blocks() const { return uniform_blocks; }
    const AttributeMap &get_attributes() const { return attributes; }
    std::uint32_t get_uniform_layout_hash() const { return uniform_layout_hash; }
    bool uses_legacy_variables() const { return legacy_variables; }

    // The hash of a member list: one line "offset:name:type:size\n" per
    // member (offset and size in decimal, type in lowercase hexadecimal),
    // through hash32.
    static std::uint32_t compute_layout_hash(const std::vector<const UniformInfo *> &members);

    // The number of binding points link spreads blocks over: the context's
    // GL_MAX_UNIFORM_BUFFER_BINDINGS unless a test set a lower one; 0
    // restores the context's.
    static unsigned get_binding_point_limit();
    static void set_binding_point_limit(unsigned limit);

private:
    void query_uniforms();
    // The number of named blocks' members.
    std::size_t query_uniform_blocks(const std::vector<UniformInfo *> &by_index);
    void query_attributes();

    GLuint id = 0;
    std::vector<Shader *> shaders;
    std::vector<Shader *> owned_shaders;
    bool linked = false;
    BlockMap uniform_blocks;
    UniformMap uniforms;
    std::uint32_t uniform_layout_hash = 0;
    AttributeMap attributes;
    bool legacy_variables = false;
};

// Program files: "attribute" index name, "vertex_shader", "geometry_shader"
// and "fragment_shader" with plain GLSL text (each compiled at once, owned
// by the program), and "standard" whose block loads standard features
// whose shaders are added. finish links. A shader that fails reaches the
// caller as the data error of its statement, carrying the driver's log; a
// failed link throws compile_error from finish.
class Program::Loader: public DataFile::ObjectLoader<Program> {
public:
    explicit Loader(Program &program);

    void finish() override;

private:
    void attribute(unsigned index, const std::string &name);
    void fragment_shader(const std::string &source);
    void geometry_shader(const std::string &source);
    void standard();
    void vertex_shader(const std::string &source);
};

} // namespace Orv::GL
