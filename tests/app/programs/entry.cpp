// Starts through the entry that reads the process's own command line, or
// through run with a preparation callback.

#include "app/application.h"
#include "app/windows_entry.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Only its address is used: output says whether the data pointer the application sees is this one.
int instance;

class Show: public Orv::RegisteredApplication<Show> {
public:
    Show(int argc, char **argv)
    {
        std::printf("name %s\n", get_name().c_str());
        std::printf("data %s\n", get_data() == &instance ? "instance" : "other");
        for (int i = 1; i < argc; ++i)
            std::printf("[%d] <%s>\n", i, argv[i]);
        // argv[argc] is reported as set or null, showing whether the array reaching the
        // constructor ends with a null pointer.
        std::printf("[%d] %s\n", argc, argv[argc] ? "set" : "null");
    }

    int main() override { return 0; }
};

void prepare(void *data)
{
    std::printf("prepare %s\n", data == &instance ? "instance" : "other");
}

} // namespace

int main(int argc, char **argv)
{
    // "prepare" as first argument starts through run with the prepare callback; otherwise
    // windows_entry runs, and any exception it throws becomes exit code 2 with its text on stderr.
    if (argc > 1 && std::strcmp(argv[1], "prepare") == 0)
        return Orv::Application::run(argc, argv, &instance, prepare);
    try {
        return Orv::windows_entry(&instance);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "entry failed: %s\n", e.what());
        return 2;
    }
}
