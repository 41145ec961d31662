#pragma once
// For the targets whose loaders need what only a window gives: the demo
// host, in which the sequence files' action loaders look up their things,
// needs a window and a GL context, and so does the city, whose tile and
// letter objects the city's text file places its signs among. Such a target
// runs under an X server of its own (it runs itself again under the
// project's xvfb-run when no display is set) and reads the production's
// data folder of the source tree as its resources, so that the items the
// production's files name load as they do in the demo.
//
// Needs ORV_SOURCE_DIR. Include it in one source only: it defines the
// fuzzer's initialisation and the leak suppressions of the GL driver.

#include "datafile/directory_source.h"
#include "demoscene/demo.h"
#include "demoscene/resources.h"
#include "fs/path.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/gl_options.h"
#include "graphics/window.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// Allocations the GL driver makes and keeps for the life of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libGLdispatch.so\nleak:libLLVM\n"
           "leak:libX11.so\nleak:libxcb.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const char *display = std::getenv("DISPLAY");
    if (display && *display)
        return 0;
    // The program's own path: under the script /proc/self/exe is the shell.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("fuzz: /proc/self/exe");
        std::abort();
    }
    self[length] = '\0';
    std::vector<char *> args{const_cast<char *>(ORV_SOURCE_DIR "/tests/support/xvfb-run"), self};
    for (int i = 1; i < *argc; ++i)
        args.push_back((*argv)[i]);
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("fuzz: xvfb-run");
    std::abort();
}

namespace OrvFuzz {

// A window of its own with a 3.2 core context current, and the framework's
// resources over the data folder.
struct DemoHost {
    DemoHost()
    {
        data.add_directory(Orv::FS::Path(ORV_SOURCE_DIR "/data"), true);
        resources.add_source(data);
    }

    static Orv::Graphics::GLOptions core()
    {
        Orv::Graphics::GLOptions options;
        options.core_profile = true;
        options.gl_version = {3, 2};
        return options;
    }

    Orv::Graphics::Display display;
    Orv::Graphics::Window window{display, 64, 36, false};
    Orv::Graphics::GLContext context{window, core()};
    Orv::DataFile::DirectorySource data;
    Orv::DemoScene::Resources resources;
};

} // namespace OrvFuzz
