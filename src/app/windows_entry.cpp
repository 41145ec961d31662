/*
 * Reads the process's arguments, checks each one as UTF-8 and builds a char* vector over them,
 * ending in a null entry, for Application::run.
 */
#include "app/windows_entry.h"

#include "app/application.h"
#include "core/exceptions.h"
#include "platform/command_line.h"
#include "stringcodec/utf8.h"

#include <string>
#include <vector>

namespace Orv {

int windows_entry(void *instance)
{
    std::vector<std::string> args;
    if (const int error = Platform::command_line(args))
        throw system_error("CommandLineToArgvW", error);
    StringCodec::Utf8::Decoder check(StringCodec::THROW);
    std::vector<char *> argv;
    for (std::string &arg: args) {
        StringCodec::decode(check, arg);
        // These pointers point into the strings in args, so args must stay unchanged until run
        // returns.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return Application::run(static_cast<int>(args.size()), argv.data(), instance);
}

} // namespace Orv
