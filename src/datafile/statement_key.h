#pragma once

#include <compare>
#include <string>

namespace Orv::DataFile {

// A keyword and an argument signature: the key of a loader's actions and
// the head of a binary-form keyword definition. Ordered by keyword, then by
// signature, each byte by byte as unsigned characters with a prefix first,
// so a keyword's actions lie together in ascending signature order. Every
// signature character sorts below '~'.
struct StatementKey {
    std::string keyword;
    std::string signature;

    auto operator<=>(const StatementKey &) const = default;
    bool operator==(const StatementKey &) const = default;
};

} // namespace Orv::DataFile
