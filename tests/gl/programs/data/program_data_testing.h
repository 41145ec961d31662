#pragma once
// What the program data tests share: a view of a set's records, and the
// GL calls that applying a set can make.

#include "gl_harness.h"

#include "gl/programs/program_data.h"
#include "gl/programs/uniform_block.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orv::GL {

struct ProgramDataInspector {
    static std::size_t shared_blocks(const ProgramData &data) { return data.blocks.size(); }
    static std::size_t program_records(const ProgramData &data) { return data.programs.size(); }
    static std::uint32_t changes(const ProgramData &data) { return data.changes; }
    static unsigned slot(const ProgramData &data, const std::string &name) { return data.slots.at(name); }

    // The record of the program's layout: its block list (null where the set
    // has nothing), and where the list's storage is, which a rebuild may
    // move but a refresh never does.
    static std::vector<const UniformBlock *> blocks_of(const ProgramData &data, const Program &program)
    {
        std::vector<const UniformBlock *> result;
        for (const auto &entry: data.programs.at(program.get_uniform_layout_hash()).blocks)
            result.push_back(entry.block);
        return result;
    }
    static std::uint32_t record_dirty(const ProgramData &data, const Program &program)
    {
        return data.programs.at(program.get_uniform_layout_hash()).dirty;
    }
};

namespace Testing {

// glUniform*v, buffer uploads and every binding of uniform buffers.
void watch_apply_calls(Orv::Testing::CallLog &log);
int uniform_calls(const Orv::Testing::CallLog &log);
int upload_calls(const Orv::Testing::CallLog &log);
int binding_calls(const Orv::Testing::CallLog &log);

} // namespace Testing
} // namespace Orv::GL
