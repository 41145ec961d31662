#include "gl/extension.h"

namespace Orv::GL {

void Extension::run_test() const
{
    level = init();
    initialised = true;
}

} // namespace Orv::GL
