#pragma once
// The program's application: the launcher with the production's collection
// over the folder "data" in the working directory, or else the pack
// "quendrix.ovp" there, and the UI font "pallimo.font" drawn with
// "distancefield.tech" for the countdown screen.
//
// Defining the class registers it as the program's application. Owns the
// collection; the launcher owns the demo that create_demo makes, which the
// destructor deletes first, while the collection its stages refer to still
// exists. Main thread only.
//
// Errors of the launcher's construction pass on, then the collection's
// (the pack that cannot be opened without "data") and the font's and
// technique's key_error.

#include "demo/resources.h"
#include "demoscene/launcher.h"

class QuendrixApp: public Orv::DemoScene::Launcher<QuendrixApp> {
public:
    QuendrixApp(int argc, char **argv);
    ~QuendrixApp();

    Orv::DemoScene::Resources &get_resources() override;
    // A new Quendrix over the window, its context and the collection.
    Orv::DemoScene::Demo *create_demo() override;

private:
    Resources resources;
};
