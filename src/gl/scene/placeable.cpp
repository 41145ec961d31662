/*
 * Stores the placement matrix as given, without any check or normalisation.
 */
#include "gl/scene/placeable.h"

namespace Orv::GL {

void Placeable::set_matrix(const Matrix &m)
{
    matrix = m;
}

} // namespace Orv::GL
