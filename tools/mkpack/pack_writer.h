#pragma once
// Writing pack files: an index in the text form ended by "__end", padding up
// to its base_offset, then the members' bytes one after another.

#include "io/base.h"

#include <string>
#include <utility>
#include <vector>

namespace MkPack {

struct Member {
    // The name the pack serves it under.
    std::string name;
    std::string data;
    // For a collection file: each item's name and its type's keyword.
    // Empty for a plain file.
    std::vector<std::pair<std::string, std::string>> objects;
};

// The items a collection file defines, read from its top-level statements
// (the keyword, then the item's name as the first argument). Throws the
// parser's errors, and std::runtime_error "<source>:<line>: an item needs
// its name" for a statement without a string first.
std::vector<std::pair<std::string, std::string>> collection_items(const std::string &data,
                                                                  const std::string &source);

// The index text for the members in order, padded with newlines to its
// base_offset: the offset of the first member byte. The value is settled
// from a provisional one, as its digits count towards the index's length.
std::string pack_index(const std::vector<Member> &members);

// Writes the whole pack. Throws the stream's errors, and std::runtime_error
// "short write" when the stream takes fewer bytes than given.
void write_pack(Orv::IO::Base &out, const std::vector<Member> &members);

} // namespace MkPack
