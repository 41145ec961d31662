#include "demo/quendrix_app.h"

#include "demo/quendrix.h"

QuendrixApp::QuendrixApp(int argc, char **argv): Launcher(argc, argv), resources("quendrix.ovp")
{
    resources.set_ui_font("pallimo.font", "distancefield.tech");
}

// The members go before the launcher's destructor would delete the demo.
QuendrixApp::~QuendrixApp()
{
    destroy_demo();
}

Orv::DemoScene::Resources &QuendrixApp::get_resources()
{
    return resources;
}

Orv::DemoScene::Demo *QuendrixApp::create_demo()
{
    return new Quendrix(get_window(), get_context(), resources);
}
