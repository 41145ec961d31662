/*
 * Reads file status from Platform::FileInfo and turns owner and group ids into "name/host" texts.
 * stat and lstat differ only in whether query follows links. query keeps the ids in the Stat.
 * get_owner and get_group look up both account texts on first use through fill_accounts and cache
 * them in mutable fields.
 */
#include "fs/stat.h"

#include "core/exceptions.h"
#include "core/time.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "strings/format.h"

#include <cerrno>

namespace Orv::FS {

namespace {

std::string account_text(int rc, const std::string &name, unsigned id)
{
    // ENOENT from a lookup means the id has no account.
    if (rc == ENOENT)
        throw system_error("LookupAccountSid", format("no account for id %u", id));
    if (rc != 0)
        throw system_error("LookupAccountSid", rc);
    std::string host;
    rc = Platform::host_name(host);
    if (rc != 0)
        throw system_error("LookupAccountSid", rc);
    return format("%s/%s", name, host);
}

} // namespace

Stat Stat::query(const Path &p, bool follow_links)
{
    Platform::FileInfo info;
    int rc = follow_links ? Platform::file_info(p.str(), info) : Platform::link_info(p.str(), info);
    // ENOENT counts as a missing file only when the parent directory exists; otherwise it is
    // thrown like any other code.
    if (rc == ENOENT && Platform::parent_directory_exists(p.str()))
        return Stat();
    if (rc != 0)
        throw system_error(format("CreateFile(%s)", p.str()), rc);
    Stat st;
    st.exists = true;
    st.type = info.directory ? FILE_DIRECTORY : FILE_REGULAR;
    st.size = info.size;
    // Rounding to a multiple of 512: 1000 gives 1024, 512 stays 512, and 0 stays 0.
    st.alloc_size = (info.size + 511) & ~std::uint64_t(511);
    st.mtime = Time::filetime_to_timestamp(info.mtime);
    st.ids = Ids{info.owner, info.group};
    return st;
}

void Stat::fill_accounts(const std::string &asked) const
{
    // Nothing is looked up for a missing file or when the asked field is already filled.
    if (!ids || !asked.empty())
        return;
    std::string name;
    // The owner text is kept locally and stored only after the group lookup succeeds, so a throw
    // leaves both fields empty and the next call tries again.
    std::string owner_text = account_text(Platform::user_name(ids->owner, name), name, ids->owner);
    group = account_text(Platform::group_name(ids->group, name), name, ids->group);
    owner = owner_text;
}

const std::string &Stat::get_owner() const
{
    fill_accounts(owner);
    return owner;
}

const std::string &Stat::get_group() const
{
    fill_accounts(group);
    return group;
}

Stat stat(const Path &p)
{
    return Stat::query(p, true);
}

Stat lstat(const Path &p)
{
    return Stat::query(p, false);
}

bool exists(const Path &p)
{
    Platform::FileInfo info;
    // Any non-zero code, whatever its cause, reads as absent.
    return Platform::file_info(p.str(), info) == 0;
}

} // namespace Orv::FS
