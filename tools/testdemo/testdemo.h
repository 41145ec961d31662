#pragma once
// A small production on the demo framework, for checking the framework from
// outside: a stage of two coloured halves behind a fade overlay, driven by
// "testdemo.seq", without music. Its data is the "data" folder of the
// working directory (the build puts one beside the program) or the pack
// "testdemo.ovp".

#include "demoscene/demo.h"
#include "demoscene/fade_overlay.h"
#include "demoscene/launcher.h"
#include "demoscene/resources.h"
#include "demoscene/stage.h"
#include "gl/scene/object.h"

// The top half of the view red, the bottom half blue, the overlay last.
class HalvesStage: public Orv::DemoScene::Stage {
public:
    HalvesStage(Orv::DemoScene::Resources &resources, Orv::DemoScene::FadeOverlay &overlay);

    void setup_view(Orv::GL::View &view) override;

private:
    Orv::DemoScene::Resources &resources;
    Orv::DemoScene::FadeOverlay &overlay;
    Orv::GL::Object halves;
};

class TestDemo: public Orv::DemoScene::Demo {
public:
    TestDemo(Orv::Graphics::Window &window, Orv::Graphics::GLContext &context, Orv::DemoScene::Resources &resources);

private:
    Orv::DemoScene::FadeOverlay overlay;
    HalvesStage stage;
};

class TestDemoApp: public Orv::DemoScene::Launcher<TestDemoApp> {
public:
    TestDemoApp(int argc, char **argv);
    // The demo refers to items of the resources: it goes first.
    ~TestDemoApp();

    Orv::DemoScene::Resources &get_resources() override { return resources; }
    Orv::DemoScene::Demo *create_demo() override;

private:
    Orv::DemoScene::Resources resources;
};
