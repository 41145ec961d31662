/*
 * Builds and tears down the argument buffer. Strings are constructed in every 's' and 'e' slot up
 * front, so set can assign to them and the destructor destroys exactly those.
 */
#include "datafile/argument_store.h"

#include <stdexcept>

namespace Orv::DataFile {

namespace {

bool is_string_letter(char letter)
{
    return letter == 's' || letter == 'e';
}

} // namespace

// Argument layouts of up to 64 bytes stay inline; larger ones take a heap block.
ArgumentStore::ArgumentStore(const StatementInfo &info)
    : info(&info),
      store(info.args_size <= sizeof inline_store ? inline_store : static_cast<char *>(::operator new(info.args_size)))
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
    if (store != inline_store)
        ::operator delete(store);
}

void ArgumentStore::wrong_slot()
{
    throw std::logic_error("ArgumentStore::set");
}

} // namespace Orv::DataFile
