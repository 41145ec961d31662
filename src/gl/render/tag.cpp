/*
 * Builds a tag by hashing the bytes of a name; an empty or null name leaves id 0.
 */
#include "gl/render/tag.h"

#include "core/hash.h"
#include "strings/lexical.h"

#include <cstring>

namespace Orv::GL {

Tag::Tag(const char *name)
{
    if (name && *name)
        id = hash32(name, std::strlen(name), 32);
}

Tag::Tag(const std::string &name)
{
    if (!name.empty())
        id = hash32(name.data(), name.size(), 32);
}

void operator<<(LexicalConverter &c, const Tag &)
{
    c.result(std::string());
}

} // namespace Orv::GL
