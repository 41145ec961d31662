#pragma once
// A set of named uniform values, applied to whatever program is current.
//
// Values are held once, by name, each in a dense slot (a new name takes the
// next one; removing a name moves the later ones down). For every program
// layout applied, the set works out which of its values the program's
// blocks need and keeps those blocks: default-block uploads or buffer-backed
// blocks in one stream-draw uniform buffer of the set, shared by every
// program whose block has the same layout hash. Changes are tracked by
// 32-bit masks of slots; a change of a slot from 32 up, or of the set of
// names, counts as a change of everything. apply refreshes only the blocks
// whose values changed since they were last filled; an unchanged set costs
// a lookup, a mask test and the blocks' own apply (the default block
// uploads every value on each apply, a named block binds its range only
// when another sits at its point).
//
// A set tied to a program accepts only the program's names. An untied set
// rejects a name ending in ']': an array is set whole under its bare name,
// while names of members of array elements ("lights[0].color") pass.
//
// Owns its values, its blocks and its buffer; the programs it was applied
// with need not outlive it. A copy is untied and has no blocks; an assigned
// set takes the source's program. GL thread only for apply; setters touch
// only memory.
//
// Errors: std::invalid_argument "ProgramData::uniform" (untied, name ending
// in ']') and the program's key_error (tied, unknown name), both deleting
// the passed value and leaving the set as it was; key_error with the name
// from get_uniform; invalid_operation "ProgramData::apply" without a
// current program; block creation and upload errors from apply.

#include "core/matrix.h"
#include "core/vector.h"
#include "datafile/object_loader.h"
#include "gl/color.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {

class Buffer;
class Uniform;
class UniformBlock;

class ProgramData {
public:
    class Loader;
    class ArrayLoader;

    explicit ProgramData(const Program *program = nullptr);
    ProgramData(const ProgramData &other);
    ProgramData &operator=(const ProgramData &other);
    ~ProgramData();

    // Takes ownership of value in every case.
    void uniform(const std::string &name, Uniform *value);
    // A clone of value.
    void uniform(const std::string &name, const Uniform &value);
    void uniform(const std::string &name, int value);
    void uniform(const std::string &name, float value);
    void uniform(const std::string &name, int v0, int v1);
    void uniform(const std::string &name, float v0, float v1);
    void uniform(const std::string &name, int v0, int v1, int v2);
    void uniform(const std::string &name, float v0, float v1, float v2);
    void uniform(const std::string &name, const LinAl::Vector<float, 3> &value);
    void uniform(const std::string &name, int v0, int v1, int v2, int v3);
    void uniform(const std::string &name, float v0, float v1, float v2, float v3);
    void uniform(const std::string &name, const LinAl::Vector<float, 4> &value);
    void uniform(const std::string &name, const Color &color);
    void uniform(const std::string &name, const LinAl::Matrix<float, 2, 2> &value);
    void uniform(const std::string &name, const LinAl::Matrix<float, 3, 3> &value);
    void uniform(const std::string &name, const Matrix &value);

    // N values from the pointer.
    void uniform2(const std::string &name, const int *values);
    void uniform2(const std::string &name, const float *values);
    void uniform3(const std::string &name, const int *values);
    void uniform3(const std::string &name, const float *values);
    void uniform4(const std::string &name, const int *values);
    void uniform4(const std::string &name, const float *values);
    // N × N floats, column-major.
    void uniform_matrix2(const std::string &name, const float *values);
    void uniform_matrix3(const std::string &name, const float *values);
    void uniform_matrix4(const std::string &name, const float *values);

    // count elements of N values (N × N floats for matrices) each.
    void uniform1_array(const std::string &name, unsigned count, const int *values);
    void uniform1_array(const std::string &name, unsigned count, const float *values);
    void uniform2_array(const std::string &name, unsigned count, const int *values);
    void uniform2_array(const std::string &name, unsigned count, const float *values);
    void uniform3_array(const std::string &name, unsigned count, const int *values);
    void uniform3_array(const std::string &name, unsigned count, const float *values);
    void uniform4_array(const std::string &name, unsigned count, const int *values);
    void uniform4_array(const std::string &name, unsigned count, const float *values);
    void uniform_matrix2_array(const std::string &name, unsigned count, const float *values);
    void uniform_matrix3_array(const std::string &name, unsigned count, const float *values);
    void uniform_matrix4_array(const std::string &name, unsigned count, const float *values);

    // An unknown name changes nothing.
    void remove_uniform(const std::string &name);

    // In byte-wise ascending order.
    std::vector<std::string> get_uniform_names() const;
    const Uniform &get_uniform(const std::string &name) const;
    const Program *get_program() const { return program; }

    // Uploads to the current program. The blocks and records it keeps are
    // caches, so a const set can be applied.
    void apply() const;

private:
    // The tests' view of the records.
    friend struct ProgramDataInspector;

    struct SharedBlock {
        // Bit i for slot i below 32.
        std::uint32_t used = 0;
        // All ones also means that used must be recomputed.
        std::uint32_t dirty = 0;
        // Whether the set holds any member, in any slot: a block whose
        // members all sit from slot 32 up has a used mask of 0.
        bool filled = false;
        std::unique_ptr<UniformBlock> block;
    };

    struct ProgramBlock {
        int bind_point = -1;
        // Null when the set has nothing for the block.
        UniformBlock *block = nullptr;
        SharedBlock *shared = nullptr;
    };

    struct ProgramUniforms {
        std::vector<ProgramBlock> blocks;
        std::uint32_t used = ALL;
        // All ones: the block list is still to be built.
        std::uint32_t dirty = ALL;
    };

    static constexpr std::uint32_t ALL = 0xFFFFFFFF;

    template<class U>
    void set_single(const std::string &name, const typename U::BaseType *given);
    template<class T, class V>
    void set_array(const std::string &name, unsigned count, const V *values);
    void clear_values();
    void discard_blocks();
    // The value of the name, or null.
    const Uniform *find(const std::string &name) const;

    std::uint32_t compute_block_mask(const Program::UniformBlockInfo &info) const;
    bool has_member(const Program::UniformBlockInfo &info) const;
    SharedBlock *get_shared_block(const Program::UniformBlockInfo &info) const;
    void update_block(UniformBlock &block, const Program::UniformBlockInfo &info) const;
    void rebuild(ProgramUniforms &entry, const Program &prog) const;

    const Program *program = nullptr;
    std::map<std::string, unsigned> slots;
    std::vector<Uniform *> values;
    mutable std::map<std::uint32_t, SharedBlock> blocks;
    mutable std::map<std::uint32_t, ProgramUniforms> programs;
    mutable UniformBlock *last_block = nullptr;
    mutable std::unique_ptr<Buffer> buffer;
    mutable std::uint32_t changes = 0;
};

// Statements filling a set: "uniform" with one to four ints or floats,
// chosen by the arguments (all integers give an int value), the typed
// "uniform1i" to "uniform4f", and the arrays "uniform1i_array",
// "uniform1f_array" to "uniform4f_array" and "uniform_array" (type from the
// first element) of element statements. Every value goes through
// ProgramData::uniform, so a tied set rejects names its program lacks.
class ProgramData::Loader: public DataFile::ObjectLoader<ProgramData> {
public:
    explicit Loader(ProgramData &data);

private:
    void uniform1i(const std::string &name, int v0);
    void uniform1f(const std::string &name, float v0);
    void uniform2i(const std::string &name, int v0, int v1);
    void uniform2f(const std::string &name, float v0, float v1);
    void uniform3i(const std::string &name, int v0, int v1, int v2);
    void uniform3f(const std::string &name, float v0, float v1, float v2);
    void uniform4i(const std::string &name, int v0, int v1, int v2, int v3);
    void uniform4f(const std::string &name, float v0, float v1, float v2, float v3);
    void uniform1i_array(const std::string &name);
    void uniform1f_array(const std::string &name);
    void uniform2f_array(const std::string &name);
    void uniform3f_array(const std::string &name);
    void uniform4f_array(const std::string &name);
    void uniform_array(const std::string &name);
    // type and components 0: both from the first element.
    void load_array(const std::string &name, unsigned type, unsigned components);
};

// The elements of one array statement. std::logic_error "heterogeneous
// array contents" for an element of another type or size than the first
// (or than the array keyword fixes).
class ProgramData::ArrayLoader: public DataFile::Loader {
public:
    // type GL_INT or GL_FLOAT, or 0 with components 0 while unknown.
    ArrayLoader(unsigned type, unsigned components);

    unsigned get_element_type() const { return element_type; }
    unsigned get_components() const { return components; }
    // 4 bytes per value, int or float bit pattern.
    const std::vector<char> &get_data() const { return data; }

private:
    void uniform1i(int v0);
    void uniform1f(float v0);
    void uniform2f(float v0, float v1);
    void uniform3f(float v0, float v1, float v2);
    void uniform4f(float v0, float v1, float v2, float v3);
    void element(unsigned type, unsigned n, const void *values);

    unsigned element_type = 0;
    std::uint32_t components = 0;
    std::vector<char> data;
};

} // namespace Orv::GL
