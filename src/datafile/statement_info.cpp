/*
 * Lays arguments out in one buffer: 'b' takes 1 byte, 'i' and 'f' 8 unpadded, 's' and 'e' an
 * aligned std::string, other letters nothing.
 */
#include "datafile/statement_info.h"

namespace Orv::DataFile {

StatementInfo::StatementInfo(const std::string &keyword, const std::string &signature)
    : key{keyword, signature}
{
    arg_offsets.reserve(signature.size());
    unsigned offset = 0;
    for (char letter: signature) {
        unsigned size = 0;
        switch (letter) {
        case 'b':
            size = 1;
            break;
        case 'i':
        case 'f':
            size = 8;
            break;
        case 's':
        case 'e':
            // Rounded up to the alignment: with 8, offset 1 after a 'b' becomes 8.
            offset = (offset + alignof(std::string) - 1) / alignof(std::string) * alignof(std::string);
            size = sizeof(std::string);
            break;
        }
        arg_offsets.push_back(offset);
        offset += size;
    }
    args_size = offset;
}

} // namespace Orv::DataFile
