#include "datafile/argument_store.h"

#include <stdexcept>
#include <string_view>

namespace Orv::DataFile {

namespace {

bool is_string_letter(char letter)
{
    return letter == 's' || letter == 'e';
}

} // namespace

ArgumentStore::ArgumentStore(const StatementInfo &info)
    : info(&info), store(static_cast<char *>(::operator new(info.args_size)))
{
    const std::string &signature = info.key.signature;
    for (unsigned i = 0; i < signature.size(); ++i)
        if (is_string_letter(signature[i]))
            new (slot(i)) std::string;
}

ArgumentStore::~ArgumentStore()
{
    const std::string &signature = info->key.signature;
    for (unsigned i = 0; i < signature.size(); ++i)
        if (is_string_letter(signature[i]))
            string_slot(i).~basic_string();
    ::operator delete(store);
}

void ArgumentStore::check_slot(unsigned i, const char *letters) const
{
    const std::string &signature = info->key.signature;
    if (i >= signature.size() || std::string_view(letters).find(signature[i]) == std::string_view::npos)
        throw std::logic_error("ArgumentStore::set");
}

} // namespace Orv::DataFile
