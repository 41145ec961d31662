// mkpack PACK [NAME=]FILE...
//
// Writes the files into the pack file PACK, in the order given, each under
// its base name or under NAME. A file whose name ends in ".ovc" is a
// collection file: its items are listed in the index, so that a request for
// any of them finds it. Every file is read before the pack is written, so a
// failure leaves no pack behind. Exit code 0 on success, 1 on an error.

#include "io/console.h"
#include "io/file.h"
#include "io/print.h"
#include "mkpack/pack_writer.h"

#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string &path)
{
    Orv::IO::File file(path, Orv::IO::M_READ);
    std::string data;
    char buffer[65536];
    while (unsigned n = file.read(buffer, sizeof buffer))
        data.append(buffer, n);
    return data;
}

MkPack::Member read_member(const std::string &arg)
{
    MkPack::Member member;
    std::string path = arg;
    if (auto eq = arg.find('='); eq != std::string::npos) {
        member.name = arg.substr(0, eq);
        path = arg.substr(eq + 1);
    } else {
        auto slash = arg.find_last_of('/');
        member.name = slash == std::string::npos ? arg : arg.substr(slash + 1);
    }
    if (member.name.empty())
        throw std::runtime_error(Orv::format("%s: a member needs a name", arg));
    member.data = read_file(path);
    if (member.name.ends_with(".ovc"))
        member.objects = MkPack::collection_items(member.data, path);
    return member;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        Orv::IO::print(Orv::IO::cerr, "usage: mkpack PACK [NAME=]FILE...\n");
        return 1;
    }
    try {
        std::vector<MkPack::Member> members;
        std::set<std::string> names;
        for (int i = 2; i < argc; ++i) {
            members.push_back(read_member(argv[i]));
            if (!names.insert(members.back().name).second)
                throw std::runtime_error(Orv::format("%s: the pack holds a member of that name already",
                                                     members.back().name));
        }
        Orv::IO::File pack(argv[1], Orv::IO::M_WRITE);
        MkPack::write_pack(pack, members);
    } catch (const Orv::IO::file_not_found &e) {
        Orv::IO::print(Orv::IO::cerr, "mkpack: %s: no such file\n", e.what());
        return 1;
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "mkpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
