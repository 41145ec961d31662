// A program whose main throws once its display exists.

#include "app/application.h"
#include "graphics/display.h"

#include <stdexcept>

namespace {

struct scene_missing: std::runtime_error {
    scene_missing(): std::runtime_error("no scene \"intro\"") {}
};

class Uncaught: public Orv::RegisteredApplication<Uncaught> {
public:
    Uncaught(int, char **) {}
    int main() override { throw scene_missing(); }

private:
    Orv::Graphics::Display display;
};

} // namespace
