/*
 * Links a resource to its manager: registration, removal and the loaded state all go through the
 * manager's record.
 */
#include "gl/resource.h"

#include "gl/resource_manager.h"

namespace Orv::GL {

Resource::~Resource()
{
    // Without a manager there is no record to remove.
    if (manager)
        manager->remove_resource(*this);
}

bool Resource::is_loaded() const
{
    // A resource with no manager counts as loaded.
    return !manager || manager->is_resource_loaded(*this);
}

void Resource::set_manager(ResourceManager *m)
{
    if (manager) {
        ResourceManager *old = manager;
        // Clearing the fields before the call leaves the resource unmanaged even when
        // remove_resource throws.
        manager = nullptr;
        managed = nullptr;
        old->remove_resource(*this);
    }
    if (m) {
        // The fields are set only after add_resource succeeds, so a key_error leaves the resource
        // with no manager.
        m->add_resource(*this);
        manager = m;
        managed = &m->get_managed_resource(*this);
    }
}

} // namespace Orv::GL
