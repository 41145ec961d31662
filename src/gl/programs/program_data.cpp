/*
 * Keeps named uniform values in dense slots, indexed by a name map, and turns them into uniform
 * blocks for whichever program is current. Every setter ends in uniform(name, Uniform*), which
 * owns the value, checks the name and records a change bit for the slot, or ALL. apply looks up
 * the record for the current program's layout and spreads pending change bits into the shared
 * blocks and program records that use those slots. It rebuilds a record's block list when the
 * record is fully dirty, refreshes only dirty blocks and then applies each filled block. Blocks
 * are shared across programs by layout hash, and buffer-backed ones are chained in one buffer that
 * the set owns.
 */
#include "gl/programs/program_data.h"

#include "core/exceptions.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/programs/uniform.h"
#include "gl/programs/uniform_block.h"

#include <stdexcept>

namespace Orv::GL {

ProgramData::ProgramData(const Program *program): program(program) {}

// Slots and values are copied, but program stays null and no blocks or records come along; they
// are made again on the first apply.
ProgramData::ProgramData(const ProgramData &other): slots(other.slots)
{
    values.reserve(other.values.size());
    try {
        for (const Uniform *value: other.values)
            values.push_back(value->clone());
    } catch (...) {
        // A throwing constructor runs no destructor, so the clones made so far are deleted here
        // before the exception goes on.
        clear_values();
        throw;
    }
}

ProgramData &ProgramData::operator=(const ProgramData &other)
{
    // Deleting first would leave nothing to clone.
    if (&other == this)
        return *this;
    // All clones are made before anything of this set is touched, so a failing clone leaves the
    // set as it was.
    std::vector<Uniform *> copies;
    copies.reserve(other.values.size());
    try {
        for (const Uniform *value: other.values)
            copies.push_back(value->clone());
    } catch (...) {
        for (Uniform *value: copies)
            delete value;
        throw;
    }
    // Blocks and records hold pointers into this set's own values and buffer, so they are dropped
    // and built again on the next apply rather than copied.
    discard_blocks();
    clear_values();
    program = other.program;
    slots = other.slots;
    values = std::move(copies);
    return *this;
}

ProgramData::~ProgramData()
{
    // Blocks go before values, since default blocks still point at the values.
    discard_blocks();
    clear_values();
}

void ProgramData::clear_values()
{
    for (Uniform *value: values)
        delete value;
    values.clear();
}

void ProgramData::discard_blocks()
{
    // Blocks leave the buffer's chain before the buffer goes.
    blocks.clear();
    // Program records hold raw pointers into blocks, and last_block points at one, so both are
    // reset along with them.
    programs.clear();
    last_block = nullptr;
    buffer.reset();
    // With no blocks left there is nothing for pending changes to mark.
    changes = 0;
}

void ProgramData::uniform(const std::string &name, Uniform *value)
{
    // The value is owned from the start, so if a name check below throws, the value is deleted.
    std::unique_ptr<Uniform> owned(value);
    // A tied set asks its program for the name, which throws for a name the program lacks.
    if (program)
        program->get_uniform_info(name);
    else if (!name.empty() && name.back() == ']')
        throw std::invalid_argument("ProgramData::uniform");

    auto i = slots.find(name);
    // For an existing name, the value is replaced in its slot and only that slot's bit is marked,
    // e.g. slot 3 sets 0x8; slots from 32 up have no bit and mark everything.
    if (i != slots.end()) {
        unsigned slot = i->second;
        delete values[slot];
        values[slot] = owned.release();
        changes |= (slot < 32 ? 1U << slot : ALL);
        return;
    }
    // Reserving first means push_back cannot throw after the name went into slots, so slots and
    // values stay the same size.
    values.reserve(values.size() + 1);
    // The new name takes the next dense slot, one past the last value.
    slots.emplace(name, unsigned(values.size()));
    values.push_back(owned.release());
    // A new name can change the mask of any block, so everything is marked.
    changes = ALL;
}

void ProgramData::uniform(const std::string &name, const Uniform &value)
{
    uniform(name, value.clone());
}

void ProgramData::uniform(const std::string &name, int value)
{
    uniform(name, new UniformScalar<int>(value));
}

void ProgramData::uniform(const std::string &name, float value)
{
    uniform(name, new UniformScalar<float>(value));
}

void ProgramData::uniform(const std::string &name, int v0, int v1)
{
    const int v[] = {v0, v1};
    uniform2(name, v);
}

void ProgramData::uniform(const std::string &name, float v0, float v1)
{
    const float v[] = {v0, v1};
    uniform2(name, v);
}

void ProgramData::uniform(const std::string &name, int v0, int v1, int v2)
{
    const int v[] = {v0, v1, v2};
    uniform3(name, v);
}

void ProgramData::uniform(const std::string &name, float v0, float v1, float v2)
{
    const float v[] = {v0, v1, v2};
    uniform3(name, v);
}

void ProgramData::uniform(const std::string &name, const LinAl::Vector<float, 3> &value)
{
    uniform(name, value[0], value[1], value[2]);
}

void ProgramData::uniform(const std::string &name, int v0, int v1, int v2, int v3)
{
    const int v[] = {v0, v1, v2, v3};
    uniform4(name, v);
}

void ProgramData::uniform(const std::string &name, float v0, float v1, float v2, float v3)
{
    const float v[] = {v0, v1, v2, v3};
    uniform4(name, v);
}

void ProgramData::uniform(const std::string &name, const LinAl::Vector<float, 4> &value)
{
    uniform(name, value[0], value[1], value[2], value[3]);
}

void ProgramData::uniform(const std::string &name, const Color &color)
{
    uniform(name, color.r, color.g, color.b, color.a);
}

void ProgramData::uniform(const std::string &name, const LinAl::Matrix<float, 2, 2> &value)
{
    uniform_matrix2(name, value.data());
}

void ProgramData::uniform(const std::string &name, const LinAl::Matrix<float, 3, 3> &value)
{
    uniform_matrix3(name, value.data());
}

void ProgramData::uniform(const std::string &name, const Matrix &value)
{
    uniform_matrix4(name, value.data());
}

void ProgramData::uniform2(const std::string &name, const int *values)
{
    uniform(name, new UniformVector<int, 2>(values));
}

void ProgramData::uniform2(const std::string &name, const float *values)
{
    uniform(name, new UniformVector<float, 2>(values));
}

void ProgramData::uniform3(const std::string &name, const int *values)
{
    uniform(name, new UniformVector<int, 3>(values));
}

void ProgramData::uniform3(const std::string &name, const float *values)
{
    uniform(name, new UniformVector<float, 3>(values));
}

void ProgramData::uniform4(const std::string &name, const int *values)
{
    uniform(name, new UniformVector<int, 4>(values));
}

void ProgramData::uniform4(const std::string &name, const float *values)
{
    uniform(name, new UniformVector<float, 4>(values));
}

void ProgramData::uniform_matrix2(const std::string &name, const float *values)
{
    set_single<UniformMatrix<float, 2, 2>>(name, values);
}

void ProgramData::uniform_matrix3(const std::string &name, const float *values)
{
    set_single<UniformMatrix<float, 3, 3>>(name, values);
}

void ProgramData::uniform_matrix4(const std::string &name, const float *values)
{
    set_single<UniformMatrix<float, 4, 4>>(name, values);
}

template<class U>
void ProgramData::set_single(const std::string &name, const typename U::BaseType *given)
{
    // A value of the same type is rewritten in place: per-draw matrices
    // then cost no allocation, and blocks keep pointing at it.
    auto i = slots.find(name);
    if (i != slots.end())
        if (U *value = dynamic_cast<U *>(values[i->second])) {
            value->set_values(given);
            changes |= (i->second < 32 ? 1U << i->second : ALL);
            return;
        }
    // With no value yet, or one of another type, the value is replaced through uniform, which also
    // checks the name.
    uniform(name, new U(given));
}

template<class T, class V>
void ProgramData::set_array(const std::string &name, unsigned count, const V *values)
{
    // The array takes count elements of T from values; the name goes through the same checks and
    // slot handling as a single value.
    uniform(name, new UniformArray<T>(count, values));
}

void ProgramData::uniform1_array(const std::string &name, unsigned count, const int *values)
{
    set_array<UniformScalar<int>>(name, count, values);
}

void ProgramData::uniform1_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformScalar<float>>(name, count, values);
}

void ProgramData::uniform2_array(const std::string &name, unsigned count, const int *values)
{
    set_array<UniformVector<int, 2>>(name, count, values);
}

void ProgramData::uniform2_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformVector<float, 2>>(name, count, values);
}

void ProgramData::uniform3_array(const std::string &name, unsigned count, const int *values)
{
    set_array<UniformVector<int, 3>>(name, count, values);
}

void ProgramData::uniform3_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformVector<float, 3>>(name, count, values);
}

void ProgramData::uniform4_array(const std::string &name, unsigned count, const int *values)
{
    set_array<UniformVector<int, 4>>(name, count, values);
}

void ProgramData::uniform4_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformVector<float, 4>>(name, count, values);
}

void ProgramData::uniform_matrix2_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformMatrix<float, 2, 2>>(name, count, values);
}

void ProgramData::uniform_matrix3_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformMatrix<float, 3, 3>>(name, count, values);
}

void ProgramData::uniform_matrix4_array(const std::string &name, unsigned count, const float *values)
{
    set_array<UniformMatrix<float, 4, 4>>(name, count, values);
}

void ProgramData::remove_uniform(const std::string &name)
{
    auto i = slots.find(name);
    if (i == slots.end())
        return;
    unsigned slot = i->second;
    Uniform *value = values[slot];
    // Default blocks point at the value; buffer-backed ones hold copies.
    for (auto &[hash, shared]: blocks)
        if (shared.block->is_default())
            shared.block->detach(*value);
    delete value;
    // Erasing shifts the later values down one slot, so their indices in slots are lowered to
    // match: removing slot 1 of three turns slot 2 into 1.
    values.erase(values.begin() + slot);
    slots.erase(i);
    for (auto &[other, index]: slots)
        if (index > slot)
            --index;
    // Shifted slots make every bit mask stale, so everything is marked.
    changes = ALL;
}

std::vector<std::string> ProgramData::get_uniform_names() const
{
    std::vector<std::string> names;
    // std::map iterates in key order, which gives the sorted names.
    names.reserve(slots.size());
    for (const auto &[name, slot]: slots)
        names.push_back(name);
    return names;
}

const Uniform &ProgramData::get_uniform(const std::string &name) const
{
    auto i = slots.find(name);
    if (i == slots.end())
        throw key_error(name);
    return *values[i->second];
}

const Uniform *ProgramData::find(const std::string &name) const
{
    auto i = slots.find(name);
    return i == slots.end() ? nullptr : values[i->second];
}

std::uint32_t ProgramData::compute_block_mask(const Program::UniformBlockInfo &info) const
{
    // Bit i is set for each block member held in slot i below 32, e.g. members in slots 0 and 5
    // give 0x21; members with no slot, or in a slot from 32 up, add nothing.
    std::uint32_t mask = 0;
    for (const Program::UniformInfo *member: info.uniforms) {
        auto i = slots.find(member->name);
        if (i != slots.end() && i->second < 32)
            mask |= 1U << i->second;
    }
    return mask;
}

bool ProgramData::has_member(const Program::UniformBlockInfo &info) const
{
    for (const Program::UniformInfo *member: info.uniforms)
        if (slots.count(member->name))
            return true;
    return false;
}

ProgramData::SharedBlock *ProgramData::get_shared_block(const Program::UniformBlockInfo &info) const
{
    // Blocks are cached by layout hash, so programs with the same block layout share one block and
    // its contents.
    auto i = blocks.find(info.layout_hash);
    if (i != blocks.end())
        return &i->second;

    std::uint32_t mask = compute_block_mask(info);
    // Members only from slot 32 up still need their block.
    if (!mask && !has_member(info))
        return nullptr;

    std::unique_ptr<UniformBlock> block;
    // A negative bind point is the default block, which uploads the values itself. Other blocks
    // get data_size bytes in the set's buffer, which is created on first need, and are linked
    // after the previous buffer-backed block.
    if (info.bind_point < 0)
        block = std::make_unique<UniformBlock>();
    else {
        block = std::make_unique<UniformBlock>(info.data_size);
        if (!buffer) {
            buffer = std::make_unique<Buffer>(UNIFORM_BUFFER);
            buffer->set_usage(STREAM_DRAW);
        }
        block->use_buffer(buffer.get(), last_block);
        last_block = block.get();
    }
    // The map entry is only made once the block is built, so a failure above leaves no half-made
    // entry.
    SharedBlock &shared = blocks[info.layout_hash];
    shared.used = mask;
    // Filled at the next refresh whatever its slots are.
    shared.dirty = mask ? mask : ALL;
    shared.filled = true;
    shared.block = std::move(block);
    return &shared;
}

void ProgramData::update_block(UniformBlock &block, const Program::UniformBlockInfo &info) const
{
    for (const Program::UniformInfo *member: info.uniforms)
        if (const Uniform *value = find(member->name))
            block.attach(*member, *value);
}

void ProgramData::rebuild(ProgramUniforms &entry, const Program &prog) const
{
    // The record's block list follows the order of the program's block map, which apply relies on
    // when it walks both side by side.
    const Program::BlockMap &program_blocks = prog.get_uniform_blocks();
    entry.blocks.clear();
    entry.blocks.reserve(program_blocks.size());
    entry.used = 0;
    for (const auto &[name, info]: program_blocks) {
        SharedBlock *shared = get_shared_block(info);
        if (!shared) {
            // A block the set has no member for keeps its bind point with no block, so the list
            // stays in step with the program's blocks.
            entry.blocks.push_back({info.bind_point, nullptr, nullptr});
            continue;
        }
        // A fully dirty block may have gained or lost members since it was made, so its mask and
        // filled flag are worked out again.
        if (shared->dirty == ALL) {
            shared->used = compute_block_mask(info);
            shared->filled = shared->used || has_member(info);
        }
        // The record's mask is the union of its blocks' masks; apply uses it to tell whether a
        // change concerns this program.
        entry.used |= shared->used;
        entry.blocks.push_back({info.bind_point, shared->filled ? shared->block.get() : nullptr, shared});
    }
}

void ProgramData::apply() const
{
    const Program *prog = Program::current();
    if (!prog)
        throw invalid_operation("ProgramData::apply");

    // A record is made on the first apply for a layout, with used and dirty all ones, so its block
    // list is built then.
    ProgramUniforms &entry = programs[prog->get_uniform_layout_hash()];
    std::uint32_t c = changes;
    if (c || entry.dirty) {
        bool mark = true;
        std::uint32_t m = 0;
        // A change of everything makes every block and record fully dirty. Otherwise, changes to
        // slots this program does not use stay pending: with c = 0x4 and used = 0x3, nothing is
        // marked or cleared, and a later apply with a program that uses slot 2 picks them up.
        if (c == ALL)
            m = ALL;
        else if (!(entry.used & c))
            mark = false;
        if (mark && (c || m)) {
            // Each block and each record, including those of programs not current now, gets the
            // changed bits it uses, so they refresh when next applied; the changes are then
            // cleared.
            for (auto &[hash, shared]: blocks)
                shared.dirty |= m | (shared.used & c);
            for (auto &[hash, other]: programs)
                other.dirty |= m | (other.used & c);
            changes = 0;
        }

        if (entry.dirty) {
            if (entry.dirty == ALL)
                rebuild(entry, *prog);

            bool buffer_backed = false;
            auto info = prog->get_uniform_blocks().begin();
            auto end = prog->get_uniform_blocks().end();
            // Programs are matched by a hash: walk only as far as both go.
            for (auto block = entry.blocks.begin(); block != entry.blocks.end() && info != end; ++block, ++info) {
                // Only filled blocks with pending changes are refreshed, and clearing the shared
                // dirty mask stops another program that shares the block from refreshing it again.
                if (!block->block || !block->shared->dirty)
                    continue;
                update_block(*block->block, info->second);
                block->shared->dirty = 0;
                buffer_backed |= block->bind_point >= 0;
            }
            entry.dirty = 0;
            if (buffer_backed && !ARB_direct_state_access)
                buffer->bind_to(UNIFORM_BUFFER);
        }
    }

    // Each filled block is applied on every call, even when nothing was refreshed.
    for (const ProgramBlock &block: entry.blocks)
        if (block.block)
            block.block->apply(block.bind_point);
}

} // namespace Orv::GL
