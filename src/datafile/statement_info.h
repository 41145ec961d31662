#pragma once

#include "datafile/statement_key.h"

#include <string>
#include <vector>

namespace Orv::DataFile {

// A keyword definition of the binary form: its key and the layout of the
// argument buffer of one such statement (ArgumentStore). Slots follow one
// another in signature order: 'b' one byte, 'i' and 'f' eight bytes, 's'
// and 'e' one std::string; any other letter takes no room. Number slots sit
// at the running offset, unaligned; a string slot is moved up to a
// std::string's alignment, since a string cannot live misaligned.
struct StatementInfo {
    StatementKey key;
    unsigned args_size = 0;
    std::vector<unsigned> arg_offsets; // one per signature letter

    StatementInfo() = default;
    StatementInfo(const std::string &keyword, const std::string &signature);
};

} // namespace Orv::DataFile
