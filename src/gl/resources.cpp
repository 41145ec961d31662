#include "gl/resources.h"

#include "datafile/builtin_source.h"
#include "gl/texture.h"

namespace Orv::GL {

Resources::Resources() : default_filter(Texture::can_generate_mipmap() ? LINEAR_MIPMAP_LINEAR : LINEAR)
{
    add_source(get_builtins());
}

Resources::~Resources() = default;

DataFile::BuiltinSource &Resources::get_builtins()
{
    static DataFile::BuiltinSource builtins;
    return builtins;
}

} // namespace Orv::GL
